#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// "INBOX:481:2": the attachment with id 2 of the message with uid 481 in the folder INBOX.
QString attachmentKey(const QString &folder, qint64 uid, const QString &attachmentId);

// The attachments being downloaded and opened, for the whole process: views show a spinner
// for a key in the set and take no taps on it, and one attachment is never opened twice at
// once. Also the place where the outcome of an opening is told: the application's snack bar
// area shows each `notice`.
class OpeningAttachments : public StateNotifier<QSet<QString>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read through the application")
    Q_PROPERTY(QStringList keys READ keys NOTIFY stateChanged)
public:
    explicit OpeningAttachments(QObject *parent = nullptr);

    // Adds the key; false (and no change) when it is already there.
    bool start(const QString &key);
    void done(const QString &key);

    Q_INVOKABLE bool contains(const QString &key) const { return state().contains(key); }
    QStringList keys() const;

    // Shows the text in the snack bar area (there may be none).
    void tell(const QString &text);

signals:
    void notice(const QString &text);
};

extern const Provider<OpeningAttachments> openingAttachmentsProvider;

} // namespace vexlo
