/*
 * Tests how MacAppUpdater prepares an in-place swap from a downloaded disk image. Each test runs
 * it against MacRig, a temporary folder tree plus a scripted process runner that plays the plist,
 * image, copy and signature tools. A test sets one fault on the rig, awaits prepare, and checks
 * four things: the result (started, manualInstall, rejected, or a thrown runtime_error), the exact
 * order of programs called, whether the image was detached, and that no mount folder, staged copy
 * or script is left behind. InstallOnMacRig wires a real updater into UpdateInstallController with
 * a fake download service, so the last test follows a whole install to its final stage. The static
 * helpers bundleOf and teamRequirement are checked with data tables.
 */
#include "core/update/MacAppUpdater.h"
#include "core/update/UpdateInstallController.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace vexlo;
using Call = test::ScriptedProcessRunner::Call;

namespace {

// The expected script name, its first argument and the set-aside bundle name all embed this value,
// as in vexlo-yenile-4242.sh.
constexpr qint64 pid = 4242;
// Must equal the version the rig's image app reports ("42") for the build check to pass, and it
// appears in the staged name .Vexlo-yeni-42.app.
constexpr qint64 offeredBuild = 42;
const QString identifier = QStringLiteral("app.vexlo.mail");
const QString team = QStringLiteral("A1B2C3D4E5");
// This is the text teamRequirement(team) must return, and the form the rig's signature tool
// rebuilds from imageTeam to decide a verify call.
const QString teamRequirementText =
    QStringLiteral("=anchor apple generic and certificate leaf[subject.OU] = \"A1B2C3D4E5\"");

// started is set to true because the rig returns a default ProcessResult{} to mean a program could
// not be started at all.
ProcessResult exited(int code, const QByteArray &output = {}, const QByteArray &errors = {})
{
    ProcessResult result;
    result.started = true;
    result.exitCode = code;
    result.standardOutput = output;
    result.standardError = errors;
    return result;
}

// Parent folders are created first so callers can write deep bundle paths directly. On a failed
// open, QVERIFY records the failure and returns from this helper.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file yields an empty array, so comparisons fail instead of erroring.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Mac as far as the updater can tell: an application folder holding the running bundle, the
// update's work folder, and the system programs played by a script that answers as they would
// and makes the changes they would make (the mounted image's contents, the copied bundle).
// The signature tool passes a bundle signed by the team its requirement names.
struct MacRig {
    // One bundle that the fake attach places in the mount point. identifier and version are what
    // the plist tool reports for it.
    struct ImageApp {
        QString name;
        QString identifier;
        QString version;
    };

    // Declared first because the default initializers below build their paths from root, and apps
    // must exist before bundle and staged. Everything is removed with the rig.
    QTemporaryDir root;
    QString apps = root.filePath(QStringLiteral("Applications"));
    QString tmp = root.filePath(QStringLiteral("work"));
    QString bundle = apps + QStringLiteral("/Vexlo.app");
    QString executable = bundle + QStringLiteral("/Contents/MacOS/Vexlo");
    QString image = root.filePath(QStringLiteral("work/Vexlo-2.0.dmg"));
    // The expected destination of the copy out of the image; the name carries offeredBuild.
    QString staged = apps + QStringLiteral("/.Vexlo-yeni-42.app");

    QString runningIdentifier = identifier;
    QString runningTeam = team; // "not set" for an ad-hoc signature
    QList<ImageApp> imageApps{{QStringLiteral("Vexlo.app"), identifier, QStringLiteral("42")}};
    QString imageTeam = team;
    // Fault switches: a false "Starts" flag makes that tool answer as never started, and a nonzero
    // exit value is returned as that step's exit code.
    bool attachStarts = true;
    int attachExit = 0;
    bool copyStarts = true;
    int copyExit = 0;
    bool signatureToolStarts = true;
    int imageSignatureExit = 0;
    int copySignatureExit = 0;

    test::ScriptedProcessRunner runner;
    QString mountPoint; // as given to the attach call

    MacRig()
    {
        QDir().mkpath(tmp);
        writeFile(executable, "binary");
        writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "running");
        writeFile(image, "disk image");
        // The lambda captures this, so the runner must not be used after the rig is gone.
        runner.script = [this](const QString &program, const QStringList &arguments) {
            return answer(program, arguments);
        };
    }

