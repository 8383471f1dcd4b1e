/*
 * Tests DesktopUpdateCheck, which fetches a version manifest and publishes a DesktopUpdate when
 * the manifest offers a build larger than the installed one. CheckFixture wires a FakeService
 * origin and a FakeAppInfo reporting build 40 into the check's Options, with an hour interval and
 * an eight-second time-out by default. runOnce calls check() and waits until isChecking clears.
 * The tests cover the request sent, which replies publish or withdraw an offer and which leave it
 * alone, the arming of the follow-up timer, superseded and disposed checks, and the switches that
 * turn checking off.
 */
#include "core/state/ProviderContainer.h"
#include "core/update/AppVersion.h"
#include "core/update/DesktopUpdateCheck.h"
#include "support/FakeService.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;
using namespace vexlo;
using test::FakeReply;

namespace {

// Path the check requests on the service origin; every handler here is registered against it.
const QString manifestPath = QStringLiteral("/desktop/version.json");
const QString imageUrl = QStringLiteral("https://dl.vexlo.app/mac/Vexlo-2.0.dmg");

// A 200 JSON manifest with the given build, fixed version text and image URL. Against the
// installed build 40, offering(41) is an offer and offering(40) is not.
FakeReply offering(int build)
{
    return FakeReply::json(200, QJsonObject{{"build", build}, {"version", "2.0"}, {"mac_url", imageUrl}});
}

// One check against the fake service, as the process runs it but with short times.
struct CheckFixture {
    test::FakeService service;
    test::FakeAppInfo appInfo;
    std::unique_ptr<DesktopUpdateCheck> check;

    // failuresKeepTheLastResult passes a 300ms time-out so its hanging reply fails well within
    // runOnce's 5-second wait.
    explicit CheckFixture(std::chrono::milliseconds interval = 1h,
                          std::chrono::milliseconds timeout = 8s)
    {
        // The installed build is given as text, while the manifest carries a JSON number.
        appInfo.build = QStringLiteral("40");
        DesktopUpdateCheck::Options options;
        options.origin = service.origin();
        options.enabled = true;
        options.interval = interval;
        options.timeout = timeout;
        check = std::make_unique<DesktopUpdateCheck>(&appInfo, options);
    }

    // Runs one check to its end.
    bool runOnce()
    {
        check->check();
        // Returns false if the check is still running after 5 seconds. qWaitFor keeps the event
        // loop turning, so replies and timers can fire meanwhile.
        return QTest::qWaitFor([this] { return !check->isChecking(); }, 5000);
    }

    std::optional<qint64> offeredBuild() const
    {
        const auto &state = check->state();
        // Empty when nothing is offered, otherwise the offered build number.
        return state ? std::optional<qint64>(state->build) : std::nullopt;
    }
};

} // namespace

// Lets FakeReply serve as a column type in the data-driven test.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

class DesktopUpdateCheckTest : public QObject {
    Q_OBJECT
private slots:
    void asksForTheManifestWithAClientOfItsOwn();
    void offersALargerBuildThanTheInstalledOne();
    void failuresKeepTheLastResult_data();
    void failuresKeepTheLastResult();
    void firstFailureOfferNothingLaterSuccessOffers();
    void laterManifestWithoutALargerBuildWithdrawsTheOffer();
    void nextCheckIsArmedWhenACheckStarts();
    void timerRunsTheNextCheckWhateverTheOutcome();
    void supersededCheckPublishesNothing();
    void disposedCheckPublishesNothing();
    void disabledCheckSendsNothing();
    void automatedRunsTurnTheCheckOff();
    void appVersionIsThePlatformsVersionText();
};

// The manifest is fetched with one plain GET that carries an accept header for JSON, no query
// string and no authorization header.
void DesktopUpdateCheckTest::asksForTheManifestWithAClientOfItsOwn()
{
    CheckFixture f;
    f.service.on("GET", manifestPath, offering(41));
    QVERIFY(f.runOnce());

    QCOMPARE(f.service.requests().size(), 1);
    const test::RecordedRequest request = f.service.last();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, manifestPath);
    QVERIFY(request.query.isEmpty());
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    QVERIFY(!request.hasHeader("authorization"));
}

// The first offer emits stateChanged exactly once, and updateValue wraps the same DesktopUpdate in
// a QVariant.
void DesktopUpdateCheckTest::offersALargerBuildThanTheInstalledOne()
{
    CheckFixture f;
    f.service.on("GET", manifestPath, offering(41));
    QSignalSpy changes(f.check.get(), &Notifier::stateChanged);
    QVERIFY(f.runOnce());

    QCOMPARE(changes.size(), 1);
    QVERIFY(f.check->state().has_value());
    QCOMPARE(f.check->state()->build, qint64(41));
    QCOMPARE(f.check->state()->version, QStringLiteral("2.0"));
    QCOMPARE(f.check->state()->macUrl, imageUrl);
    QCOMPARE(f.check->updateValue().value<DesktopUpdate>(), *f.check->state());
}

