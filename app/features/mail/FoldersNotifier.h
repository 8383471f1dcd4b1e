#pragma once

#include "core/api/models/Folder.h"
#include "core/errors/ApiError.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "features/mail/MailServices.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>

namespace vexlo {

// The folder list as an asynchronous value: loading, the folders, or the failure. The failure
// is kept as it was thrown (an ApiError, or an answer of the wrong shape): the screen that
// shows it decides its text.
struct FoldersState {
    Q_GADGET
    QML_VALUE_TYPE(foldersState)
    Q_PROPERTY(bool loading MEMBER loading CONSTANT)
    Q_PROPERTY(QVariantList folders READ qmlFolders CONSTANT)

public:
    bool loading = true;
    QList<Folder> folders;
    std::exception_ptr failure;

    QVariantList qmlFolders() const;
};

// Loads the folder list once: from the server, storing it into the cache; when the server
// refuses or cannot be reached (an ApiError) the cached list of the account stands in, and
// only without one the failure is the value. Loaded again when the cache account changes;
// rebuilt after an invalidation or a change of the session.
class FoldersNotifier : public StateNotifier<FoldersState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from the application")
    Q_PROPERTY(vexlo::FoldersState state READ state NOTIFY stateChanged)
public:
    explicit FoldersNotifier(MailServices services, QObject *parent = nullptr);

private:
    QCoro::Task<> load();

    MailServices m_services;
    quint64 m_serial = 0;
};

extern const Provider<FoldersNotifier> foldersProvider;

} // namespace vexlo