    // Runs from another place; relative paths are placed in the rig's folder.
    void runFrom(const QString &path)
    {
        // bundle is recomputed through bundleOf and is empty when the path is not inside a bundle.
        // No files are written at the new place; the plist answers depend only on the path
        // matching bundle.
        executable = path.startsWith('/') ? path : root.filePath(path);
        bundle = MacAppUpdater::bundleOf(executable).value_or(QString());
    }

    // Uses the rig's tmp as the work folder; updaterIn lets the controller supply its own run
    // folder instead.
    MacAppUpdater updater() { return MacAppUpdater(runner, executable, pid, tmp); }
    MacAppUpdater updaterIn(const QString &workFolder) { return MacAppUpdater(runner, executable, pid, workFolder); }

    // The first argument after "-c" is like "Print :CFBundleIdentifier"; mid(7) drops "Print :" to
    // leave the key, and argument 2 is the plist path.
    ProcessResult answer(const QString &program, const QStringList &arguments)
    {
        if (program == QLatin1String(MacAppUpdater::plistTool))
            return plistValue(arguments.value(1).mid(7), arguments.value(2));
        if (program == QLatin1String(MacAppUpdater::imageTool)
            && arguments.value(0) == QLatin1String("attach")) {
            if (!attachStarts)
                return ProcessResult{};
            // Index 5 follows "-mountpoint" in the attach arguments. It is recorded before the
            // exit check, so detached() and the signature tool can still use it after a failed
            // attach.
            mountPoint = arguments.value(5);
            if (attachExit != 0)
                return exited(attachExit);
            // Each image app gets an Info.plist containing "new"; the copy carries this content
            // into the staged bundle so tests can tell which bundle landed there.
            for (const ImageApp &app : std::as_const(imageApps))
                writeFile(mountPoint + '/' + app.name + QStringLiteral("/Contents/Info.plist"), "new");
            return exited(0);
        }
        if (program == QLatin1String(MacAppUpdater::copyTool)) {
            if (!copyStarts)
                return ProcessResult{};
            // A failing copy leaves a partial file at the destination, so the tests can show that
            // the updater removes a half-made staged folder.
            if (copyExit != 0) {
                writeFile(arguments.value(1) + QStringLiteral("/partial"), "half");
                return exited(copyExit);
            }
            // Only Info.plist is carried over, which is enough to identify the copied bundle.
            writeFile(arguments.value(1) + QStringLiteral("/Contents/Info.plist"),
                      readFile(arguments.value(0) + QStringLiteral("/Contents/Info.plist")));
            return exited(0);
        }
        if (program == QLatin1String(MacAppUpdater::signatureTool))
            return signatureTool(arguments);
        // Every other call succeeds, including detach and the detached /bin/sh start.
        return exited(0);
    }

    ProcessResult signatureTool(const QStringList &arguments) const
    {
        if (!signatureToolStarts)
            return ProcessResult{};
        // The path being displayed or verified is always the last argument.
        const QString path = arguments.value(arguments.size() - 1);
        // The description is returned on standard error, and only for the running bundle's path;
        // the team line reads "not set" when runningTeam is set that way.
        if (arguments.value(0) == QLatin1String("--display")) {
            if (path != bundle)
                return exited(1);
            const QByteArray description = "Executable=" + executable.toUtf8() + "\nIdentifier=" + identifier.toUtf8()
                                           + "\nTeamIdentifier=" + runningTeam.toUtf8() + "\n";
            return exited(0, {}, description);
        }
        // Verification accepts only the staged copy or a path under the recorded mount point. Each
        // of those has its own failure switch, checked before the team requirement.
        const bool copy = path == staged;
        if (!copy && !path.startsWith(mountPoint + '/'))
            return exited(1);
        const int failure = copy ? copySignatureExit : imageSignatureExit;
        if (failure != 0)
            return exited(failure);
        // If "-R" is absent, indexOf gives -1 and value(0) is "--verify", which never matches, so
        // the answer is 3.
        const QString requirement = arguments.value(arguments.indexOf(QStringLiteral("-R")) + 1);
        // Example: with imageTeam set to Z9Y8X7W6V5, this text differs from the A1B2C3D4E5
        // requirement passed after -R, so the call exits with 3.
        const QString signedBy =
            QStringLiteral("=anchor apple generic and certificate leaf[subject.OU] = \"%1\"").arg(imageTeam);
        return exited(requirement == signedBy ? 0 : 3);
    }

