/*
 * Turns a parsed update manifest into a DesktopUpdate offer and derives a download file name from
 * its address. fromManifest reads the build number, then offers it only when it is larger than the
 * installed build and the address is a secure download. fileName keeps only the allowed characters
 * of the address's last path segment.
 */
#include "core/update/DesktopUpdate.h"

#include "core/config/Env.h"
#include "core/api/models/ParseRules.h"

#include <QUrl>

#include <cmath>

namespace vexlo {

namespace {

constexpr qsizetype maxFileNameLength = 200;

bool isSafeFileNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
           || u == u'.' || u == u'-' || u == u'_' || u == u'+';
}

// A JSON number cut toward zero, kept inside the range of qint64.
qint64 truncatedBuild(double value)
{
    // The limit sits below qint64's maximum of about 9.22e18, so the clamped double always
    // converts without overflow. A NaN returns 0 before it reaches clamp.
    constexpr double limit = 9.0e18;
    if (std::isnan(value))
        return 0;
    // Examples: 41.9 gives 41, -2.5 gives -2 and 1e20 gives 9000000000000000000.
    return qint64(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

QString DesktopUpdate::fileName() const
{
    const QString path = QUrl(macUrl).path(QUrl::FullyDecoded);
    // When the path has no slash, lastIndexOf gives -1, so mid starts at 0 and the whole path is
    // used.
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString safe;
    safe.reserve(last.size());
    for (const QChar c : last) {
        if (isSafeFileNameCharacter(c))
            safe.append(c);
    }
    // No hidden file, and never "." or "..".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // Truncation happens after the dots are stripped, so the 200-character limit counts only kept
    // characters.
    safe.truncate(maxFileNameLength);
    if (safe.isEmpty())
        return QString::fromLatin1(fallbackFileName);
    return safe;
}

std::optional<DesktopUpdate> DesktopUpdate::fromManifest(const QJsonValue &body,
                                                         qint64 installedBuild)
{
    const QJsonObject manifest = parse::requireObject(body);

    qint64 build = 0;
    const QJsonValue buildValue = manifest.value(QLatin1String("build"));
    // A "build" given as text, such as "42", throws. A missing or null build leaves 0, so an
    // installed build of 0 or more gets no offer.
    if (buildValue.isDouble())
        build = truncatedBuild(buildValue.toDouble());
    else if (!buildValue.isUndefined() && !buildValue.isNull())
        throw parse::ModelTypeError("the manifest's build is not a number");

    const QString macUrl = parse::optionalText(manifest.value(QLatin1String("mac_url"))).value_or(QString());
    // Equal builds count as nothing new.
    if (installedBuild >= build || !isDownloadAddress(macUrl))
        return std::nullopt;

    DesktopUpdate update;
    update.version = parse::textForm(manifest.value(QLatin1String("version")));
    update.build = build;
    update.macUrl = macUrl;
    return update;
}

qint64 DesktopUpdate::installedBuild(const QString &buildNumber)
{
    bool ok = false;
    // Examples: " 120 " gives 120, while "120a" and "" give 0.
    const qint64 build = buildNumber.trimmed().toLongLong(&ok, 10);
    return ok ? build : 0;
}

bool DesktopUpdate::isDownloadAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    return Env::isSecureAddress(QUrl(address, QUrl::StrictMode));
}

} // namespace vexlo