// Each row is a reply that must not disturb an earlier offer: HTTP errors, empty or non-JSON
// bodies, a JSON array, fields of the wrong JSON type, and a reply that never comes.
void DesktopUpdateCheckTest::failuresKeepTheLastResult_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("HTTP 404") << FakeReply::json(404, QJsonObject{{"message", "not found"}});
    QTest::newRow("HTTP 500") << FakeReply::empty(500);
    QTest::newRow("200 without a body") << FakeReply::empty(200);
    FakeReply notJson;
    notJson.body = "<html>maintenance</html>";
    notJson.headers = {{"Content-Type", "text/html"}};
    QTest::newRow("body not JSON") << notJson;
    QTest::newRow("JSON array") << FakeReply::json(200, QJsonArray{41});
    QTest::newRow("build as text")
        << FakeReply::json(200, QJsonObject{{"build", "99"}, {"mac_url", imageUrl}});
    QTest::newRow("mac_url as a number") << FakeReply::json(200, QJsonObject{{"build", 99}, {"mac_url", 5}});
    FakeReply silent;
    silent.hang = true;
    QTest::newRow("no answer within the time-out") << silent;
}

void DesktopUpdateCheckTest::failuresKeepTheLastResult()
{
    QFETCH(FakeReply, reply);
    CheckFixture f(1h, 300ms);
    f.service.on("GET", manifestPath, offering(41));
    QVERIFY(f.runOnce());
    QCOMPARE(f.offeredBuild(), std::optional<qint64>(41));

    // Replaces the handler, so the second request gets the row's faulty reply.
    f.service.on("GET", manifestPath, reply);
    QSignalSpy changes(f.check.get(), &Notifier::stateChanged);
    QVERIFY(f.runOnce());
    QCOMPARE(f.service.requests().size(), 2);
    // A failed check emits nothing, and the offer of 41 from the first check survives.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f.offeredBuild(), std::optional<qint64>(41));
}

// A failure before any success leaves nothing offered. A failure after the success of 42 keeps 42.
void DesktopUpdateCheckTest::firstFailureOfferNothingLaterSuccessOffers()
{
    CheckFixture f;
    f.service.on("GET", manifestPath, FakeReply::empty(503));
    QVERIFY(f.runOnce());
    QCOMPARE(f.offeredBuild(), std::nullopt);

    f.service.on("GET", manifestPath, offering(42));
    QVERIFY(f.runOnce());
    QCOMPARE(f.offeredBuild(), std::optional<qint64>(42));

    f.service.on("GET", manifestPath, FakeReply::empty(503));
    QVERIFY(f.runOnce());
    QCOMPARE(f.offeredBuild(), std::optional<qint64>(42));
}

// A successful manifest that no longer beats the installed build clears the offer, unlike a failed
// check. Here 41 is not larger than the installed 41.
void DesktopUpdateCheckTest::laterManifestWithoutALargerBuildWithdrawsTheOffer()
{
    CheckFixture f;
    f.service.on("GET", manifestPath, offering(41));
    QVERIFY(f.runOnce());
    QCOMPARE(f.offeredBuild(), std::optional<qint64>(41));

    // Installed elsewhere meanwhile: the builds now match.
    f.appInfo.build = QStringLiteral("41");
    QVERIFY(f.runOnce());
    QCOMPARE(f.offeredBuild(), std::nullopt);
}

// The follow-up check is scheduled when a check starts, not when it ends. While the request still
// hangs, the single-shot timer is already active with the full hour.
void DesktopUpdateCheckTest::nextCheckIsArmedWhenACheckStarts()
{
    CheckFixture f;
    FakeReply silent;
    silent.hang = true;
    f.service.on("GET", manifestPath, silent);
    QSignalSpy received(&f.service, &test::FakeService::requestReceived);

    f.check->check();
    QVERIFY(received.wait(5000));
    // The request has no answer yet, and the next check is already on its way.
    QVERIFY(f.check->isChecking());
    const QTimer &timer = f.check->nextCheckTimer();
    QVERIFY(timer.isActive());
    QVERIFY(timer.isSingleShot());
    QCOMPARE(timer.intervalAsDuration(), std::chrono::milliseconds(1h));
    // 3590000 ms leaves ten seconds of slack below 3600000 for the time the test itself took.
    QVERIFY(timer.remainingTime() > 3590000);
}

