#pragma once

#include "core/platform/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// Prepares the in-place replacement of the running application bundle by the one inside a
// downloaded disk image: mounts the image, checks that it holds exactly one application with
// the running bundle's identifier and the offered build, copies it next to the running bundle,
// verifies its code signature and starts the swap script, which takes over once this process
// has ended. Every system program runs through the process runner with an argument list.
//
// Paths, with {parent} the folder holding the running bundle and {tmp} the system's temporary
// folder:
//   write probe     {parent}/.vexlo-yazma-{pid}
//   staged bundle   {parent}/.Vexlo-yeni-{build}.app
//   old bundle      {parent}/.Vexlo-kohne-{pid}.app
//   mount point     {tmp}/vexlo-dmg-XXXXXX (a new folder)
//   swap script     {tmp}/vexlo-yenile-{pid}.sh
//   swap log        {tmp}/vexlo-yenile.log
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

    // `systemTemp` empty means the operating system's temporary folder.
    MacAppUpdater(ProcessRunner &processes, QString executablePath, qint64 pid,
                  QString systemTemp = QString(), QString opener = QString::fromLatin1(defaultOpener));

    // An updater for the running process: its resolved executable and its process id.
    static MacAppUpdater forThisProcess(ProcessRunner &processes);

    // True when the swap script was started and the process should now end; false when the
    // bundle cannot be replaced in place (the caller then offers the image for a manual
    // install). Throws when a program cannot be started or the image cannot be listed; the
    // image is detached and the mount point deleted first.
    QCoro::Task<bool> prepare(QString imagePath, qint64 build) const;

    // The ".app" folder around an executable at "<bundle>.app/Contents/MacOS/<name>", or none.
    static std::optional<QString> bundleOf(const QString &executablePath);

    // The swap script's text, as shipped with the application (see its header for usage).
    static QByteArray swapScript();

    QString scriptPath() const;
    QString logPath() const;
    static QString stagedPath(const QString &parent, qint64 build);
    static QString oldPath(const QString &parent, qint64 pid);

private:
    QCoro::Task<std::optional<QString>> readPlistValue(QString plist, QString key) const;
    // Finds the one application in the mounted image, checks it and copies it to `staged`.
    QCoro::Task<bool> stageFromImage(QString mountPoint, QString identifier, qint64 build,
                                     QString staged) const;
    QCoro::Task<> detach(QString mountPoint) const;
    QCoro::Task<ProcessResult> runStarted(QString program, QStringList arguments) const;
    bool startSwap(const QString &bundle, const QString &staged, const QString &old) const;
    bool writeScript() const;

    ProcessRunner *m_processes;
    QString m_executablePath;
    qint64 m_pid;
    QString m_systemTemp;
    QString m_opener;
};

} // namespace vexlo