    ProcessResult plistValue(const QString &key, const QString &plist) const
    {
        // For the running bundle only the identifier key is answered; clearing runningIdentifier
        // makes it exit 1, as if the key were absent.
        if (plist == bundle + QStringLiteral("/Contents/Info.plist")) {
            if (key == QLatin1String("CFBundleIdentifier") && !runningIdentifier.isEmpty())
                return exited(0, runningIdentifier.toUtf8() + "\n");
            return exited(1);
        }
        // For an image app, any key other than CFBundleIdentifier is answered with its version.
        for (const ImageApp &app : imageApps) {
            if (plist != mountPoint + '/' + app.name + QStringLiteral("/Contents/Info.plist"))
                continue;
            const QString value = key == QLatin1String("CFBundleIdentifier") ? app.identifier : app.version;
            return exited(0, value.toUtf8() + "\n");
        }
        return exited(1);
    }

    // Only file names are kept, with "&" appended for detached calls, so expected lists read like
    // "codesign" or "sh&".
    QStringList programs() const
    {
        QStringList names;
        for (const Call &call : runner.calls)
            names.append(QFileInfo(call.program).fileName() + (call.detached ? "&" : ""));
        return names;
    }

    // Whether the image's application passed the signature check.
    bool imageSignatureChecked() const
    {
        // Index 5 of a verify call is the checked path; the three-argument --display call gives an
        // empty value there and is skipped. Only the first matching call is judged.
        const QString app = mountPoint + QStringLiteral("/Vexlo.app");
        for (const Call &call : runner.calls) {
            if (call.program == QLatin1String(MacAppUpdater::signatureTool) && call.arguments.value(5) == app)
                return call.arguments
                       == QStringList{"--verify", "--deep", "--strict", "-R", teamRequirementText, app};
        }
        return false;
    }

    // The first call whose first argument is "detach" must name exactly the recorded mount point.
    bool detached() const
    {
        for (const Call &call : runner.calls) {
            if (call.arguments.value(0) == QLatin1String("detach"))
                return call.arguments == QStringList{QStringLiteral("detach"), mountPoint,
                                                     QStringLiteral("-quiet")};
        }
        return false;
    }

    // The updater is expected to create mount points named vexlo-dmg-* inside tmp, as
    // preparedSwapStartsTheScript asserts. Hidden entries are included so nothing escapes the
    // check.
    QStringList mountPointsLeft() const
    {
        return QDir(tmp).entryList({QStringLiteral("vexlo-dmg-*")}, QDir::AllEntries | QDir::Hidden);
    }

