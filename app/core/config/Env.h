#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vexlo {

// Process-wide build and installation values. `version` is written once at start-up and
// `installTag` once when the vault's tag has been read; both are only read afterwards.
class Env {
public:
    static constexpr const char *initialVersion = "1.0.0+1";

    static QString version();
    static void setVersion(const QString &version);

    static std::optional<QString> installTag();
    static void setInstallTag(const QString &tag);

    // The operating system's version text as the platform reports it.
    static QString osVersion();
    static void setOsVersion(const QString &text);

    // "Vexlo/1.4.2+37 (Macintosh; <os version>)"
    static QString userAgent();
    // "Mac", or "Mac · ABC123" once the install tag is known.
    static QString deviceName();

    // Service origins compiled into this build.
    static QUrl mailOrigin();
    static QUrl corvaneOrigin();
    static QUrl siteOrigin();
    // The mail address of the service's support.
    static QString supportAddress();
    // For a host that runs the whole client against a local stand-in service (the end-to-end
    // test): replaces the mail and hosting-provider origins before the first request. The
    // application's own host never calls it. False (and nothing changed) unless both origins
    // are acceptable.
    static bool useServiceOrigins(const QUrl &mail, const QUrl &corvane);

    // True for https origins, and for plain http only when the host is a loopback address.
    static bool isAcceptableOrigin(const QUrl &origin);

    // True for a valid absolute https address with a host: the only addresses the client hands
    // to the browser or downloads from. The demo build (VEXLO_TRUST_LOCAL_PAGES) also takes the
    // pages of its local stand-in: see trustedLocalOrigin().
    static bool isSecureAddress(const QUrl &url);
    // The same rule with one loopback origin whose plain-http pages are accepted too (same
    // scheme, host and port); none takes https addresses only.
    static bool isSecureAddress(const QUrl &url, const std::optional<QUrl> &trustedLocalOrigin);
    // The hosting provider's origin when this is the demo build and that origin is plain http
    // on a loopback address (the local stand-in); none in every other build.
    static std::optional<QUrl> trustedLocalOrigin();
};

} // namespace vexlo
