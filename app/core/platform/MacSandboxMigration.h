#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace vexlo {

class Paths;
class ProcessRunner;

// Moves the application-support data that a sandboxed build left in its container into the
// user's own application-support folder, once. Afterwards the old folder is gone, and that
// absence is what makes every later start skip the work; nothing else is remembered.
//
// Paths, with HOME from the paths service and ID the bundle identifier:
//   old folder      HOME/Library/Containers/ID/Data/Library/Application Support/ID
//   new folder      HOME/Library/Application Support/ID
//   staging folder  the new folder's path + ".migrating"
//
// The old contents are copied into the staging folder first and moved into the new folder
// entry by entry, the cache database last, so that its presence in the new folder means every
// other entry has been dealt with. The old folder is deleted only after that. An entry that
// already exists in the new folder is kept there; the old copy is discarded with the staging
// folder. Deleting never follows a symbolic link: a link is removed, its target stays.
class MacSandboxMigration {
public:
    static constexpr const char *copyTool = "/usr/bin/ditto";

    MacSandboxMigration(const Paths &paths, ProcessRunner &processes);
    MacSandboxMigration(const Paths &paths, ProcessRunner &processes, QString bundleIdentifier);

    // Runs the migration and waits for the copy. Never fails toward the caller: any error ends
    // the run where it happened, leaving the old folder for the next start.
    QCoro::Task<> migrateFromMacSandbox() const;

    // The staging folder's entries in the order they are moved: as listed, the cache
    // database last.
    static QStringList moveOrder(const QStringList &entries);

private:
    const Paths *m_paths;
    ProcessRunner *m_processes;
    QString m_bundleIdentifier;
};

} // namespace vexlo