    QStringList appsEntries() const
    {
        // Hidden entries are listed so a leftover dot-named staged bundle in the application
        // folder is counted.
        return QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// The image the fake service hands out for the install, and the controller wired to a real
// updater on the rig.
struct InstallOnMacRig {
    MacRig mac;
    test::FakeService service;
    test::FakePaths paths;
    test::FakeUrlOpener urls;
    // Records each exit code passed to quit, as text.
    QStringList quits;
    std::unique_ptr<UpdateInstallController> controller;

    InstallOnMacRig()
    {
        // The served bytes match what the rig writes as its image, so the downloaded file reads
        // the same.
        service.on("GET", QStringLiteral("/Vexlo-2.0.dmg"), test::FakeReply::raw(200, "disk image"));
        UpdateInstallController::Services services;
        services.paths = &paths;
        services.urls = &urls;
        services.prepareSwap = [this](QString folder, QString imagePath, qint64 build) {
            // A fresh updater is built on the controller's run folder, so the image and the swap
            // script land there rather than in the rig's tmp.
            return prepareOn(mac.updaterIn(folder), std::move(imagePath), build);
        };
        services.handOff = []() -> QCoro::Task<> { co_return; };
        services.quit = [this](int code) { quits.append(QString::number(code)); };
        services.exitDelay = std::chrono::milliseconds(50);
        controller = std::make_unique<UpdateInstallController>(std::move(services));
    }

    // The updater is taken by value because coroutine parameters move into the coroutine frame.
    // That keeps the temporary made in prepareSwap alive across every suspension of prepare.
    static QCoro::Task<SwapPreparation> prepareOn(MacAppUpdater updater, QString imagePath, qint64 build)
    {
        co_return co_await updater.prepare(std::move(imagePath), build);
    }

    DesktopUpdate update() const
    {
        DesktopUpdate offered;
        offered.version = QStringLiteral("2.0");
        offered.build = offeredBuild;
        // The URL points at the fake service, and build 42 matches the image app's version.
        offered.macUrl = service.origin().toString() + QStringLiteral("/Vexlo-2.0.dmg");
        return offered;
    }

    QStringList runFolders() const
    {
        // Lists the controller's run folders; the failure path expects none, because the folder is
        // removed together with the downloaded image.
        return QDir(paths.temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

class MacAppUpdaterTest : public QObject {
    Q_OBJECT
private slots:
    void bundleOf_data();
    void bundleOf();
    void teamRequirement_data();
    void teamRequirement();
    void nothingToCompareWithRejectsUnmounted_data();
    void nothingToCompareWithRejectsUnmounted();
    void imageThatFailsACheckIsRejected_data();
    void imageThatFailsACheckIsRejected();
    void checkedImageThatCannotReplaceInPlaceGoesManual_data();
    void checkedImageThatCannotReplaceInPlaceGoesManual();
    void preparedSwapStartsTheScript();
    void leftoverStagedFolderIsReplaced();
    void programThatCannotStartFails_data();
    void programThatCannotStartFails();
    void installEndsAsTheChecksDecide_data();
    void installEndsAsTheChecksDecide();
};

void MacAppUpdaterTest::bundleOf_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("bundle");
    // The bundle is the innermost folder ending in .app that directly precedes /Contents/MacOS. A
    // folder without .app, a marker with nothing before it, or no marker at all gives no bundle.
    QTest::newRow("application") << QStringLiteral("/Applications/Vexlo.app/Contents/MacOS/Vexlo")
                                 << QStringLiteral("/Applications/Vexlo.app");
    QTest::newRow("name with spaces") << QStringLiteral("/Users/a b/Apps/Vexlo 2.app/Contents/MacOS/Vexlo")
                                      << QStringLiteral("/Users/a b/Apps/Vexlo 2.app");
    QTest::newRow("nested bundle: the inner one")
        << QStringLiteral("/A/Outer.app/Contents/MacOS/Inner.app/Contents/MacOS/Helper")
        << QStringLiteral("/A/Outer.app/Contents/MacOS/Inner.app");
    QTest::newRow("folder not named .app") << QStringLiteral("/Applications/Vexlo/Contents/MacOS/Vexlo")
                                           << QString();
    QTest::newRow("marker at the very start") << QStringLiteral("/Contents/MacOS/Vexlo") << QString();
    QTest::newRow("not inside Contents/MacOS") << QStringLiteral("/usr/bin/vexlo") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void MacAppUpdaterTest::bundleOf()
{
    QFETCH(QString, executable);
    QFETCH(QString, bundle);
    QCOMPARE(MacAppUpdater::bundleOf(executable).value_or(QString()), bundle);
}

void MacAppUpdaterTest::teamRequirement_data()
{
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("requirement");
    // Only the ten-character upper-case text yields a requirement. Lower case, nine characters,
    // the ad-hoc "not set" text, empty text and text holding a quote all give none.
    QTest::newRow("team identifier") << team << teamRequirementText;
    QTest::newRow("ad-hoc signature") << QStringLiteral("not set") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("lower case") << QStringLiteral("a1b2c3d4e5") << QString();
    QTest::newRow("nine characters") << QStringLiteral("A1B2C3D4E") << QString();
    QTest::newRow("a quote that would end the text") << QStringLiteral("A1B2\" or 1") << QString();
}

void MacAppUpdaterTest::teamRequirement()
{
    QFETCH(QString, team);
    QFETCH(QString, requirement);
    QCOMPARE(MacAppUpdater::teamRequirement(team).value_or(QString()), requirement);
}

void MacAppUpdaterTest::nothingToCompareWithRejectsUnmounted_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("programs");
    const QString plist = QStringLiteral("PlistBuddy");
    const QString codesign = QStringLiteral("codesign");
    // The programs column lists what runs before the rejection: nothing when there is no bundle,
    // the plist tool when the identifier is missing, and both plist and codesign when the team is
    // unusable. The image tool never appears, so nothing is mounted.
    QTest::newRow("not in a bundle") << QStringLiteral("bin/vexlo") << QStringList();
    QTest::newRow("bundle not named .app") << QStringLiteral("Applications/Vexlo/Contents/MacOS/Vexlo")
                                           << QStringList();
    QTest::newRow("no bundle identifier") << QStringLiteral("no identifier") << QStringList{plist};
    QTest::newRow("ad-hoc signature: no team") << QStringLiteral("not set") << QStringList{plist, codesign};
    QTest::newRow("team text that is no team identifier")
        << QStringLiteral("A1B2\" or 1") << QStringList{plist, codesign};
}

void MacAppUpdaterTest::nothingToCompareWithRejectsUnmounted()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, programs);
    MacRig rig;
    // The fault text does double duty: a text containing '/' is a launch path, and any other text
    // becomes the running team.
    if (fault == QLatin1String("no identifier"))
        rig.runningIdentifier.clear();
    else if (fault.contains(QLatin1Char('/')))
        rig.runFrom(fault);
    else
        rig.runningTeam = fault;

    // QtTest fails the test if no warning matches, so this also asserts that a warning is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not running from an application bundle|no identifier or signing team"));
    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), SwapPreparation::rejected);
    QCOMPARE(rig.programs(), programs);
    QVERIFY(rig.mountPointsLeft().isEmpty());
    // The running bundle is still the only entry, so nothing was staged beside it.
    QCOMPARE(rig.appsEntries(), QStringList{QStringLiteral("Vexlo.app")});
}

