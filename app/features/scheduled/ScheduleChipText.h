#pragma once

#include "l10n/L.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// What the chip of a scheduled message says, for ScheduleChip.qml
// (`ScheduleChipText.text(App.l, message.status, message.sendAt, timeOnly)`). With `timeOnly`
// the chip shows the send time whatever the status.
class ScheduleChipText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The failed look: a failed message without `timeOnly`.
    Q_INVOKABLE static bool failed(const QString &status, bool timeOnly);
    // "Not sent", "Sending…", "Scheduled" (no send time) or the short form of the send time.
    // `sendAt` is a date or undefined.
    Q_INVOKABLE static QString text(const vexlo::L &l, const QString &status, const QVariant &sendAt,
                                    bool timeOnly);
    static QString textAt(const L &l, const QString &status, const QVariant &sendAt, bool timeOnly,
                          const QDateTime &now);
};

} // namespace vexlo
