#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>

#include <chrono>

namespace vexlo::fake {

// What the fake answers to one request.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool hang = false; // never answer (for time-outs)

    static FakeReply json(int status, const QJsonValue &body);
    // {"data": data} with an optional "meta" object, as the mail service wraps payloads.
    static FakeReply data(const QJsonValue &data, const QJsonValue &meta = QJsonValue::Undefined);
    static FakeReply empty(int status);
    // A body sent exactly as given (an HTML page, broken JSON).
    static FakeReply raw(int status, const QByteArray &body);
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
};

} // namespace vexlo::fake
