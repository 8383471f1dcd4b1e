#include "core/update/MacAppUpdater.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace vexlo;
using Call = test::ScriptedProcessRunner::Call;

namespace {

constexpr qint64 pid = 4242;
constexpr qint64 offeredBuild = 42;
const QString identifier = QStringLiteral("app.vexlo.mail");

ProcessResult exited(int code, const QByteArray &output = {})
{
    ProcessResult result;
    result.started = true;
    result.exitCode = code;
    result.standardOutput = output;
    return result;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Mac as far as the updater can tell: an application folder holding the running bundle, a
// temporary folder, and the system programs played by a script that answers as they would and
// makes the changes they would make (the mounted image's contents, the copied bundle).
struct MacRig {
    struct ImageApp {
        QString name;
        QString identifier;
        QString version;
    };

    QTemporaryDir root;
    QString apps = root.filePath(QStringLiteral("Applications"));
    QString tmp = root.filePath(QStringLiteral("tmp"));
    QString bundle = apps + QStringLiteral("/Vexlo.app");
    QString executable = bundle + QStringLiteral("/Contents/MacOS/Vexlo");
    QString image = root.filePath(QStringLiteral("downloads/Vexlo-2.0.dmg"));
    QString staged = apps + QStringLiteral("/.Vexlo-yeni-42.app");

    QString runningIdentifier = identifier;
    QList<ImageApp> imageApps{{QStringLiteral("Vexlo.app"), identifier, QStringLiteral("42")}};
    bool attachStarts = true;
    int attachExit = 0;
    int copyExit = 0;
    bool signatureCheckStarts = true;
    int signatureExit = 0;

    test::ScriptedProcessRunner runner;
    QString mountPoint; // as given to the attach call

    MacRig()
    {
        QDir().mkpath(tmp);
        writeFile(executable, "binary");
        writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "running");
        writeFile(image, "disk image");
        runner.script = [this](const QString &program, const QStringList &arguments) {
            return answer(program, arguments);
        };
    }

    MacAppUpdater updater() { return MacAppUpdater(runner, executable, pid, tmp); }

    ProcessResult answer(const QString &program, const QStringList &arguments)
    {
        if (program == QLatin1String(MacAppUpdater::plistTool))
            return plistValue(arguments.value(1).mid(7), arguments.value(2));
        if (program == QLatin1String(MacAppUpdater::imageTool)
            && arguments.value(0) == QLatin1String("attach")) {
            if (!attachStarts)
                return ProcessResult{};
            mountPoint = arguments.value(5);
            if (attachExit != 0)
                return exited(attachExit);
            for (const ImageApp &app : std::as_const(imageApps))
                writeFile(mountPoint + '/' + app.name + QStringLiteral("/Contents/Info.plist"), "new");
            return exited(0);
        }
        if (program == QLatin1String(MacAppUpdater::copyTool)) {
            if (copyExit != 0) {
                writeFile(arguments.value(1) + QStringLiteral("/partial"), "half");
                return exited(copyExit);
            }
            writeFile(arguments.value(1) + QStringLiteral("/Contents/Info.plist"),
                      readFile(arguments.value(0) + QStringLiteral("/Contents/Info.plist")));
            return exited(0);
        }
        if (program == QLatin1String(MacAppUpdater::signatureTool))
            return signatureCheckStarts ? exited(signatureExit) : ProcessResult{};
        return exited(0);
    }

    ProcessResult plistValue(const QString &key, const QString &plist) const
    {
        if (plist == bundle + QStringLiteral("/Contents/Info.plist")) {
            if (key == QLatin1String("CFBundleIdentifier") && !runningIdentifier.isEmpty())
                return exited(0, runningIdentifier.toUtf8() + "\n");
            return exited(1);
        }
        for (const ImageApp &app : imageApps) {
            if (plist != mountPoint + '/' + app.name + QStringLiteral("/Contents/Info.plist"))
                continue;
            const QString value = key == QLatin1String("CFBundleIdentifier") ? app.identifier : app.version;
            return exited(0, value.toUtf8() + "\n");
        }
        return exited(1);
    }

    QStringList programs() const
    {
        QStringList names;
        for (const Call &call : runner.calls)
            names.append(QFileInfo(call.program).fileName() + (call.detached ? "&" : ""));
        return names;
    }

    bool detached() const
    {
        for (const Call &call : runner.calls) {
            if (call.arguments.value(0) == QLatin1String("detach"))
                return call.arguments == QStringList{QStringLiteral("detach"), mountPoint,
                                                     QStringLiteral("-quiet")};
        }
        return false;
    }

    QStringList mountPointsLeft() const
    {
        return QDir(tmp).entryList({QStringLiteral("vexlo-dmg-*")}, QDir::AllEntries | QDir::Hidden);
    }
};

} // namespace

