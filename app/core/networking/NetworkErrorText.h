#pragma once

#include <QString>

namespace vexlo {

class L;

// A failure to reach the server, as the transport reports it.
struct TransportFailure {
    enum class Type {
        tls,    // a TLS handshake or other TLS failure
        socket, // a socket failure, possibly with the operating system's error code
        other,
    };
    Type type = Type::other;
    int osErrorCode = 0;
};

// The message for a failure to reach the server: the certificate text with " (TLS)" for a TLS
// failure, the no-connection text with the system's error code when there is one, else the
// no-connection text alone.
QString networkErrorText(const TransportFailure &failure, const L &strings);

} // namespace vexlo