void MacAppUpdaterTest::imageThatFailsACheckIsRejected_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("programs");
    const QString plist = QStringLiteral("PlistBuddy");
    const QString codesign = QStringLiteral("codesign");
    const QString hdiutil = QStringLiteral("hdiutil");
    // Every image case begins with reading the running identifier, displaying its signature and
    // attaching. Once the image is mounted, the list ends with a second hdiutil for the detach.
    const QStringList before{plist, codesign, hdiutil};
    QTest::newRow("image does not mount") << QStringLiteral("attach fails") << before;
    QTest::newRow("no application in the image") << QStringLiteral("no app") << before + QStringList{hdiutil};
    QTest::newRow("two applications in the image") << QStringLiteral("two apps") << before + QStringList{hdiutil};
    // The two plist reads are the image app's identifier and then its version; a mismatch in
    // either stops before any signature check.
    const QStringList identified = before + QStringList{plist, plist};
    QTest::newRow("another identifier, same build") << QStringLiteral("other identifier")
                                                    << identified + QStringList{hdiutil};
    QTest::newRow("another build") << QStringLiteral("other build") << identified + QStringList{hdiutil};
    QTest::newRow("signature does not verify")
        << QStringLiteral("image signature") << identified + QStringList{codesign, hdiutil};
    QTest::newRow("signed by another team") << QStringLiteral("other team") << identified + QStringList{codesign, hdiutil};
    // Only here does the copy happen: the image verifies, ditto copies, and the copy's own
    // verification fails before the detach.
    QTest::newRow("the copy's signature does not verify")
        << QStringLiteral("copy signature")
        << identified + QStringList{codesign, QStringLiteral("ditto"), codesign, hdiutil};
}

void MacAppUpdaterTest::imageThatFailsACheckIsRejected()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, programs);
    MacRig rig;
    if (fault == QLatin1String("attach fails"))
        rig.attachExit = 1;
    else if (fault == QLatin1String("no app"))
        rig.imageApps.clear();
    else if (fault == QLatin1String("two apps"))
        rig.imageApps.append({QStringLiteral("Vexlo Beta.app"), identifier, QStringLiteral("42")});
    else if (fault == QLatin1String("other identifier"))
        rig.imageApps.first().identifier = QStringLiteral("com.example.other");
    else if (fault == QLatin1String("other build"))
        rig.imageApps.first().version = QStringLiteral("41");
    else if (fault == QLatin1String("image signature"))
        rig.imageSignatureExit = 1;
    else if (fault == QLatin1String("other team"))
        rig.imageTeam = QStringLiteral("Z9Y8X7W6V5");
    else if (fault == QLatin1String("copy signature"))
        rig.copySignatureExit = 1;
    // A failed attach logs no warning; every other case must log at least one, since "." matches
    // any message.
    if (fault != QLatin1String("attach fails"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));

    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), SwapPreparation::rejected);

    QCOMPARE(rig.programs(), programs);
    // Two hdiutil calls mean attach followed by detach, so a detach is required exactly when the
    // image was mounted.
    const bool mounted = programs.count(QStringLiteral("hdiutil")) == 2;
    QCOMPARE(rig.detached(), mounted);
    QVERIFY2(rig.mountPointsLeft().isEmpty(), qPrintable(rig.mountPointsLeft().join(' ')));
    QCOMPARE(rig.appsEntries(), QStringList{QStringLiteral("Vexlo.app")}); // no staged copy left
    // The swap script is never written for a rejected image.
    QVERIFY(!QFileInfo::exists(rig.updater().scriptPath()));
    QVERIFY(QFileInfo::exists(rig.executable));
}

