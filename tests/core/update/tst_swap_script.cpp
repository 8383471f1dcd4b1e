/*
 * Runs the shell script returned by MacAppUpdater::swapScript under /bin/sh against throwaway
 * folders, then checks what it leaves behind. SwapRig builds a temporary tree holding a target
 * bundle whose version file reads "old", a staged bundle reading "new", the script file and a
 * relaunch stub. start passes the script its positional arguments. Each test then reads back the
 * bundles' version files, the log and the list the stub recorded. Together they cover a normal
 * swap, each failed move, a process that never ends, and the wait while that process is still
 * alive.
 */
#include "core/update/MacAppUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexlo;

namespace {

// Creates any missing parent folders first. If the file cannot be opened, nothing is written and
// no error is reported.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// Returns an empty array when the file is missing or unreadable, so checks on absent files compare
// against empty text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The swap script run for real by /bin/sh against folders standing in for the bundles, with
// a relaunch command that only writes down what it was asked to start. Every path has a blank
// in it, as application folders often do.
struct SwapRig {
    QTemporaryDir root;
    QString apps = root.filePath(QStringLiteral("My Apps"));
    QString target = apps + QStringLiteral("/Vexlo.app");
    QString staged = apps + QStringLiteral("/.Vexlo-yeni-42.app");
    // Where the script moves the current bundle aside. oldBundleThatCannotMoveKeepsItAndRelaunches
    // points it into a folder that does not exist, so that move fails.
    QString old = apps + QStringLiteral("/.Vexlo-kohne-4242.app");
    QString tmp = root.filePath(QStringLiteral("tmp dir"));
    QString script = tmp + QStringLiteral("/vexlo-yenile-4242.sh");
    QString log = tmp + QStringLiteral("/vexlo-yenile.log");
    QString relaunch = root.filePath(QStringLiteral("bin/open app"));
    QString relaunched = root.filePath(QStringLiteral("relaunched"));
    // Handed to the script as VEXLO_SWAP_WAIT_CHECKS.
    // applicationThatNeverEndsLeavesEverythingInPlace lowers it to 3 so the wait for the process
    // gives up quickly.
    int waitChecks = 600;
    QProcess process;

    SwapRig()
    {
        writeFile(target + QStringLiteral("/Contents/version"), "old");
        writeFile(staged + QStringLiteral("/Contents/version"), "new");
        QDir().mkpath(tmp);
        writeFile(script, MacAppUpdater::swapScript());
        // Read and write for the owner only, with no execute bit. The script is passed as an
        // argument to /bin/sh rather than executed, so it needs none.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner);
        // The stub appends each argument it receives on its own line. relaunches() therefore gets
        // one entry per argument over all calls. The output path is single-quoted because it
        // contains a blank.
        writeFile(relaunch, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + relaunched.toUtf8() + "'\n");
        QFile::setPermissions(relaunch, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void start(qint64 pid)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VEXLO_SWAP_WAIT_CHECKS"), QString::number(waitChecks));
        process.setProcessEnvironment(environment);
        // Argument order: script, pid to wait on, target bundle, staged bundle, place for the old
        // bundle, relaunch command, log file.
        process.start(QStringLiteral("/bin/sh"),
                      {script, QString::number(pid), target, staged, old, relaunch, log});
    }

    // Runs the script to its end; its exit code, or -1 when it did not end.
    int run(qint64 pid)
    {
        start(pid);
        // Twenty seconds, well above what a lowered wait count needs, so -1 means the script hung.
        if (!process.waitForFinished(20000))
            return -1;
        return process.exitCode();
    }

    QString version(const QString &bundle) const
    {
        return QString::fromUtf8(readFile(bundle + QStringLiteral("/Contents/version")));
    }
    QString logText() const { return QString::fromUtf8(readFile(log)); }
    QStringList relaunches() const
    {
        // Empty lines are dropped, so a missing file yields an empty list rather than one empty
        // entry.
        return QString::fromUtf8(readFile(relaunched)).split('\n', Qt::SkipEmptyParts);
    }
};

// The id of a process that has ended.
qint64 endedProcess()
{
    QProcess done;
    done.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    done.waitForFinished();
    // The pid of a child that has already finished. If processId reports 0, 999999 is used
    // instead.
    return done.processId() ? done.processId() : 999999;
}

} // namespace

class SwapScriptTest : public QObject {
    Q_OBJECT
private slots:
    void swapsAndRelaunches();
    void oldBundleThatCannotMoveKeepsItAndRelaunches();
    void newBundleThatCannotBePlacedPutsTheOldOneBack();
    void applicationThatNeverEndsLeavesEverythingInPlace();
    void touchesNothingWhileTheApplicationRuns();
};

// A line written to the log beforehand shows the script appends rather than truncates. After
// success the log holds exactly three lines: that line, the start line ending in staged -> target
// with whatever precedes it, and the closing line. The script also deletes its own file.
void SwapScriptTest::swapsAndRelaunches()
{
    SwapRig rig;
    writeFile(rig.log, "earlier update\n");
    QCOMPARE(rig.run(endedProcess()), 0);

    QCOMPARE(rig.version(rig.target), QStringLiteral("new"));
    QVERIFY(!QFileInfo::exists(rig.staged));
    QVERIFY(!QFileInfo::exists(rig.old));
    QCOMPARE(rig.relaunches(), QStringList{rig.target});
    QVERIFY(!QFileInfo::exists(rig.script));

    const QStringList lines = rig.logText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("earlier update"));
    QVERIFY2(lines[1].endsWith(QStringLiteral(" yeniləmə: ") + rig.staged + QStringLiteral(" -> ")
                               + rig.target),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("hazırdır"));
}

