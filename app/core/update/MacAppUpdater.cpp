#include "core/update/MacAppUpdater.h"

#include "core/platform/PathRemoval.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <exception>
#include <stdexcept>

namespace vexlo {

Q_LOGGING_CATEGORY(lcAppUpdater, "vexlo.update")

namespace {

const QString bundleMarker = QStringLiteral("/Contents/MacOS/");

// Creates an empty file in the folder and deletes it again: whether the folder takes new
// entries (the swap renames bundles inside it).
bool acceptsNewEntries(const QString &folder, qint64 pid)
{
    const QString probe = folder + QStringLiteral("/.vexlo-yazma-") + QString::number(pid);
    QFile::remove(probe); // left by an earlier run that ended early
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    return QFile::remove(probe);
}

} // namespace

MacAppUpdater::MacAppUpdater(ProcessRunner &processes, QString executablePath, qint64 pid,
                             QString systemTemp, QString opener)
    : m_processes(&processes),
      m_executablePath(std::move(executablePath)),
      m_pid(pid),
      m_systemTemp(systemTemp.isEmpty() ? QDir::tempPath() : std::move(systemTemp)),
      m_opener(std::move(opener))
{
}

MacAppUpdater MacAppUpdater::forThisProcess(ProcessRunner &processes)
{
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return MacAppUpdater(processes, executable, QCoreApplication::applicationPid());
}

std::optional<QString> MacAppUpdater::bundleOf(const QString &executablePath)
{
    const qsizetype at = executablePath.lastIndexOf(bundleMarker);
    if (at <= 0)
        return std::nullopt;
    const QString bundle = executablePath.left(at);
    if (!bundle.endsWith(QLatin1String(".app")))
        return std::nullopt;
    return bundle;
}

QString MacAppUpdater::scriptPath() const
{
    return m_systemTemp + QStringLiteral("/vexlo-yenile-") + QString::number(m_pid)
           + QStringLiteral(".sh");
}

QString MacAppUpdater::logPath() const
{
    return m_systemTemp + QLatin1Char('/') + QString::fromLatin1(logName);
}

QString MacAppUpdater::stagedPath(const QString &parent, qint64 build)
{
    return parent + QStringLiteral("/.Vexlo-yeni-") + QString::number(build) + QStringLiteral(".app");
}

QString MacAppUpdater::oldPath(const QString &parent, qint64 pid)
{
    return parent + QStringLiteral("/.Vexlo-kohne-") + QString::number(pid) + QStringLiteral(".app");
}

QCoro::Task<bool> MacAppUpdater::prepare(QString imagePath, qint64 build) const
{
    const MacAppUpdater self = *this;

    const std::optional<QString> bundle = bundleOf(self.m_executablePath);
    if (!bundle)
        co_return false;
    // Running from a mounted image, or from a copy the system moved aside: no place to swap.
    if (bundle->startsWith(QLatin1String("/Volumes/"))
        || bundle->contains(QLatin1String("/AppTranslocation/")))
        co_return false;
    const QString parent = bundle->left(bundle->lastIndexOf(QLatin1Char('/')));
    if (parent.isEmpty() || !acceptsNewEntries(parent, self.m_pid))
        co_return false;
    const std::optional<QString> identifier = co_await self.readPlistValue(
        *bundle + QStringLiteral("/Contents/Info.plist"), QStringLiteral("CFBundleIdentifier"));
    if (!identifier)
        co_return false;

    QTemporaryDir mountFolder(self.m_systemTemp + QStringLiteral("/vexlo-dmg-XXXXXX"));
    if (!mountFolder.isValid())
        throw std::runtime_error("no mount point for the disk image");
    mountFolder.setAutoRemove(false);
    const QString mountPoint = mountFolder.path();
    const QString staged = stagedPath(parent, build);

    bool mounted = false;
    bool ready = false;
    std::exception_ptr failure;
    try {
        const QStringList arguments{QStringLiteral("attach"),     QStringLiteral("-nobrowse"),
                                    QStringLiteral("-readonly"),   QStringLiteral("-noautoopen"),
                                    QStringLiteral("-mountpoint"), mountPoint,
                                    imagePath};
        const ProcessResult attach =
            co_await self.runStarted(QString::fromLatin1(imageTool), arguments);
        mounted = attach.succeeded();
        if (mounted)
            ready = co_await self.stageFromImage(mountPoint, *identifier, build, staged);
    } catch (...) {
        failure = std::current_exception();
    }
    if (mounted)
        co_await self.detach(mountPoint);
    removePath(mountPoint);
    if (failure) {
        removePath(staged);
        std::rethrow_exception(failure);
    }
    if (!ready)
        co_return false;
    co_return self.startSwap(*bundle, staged, oldPath(parent, self.m_pid));
}

QCoro::Task<bool> MacAppUpdater::stageFromImage(QString mountPoint, QString identifier,
                                                qint64 build, QString staged) const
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
    if (apps.size() != 1)
        co_return false;

    const QString plist = apps.first() + QStringLiteral("/Contents/Info.plist");
    const std::optional<QString> newIdentifier =
        co_await readPlistValue(plist, QStringLiteral("CFBundleIdentifier"));
    const std::optional<QString> newVersion =
        co_await readPlistValue(plist, QStringLiteral("CFBundleVersion"));
    if (newIdentifier != identifier || newVersion != QString::number(build))
        co_return false;

    removePath(staged); // a copy left by an earlier attempt
    const QStringList copyArguments{apps.first(), staged};
    const ProcessResult copy = co_await runStarted(QString::fromLatin1(copyTool), copyArguments);
    if (!copy.succeeded()) {
        removePath(staged);
        co_return false;
    }
    const QStringList verifyArguments{QStringLiteral("--verify"), QStringLiteral("--deep"),
                                      QStringLiteral("--strict"), staged};
    const ProcessResult signature =
        co_await runStarted(QString::fromLatin1(signatureTool), verifyArguments);
    if (!signature.succeeded()) {
        qCInfo(lcAppUpdater) << "the new bundle's signature does not verify";
        removePath(staged);
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> MacAppUpdater::readPlistValue(QString plist, QString key) const
{
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("Print :") + key, plist};
    const ProcessResult result = co_await runStarted(QString::fromLatin1(plistTool), arguments);
    if (!result.succeeded())
        co_return std::nullopt;
    const QString value = QString::fromUtf8(result.standardOutput).trimmed();
    if (value.isEmpty())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<ProcessResult> MacAppUpdater::runStarted(QString program, QStringList arguments) const
{
    ProcessResult result = co_await m_processes->run(program, arguments);
    if (!result.started)
        throw std::runtime_error(QStringLiteral("%1 could not be started").arg(program).toStdString());
    co_return result;
}

QCoro::Task<> MacAppUpdater::detach(QString mountPoint) const
{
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
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

bool MacAppUpdater::writeScript() const
{
    const QByteArray text = swapScript();
    if (text.isEmpty())
        return false;
    // Replaces whatever is there; the file is created anew, so nothing planted at the path
    // (a link, another owner's file) is written through.
    const QString path = scriptPath();
    if (!removePath(path))
        return false;
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    const QStringList arguments{scriptPath(), QString::number(m_pid), bundle, staged, old,
                                m_opener, logPath()};
    if (!m_processes->startDetached(QString::fromLatin1(shell), arguments)) {
        qCWarning(lcAppUpdater) << "the swap script could not be started";
        removePath(staged);
        QFile::remove(scriptPath());
        return false;
    }
    return true;
}

} // namespace vexlo