void MacAppUpdaterTest::checkedImageThatCannotReplaceInPlaceGoesManual_data()
{
    QTest::addColumn<QString>("fault");
    // Paths under /Volumes or an AppTranslocation folder, and a parent folder that does not exist
    // under the rig's root, all show that the bundle cannot be replaced where it is.
    QTest::newRow("running from a mounted image") << QStringLiteral("/Volumes/Vexlo/Vexlo.app/Contents/MacOS/Vexlo");
    QTest::newRow("translocated copy")
        << QStringLiteral("/private/var/folders/x/T/AppTranslocation/1A2B/d/Vexlo.app/Contents/MacOS/Vexlo");
    QTest::newRow("parent folder not writable") << QStringLiteral("missing/Vexlo.app/Contents/MacOS/Vexlo");
    QTest::newRow("copy fails") << QStringLiteral("copy fails");
    QTest::newRow("swap script cannot start") << QStringLiteral("script");
    QTest::newRow("something already at the script's path") << QStringLiteral("planted");
}

void MacAppUpdaterTest::checkedImageThatCannotReplaceInPlaceGoesManual()
{
    QFETCH(QString, fault);
    MacRig rig;
    const QString elsewhere = rig.root.filePath(QStringLiteral("elsewhere"));
    writeFile(elsewhere, "untouched");
    if (fault.contains(QLatin1Char('/')))
        rig.runFrom(fault);
    else if (fault == QLatin1String("copy fails"))
        rig.copyExit = 1;
    else if (fault == QLatin1String("script"))
        rig.runner.detachedStarts = false;
    else if (fault == QLatin1String("planted"))
        QVERIFY(QFile::link(elsewhere, rig.updater().scriptPath()));
    // Only the copy, script-start and planted cases are expected to log warnings.
    if (fault == QLatin1String("copy fails") || fault == QLatin1String("script") || fault == QLatin1String("planted"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));

    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), SwapPreparation::manualInstall);

    // The image passed every check before it may be offered by hand.
    QVERIFY(rig.imageSignatureChecked());
    QVERIFY(rig.detached());
    QVERIFY(rig.mountPointsLeft().isEmpty());
    // Even on the manual path the staged copy is removed and the image detached.
    QCOMPARE(rig.appsEntries(), QStringList{QStringLiteral("Vexlo.app")}); // no staged copy left
    QCOMPARE(readFile(elsewhere), QByteArray("untouched"));
    // In the planted case the link itself stays at the script path, so its existence is not
    // checked.
    if (fault != QLatin1String("planted"))
        QVERIFY(!QFileInfo::exists(rig.updater().scriptPath()));
}

