/*
 * Tests the Linux host plugin: a file-backed SettingsPreferences store, the prefixed preferences
 * view that LinuxPlatform builds over a standard store, and QProcessRunner. Each slot builds its
 * own objects, either in a temporary directory or over a FakePreferences, so no state is shared
 * between slots. processRunnerReportsFailures is data-driven: its _data slot declares the columns
 * and rows, and QFETCH reads them back by those names.
 */
#include "plugins/LinuxPlatform.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include "BuildConfig.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;

class LinuxPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void preferencesPersistInTheirFile();
    void preferencesReportARefusedWrite();
    void applicationKeysLiveUnderThePrefix();
    void processRunnerPassesArgumentsVerbatim();
    void processRunnerReportsFailures_data();
    void processRunnerReportsFailures();
};

void LinuxPlatformTest::preferencesPersistInTheirFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The inner scope destroys prefs before the file is reopened, so the reopened instance
        // reads what was written to the file and not an in-memory copy.
        SettingsPreferences prefs(file);
        // A fresh file holds no key, so value() gives an invalid QVariant.
        QVERIFY(!prefs.value(QStringLiteral("vexlo.locale")).isValid());
        QVERIFY(prefs.setValue(QStringLiteral("vexlo.locale"), QStringLiteral("ru")));
        QVERIFY(prefs.setValue(QStringLiteral("vexlo.notify.seen.a@b.az"), 42));
    }
    SettingsPreferences reopened(file);
    QCOMPARE(reopened.value(QStringLiteral("vexlo.locale")).toString(), QStringLiteral("ru"));
    QCOMPARE(reopened.value(QStringLiteral("vexlo.notify.seen.a@b.az")).toInt(), 42);
    QVERIFY(reopened.remove(QStringLiteral("vexlo.locale")));
    // A third, fresh instance shows that remove() reached the file and did not change only
    // reopened's view.
    QVERIFY(!SettingsPreferences(file).value(QStringLiteral("vexlo.locale")).isValid());
}

void LinuxPlatformTest::preferencesReportARefusedWrite()
{
    // A folder where the file should be: no write can land, whoever runs the test.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prefs.ini"));
    // mkpath puts a directory where the settings file would go, so setValue must return false.
    QVERIFY(QDir().mkpath(file));
    SettingsPreferences prefs(file);
    QVERIFY(!prefs.setValue(QStringLiteral("vexlo.locale"), QStringLiteral("ru")));
}

// The application's preferences are the standard ones with the build's key prefix before
// every key: what the one-time copy from the sandboxed build writes there is what the
// application reads.
void LinuxPlatformTest::applicationKeysLiveUnderThePrefix()
{
    const QString prefix = QString::fromUtf8(build::preferencesKeyPrefix);
    // An empty prefix would make the application's view the same as the standard store, and the
    // checks below would prove nothing.
    QVERIFY(!prefix.isEmpty());
    test::FakePreferences standard;
    standard.values.insert(prefix + QStringLiteral("vexlo.themeMode"), QStringLiteral("light"));
    standard.values.insert(QStringLiteral("vexlo.locale"), QStringLiteral("tr")); // not the application's
    LinuxPlatform platform(standard);
    Preferences &preferences = *platform.services().preferences;

    QCOMPARE(preferences.value(QStringLiteral("vexlo.themeMode")).toString(), QStringLiteral("light"));
    // The unprefixed key stays invisible through the application's view.
    QVERIFY(!preferences.value(QStringLiteral("vexlo.locale")).isValid());
    QVERIFY(preferences.setValue(QStringLiteral("vexlo.locale"), QStringLiteral("ru")));
    // setValue writes under prefix + key and leaves the unprefixed "tr" entry untouched.
    QCOMPARE(standard.values.value(prefix + QStringLiteral("vexlo.locale")).toString(), QStringLiteral("ru"));
    QCOMPARE(standard.values.value(QStringLiteral("vexlo.locale")).toString(), QStringLiteral("tr"));
    QVERIFY(preferences.remove(QStringLiteral("vexlo.themeMode")));
    QVERIFY(!standard.values.contains(prefix + QStringLiteral("vexlo.themeMode")));
    // With failWrites set the fake refuses writes, and the view must report that refusal as false.
    standard.failWrites = true;
    QVERIFY(!preferences.setValue(QStringLiteral("vexlo.locale"), QStringLiteral("az")));
}

void LinuxPlatformTest::processRunnerPassesArgumentsVerbatim()
{
    QProcessRunner runner;
    // printf applies "[%s]" to each argument in turn, so each bracket pair shows exactly one
    // argument as it arrived. For example, "a b" must appear as "[a b]" and not "[a][b]", and the
    // substitution text must appear literally instead of running.
    const QStringList arguments{QStringLiteral("a b"), QStringLiteral("$(touch x); echo"),
                                QStringLiteral("-n"), QStringLiteral("\"quoted\"")};
    const ProcessResult result =
        test::await(runner.run(QStringLiteral("printf"), QStringList{QStringLiteral("[%s]")} + arguments, 5s));
    QVERIFY(result.succeeded());
    QCOMPARE(result.standardOutput, QByteArray("[a b][$(touch x); echo][-n][\"quoted\"]"));
}

void LinuxPlatformTest::processRunnerReportsFailures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("exitCode");
    // The missing program never starts, so started is false and no exit code (-1) is expected.
    QTest::newRow("missing program") << "/nonexistent/tool" << QStringList() << false << false << -1;
    QTest::newRow("non-zero exit") << "sh" << QStringList{"-c", "exit 3"} << true << false << 3;
    // sleep 5 outlasts the 300 ms limit given below, so only this row times out.
    QTest::newRow("time-out kills") << "sleep" << QStringList{"5"} << true << true << -1;
}

void LinuxPlatformTest::processRunnerReportsFailures()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, started);
    QFETCH(bool, timedOut);
    QFETCH(int, exitCode);
    QProcessRunner runner;
    const ProcessResult result = test::await(runner.run(program, arguments, 300ms));
    QCOMPARE(result.started, started);
    QCOMPARE(result.timedOut, timedOut);
    // A timed-out process is killed, so its exit code is not compared.
    if (!timedOut)
        QCOMPARE(result.exitCode, exitCode);
    // Each row fails one way or another: it did not start, it exited non-zero, or it timed out.
    QVERIFY(!result.succeeded());
}

QTEST_GUILESS_MAIN(LinuxPlatformTest)
#include "tst_linux_platform.moc"
