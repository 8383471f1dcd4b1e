/*
 * Sorts link addresses into compose, external or none, and hands external ones to the platform's
 * URL opener. Every public entry point goes through actionFor, so the allow-list is decided in one
 * place.
 */
#include "features/mail/MailLinks.h"

#include "core/platform/Platform.h"
#include "core/platform/UrlOpener.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QUrl>

namespace vexlo {

Q_LOGGING_CATEGORY(lcMailLinks, "vexlo.ui")

namespace {
QUrl parsed(const QString &url) { return QUrl(url.trimmed(), QUrl::StrictMode); }
} // namespace

MailLinks::Action MailLinks::actionFor(const QString &url)
{
    const QUrl link = parsed(url);
    if (!link.isValid() || link.isRelative())
        return Action::none;
    // Comparing the lower-cased scheme lets "HTTPS:" or "MailTo:" match too.
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return Action::compose;
    if (scheme == QLatin1String("tel"))
        return Action::external;
    // A web address needs a host to go to.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !link.host().isEmpty())
        return Action::external;
    return Action::none;
}

QString MailLinks::mailtoAddress(const QString &url)
{
    if (actionFor(url) != Action::compose)
        return {};
    return parsed(url).path(QUrl::FullyDecoded).trimmed();
}

bool MailLinks::openExternal(UrlOpener *opener, const QString &url)
{
    if (!opener || actionFor(url) != Action::external)
        return false;
    // An opener may throw; the failure is logged at debug level and reported as false instead of
    // leaving this method.
    try {
        return opener->openUrl(parsed(url));
    } catch (const std::exception &error) {
        qCDebug(lcMailLinks) << "link not opened:" << error.what();
    } catch (...) {
        qCDebug(lcMailLinks) << "link not opened";
    }
    return false;
}

MailLinks::MailLinks(QObject *parent) : QObject(parent) {}

void MailLinks::setApp(AppFacade *app) { m_app = app; }

QString MailLinks::action(const QString &url) const
{
    switch (actionFor(url)) {
    case Action::external: return QStringLiteral("external");
    case Action::compose: return QStringLiteral("compose");
    case Action::none: break;
    }
    return {};
}

bool MailLinks::openExternal(const QString &url) const
{
    UrlOpener *opener = m_app ? m_app->container().platform().urls : nullptr;
    return openExternal(opener, url);
}

} // namespace vexlo
