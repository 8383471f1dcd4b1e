#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The folder the mail shell shows, by id; "inbox" until the user picks another.
class CurrentFolderNotifier : public StateNotifier<QString> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from the application")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
public:
    explicit CurrentFolderNotifier(QObject *parent = nullptr);

    Q_INVOKABLE void set(const QString &folderId);
};

extern const Provider<CurrentFolderNotifier> currentFolderProvider;

} // namespace vexlo
