/*
 * Checks a downloaded disk image against the running bundle and, where possible, stages the new
 * bundle beside it and starts a detached shell script to swap the two. prepare finds the running
 * bundle and reads its identifier and signing team, then mounts the image read-only. It hands the
 * image to checkAndStage, which requires exactly one application with the same identifier, the
 * expected build and a signature from the same team, copies it to a hidden staged path and
 * verifies the copy. Once the mount folder exists, a mounted image is detached and the folder
 * removed before prepare returns or rethrows. runStarted turns a tool that could not start into an
 * exception.
 */
#include "core/update/MacAppUpdater.h"

#include "core/platform/PathRemoval.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <exception>
#include <stdexcept>

namespace vexlo {

Q_LOGGING_CATEGORY(lcAppUpdater, "vexlo.update")

namespace {

const QString bundleMarker = QStringLiteral("/Contents/MacOS/");

QString infoPlistOf(const QString &bundle) { return bundle + QStringLiteral("/Contents/Info.plist"); }

// Creates an empty file in the folder and deletes it again: whether the folder takes new
// entries (the swap renames bundles inside it).
bool acceptsNewEntries(const QString &folder, qint64 pid)
{
    // The process id in the probe's name keeps two processes from using the same probe file.
    const QString probe = folder + QStringLiteral("/.vexlo-yazma-") + QString::number(pid);
    QFile::remove(probe); // left by an earlier run that ended early
    QFile file(probe);
    // NewOnly fails if the probe still exists, for example when the removal above failed, so a
    // leftover file is never taken as proof that the folder accepts new entries.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    return QFile::remove(probe);
}

} // namespace

MacAppUpdater::MacAppUpdater(ProcessRunner &processes, QString executablePath, qint64 pid,
                             QString workFolder, QString opener)
    : m_processes(&processes),
      m_executablePath(std::move(executablePath)),
      m_pid(pid),
      m_workFolder(std::move(workFolder)),
      m_opener(std::move(opener))
{
}

MacAppUpdater MacAppUpdater::forThisProcess(ProcessRunner &processes, QString workFolder)
{
    // The canonical path resolves symbolic links, so bundleOf sees where the bundle really is.
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return MacAppUpdater(processes, executable, QCoreApplication::applicationPid(), std::move(workFolder));
}

std::optional<QString> MacAppUpdater::bundleOf(const QString &executablePath)
{
    // Example: "/Applications/Vexlo.app/Contents/MacOS/Vexlo" gives "/Applications/Vexlo.app". An
    // index of -1 (no marker) or 0 (no bundle before it) is refused.
    const qsizetype at = executablePath.lastIndexOf(bundleMarker);
    if (at <= 0)
        return std::nullopt;
    const QString bundle = executablePath.left(at);
    if (!bundle.endsWith(QLatin1String(".app")))
        return std::nullopt;
    return bundle;
}

std::optional<QString> MacAppUpdater::teamRequirement(const QString &team)
{
    // A team must be exactly ten upper-case letters or digits. Anything else, "not set" included,
    // is refused, so only such a string is quoted into the requirement.
    static const QRegularExpression teamPattern(QStringLiteral("^[A-Z0-9]{10}$"));
    if (!teamPattern.match(team).hasMatch())
        return std::nullopt;
    return QStringLiteral("=anchor apple generic and certificate leaf[subject.OU] = \"%1\"").arg(team);
}

QString MacAppUpdater::scriptPath() const
{
    // The process id in the name gives each process its own script path.
    return m_workFolder + QStringLiteral("/vexlo-yenile-") + QString::number(m_pid) + QStringLiteral(".sh");
}

QString MacAppUpdater::logPath() const
{
    return m_workFolder + QLatin1Char('/') + QString::fromLatin1(logName);
}

QString MacAppUpdater::stagedPath(const QString &parent, qint64 build)
{
    // The leading dot hides the staged and old bundles. The staged name carries the build; the old
    // name carries the process id.
    return parent + QStringLiteral("/.Vexlo-yeni-") + QString::number(build) + QStringLiteral(".app");
}

QString MacAppUpdater::oldPath(const QString &parent, qint64 pid)
{
    return parent + QStringLiteral("/.Vexlo-kohne-") + QString::number(pid) + QStringLiteral(".app");
}

QCoro::Task<SwapPreparation> MacAppUpdater::prepare(QString imagePath, qint64 build) const
{
    // The coroutine works on a copy, so it reads no members of an object that may be gone by the
    // time it resumes. The copy shares the ProcessRunner pointer, which must outlive the task.
    const MacAppUpdater self = *this;

    // Nothing to compare the image with: it cannot be trusted, not even for a manual install.
    const std::optional<QString> bundle = bundleOf(self.m_executablePath);
    if (!bundle) {
        qCWarning(lcAppUpdater) << "not running from an application bundle; the image is not checked";
        co_return SwapPreparation::rejected;
    }
    const std::optional<QString> identifier =
        co_await self.readPlistValue(infoPlistOf(*bundle), QStringLiteral("CFBundleIdentifier"));
    std::optional<QString> team;
    // The team is read only when the identifier was found.
    if (identifier)
        team = co_await self.readTeam(*bundle);
    if (!identifier || !team) {
        qCWarning(lcAppUpdater) << "the running bundle has no identifier or signing team";
        co_return SwapPreparation::rejected;
    }

    // Running from a mounted image, or from a copy the system moved aside: no place to swap.
    const QString parent = bundle->left(bundle->lastIndexOf(QLatin1Char('/')));
    // When the bundle cannot be swapped in place, staged stays empty, and checkAndStage then
    // verifies the image and returns manualInstall.
    const bool inPlace = !bundle->startsWith(QLatin1String("/Volumes/"))
                         && !bundle->contains(QLatin1String("/AppTranslocation/")) && !parent.isEmpty()
                         && acceptsNewEntries(parent, self.m_pid);

    QTemporaryDir mountFolder(self.m_workFolder + QStringLiteral("/vexlo-dmg-XXXXXX"));
    if (!mountFolder.isValid())
        throw std::runtime_error("no mount point for the disk image");
    // Automatic removal is off, so the folder is not deleted while the image may still be mounted;
    // removePath below clears it after the detach.
    mountFolder.setAutoRemove(false);
    const QString mountPoint = mountFolder.path();
    const QString staged = inPlace ? stagedPath(parent, build) : QString();

    bool mounted = false;
    SwapPreparation outcome = SwapPreparation::rejected;
    std::exception_ptr failure;
    try {
        const QStringList arguments{QStringLiteral("attach"),     QStringLiteral("-nobrowse"),
                                    QStringLiteral("-readonly"),   QStringLiteral("-noautoopen"),
                                    QStringLiteral("-mountpoint"), mountPoint,
                                    imagePath};
        const ProcessResult attach =
            co_await self.runStarted(QString::fromLatin1(imageTool), arguments);
        // A failed attach leaves the outcome at rejected and skips the detach.
        mounted = attach.succeeded();
        if (mounted)
            outcome = co_await self.checkAndStage(mountPoint, *identifier, *team, build, staged);
    } catch (...) {
        // C++ does not allow co_await inside a handler, so the exception is stored; the detach and
        // cleanup then run before it is rethrown.
        failure = std::current_exception();
    }
    if (mounted)
        co_await self.detach(mountPoint);
    removePath(mountPoint);
    if (failure) {
        // A staged copy left by the failure is removed, so no partial bundle stays beside the
        // application.
        if (!staged.isEmpty())
            removePath(staged);
        std::rethrow_exception(failure);
    }
    // Both rejected and manualInstall are returned as they are.
    if (outcome != SwapPreparation::started)
        co_return outcome;
    // An image that passed every check but whose swap could not start still counts as good, so it
    // becomes manualInstall.
    co_return self.startSwap(*bundle, staged, oldPath(parent, self.m_pid)) ? SwapPreparation::started
                                                                            : SwapPreparation::manualInstall;
}

QCoro::Task<SwapPreparation> MacAppUpdater::checkAndStage(QString mountPoint, QString identifier,
                                                          QString team, qint64 build, QString staged) const
{
    const QDir image(mountPoint);
    if (!image.exists() || !image.isReadable())
        throw std::runtime_error("the mounted image cannot be listed");
    QStringList apps;
    const QFileInfoList entries =
        image.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.filePath().endsWith(QLatin1String(".app")))
            apps.append(entry.filePath());
    }
    if (apps.size() != 1) {
        qCWarning(lcAppUpdater) << "the image holds" << apps.size() << "applications";
        co_return SwapPreparation::rejected;
    }
    const QString app = apps.first();

    const QString plist = infoPlistOf(app);
    const std::optional<QString> newIdentifier =
        co_await readPlistValue(plist, QStringLiteral("CFBundleIdentifier"));
    const std::optional<QString> newVersion =
        co_await readPlistValue(plist, QStringLiteral("CFBundleVersion"));
    // The build is compared as decimal text: build 120 needs a CFBundleVersion of exactly "120",
    // so "120.0" is refused. A missing identifier compares unequal and is refused as well.
    if (newIdentifier != identifier || newVersion != QString::number(build)) {
        qCWarning(lcAppUpdater) << "the image holds another application or another build";
        co_return SwapPreparation::rejected;
    }
    if (!co_await signatureHolds(app, team)) {
        qCWarning(lcAppUpdater) << "the image's signature does not verify for the running team";
        co_return SwapPreparation::rejected;
    }
    if (staged.isEmpty())
        co_return SwapPreparation::manualInstall;

    // Any earlier copy is removed first, because the copy tool would otherwise meet an existing
    // path.
    removePath(staged); // a copy left by an earlier attempt
    const QStringList copyArguments{app, staged};
    const ProcessResult copy = co_await runStarted(QString::fromLatin1(copyTool), copyArguments);
    if (!copy.succeeded()) {
        qCWarning(lcAppUpdater) << "the new bundle could not be copied beside the running one";
        removePath(staged);
        co_return SwapPreparation::manualInstall;
    }
    // The copy is verified again, because the copy, not the image, is what the swap puts in place.
    if (!co_await signatureHolds(staged, team)) {
        qCWarning(lcAppUpdater) << "the copied bundle's signature does not verify";
        removePath(staged);
        co_return SwapPreparation::rejected;
    }
    co_return SwapPreparation::started;
}

