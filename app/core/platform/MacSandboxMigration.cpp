#include "core/platform/MacSandboxMigration.h"

#include "core/cache/MailStore.h"

#include "core/platform/PathRemoval.h"
#include "core/platform/Paths.h"
#include "core/platform/ProcessRunner.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>

namespace vexlo {

Q_LOGGING_CATEGORY(lcSandboxMigration, "vexlo.migration")

namespace {

const QString containersMarker = QStringLiteral("/Library/Containers/");

struct Folders {
    QString old;
    QString fresh;
    QString staging;
};

// True when anything, a dangling symbolic link included, exists at the path.
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.exists();
}

// Renames a file, folder or symbolic link (moved as the link itself) within one volume.
bool renameEntry(const QString &source, const QString &target)
{
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(target).constData())
        == 0;
}

// Moves the staged entries into the new folder, the cache database last; an entry whose name
// is taken there already stays behind. False when the run must end here.
bool moveStagedEntries(const Folders &folders)
{
    const QDir staging(folders.staging);
    if (!staging.exists() || !QDir().mkpath(folders.fresh))
        return false;
    const QStringList listed = staging.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : MacSandboxMigration::moveOrder(listed)) {
        const QString target = folders.fresh + QLatin1Char('/') + name;
        if (occupied(target))
            continue;
        if (!renameEntry(staging.filePath(name), target))
            return false;
    }
    return true;
}

} // namespace

MacSandboxMigration::MacSandboxMigration(const Paths &paths, ProcessRunner &processes)
    : MacSandboxMigration(paths, processes, QString::fromUtf8(build::bundleIdentifier))
{
}

MacSandboxMigration::MacSandboxMigration(const Paths &paths, ProcessRunner &processes,
                                         QString bundleIdentifier)
    : m_paths(&paths), m_processes(&processes), m_bundleIdentifier(std::move(bundleIdentifier))
{
}

QStringList MacSandboxMigration::moveOrder(const QStringList &entries)
{
    const QString database = MailStore::fileName;
    QStringList ordered;
    ordered.reserve(entries.size());
    for (const QString &name : entries) {
        if (name != database)
            ordered.append(name);
    }
    if (ordered.size() < entries.size())
        ordered.append(database);
    return ordered;
}

QCoro::Task<> MacSandboxMigration::migrateFromMacSandbox() const
{
    // Everything the run needs is taken before the first wait.
    const QString home = m_paths->home();
    ProcessRunner *const processes = m_processes;
    const QString id = m_bundleIdentifier;

    // A relative HOME would make every path below relative to the working folder.
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || id.isEmpty())
        co_return;
    // Running inside a sandbox container itself: the container is where the data belongs.
    if (home.contains(containersMarker))
        co_return;

    const QString fresh = home + QStringLiteral("/Library/Application Support/") + id;
    const Folders folders{
        home + containersMarker + id + QStringLiteral("/Data/Library/Application Support/") + id,
        fresh, fresh + QStringLiteral(".migrating")};
    if (!QFileInfo(folders.old).isDir())
        co_return;

    if (QFileInfo::exists(fresh + QLatin1Char('/') + MailStore::fileName)) {
        // The database moves last, so an earlier run has dealt with everything else.
        if (!removePath(folders.old))
            qCDebug(lcSandboxMigration) << "old folder not fully deleted";
        co_return;
    }

    if (!removePath(folders.staging)) {
        qCDebug(lcSandboxMigration) << "left-over staging folder could not be deleted";
        co_return;
    }

    bool copied = false;
    try {
        const QStringList arguments{folders.old, folders.staging};
        const ProcessResult result =
            co_await processes->run(QString::fromLatin1(copyTool), arguments);
        copied = result.succeeded();
        if (!copied)
            qCDebug(lcSandboxMigration) << "copy failed, exit code" << result.exitCode;
    } catch (...) {
        qCDebug(lcSandboxMigration) << "copy could not be run";
    }

    if (copied) {
        if (!moveStagedEntries(folders))
            qCDebug(lcSandboxMigration) << "moving into the new folder stopped";
        else if (!removePath(folders.old))
            qCDebug(lcSandboxMigration) << "old folder not fully deleted";
    }
    removePath(folders.staging);
}

} // namespace vexlo
