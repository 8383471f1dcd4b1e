/*
 * Tests FileOpener, which writes a quarantine attribute on a downloaded file with an external tool
 * and then asks the system to open the file. The fake platform's process runner answers from a
 * script and records each call. Its URL opener records each URL and reports success according to
 * `succeed`. The tests check the tool's exact arguments, that opening waits until marking has
 * finished, that a failed mark never stops the opening, and that an exception from the opener
 * reaches the caller. Each call is driven to completion with QCoro::waitFor.
 */
#include "core/platform/FileOpener.h"

#include "support/TestPlatform.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QtTest>

#include <stdexcept>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The four outcomes the scripted marking tool can have. They are stored as int in the data columns
// and cast back in the test.
enum class Marking { written, refused, toolMissing, runnerThrows };

// Only toolMissing reports a process that never started. The exit code is 0 for written, 1 for a
// started failure such as refused, and -1 when nothing started.
ProcessResult resultOf(Marking marking)
{
    ProcessResult result;
    result.started = marking != Marking::toolMissing;
    result.exitCode = marking == Marking::written ? 0 : (result.started ? 1 : -1);
    // Only a refusal carries error text, shaped like the tool's own report.
    if (marking == Marking::refused)
        result.standardError = "xattr: [Errno 1] Operation not permitted";
    return result;
}

// An opener whose system refuses with an exception instead of an answer.
class ThrowingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &) override { throw std::runtime_error("no opener"); }
    bool openFile(const QString &) override { throw std::runtime_error("no opener"); }
};

// A runner whose processes take a moment, as real ones do: the answer comes from a later
// turn of the event loop.
class SlowRunner : public ProcessRunner {
public:
    // Sleeping 20 ms before delegating makes the answer arrive on a later event-loop turn. An
    // opener that did not await the mark would then open the file before the script ran.
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> timeout) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        co_return co_await scripted.run(program, arguments, timeout);
    }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return scripted.startDetached(program, arguments);
    }
    // Both methods delegate here, so tests set its script and read its recorded calls.
    ScriptedProcessRunner scripted;
};

} // namespace

class FileOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void quarantineValue_data();
    void quarantineValue();
    void marksThenOpens_data();
    void marksThenOpens();
    void waitsForTheMarkBeforeOpening();
    void relativeNameBecomesAbsolute();
    void withoutQuarantineSupportOnlyOpens();
    void emptyPathOpensNothing();
    void openerFailureReachesCaller();
};

// Each row maps an instant in milliseconds since the epoch to the exact attribute text expected.
void FileOpenerTest::quarantineValue_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QString>("value");
    QTest::newRow("1,700,000,000 s") << Q_INT64_C(1700000000000) << "0081;6553f100;Vexlo;";
    // The 999 extra milliseconds are dropped, giving the same value as the whole second above.
    QTest::newRow("fraction of a second rounds down")
        << Q_INT64_C(1700000000999) << "0081;6553f100;Vexlo;";
    // 171000 ms is 171 whole seconds, which is ab in lowercase hexadecimal with no padding.
    QTest::newRow("lowercase, no leading zeros") << Q_INT64_C(171000) << "0081;ab;Vexlo;";
    QTest::newRow("the epoch") << Q_INT64_C(0) << "0081;0;Vexlo;";
}

void FileOpenerTest::quarantineValue()
{
    QFETCH(qint64, msecs);
    QFETCH(QString, value);
    QCOMPARE(FileOpener::quarantineValue(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)), value);
    // The time zone of the clock does not change the value.
    QCOMPARE(FileOpener::quarantineValue(QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC,
                                                                       4 * 3600)),
             value);
}

void FileOpenerTest::marksThenOpens_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("marking");
    QTest::addColumn<bool>("systemOpens");

    QTest::newRow("marked and opened") << "/tmp/att/12_report.pdf" << int(Marking::written) << true;
    // A path with blanks and parentheses must reach the tool as a single argument, which the
    // comparison of the whole argument list checks.
    QTest::newRow("blanks stay one argument")
        << "/tmp/att dir/12_Quarterly report (final).pdf" << int(Marking::written) << true;
    // Each marking failure below still leads to the file being opened.
    QTest::newRow("attribute refused: still opens")
        << "/tmp/att/12_report.pdf" << int(Marking::refused) << true;
    QTest::newRow("tool missing: still opens")
        << "/tmp/att/12_report.pdf" << int(Marking::toolMissing) << true;
    QTest::newRow("runner throws: still opens")
        << "/tmp/att/12_report.pdf" << int(Marking::runnerThrows) << true;
    // Marking succeeds but the URL opener reports failure, and openDownloadedFile returns that
    // failure.
    QTest::newRow("system cannot open: false")
        << "/tmp/att/12_report.xyz" << int(Marking::written) << false;
}