void MacAppUpdaterTest::preparedSwapStartsTheScript()
{
    MacRig rig;
    MacAppUpdater updater = rig.updater();
    QCOMPARE(test::await(updater.prepare(rig.image, offeredBuild)), SwapPreparation::started);

    const QString plistTool = QString::fromLatin1(MacAppUpdater::plistTool);
    const QString imageTool = QString::fromLatin1(MacAppUpdater::imageTool);
    const QString signatureTool = QString::fromLatin1(MacAppUpdater::signatureTool);
    const QString app = rig.mountPoint + QStringLiteral("/Vexlo.app");
    QVERIFY(rig.mountPoint.startsWith(rig.tmp + QStringLiteral("/vexlo-dmg-")));
    // The exact order: identify the running app, attach, read the image app's identifier and
    // version, verify it, copy to staged, verify the copy, detach, and only then start the script
    // detached with the pid, bundle, staged copy, a .Vexlo-kohne path, the open tool and a log.
    const QList<Call> expected{
        {plistTool, {"-c", "Print :CFBundleIdentifier", rig.bundle + "/Contents/Info.plist"}, false},
        {signatureTool, {"--display", "--verbose=2", rig.bundle}, false},
        {imageTool,
         {"attach", "-nobrowse", "-readonly", "-noautoopen", "-mountpoint", rig.mountPoint, rig.image},
         false},
        {plistTool, {"-c", "Print :CFBundleIdentifier", app + "/Contents/Info.plist"}, false},
        {plistTool, {"-c", "Print :CFBundleVersion", app + "/Contents/Info.plist"}, false},
        {signatureTool, {"--verify", "--deep", "--strict", "-R", teamRequirementText, app}, false},
        {QString::fromLatin1(MacAppUpdater::copyTool), {app, rig.staged}, false},
        {signatureTool, {"--verify", "--deep", "--strict", "-R", teamRequirementText, rig.staged}, false},
        {imageTool, {"detach", rig.mountPoint, "-quiet"}, false},
        {QStringLiteral("/bin/sh"),
         {rig.tmp + "/vexlo-yenile-4242.sh", "4242", rig.bundle, rig.staged,
          rig.apps + "/.Vexlo-kohne-4242.app", "/usr/bin/open", rig.tmp + "/vexlo-yenile.log"},
         true},
    };
    QCOMPARE(rig.runner.calls.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(rig.runner.calls[i].program, expected[i].program);
        QCOMPARE(rig.runner.calls[i].arguments, expected[i].arguments);
        QCOMPARE(rig.runner.calls[i].detached, expected[i].detached);
    }

    QVERIFY(rig.mountPointsLeft().isEmpty());
    QCOMPARE(readFile(rig.staged + QStringLiteral("/Contents/Info.plist")), QByteArray("new"));
    // Guards against an empty script making the content comparison below pass trivially.
    QVERIFY(!MacAppUpdater::swapScript().isEmpty());
    QCOMPARE(readFile(updater.scriptPath()), MacAppUpdater::swapScript());
    // Only the owner may read or change the script that is about to run.
    QCOMPARE(QFile(updater.scriptPath()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    // No .vexlo-yazma-4242 entry may remain in the application folder after a successful
    // preparation.
    QVERIFY(!QFileInfo::exists(rig.apps + QStringLiteral("/.vexlo-yazma-4242")));
}

void MacAppUpdaterTest::leftoverStagedFolderIsReplaced()
{
    MacRig rig;
    // The stale extra file shows the old staged folder is removed first, not merged with the new
    // copy.
    writeFile(rig.staged + QStringLiteral("/Contents/Info.plist"), "stale");
    writeFile(rig.staged + QStringLiteral("/Contents/stale-extra"), "stale");

    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), SwapPreparation::started);
    QCOMPARE(readFile(rig.staged + QStringLiteral("/Contents/Info.plist")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(rig.staged + QStringLiteral("/Contents/stale-extra")));
}

void MacAppUpdaterTest::programThatCannotStartFails_data()
{
    QTest::addColumn<QString>("program");
    // mounted says whether attach ran before the missing program: codesign fails at the first
    // --display, before any attach, while ditto fails after the image is mounted, so a detach is
    // still expected.
    QTest::addColumn<bool>("mounted");
    QTest::newRow("codesign missing") << QStringLiteral("codesign") << false;
    QTest::newRow("hdiutil missing") << QStringLiteral("hdiutil") << false;
    QTest::newRow("ditto missing") << QStringLiteral("ditto") << true;
}

void MacAppUpdaterTest::programThatCannotStartFails()
{
    QFETCH(QString, program);
    QFETCH(bool, mounted);
    MacRig rig;
    rig.attachStarts = program != QLatin1String("hdiutil");
    rig.signatureToolStarts = program != QLatin1String("codesign");
    rig.copyStarts = program != QLatin1String("ditto");

    // A program that cannot start surfaces as a runtime_error rather than a rejection, yet cleanup
    // still detaches, removes the mount folder and staged copy, and starts nothing detached.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::await(rig.updater().prepare(rig.image, offeredBuild)));
    QCOMPARE(rig.detached(), mounted);
    QVERIFY(rig.mountPointsLeft().isEmpty());
    QVERIFY(!QFileInfo::exists(rig.staged));
    for (const Call &call : std::as_const(rig.runner.calls))
        QVERIFY(!call.detached);
}

void MacAppUpdaterTest::installEndsAsTheChecksDecide_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("stage");
    // installing means the swap script started, launching means the image was opened for a manual
    // install, and failed means a check rejected it.
    QTest::newRow("every check passes: the swap starts") << QString() << int(UpdateStage::installing);
    QTest::newRow("running from a mounted image: opened by hand")
        << QStringLiteral("/Volumes/Vexlo/Vexlo.app/Contents/MacOS/Vexlo") << int(UpdateStage::launching);
    QTest::newRow("another identifier") << QStringLiteral("other identifier") << int(UpdateStage::failed);
    QTest::newRow("another build") << QStringLiteral("other build") << int(UpdateStage::failed);
    QTest::newRow("signature does not verify") << QStringLiteral("image signature") << int(UpdateStage::failed);
    QTest::newRow("signed by another team") << QStringLiteral("other team") << int(UpdateStage::failed);
    QTest::newRow("running copy without a team") << QStringLiteral("not set") << int(UpdateStage::failed);
}

