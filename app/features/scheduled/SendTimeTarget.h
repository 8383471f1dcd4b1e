#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// What a send-time picker hands the chosen time to: scheduling a message being written, or
// moving a scheduled one. The result is what the picker closes with; a refusal is thrown as
// ApiError (a "send_at" field error shows under the picker's rows, any other in its banner).
class SendTimeTarget : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that opens the picker")
public:
    using QObject::QObject;

    virtual QCoro::Task<QVariant> submitSendTime(QDateTime at) = 0;
};

} // namespace vexlo