void FileOpenerTest::marksThenOpens()
{
    QFETCH(QString, path);
    QFETCH(int, marking);
    QFETCH(bool, systemOpens);

    TestPlatform platform;
    platform.services().quarantinesDownloads = true;
    // A fixed clock makes every row expect the same attribute value.
    platform.clock.current = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    platform.urls.succeed = systemOpens;
    // The script runs once per process call. For runnerThrows it throws from inside the runner, as
    // a process that cannot start would.
    platform.processes.script = [&](const QString &, const QStringList &) {
        if (Marking(marking) == Marking::runnerThrows)
            throw std::runtime_error("cannot start");
        return resultOf(Marking(marking));
    };

    const bool opened =
        QCoro::waitFor(FileOpener(platform.services()).openDownloadedFile(path));

    QCOMPARE(opened, systemOpens);
    // There is exactly one process call even when marking fails, so a failure is not retried.
    QCOMPARE(platform.processes.calls.size(), 1);
    const auto &call = platform.processes.calls.first();
    QCOMPARE(call.program, QStringLiteral("/usr/bin/xattr"));
    QCOMPARE(call.arguments,
             (QStringList{"-w", "com.apple.quarantine", "0081;6553f100;Vexlo;", path}));
    // The mark is run and awaited, not started detached.
    QVERIFY(!call.detached);
    QCOMPARE(platform.urls.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    // Beyond equality, the URL must be a local file whose path round-trips unchanged, blanks
    // included.
    QVERIFY(platform.urls.openedUrls.first().isLocalFile());
    QCOMPARE(platform.urls.openedUrls.first().toLocalFile(), path);
}

void FileOpenerTest::waitsForTheMarkBeforeOpening()
{
    TestPlatform platform;
    SlowRunner runner;
    // The value stays -1 if the script never runs. Otherwise it holds how many URLs had been
    // opened at the moment marking ran.
    qsizetype openedWhileMarking = -1;
    runner.scripted.script = [&](const QString &, const QStringList &) {
        openedWhileMarking = platform.urls.openedUrls.size();
        return resultOf(Marking::written);
    };
    // Built directly from the slow runner, the fake opener and the clock. The final true turns
    // marking on.
    const FileOpener opener(&runner, &platform.urls, &platform.clock, true);

    QVERIFY(QCoro::waitFor(opener.openDownloadedFile(QStringLiteral("/tmp/att/a.pdf"))));

    // A count of 0 proves nothing was opened before the delayed mark finished.
    QCOMPARE(openedWhileMarking, 0);
    QCOMPARE(platform.urls.openedUrls.size(), 1);
}

void FileOpenerTest::relativeNameBecomesAbsolute()
{
    TestPlatform platform;
    platform.services().quarantinesDownloads = true;

    // A bare name like "-w" is resolved against the working folder. Starting with a slash, it
    // reaches the tool as a path and not as an option.
    QVERIFY(QCoro::waitFor(FileOpener(platform.services()).openDownloadedFile("-w")));

    const QString absolute = QDir::current().absoluteFilePath(QStringLiteral("-w"));
    QCOMPARE(platform.processes.calls.size(), 1);
    QCOMPARE(platform.processes.calls.first().arguments.last(), absolute);
    QCOMPARE(platform.urls.openedUrls, QList<QUrl>{QUrl::fromLocalFile(absolute)});
}

void FileOpenerTest::withoutQuarantineSupportOnlyOpens()
{
    TestPlatform platform; // like the Linux host: the system has no quarantine attribute
    const FileOpener opener(platform.services());

    QVERIFY(QCoro::waitFor(opener.openDownloadedFile("/tmp/att/12_report.pdf")));
    // Calling markQuarantined directly also starts no process while quarantine is off.
    QCoro::waitFor(opener.markQuarantined("/tmp/att/12_report.pdf"));

    QVERIFY(platform.processes.calls.isEmpty());
    QCOMPARE(platform.urls.openedUrls, QList<QUrl>{QUrl::fromLocalFile("/tmp/att/12_report.pdf")});
}

void FileOpenerTest::emptyPathOpensNothing()
{
    TestPlatform platform;
    platform.services().quarantinesDownloads = true;

    // An empty path returns false before either the tool or the opener is used.
    QVERIFY(!QCoro::waitFor(FileOpener(platform.services()).openDownloadedFile(QString())));

    QVERIFY(platform.processes.calls.isEmpty());
    QVERIFY(platform.urls.openedUrls.isEmpty());
}

void FileOpenerTest::openerFailureReachesCaller()
{
    TestPlatform platform;
    ThrowingUrlOpener urls;
    const FileOpener opener(&platform.processes, &urls, &platform.clock, true);

    // The opener's exception must travel up through the awaited task. The lambda turns it into its
    // message so it can be compared.
    const auto failure = [&opener]() -> QCoro::Task<QString> {
        try {
            co_await opener.openDownloadedFile(QStringLiteral("/tmp/att/a.pdf"));
        } catch (const std::runtime_error &error) {
            co_return QString::fromUtf8(error.what());
        }
        // An empty string here would mean nothing was thrown, which fails the comparison.
        co_return QString();
    };
    QCOMPARE(QCoro::waitFor(failure()), QStringLiteral("no opener"));
    // Even with an opener that throws, the mark is written before opening is tried.
    QCOMPARE(platform.processes.calls.size(), 1); // the mark was still written first
}

QTEST_GUILESS_MAIN(FileOpenerTest)
#include "tst_file_opener.moc"