void MacAppUpdaterTest::installEndsAsTheChecksDecide()
{
    QFETCH(QString, fault);
    QFETCH(int, stage);
    InstallOnMacRig rig;
    if (fault.startsWith(QLatin1Char('/')))
        rig.mac.runFrom(fault);
    else if (fault == QLatin1String("other identifier"))
        rig.mac.imageApps.first().identifier = QStringLiteral("com.example.other");
    else if (fault == QLatin1String("other build"))
        rig.mac.imageApps.first().version = QStringLiteral("41");
    else if (fault == QLatin1String("image signature"))
        rig.mac.imageSignatureExit = 1;
    else if (fault == QLatin1String("other team"))
        rig.mac.imageTeam = QStringLiteral("Z9Y8X7W6V5");
    else if (fault == QLatin1String("not set"))
        rig.mac.runningTeam = fault;
    // Launch-path cases log nothing that must be matched; every other fault must log at least one
    // warning.
    if (!fault.isEmpty() && !fault.startsWith(QLatin1Char('/')))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("."));

    rig.controller->run(rig.update());
    if (UpdateStage(stage) == UpdateStage::failed) {
        // On failure nothing is opened, the run folder and its image are removed, the app does not
        // quit, and no detached program ever started.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->state().stage, UpdateStage::failed, 10000);
        QVERIFY(rig.urls.openedFiles.isEmpty());
        QCOMPARE(rig.runFolders(), QStringList()); // the image is gone with its folder
        QVERIFY(rig.quits.isEmpty());
        for (const Call &call : std::as_const(rig.mac.runner.calls))
            QVERIFY(!call.detached);
        return;
    }
    // Both the swap and the manual opening end with a single quit using code 0.
    QTRY_COMPARE_WITH_TIMEOUT(rig.quits, QStringList{QStringLiteral("0")}, 10000);
    QCOMPARE(rig.controller->state().stage, UpdateStage(stage));
    QCOMPARE(rig.runFolders().size(), 1);
    // Exactly one run folder remains, holding the downloaded image.
    const QString folder = QDir(rig.paths.temporary()).filePath(rig.runFolders().first());
    const QString image = folder + QStringLiteral("/Vexlo-2.0.dmg");
    QVERIFY(rig.mac.imageSignatureChecked());
    if (UpdateStage(stage) == UpdateStage::launching) {
        // In the manual case, the downloaded image is what the URL opener is given.
        QCOMPARE(rig.urls.openedFiles, QStringList{image});
        return;
    }
    QVERIFY(rig.urls.openedFiles.isEmpty());
    // The swap is the last call; its script and log sit in the controller's run folder, and the
    // script file must exist there.
    const Call swap = rig.mac.runner.calls.last();
    QVERIFY(swap.detached);
    QCOMPARE(swap.arguments.first(), folder + QStringLiteral("/vexlo-yenile-4242.sh"));
    QCOMPARE(swap.arguments.last(), folder + QStringLiteral("/vexlo-yenile.log"));
    QVERIFY(QFileInfo::exists(swap.arguments.first()));
}

QTEST_GUILESS_MAIN(MacAppUpdaterTest)
#include "tst_mac_app_updater.moc"
