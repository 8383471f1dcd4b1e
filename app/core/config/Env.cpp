/*
 * Holds process-wide values in one function-local static, with build constants as fallbacks, and
 * decides which service origins and addresses the client accepts. isAcceptableOrigin is the base
 * rule that useServiceOrigins, trustedLocalOrigin and isSecureAddress all build on.
 */
#include "core/config/Env.h"

#include "BuildConfig.h"

#include <QHostAddress>
#include <QSysInfo>

namespace vexlo {

namespace {
struct EnvValues {
    QString version = QString::fromLatin1(Env::initialVersion);
    std::optional<QString> installTag;
    std::optional<QString> osVersion;
    std::optional<QUrl> mailOrigin;
    std::optional<QUrl> corvaneOrigin;
};

EnvValues &values()
{
    static EnvValues v;
    return v;
}
} // namespace

QString Env::version() { return values().version; }
void Env::setVersion(const QString &version) { values().version = version; }

std::optional<QString> Env::installTag() { return values().installTag; }
void Env::setInstallTag(const QString &tag) { values().installTag = tag; }

QString Env::osVersion()
{
    // Asked of the system only on first use, then kept; setOsVersion replaces it.
    if (!values().osVersion)
        values().osVersion = QSysInfo::prettyProductName();
    return *values().osVersion;
}

void Env::setOsVersion(const QString &text) { values().osVersion = text; }

QString Env::userAgent()
{
    // With the initial version this gives "Vexlo/1.0.0+1 (Macintosh; " followed by the OS text and
    // ")".
    return QStringLiteral("Vexlo/") + version() + QStringLiteral(" (Macintosh; ") + osVersion()
        + QStringLiteral(")");
}

QString Env::deviceName()
{
    const auto tag = installTag();
    if (!tag)
        return QStringLiteral("Mac");
    return QStringLiteral("Mac \u00B7 ") + *tag;
}

QUrl Env::mailOrigin() { return values().mailOrigin.value_or(QUrl(QString::fromUtf8(build::mailOrigin))); }
QUrl Env::corvaneOrigin()
{
    return values().corvaneOrigin.value_or(QUrl(QString::fromUtf8(build::corvaneOrigin)));
}
QUrl Env::siteOrigin() { return QUrl(QString::fromUtf8(build::siteOrigin)); }

QString Env::supportAddress() { return QString::fromUtf8(build::supportAddress); }

bool Env::useServiceOrigins(const QUrl &mail, const QUrl &corvane)
{
    // Both are checked before either is stored, so a refused pair leaves the previous origins in
    // place.
    if (!isAcceptableOrigin(mail) || !isAcceptableOrigin(corvane))
        return false;
    values().mailOrigin = mail;
    values().corvaneOrigin = corvane;
    return true;
}

bool Env::isSecureAddress(const QUrl &url) { return isSecureAddress(url, trustedLocalOrigin()); }

bool Env::isSecureAddress(const QUrl &url, const std::optional<QUrl> &trustedLocalOrigin)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Plain http is considered only when a local origin is trusted and the address carries no user
    // name or password.
    if (!trustedLocalOrigin || !url.userInfo().isEmpty())
        return false;
    const QUrl &origin = *trustedLocalOrigin;
    return url.scheme() == QLatin1String("http") && origin.scheme().toLower() == QLatin1String("http")
        && url.host() == origin.host().toLower() && url.port(80) == origin.port(80)
        && isAcceptableOrigin(origin);
}

std::optional<QUrl> Env::trustedLocalOrigin()
{
    if (!build::trustsLocalPages)
        return std::nullopt;
    const QUrl origin = corvaneOrigin();
    if (origin.scheme().toLower() != QLatin1String("http") || !isAcceptableOrigin(origin))
        return std::nullopt;
    return origin;
}

bool Env::isAcceptableOrigin(const QUrl &origin)
{
    if (!origin.isValid() || origin.host().isEmpty())
        return false;
    const QString scheme = origin.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = origin.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace vexlo
