#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include "core/widgets/SnackHost.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// "INBOX:481:2": the attachment with id 2 of the message with uid 481 in the folder INBOX.
QString attachmentKey(const QString &folder, qint64 uid, const QString &attachmentId);

// The attachments being downloaded and opened, for the whole process: views show a spinner
// for a key in the set and take no taps on it, and one attachment is never opened twice at
// once. Also the place where the outcome of an opening is told, on the snack host it was given.
class OpeningAttachments : public StateNotifier<QSet<QString>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read through the application")
    Q_PROPERTY(QStringList keys READ keys NOTIFY stateChanged)
public:
    explicit OpeningAttachments(SnackHost *host, QObject *parent = nullptr);

    // Adds the key; false (and no change) when it is already there.
    bool start(const QString &key);
    void done(const QString &key);

    Q_INVOKABLE bool contains(const QString &key) const { return state().contains(key); }
    QStringList keys() const;

    // Shows the text on the snack host (there may be none left).
    void tell(const QString &text);

private:
    QPointer<SnackHost> m_host;
};

extern const Provider<OpeningAttachments> openingAttachmentsProvider;

} // namespace vexlo
