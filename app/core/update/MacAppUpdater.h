#pragma once

#include "core/platform/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// How preparing the in-place swap ended.
enum class SwapPreparation {
    started,       // the swap script runs and takes over once this process has ended
    manualInstall, // the image passed every check, but the bundle cannot be replaced in place
    rejected,      // the image failed a check, or there was nothing to check it against
};

// Prepares the in-place replacement of the running application bundle by the one inside a
// downloaded disk image: mounts the image, checks that it holds exactly one application with
// the running bundle's identifier, the offered build and a valid signature of the running
// bundle's signing team, copies it next to the running bundle, checks the copy's signature
// and starts the swap script, which takes over once this process has ended. Every system
// program runs through the process runner with an argument list.
//
// Paths, with {parent} the folder holding the running bundle and {work} the private folder
// made for this update (see UpdateInstallController):
//   write probe     {parent}/.vexlo-yazma-{pid}
//   staged bundle   {parent}/.Vexlo-yeni-{build}.app
//   old bundle      {parent}/.Vexlo-kohne-{pid}.app
//   mount point     {work}/vexlo-dmg-XXXXXX (a new folder)
//   swap script     {work}/vexlo-yenile-{pid}.sh
//   swap log        {work}/vexlo-yenile.log
class MacAppUpdater {
public:
    static constexpr const char *plistTool = "/usr/libexec/PlistBuddy";
    static constexpr const char *imageTool = "/usr/bin/hdiutil";
    static constexpr const char *copyTool = "/usr/bin/ditto";
    static constexpr const char *signatureTool = "/usr/bin/codesign";
    static constexpr const char *shell = "/bin/sh";
    static constexpr const char *defaultOpener = "/usr/bin/open";
    static constexpr const char *scriptResource = ":/Vexlo/assets/update/vexlo-yenile.sh";
    static constexpr const char *logName = "vexlo-yenile.log";

    // `workFolder`: a folder only this user can write, made for this update.
    MacAppUpdater(ProcessRunner &processes, QString executablePath, qint64 pid, QString workFolder,
                  QString opener = QString::fromLatin1(defaultOpener));

    // An updater for the running process: its resolved executable and its process id.
    static MacAppUpdater forThisProcess(ProcessRunner &processes, QString workFolder);

    // Checks the image and, where the running bundle can be replaced in place, starts the
    // swap. Without a bundle, identifier or signing team of its own to compare with, the image
    // is rejected unmounted. Throws when a program cannot be started or the image cannot be
    // listed; the image is detached and the mount point deleted first.
    QCoro::Task<SwapPreparation> prepare(QString imagePath, qint64 build) const;

    // The ".app" folder around an executable at "<bundle>.app/Contents/MacOS/<name>", or none.
    static std::optional<QString> bundleOf(const QString &executablePath);

    // The swap script's text, as shipped with the application (see its header for usage).
    static QByteArray swapScript();

    // The code requirement a new bundle's signature must meet: signed through Apple's
    // developer program by the team, which must be a team identifier (ten letters or digits).
    static std::optional<QString> teamRequirement(const QString &team);

    QString scriptPath() const;
    QString logPath() const;
    static QString stagedPath(const QString &parent, qint64 build);
    static QString oldPath(const QString &parent, qint64 pid);

private:
    QCoro::Task<std::optional<QString>> readPlistValue(QString plist, QString key) const;
    // The signing team of the code at the path, none when it has none.
    QCoro::Task<std::optional<QString>> readTeam(QString path) const;
    QCoro::Task<bool> signatureHolds(QString path, QString team) const;
    // Checks the one application in the mounted image and, when `staged` is not empty, copies
    // it there and checks the copy: `started` then means the copy is ready for the swap.
    QCoro::Task<SwapPreparation> checkAndStage(QString mountPoint, QString identifier, QString team,
                                               qint64 build, QString staged) const;
    QCoro::Task<> detach(QString mountPoint) const;
    QCoro::Task<ProcessResult> runStarted(QString program, QStringList arguments) const;
    bool startSwap(const QString &bundle, const QString &staged, const QString &old) const;
    bool writeScript() const;

    ProcessRunner *m_processes;
    QString m_executablePath;
    qint64 m_pid;
    QString m_workFolder;
    QString m_opener;
};

} // namespace vexlo
