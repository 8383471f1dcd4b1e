#pragma once

#include "core/api/models/AccountInfo.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class VexloApi;

// The signed-in account's record as the mail service describes it ("/auth/me"), read once per
// session and again after an invalidation. An answer of an earlier session is dropped.
class MeNotifier : public StateNotifier<AsyncValue<AccountInfo>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The AccountInfo, or undefined.
    Q_PROPERTY(QVariant account READ account NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<L()> strings;
        std::function<quint64()> generation; // the container's session generation
    };

    // Starts reading the record at once.
    explicit MeNotifier(Services services, QObject *parent = nullptr);

    bool loading() const { return state().loading; }
    QVariant account() const;
    QString errorMessage() const;

private:
    QCoro::Task<> load();

    Services m_services;
};

// The signed-in account's record; rebuilt for every session.
extern const Provider<MeNotifier> meProvider;

} // namespace vexlo
