/*
 * Builds the vault's exception, whose message names the kind and any detail, and maps a keychain
 * status to an error kind.
 */
#include "core/storage/VaultError.h"

namespace vexlo {

namespace {
std::string message(VaultError::Kind kind, const QString &detail)
{
    QString text = QStringLiteral("keychain vault: ") + kindText(kind);
    // Kind failed with detail "denied" gives "keychain vault: failed (denied)"; an empty detail
    // adds nothing.
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text.toStdString();
}
} // namespace

VaultError::VaultError(Kind kind, const QString &detail)
    : std::runtime_error(message(kind, detail)), m_kind(kind)
{
}

VaultError::Kind VaultError::kindOf(KeychainResult::Status status)
{
    // Every status other than unavailable, notFound included, maps to failed.
    return status == KeychainResult::Status::unavailable ? Kind::unavailable : Kind::failed;
}

QString kindText(VaultError::Kind kind)
{
    switch (kind) {
    case VaultError::Kind::unavailable: return QStringLiteral("unavailable");
    case VaultError::Kind::failed: return QStringLiteral("failed");
    case VaultError::Kind::timedOut: return QStringLiteral("timedOut");
    }
    return QString();
}

} // namespace vexlo