QCoro::Task<std::optional<QString>> MacAppUpdater::readTeam(QString path) const
{
    const QStringList arguments{QStringLiteral("--display"), QStringLiteral("--verbose=2"), path};
    const ProcessResult result = co_await runStarted(QString::fromLatin1(signatureTool), arguments);
    if (!result.succeeded())
        co_return std::nullopt;
    // codesign describes the signature on its error output, one "Key=value" a line.
    const QByteArray prefix("TeamIdentifier=");
    // The first line that starts with the prefix decides the result. For example,
    // "TeamIdentifier=ABCDE12345" gives "ABCDE12345".
    for (const QByteArray &line : result.standardError.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QString team = QString::fromUtf8(line.mid(prefix.size())).trimmed();
        if (teamRequirement(team))
            co_return team;
        co_return std::nullopt; // "not set": ad-hoc or unsigned
    }
    co_return std::nullopt;
}

QCoro::Task<bool> MacAppUpdater::signatureHolds(QString path, QString team) const
{
    const std::optional<QString> requirement = teamRequirement(team);
    if (!requirement)
        co_return false;
    const QStringList arguments{QStringLiteral("--verify"), QStringLiteral("--deep"), QStringLiteral("--strict"),
                                QStringLiteral("-R"), *requirement, path};
    const ProcessResult result = co_await runStarted(QString::fromLatin1(signatureTool), arguments);
    co_return result.succeeded();
}

