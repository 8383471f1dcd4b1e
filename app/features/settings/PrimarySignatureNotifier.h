#pragma once

#include "core/api/models/Signature.h"
#include "core/state/Provider.h"
#include "features/settings/AccountValueNotifier.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// The user's current signature: the first that the mail service lists, or none when it lists
// none. Read once per session and again after an invalidation (the signature designer
// invalidates it after every save and delete); the call's failure is the state's. An answer
// of an earlier session is dropped.
class PrimarySignatureNotifier : public AccountValueNotifier<std::optional<Signature>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasSignature READ hasSignature NOTIFY stateChanged)
    // The current signature's stored text; "" without one.
    Q_PROPERTY(QString body READ body NOTIFY stateChanged)
public:
    // Starts reading the signatures at once.
    explicit PrimarySignatureNotifier(Services services, QObject *parent = nullptr);

    // The current signature, when the list has been read and is not empty.
    std::optional<Signature> signature() const { return state().value.value_or(std::nullopt); }
    bool hasSignature() const { return signature().has_value(); }
    QString body() const;
};

// The user's current signature; rebuilt for every session.
extern const Provider<PrimarySignatureNotifier> primarySignatureProvider;

} // namespace vexlo
