#pragma once

#include "core/api/models/AccountInfo.h"
#include "core/state/Provider.h"
#include "features/settings/AccountValueNotifier.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The signed-in account's record as the mail service describes it ("/auth/me"), read once per
// session and again after an invalidation. An answer of an earlier session is dropped.
class MeNotifier : public AccountValueNotifier<AccountInfo> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The AccountInfo, or undefined.
    Q_PROPERTY(QVariant account READ account NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
public:
    // Starts reading the record at once.
    explicit MeNotifier(Services services, QObject *parent = nullptr);

    QVariant account() const;
};

// The signed-in account's record; rebuilt for every session.
extern const Provider<MeNotifier> meProvider;

} // namespace vexlo
