#include "SandboxPrefsMigration.h"

#include "XmlPropertyListReader.h"

#include "core/platform/Preferences.h"

#include "BuildConfig.h"

#include <QDir>

namespace vexlo {

namespace {

const QString containersMarker = QStringLiteral("/Library/Containers/");

} // namespace

QString SandboxPrefsMigration::oldPreferencesFile(const QString &home, const QString &bundleId)
{
    return home + containersMarker + bundleId + QStringLiteral("/Data/Library/Preferences/")
        + bundleId + QStringLiteral(".plist");
}

void SandboxPrefsMigration::run(Preferences &defaults, const QString &home,
                                const QString &bundleId)
{
    run(defaults, home, bundleId, XmlPropertyListReader());
}

void SandboxPrefsMigration::run(Preferences &defaults, const QString &home,
                                const QString &bundleId, const PropertyListReader &reader)
{
    // Running inside a sandbox container itself: its preferences are the container's.
    if (home.contains(containersMarker))
        return;
    // A relative home would name a file relative to the working folder.
    if (!QDir::isAbsolutePath(home))
        return;
    const QString flag = QString::fromLatin1(migratedFlag);
    if (defaults.value(flag).toBool())
        return;

    const std::optional<QVariantMap> old = reader.readDictionary(oldPreferencesFile(home, bundleId));
    if (!old)
        return;

    const QString prefix = QString::fromUtf8(build::preferencesKeyPrefix);
    for (auto entry = old->cbegin(); entry != old->cend(); ++entry) {
        if (!entry.key().startsWith(prefix))
            continue;
        // Whatever the standard preferences hold already wins.
        if (defaults.value(entry.key()).isValid())
            continue;
        defaults.setValue(entry.key(), entry.value());
    }
    defaults.setValue(flag, true);
}

} // namespace vexlo