class MacAppUpdaterTest : public QObject {
    Q_OBJECT
private slots:
    void bundleOf_data();
    void bundleOf();
    void refusesBeforeTouchingAnything_data();
    void refusesBeforeTouchingAnything();
    void imageThatCannotBeUsed_data();
    void imageThatCannotBeUsed();
    void preparedSwapStartsTheScript();
    void leftoverStagedFolderIsReplaced();
    void scriptThatCannotStartGivesFalse();
    void programThatCannotStartFails_data();
    void programThatCannotStartFails();
};

void MacAppUpdaterTest::bundleOf_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("bundle");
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

void MacAppUpdaterTest::refusesBeforeTouchingAnything_data()
{
    QTest::addColumn<QString>("executable"); // relative paths are placed in the rig's folder
    QTest::newRow("running from a mounted image") << QStringLiteral("/Volumes/Vexlo/Vexlo.app/Contents/MacOS/Vexlo");
    QTest::newRow("translocated copy")
        << QStringLiteral("/private/var/folders/x/T/AppTranslocation/1A2B/d/Vexlo.app/Contents/MacOS/Vexlo");
    QTest::newRow("not in a bundle") << QStringLiteral("bin/vexlo");
    QTest::newRow("bundle not named .app") << QStringLiteral("Applications/Vexlo/Contents/MacOS/Vexlo");
    QTest::newRow("parent folder not writable")
        << QStringLiteral("missing/Vexlo.app/Contents/MacOS/Vexlo");
}

void MacAppUpdaterTest::refusesBeforeTouchingAnything()
{
    QFETCH(QString, executable);
    MacRig rig;
    rig.executable = executable.startsWith('/') ? executable : rig.root.filePath(executable);

    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), false);
    QVERIFY(rig.runner.calls.isEmpty());
    QVERIFY(rig.mountPointsLeft().isEmpty());
    QVERIFY(QDir(rig.apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                == QStringList{QStringLiteral("Vexlo.app")});
}

void MacAppUpdaterTest::imageThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("programs");
    const QString plist = QStringLiteral("PlistBuddy");
    QTest::newRow("no bundle identifier") << QStringLiteral("no identifier") << QStringList{plist};
    QTest::newRow("image does not mount")
        << QStringLiteral("attach fails") << QStringList{plist, QStringLiteral("hdiutil")};
    const QStringList listedOnly{plist, QStringLiteral("hdiutil"), QStringLiteral("hdiutil")};
    QTest::newRow("no application in the image") << QStringLiteral("no app") << listedOnly;
    QTest::newRow("two applications in the image") << QStringLiteral("two apps") << listedOnly;
    const QStringList checked{plist, QStringLiteral("hdiutil"), plist, plist, QStringLiteral("hdiutil")};
    QTest::newRow("another identifier, same build") << QStringLiteral("other identifier") << checked;
    QTest::newRow("another build") << QStringLiteral("other build") << checked;
    QTest::newRow("copy fails") << QStringLiteral("copy fails")
                                << QStringList{plist, QStringLiteral("hdiutil"), plist, plist,
                                               QStringLiteral("ditto"), QStringLiteral("hdiutil")};
    QTest::newRow("signature does not verify")
        << QStringLiteral("signature fails")
        << QStringList{plist, QStringLiteral("hdiutil"), plist, plist, QStringLiteral("ditto"),
                       QStringLiteral("codesign"), QStringLiteral("hdiutil")};
}

void MacAppUpdaterTest::imageThatCannotBeUsed()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, programs);
    MacRig rig;
    if (fault == QLatin1String("no identifier"))
        rig.runningIdentifier.clear();
    else if (fault == QLatin1String("attach fails"))
        rig.attachExit = 1;
    else if (fault == QLatin1String("no app"))
        rig.imageApps.clear();
    else if (fault == QLatin1String("two apps"))
        rig.imageApps.append({QStringLiteral("Vexlo Beta.app"), identifier, QStringLiteral("42")});
    else if (fault == QLatin1String("other identifier"))
        rig.imageApps.first().identifier = QStringLiteral("com.example.other");
    else if (fault == QLatin1String("other build"))
        rig.imageApps.first().version = QStringLiteral("41");
    else if (fault == QLatin1String("copy fails"))
        rig.copyExit = 1;
    else if (fault == QLatin1String("signature fails"))
        rig.signatureExit = 3;

    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), false);

    QCOMPARE(rig.programs(), programs);
    const bool mounted = programs.count(QStringLiteral("hdiutil")) == 2;
    QCOMPARE(rig.detached(), mounted);
    QVERIFY2(rig.mountPointsLeft().isEmpty(), qPrintable(rig.mountPointsLeft().join(' ')));
    QVERIFY(!QFileInfo::exists(rig.staged));
    QVERIFY(!QFileInfo::exists(rig.updater().scriptPath()));
    QVERIFY(QFileInfo::exists(rig.executable));
}

