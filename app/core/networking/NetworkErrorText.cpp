/*
 * Turns a transport failure into user text: TLS gets the certificate text, and a socket failure
 * with a nonzero system code gets that code appended, e.g. "(111)".
 */
#include "core/networking/NetworkErrorText.h"

#include "l10n/L.h"

namespace vexlo {

QString networkErrorText(const TransportFailure &failure, const L &strings)
{
    if (failure.type == TransportFailure::Type::tls)
        return strings.errCert() + QStringLiteral(" (TLS)");
    if (failure.type == TransportFailure::Type::socket && failure.osErrorCode != 0)
        return strings.errNoConnection() + QStringLiteral(" (%1)").arg(failure.osErrorCode);
    return strings.errNoConnection();
}

} // namespace vexlo
