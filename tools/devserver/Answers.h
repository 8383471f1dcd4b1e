#pragma once

#include "fakeservice/FakeReply.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The shapes every answer of the stand-in takes.
namespace vexlo::dev::answers {

// {"data": data} with "meta" when given: the mail service's envelope.
fake::FakeReply data(const QJsonValue &data, const QJsonValue &meta = QJsonValue::Undefined);
// A JSON object sent as it is (the hosting provider has no envelope).
fake::FakeReply plain(const QJsonObject &body, int status = 200);
// {"message": ..., "error": code} with the status; a field error adds "errors": {field: [message]}.
fake::FakeReply error(int status, const QString &message, const QString &code = {});
fake::FakeReply fieldError(const QString &field, const QString &message);
fake::FakeReply noContent();
// 403: only the company's managers may do this.
fake::FakeReply notManager();
fake::FakeReply bytes(const QByteArray &body, const QByteArray &contentType, const QString &fileName = {});

} // namespace vexlo::dev::answers