void MacAppUpdaterTest::preparedSwapStartsTheScript()
{
    MacRig rig;
    MacAppUpdater updater = rig.updater();
    QVERIFY(test::await(updater.prepare(rig.image, offeredBuild)));

    const QString plistTool = QString::fromLatin1(MacAppUpdater::plistTool);
    const QString imageTool = QString::fromLatin1(MacAppUpdater::imageTool);
    const QString app = rig.mountPoint + QStringLiteral("/Vexlo.app");
    QVERIFY(rig.mountPoint.startsWith(rig.tmp + QStringLiteral("/vexlo-dmg-")));
    const QList<Call> expected{
        {plistTool,
         {"-c", "Print :CFBundleIdentifier", rig.bundle + "/Contents/Info.plist"},
         false},
        {imageTool,
         {"attach", "-nobrowse", "-readonly", "-noautoopen", "-mountpoint", rig.mountPoint, rig.image},
         false},
        {plistTool, {"-c", "Print :CFBundleIdentifier", app + "/Contents/Info.plist"}, false},
        {plistTool, {"-c", "Print :CFBundleVersion", app + "/Contents/Info.plist"}, false},
        {QString::fromLatin1(MacAppUpdater::copyTool), {app, rig.staged}, false},
        {QString::fromLatin1(MacAppUpdater::signatureTool),
         {"--verify", "--deep", "--strict", rig.staged},
         false},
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
    QVERIFY(!MacAppUpdater::swapScript().isEmpty());
    QCOMPARE(readFile(updater.scriptPath()), MacAppUpdater::swapScript());
    // Only the owner may change the script that is about to run.
    QCOMPARE(QFile(updater.scriptPath()).permissions() & (QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(!QFileInfo::exists(rig.apps + QStringLiteral("/.vexlo-yazma-4242")));
}

void MacAppUpdaterTest::leftoverStagedFolderIsReplaced()
{
    MacRig rig;
    writeFile(rig.staged + QStringLiteral("/Contents/Info.plist"), "stale");
    writeFile(rig.staged + QStringLiteral("/Contents/stale-extra"), "stale");
    // A file planted at the script's path is replaced, not written through.
    const QString elsewhere = rig.root.filePath(QStringLiteral("elsewhere"));
    writeFile(elsewhere, "untouched");
    QVERIFY(QFile::link(elsewhere, rig.updater().scriptPath()));

    QVERIFY(test::await(rig.updater().prepare(rig.image, offeredBuild)));
    QCOMPARE(readFile(rig.staged + QStringLiteral("/Contents/Info.plist")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(rig.staged + QStringLiteral("/Contents/stale-extra")));
    QCOMPARE(readFile(elsewhere), QByteArray("untouched"));
    QVERIFY(!QFileInfo(rig.updater().scriptPath()).isSymLink());
}

void MacAppUpdaterTest::scriptThatCannotStartGivesFalse()
{
    MacRig rig;
    rig.runner.detachedStarts = false;
    QCOMPARE(test::await(rig.updater().prepare(rig.image, offeredBuild)), false);
    QVERIFY(rig.detached());
    QVERIFY(rig.mountPointsLeft().isEmpty());
    QVERIFY(!QFileInfo::exists(rig.staged));
    QVERIFY(!QFileInfo::exists(rig.updater().scriptPath()));
}

void MacAppUpdaterTest::programThatCannotStartFails_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("mounted");
    QTest::newRow("hdiutil missing") << QStringLiteral("hdiutil") << false;
    QTest::newRow("codesign missing") << QStringLiteral("codesign") << true;
}

void MacAppUpdaterTest::programThatCannotStartFails()
{
    QFETCH(QString, program);
    QFETCH(bool, mounted);
    MacRig rig;
    rig.attachStarts = program != QLatin1String("hdiutil");
    rig.signatureCheckStarts = program != QLatin1String("codesign");

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::await(rig.updater().prepare(rig.image, offeredBuild)));
    QCOMPARE(rig.detached(), mounted);
    QVERIFY(rig.mountPointsLeft().isEmpty());
    QVERIFY(!QFileInfo::exists(rig.staged));
    for (const Call &call : std::as_const(rig.runner.calls))
        QVERIFY(!call.detached);
}

QTEST_GUILESS_MAIN(MacAppUpdaterTest)
#include "tst_mac_app_updater.moc"
