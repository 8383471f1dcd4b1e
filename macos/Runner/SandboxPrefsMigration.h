#pragma once

#include <QString>

namespace vexlo {

class Preferences;
class PropertyListReader;

// Copies the application's preferences, once, out of the property list that an earlier,
// sandboxed build kept in its container:
//   HOME/Library/Containers/ID/Data/Library/Preferences/ID.plist
// into the user's standard preferences. Only the application's own entries (keys that begin
// with the preferences service's key prefix) are copied, each with its value and type
// unchanged, and only where the standard preferences hold no value for the key yet. The flag
// `migratedFlag` remembers that the copy was made; it is set only after the old file was read.
//
// Nothing is reported and nothing is thrown: a missing or unreadable old file only means that
// nothing is copied and the next start looks again.
class SandboxPrefsMigration {
public:
    SandboxPrefsMigration() = delete;

    static constexpr const char *migratedFlag = "vexlo.sandboxPrefsMigrated";

    // `defaults` are the standard preferences with their keys as stored (the prefix included),
    // `home` the home folder, `bundleId` the application's bundle identifier.
    static void run(Preferences &defaults, const QString &home, const QString &bundleId);
    // The same, reading the old file with `reader`.
    static void run(Preferences &defaults, const QString &home, const QString &bundleId,
                    const PropertyListReader &reader);

    // Where the sandboxed build kept its preferences.
    static QString oldPreferencesFile(const QString &home, const QString &bundleId);
};

} // namespace vexlo