QCoro::Task<std::optional<QString>> MacAppUpdater::readPlistValue(QString plist, QString key) const
{
    // The key becomes the tool's command text, for example "Print :CFBundleVersion".
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("Print :") + key, plist};
    const ProcessResult result = co_await runStarted(QString::fromLatin1(plistTool), arguments);
    if (!result.succeeded())
        co_return std::nullopt;
    // The output is trimmed, and an empty value counts as missing.
    const QString value = QString::fromUtf8(result.standardOutput).trimmed();
    if (value.isEmpty())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<ProcessResult> MacAppUpdater::runStarted(QString program, QStringList arguments) const
{
    ProcessResult result = co_await m_processes->run(program, arguments);
    // A tool that started but failed returns normally with succeeded() false; only a tool that
    // could not start throws.
    if (!result.started)
        throw std::runtime_error(QStringLiteral("%1 could not be started").arg(program).toStdString());
    co_return result;
}

QCoro::Task<> MacAppUpdater::detach(QString mountPoint) const
{
    // Any exception is swallowed so that prepare can still remove the mount folder and rethrow its
    // own failure.
    try {
        const QStringList arguments{QStringLiteral("detach"), mountPoint, QStringLiteral("-quiet")};
        co_await m_processes->run(QString::fromLatin1(imageTool), arguments);
    } catch (...) {
        qCDebug(lcAppUpdater) << "detaching the disk image failed";
    }
}

QByteArray MacAppUpdater::swapScript()
{
    QFile source(QString::fromLatin1(scriptResource));
    // An unreadable resource gives empty text, which writeScript treats as a failure.
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

bool MacAppUpdater::writeScript() const
{
    const QByteArray text = swapScript();
    if (text.isEmpty())
        return false;
    // Made new, for the owner only: anything already at the path, a link included, is refused
    // rather than written through.
    QFile script(scriptPath());
    // The shell receives the script as an argument, so read and write for the owner are enough and
    // no execute bit is needed.
    if (!script.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // A short write counts as a failure.
    const bool written = script.write(text) == text.size();
    script.close();
    return written && script.error() == QFileDevice::NoError;
}

bool MacAppUpdater::startSwap(const QString &bundle, const QString &staged, const QString &old) const
{
    if (!writeScript()) {
        qCWarning(lcAppUpdater) << "the swap script could not be written";
        removePath(staged);
        return false;
    }
    // The script reads these arguments by position, so their order here must match what it
    // expects.
    const QStringList arguments{scriptPath(), QString::number(m_pid), bundle, staged, old,
                                m_opener, logPath()};
    if (!m_processes->startDetached(QString::fromLatin1(shell), arguments)) {
        qCWarning(lcAppUpdater) << "the swap script could not be started";
        removePath(staged);
        // The script is removed only when it could not start; after a successful start it is left
        // for the detached process.
        QFile::remove(scriptPath());
        return false;
    }
    return true;
}

} // namespace vexlo