void DesktopUpdateCheckTest::timerRunsTheNextCheckWhateverTheOutcome()
{
    // A 150ms interval shows the timer keeps firing checks after a 500. Once the handler offers
    // 41, one of those later checks publishes it.
    CheckFixture f(150ms);
    f.service.on("GET", manifestPath, FakeReply::empty(500));
    f.check->check();
    QTRY_VERIFY_WITH_TIMEOUT(f.service.count("GET", manifestPath) >= 2, 5000);

    f.service.on("GET", manifestPath, offering(41));
    QTRY_COMPARE_WITH_TIMEOUT(f.offeredBuild(), std::optional<qint64>(41), 5000);
}

// Trace: the first check's offering(50) arrives after 100ms. Meanwhile runOnce has started a
// second check whose offering(40) takes 500ms. The first answer belongs to a superseded check and
// must be dropped, so nothing changes; 40 is not larger than 40 either, so no offer remains.
void DesktopUpdateCheckTest::supersededCheckPublishesNothing()
{
    CheckFixture f;
    int served = 0;
    f.service.on("GET", manifestPath, [&](const test::RecordedRequest &) {
        // The first answer offers a build and arrives while the second check still waits
        // for its own answer, which offers none.
        FakeReply reply = ++served == 1 ? offering(50) : offering(40);
        reply.delay = served == 1 ? 100ms : 500ms;
        return reply;
    });
    QSignalSpy received(&f.service, &test::FakeService::requestReceived);
    QSignalSpy changes(f.check.get(), &Notifier::stateChanged);

    f.check->check();
    QVERIFY(received.wait(5000));
    // Starts the second check before the first reply, delayed by 100ms, has come.
    QVERIFY(f.runOnce());
    QCOMPARE(served, 2);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f.offeredBuild(), std::nullopt);
}

// dispose() during the reply's 200ms delay must at once clear isChecking and stop the timer, with
// nothing published.
void DesktopUpdateCheckTest::disposedCheckPublishesNothing()
{
    CheckFixture f;
    f.service.on("GET", manifestPath, [](const test::RecordedRequest &) {
        FakeReply reply = offering(50);
        reply.delay = 200ms;
        return reply;
    });
    QSignalSpy received(&f.service, &test::FakeService::requestReceived);
    QSignalSpy changes(f.check.get(), &Notifier::stateChanged);
    f.check->check();
    QVERIFY(received.wait(5000));

    f.check->dispose();
    QVERIFY(!f.check->isChecking());
    QVERIFY(!f.check->nextCheckTimer().isActive());
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f.offeredBuild(), std::nullopt);
}

// With enabled false, check() sends nothing: it is not checking, no timer is armed and no state is
// set.
void DesktopUpdateCheckTest::disabledCheckSendsNothing()
{
    test::FakeService service;
    test::FakeAppInfo appInfo;
    DesktopUpdateCheck::Options options;
    options.origin = service.origin();
    options.enabled = false;
    DesktopUpdateCheck check(&appInfo, options);

    check.check();
    QVERIFY(!check.isChecking());
    QVERIFY(!check.nextCheckTimer().isActive());
    QCOMPARE(check.state(), std::nullopt);
}

// automaticChecksAllowed reads the variable named by disableVariable: "1" turns checks off and "0"
// allows them. A check created through the provider under the runner's "1" never starts and offers
// no value.
void DesktopUpdateCheckTest::automatedRunsTurnTheCheckOff()
{
    // The test runner sets the variable for every test.
    QCOMPARE(qgetenv(DesktopUpdateCheck::disableVariable), QByteArray("1"));
    QVERIFY(!DesktopUpdateCheck::automaticChecksAllowed());

    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    DesktopUpdateCheck *check = container.read(desktopUpdateProvider);
    QVERIFY(!check->isChecking());
    QVERIFY(!check->nextCheckTimer().isActive());
    QCOMPARE(check->updateValue(), QVariant());

    qputenv(DesktopUpdateCheck::disableVariable, "0");
    const bool allowedWithOtherValue = DesktopUpdateCheck::automaticChecksAllowed();
    // Restored before the assertion, so a failing QVERIFY, which returns at once, cannot leave the
    // variable at "0".
    qputenv(DesktopUpdateCheck::disableVariable, "1");
    QVERIFY(allowedWithOtherValue);
}

// appVersionProvider yields the platform's version text unchanged.
void DesktopUpdateCheckTest::appVersionIsThePlatformsVersionText()
{
    test::TestPlatform platform;
    platform.appInfo.versionText = QStringLiteral("2.3.1");
    ProviderContainer container(platform.services());
    QCOMPARE(container.read(appVersionProvider)->text(), QStringLiteral("2.3.1"));
}

QTEST_GUILESS_MAIN(DesktopUpdateCheckTest)
#include "tst_update_check.moc"