// With old pointed into a missing folder, the first move cannot happen. The script keeps the
// current bundle, still removes staged, relaunches, exits 0 and never writes the closing line.
void SwapScriptTest::oldBundleThatCannotMoveKeepsItAndRelaunches()
{
    SwapRig rig;
    rig.old = rig.root.filePath(QStringLiteral("no such folder/.Vexlo-kohne-4242.app"));
    QCOMPARE(rig.run(endedProcess()), 0);

    QCOMPARE(rig.version(rig.target), QStringLiteral("old"));
    QVERIFY(!QFileInfo::exists(rig.staged));
    QCOMPARE(rig.relaunches(), QStringList{rig.target});
    QVERIFY(rig.logText().contains(QStringLiteral("köhnə tətbiq yerindən tərpənmədi — yeniləmə atıldı")));
    QVERIFY(!rig.logText().contains(QStringLiteral("hazırdır")));
    QVERIFY(!QFileInfo::exists(rig.script));
}

// With no staged bundle, placing the new one fails after target has been moved to old. The script
// must move old back, leaving target at "old" and neither old nor staged on disk.
void SwapScriptTest::newBundleThatCannotBePlacedPutsTheOldOneBack()
{
    SwapRig rig;
    QVERIFY(QDir(rig.staged).removeRecursively());
    QCOMPARE(rig.run(endedProcess()), 0);

    QCOMPARE(rig.version(rig.target), QStringLiteral("old"));
    QVERIFY(!QFileInfo::exists(rig.old));
    QVERIFY(!QFileInfo::exists(rig.staged));
    QCOMPARE(rig.relaunches(), QStringList{rig.target});
    QVERIFY(rig.logText().contains(QStringLiteral("yenisi yerləşmədi — köhnə geri qoyulur")));
    QVERIFY(!QFileInfo::exists(rig.script));
}

// The script waits on the test's own pid, which stays alive. After 3 checks it gives up with exit
// 1, relaunches nothing, leaves target alone and keeps its own file, while staged is still
// removed.
void SwapScriptTest::applicationThatNeverEndsLeavesEverythingInPlace()
{
    SwapRig rig;
    rig.waitChecks = 3;
    QCOMPARE(rig.run(QCoreApplication::applicationPid()), 1);

    QCOMPARE(rig.version(rig.target), QStringLiteral("old"));
    QVERIFY(!QFileInfo::exists(rig.staged));
    QVERIFY(!QFileInfo::exists(rig.old));
    QVERIFY(rig.relaunches().isEmpty());
    QVERIFY(rig.logText().contains(QStringLiteral("tətbiq 2 dəqiqədə bağlanmadı — toxunulmadı")));
    QVERIFY(QFileInfo::exists(rig.script));
}

// Once the start line appears in the log, the script is waiting. Both bundles must be untouched
// and the script still running until the sleeping child is killed; then the swap completes with
// exit 0.
void SwapScriptTest::touchesNothingWhileTheApplicationRuns()
{
    SwapRig rig;
    QProcess application;
    application.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30")});
    QVERIFY(application.waitForStarted());

    rig.start(application.processId());
    // The script has begun and is waiting.
    QTRY_VERIFY_WITH_TIMEOUT(rig.logText().contains(QStringLiteral("yeniləmə: ")), 10000);
    QCOMPARE(rig.version(rig.target), QStringLiteral("old"));
    QCOMPARE(rig.version(rig.staged), QStringLiteral("new"));
    QCOMPARE(rig.process.state(), QProcess::Running);

    // Ending the child is what lets the waiting script go on to the swap.
    application.kill();
    QVERIFY(application.waitForFinished());
    QVERIFY(rig.process.waitForFinished(20000));
    QCOMPARE(rig.process.exitCode(), 0);
    QCOMPARE(rig.version(rig.target), QStringLiteral("new"));
    QCOMPARE(rig.relaunches(), QStringList{rig.target});
}

QTEST_GUILESS_MAIN(SwapScriptTest)
#include "tst_swap_script.moc"
