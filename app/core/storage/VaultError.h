#pragma once

#include "core/platform/KeychainItem.h"

#include <QString>

#include <stdexcept>

namespace vexlo {

// Why the vault could not be read or saved. Thrown by the vault's writes; the store also
// remembers the kind of its last failed load so a screen can explain an empty sign-in.
class VaultError : public std::runtime_error {
public:
    enum class Kind {
        unavailable, // no keychain service can be reached (no Secret Service on Linux)
        failed,      // the keychain refused or failed
        timedOut,    // the keychain did not answer in time
    };

    explicit VaultError(Kind kind, const QString &detail = {});

    // The kind that matches a keychain answer that was not a success.
    static Kind kindOf(KeychainResult::Status status);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// "unavailable", "failed", "timedOut"
QString kindText(VaultError::Kind kind);

} // namespace vexlo
