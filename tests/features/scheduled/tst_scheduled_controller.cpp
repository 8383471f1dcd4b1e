/*
 * Tests ScheduledController, which loads the scheduled-message list from the API, keeps it as a
 * ScheduledList state and arms a timer to fetch again as sends fall due. The pure parts are
 * checked on their own: the pseudo-folder name, the timer delay for a list at a given moment, and
 * the badge and by-draft map derived from a list. The Scheduled fixture wires the controller to a
 * fake API, a clock the test moves, a session generation and a callback that records which mail
 * folders the controller reports stale. start() must run before a test touches the controller.
 */
#include "features/scheduled/SendTimes.h"
#include "features/scheduled/ScheduledBadge.h"
#include "features/scheduled/ScheduledByDraftNotifier.h"
#include "features/scheduled/ScheduledController.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(vexlo::test::FakeReply)

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Every send time is an offset in seconds from this local moment, which is also the fixture
// clock's start.
const QDateTime now(QDate(2026, 3, 8), QTime(9, 30), Qt::LocalTime);

QJsonObject message(qint64 id, const QString &status, std::optional<qint64> dueInSecs, qint64 draftUid = 0)
{
    // A draft uid of 0 means none was given, and id * 10 is used instead, so ids 1, 2 and 3 map to
    // draft uids 10, 20 and 30.
    QJsonObject object{{"id", id}, {"draft_uid", draftUid ? draftUid : id * 10}, {"status", status}};
    if (dueInSecs)
        object.insert("send_at", now.addSecs(*dueInSecs).toString(Qt::ISODate));
    return object;
}

QList<ScheduledMessage> parsed(const QJsonArray &items)
{
    QList<ScheduledMessage> list;
    for (const QJsonValue &item : items)
        list.append(ScheduledMessage::parse(item.toObject()));
    return list;
}

QList<qint64> idsOf(const ScheduledList &state)
{
    QList<qint64> ids;
    // A state without a value counts as an empty list.
    for (const ScheduledMessage &item : state.value.value_or(QList<ScheduledMessage>()))
        ids.append(item.id());
    return ids;
}

// A controller over the fake service with a clock the test moves, recording which mail lists it
// said were stale.
struct Scheduled {
    explicit Scheduled(FakeReply first = FakeReply::data(QJsonArray{message(1, "pending", 120)}))
    {
        clock.current = now;
        api.on("GET", "/scheduled", std::move(first));
    }

    ScheduledController &start()
    {
        // Each report appends its folders, plus the marker @folders when the folder list is stale
        // too, so the tests compare one flat list.
        const auto mailChanged = [this](const QStringList &folders, bool folderList) {
            reloaded.append(folders);
            if (folderList)
                reloaded.append("@folders");
        };
        // The services are, in order: the API getter, the clock, the localization, the current
        // session generation and the stale-mail callback.
        controller = std::make_unique<ScheduledController>(ScheduledController::Services{
            [this] { return &api.api; }, clock, [] { return L(LEn()); }, [this] { return generation; },
            mailChanged});
        // Waits for the first load, which the controller starts when it is constructed.
        settle();
        return *controller;
    }

    // Waits until no load of the controller is outstanding.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!controller->state().loading, 5000);
        // Lets queued events run once more after loading clears, so work that follows a finished
        // load, such as arming the timer, has happened.
        QTest::qWait(0);
    }

    // Counts the GETs the fake service saw on the full API path, which is the number of list
    // fetches.
    int fetches() const { return api.service.count("GET", "/api/v1/scheduled"); }
    // findChild returns the controller's QTimer child, which the tests fire as the refresh timer.
    QTimer *tick() const { return controller->findChild<QTimer *>(); }

    ApiFixture api;
    FakeClock clock;
    quint64 generation = 1;
    QStringList reloaded;
    std::unique_ptr<ScheduledController> controller;
};

} // namespace

class ScheduledControllerTest : public QObject {
    Q_OBJECT
private slots:
    void scheduledFolder_data();
    void scheduledFolder();
    void tickDelay_data();
    void tickDelay();
    void derived_data();
    void derived();
    void loadsAndArmsTheTimer();
    void timerFetchesAgainEvery30sWhileOverdue();
    void firstLoadFailure_data();
    void firstLoadFailure();
    void failedRefreshKeepsListAndRearmsTimer();
    void refreshIfStale();
    void refreshIfStaleSkipsWhileLoading();
    void newestOverlappingRefreshWins();
    void answerOfEarlierSessionDropped();
    void changeSyncsLists_data();
    void changeSyncsLists();
    void rescheduleSendsLocalTimeWithOffset();
};

void ScheduledControllerTest::scheduledFolder_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("scheduled");
    QTest::newRow("the pseudo-folder") << "@scheduled" << true;
    // The match is exact: both the case and the leading @ matter.
    QTest::newRow("capital letter") << "@Scheduled" << false;
    QTest::newRow("without the sign") << "scheduled" << false;
    QTest::newRow("a mailbox") << "INBOX" << false;
}

void ScheduledControllerTest::scheduledFolder()
{
    QFETCH(QString, id);
    QTEST(isScheduledFolder(id), "scheduled");
}

void ScheduledControllerTest::tickDelay_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<int>("seconds"); // -1: no timer
    QTest::newRow("empty list") << QJsonArray{} << -1;
    // Failed messages, and a pending one without a time, arm no timer.
    QTest::newRow("only failed") << QJsonArray{message(1, "failed", 120), message(2, "failed", -60)} << -1;
    QTest::newRow("pending without a time") << QJsonArray{message(1, "pending", std::nullopt)} << -1;
    // The rows fit a delay of the due time plus 75 seconds, capped at 600, and 30 once overdue:
    // 120 gives 195, 1200 is capped at 600, and 60 gives 135.
    QTest::newRow("due in 2 minutes") << QJsonArray{message(1, "pending", 120)} << 195;
    QTest::newRow("due in 20 minutes") << QJsonArray{message(1, "pending", 1200)} << 600;
    QTest::newRow("pending 5 minutes late") << QJsonArray{message(1, "pending", -300)} << 30;
    QTest::newRow("sending, due in a minute") << QJsonArray{message(1, "sending", 60)} << 135;
    // Failed and sent rows are skipped; the earliest open one is the sending message due in 200
    // seconds, which gives 275.
    QTest::newRow("earliest open one counts")
        << QJsonArray{message(1, "pending", 1200), message(2, "failed", 10), message(3, "sending", 200),
                      message(4, "sent", 5)}
        << 275;
}

void ScheduledControllerTest::tickDelay()
{
    QFETCH(QJsonArray, items);
    QFETCH(int, seconds);
    const auto delay = ScheduledController::tickDelay(parsed(items), now);
    QCOMPARE(delay ? int(delay->count()) : -1, seconds);
}

void ScheduledControllerTest::derived_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("anyFailed");
    QTest::addColumn<QList<qint64>>("byDraft"); // the message id for draft uids 10, 20, 30
    QTest::newRow("empty") << QJsonArray{} << 0 << false << QList<qint64>{0, 0, 0};
    // Failed messages count toward the badge and set anyFailed.
    QTest::newRow("only failed") << QJsonArray{message(1, "failed", 60), message(2, "failed", std::nullopt)} << 2
                                 << true << QList<qint64>{1, 2, 0};
    // Sent and cancelled messages are left out of the count but still appear in the by-draft map.
    QTest::newRow("sent and cancelled not counted, still looked up")
        << QJsonArray{message(1, "pending", 60), message(2, "sent", 60), message(3, "cancelled", 60)} << 1
        << false << QList<qint64>{1, 2, 3};
    // Both share draft uid 10; the map keeps the later entry, id 2, and both open messages are
    // counted.
    QTest::newRow("same draft twice: the later one")
        << QJsonArray{message(1, "pending", 60, 10), message(2, "sending", 60, 10)} << 2 << false
        << QList<qint64>{2, 0, 0};
}

void ScheduledControllerTest::derived()
{
    QFETCH(QJsonArray, items);
    QFETCH(QList<qint64>, byDraft);
    const ScheduledList list = ScheduledList::of(parsed(items));
    const ScheduledBadge badge = ScheduledBadge::of(list);
    QTEST(badge.count, "count");
    QTEST(badge.anyFailed, "anyFailed");
    const QMap<qint64, ScheduledMessage> map = ScheduledByDraftNotifier::mapOf(list);
    // A draft uid missing from the map yields a default message, whose id the table gives as 0.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(map.value((i + 1) * 10).id(), byDraft.at(i));

    // Without a value both see an empty list.
    const ScheduledList failed = ScheduledList::failed(ApiError(ApiErrorKind::server, "x"));
    QCOMPARE(ScheduledBadge::of(failed), ScheduledBadge{});
    QVERIFY(ScheduledByDraftNotifier::mapOf(failed).isEmpty());
}

void ScheduledControllerTest::loadsAndArmsTheTimer()
{
    Scheduled f;
    ScheduledController &controller = f.start();
    QCOMPARE(idsOf(controller.state()), QList<qint64>{1});
    QVERIFY(!controller.state().error);
    // Due in 120 seconds gives 195 seconds, by the same rule tickDelay showed.
    QCOMPARE(controller.armedDelay(), std::optional<std::chrono::milliseconds>(195s));
    // The list request carries the session token as a bearer authorization header.
    QCOMPARE(f.api.service.last().header("authorization"), QByteArray("Bearer vault-token"));
}

void ScheduledControllerTest::timerFetchesAgainEvery30sWhileOverdue()
{
    Scheduled f(FakeReply::data(QJsonArray{message(1, "pending", -300)}));
    ScheduledController &controller = f.start();
    // Five minutes overdue arms the shortest wait, 30 seconds.
    QCOMPARE(controller.armedDelay(), std::optional<std::chrono::milliseconds>(30s));
    for (int round = 2; round <= 3; ++round) {
        // Restarting the timer with zero makes it fire on the next event-loop pass; each firing
        // must fetch once and re-arm 30 seconds while the message stays overdue.
        f.tick()->start(0); // the 30 seconds pass
        QTRY_COMPARE(f.fetches(), round);
        QTRY_COMPARE(controller.armedDelay(), std::optional<std::chrono::milliseconds>(30s));
    }
}

void ScheduledControllerTest::firstLoadFailure_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("server error") << FakeReply::json(500, QJsonObject{{"message", "Boom"}}) << "Boom";
    // An answer that is not a list fails without an ApiError message, so the generic text is
    // shown.
    QTest::newRow("data not a list: not an ApiError") << FakeReply::data("nope") << "Failed";
}

void ScheduledControllerTest::firstLoadFailure()
{
    QFETCH(FakeReply, reply);
    Scheduled f(reply);
    ScheduledController &controller = f.start();
    QVERIFY(!controller.state().hasValue());
    QVERIFY(controller.state().error);
    QTEST(controller.errorMessage(), "message");
    // Without a list there is nothing to time, so no timer is armed.
    QVERIFY(!controller.armedDelay());
}

void ScheduledControllerTest::failedRefreshKeepsListAndRearmsTimer()
{
    Scheduled f;
    ScheduledController &controller = f.start();
    f.api.on("GET", "/scheduled", FakeReply::json(503, QJsonObject{{"message", "Down"}}));
    // The failed refresh keeps the earlier list, exposes the server's message and arms the timer
    // from the kept list.
    await(controller.refresh());
    QCOMPARE(idsOf(controller.state()), QList<qint64>{1});
    QCOMPARE(controller.errorMessage(), QString("Down"));
    QCOMPARE(controller.armedDelay(), std::optional<std::chrono::milliseconds>(195s));

    // Ten minutes on the message is overdue and the refresh fails again: the timer is armed
    // anew from the list it knows (the shortest wait), so refreshing goes on.
    f.clock.advance(600'000);
    await(controller.refresh());
    // The message was due 120 seconds after the start; 600 seconds on, it is 480 seconds overdue,
    // hence 30 seconds.
    QCOMPARE(controller.armedDelay(), std::optional<std::chrono::milliseconds>(30s));

    // The next good answer clears the error.
    f.api.on("GET", "/scheduled", FakeReply::data(QJsonArray{}));
    await(controller.refresh());
    QVERIFY(!controller.state().error);
    QCOMPARE(idsOf(controller.state()), QList<qint64>{});
    // An empty list arms no timer.
    QVERIFY(!controller.armedDelay());
}

void ScheduledControllerTest::refreshIfStale()
{
    Scheduled f;
    ScheduledController &controller = f.start();
    // 59 seconds after the load the list still counts as fresh; at 60 seconds refreshIfStale
    // fetches again.
    f.clock.advance(59'000);
    await(controller.refreshIfStale());
    QCOMPARE(f.fetches(), 1);
    f.clock.advance(1'000);
    await(controller.refreshIfStale());
    QCOMPARE(f.fetches(), 2);
}

void ScheduledControllerTest::refreshIfStaleSkipsWhileLoading()
{
    Scheduled f;
    FakeReply slow = FakeReply::data(QJsonArray{});
    slow.delay = 300ms;
    f.api.on("GET", "/scheduled", slow);
    // Built directly rather than through start(), so the test acts while the first load is still
    // in flight; the stale-mail callback is left empty.
    ScheduledController controller(ScheduledController::Services{
        [&] { return &f.api.api; }, f.clock, [] { return L(LEn()); }, [] { return quint64(1); }, {}});
    QVERIFY(controller.state().loading);
    // While a load is outstanding, refreshIfStale starts no second fetch.
    await(controller.refreshIfStale());
    QTRY_VERIFY(!controller.state().loading);
    QCOMPARE(f.fetches(), 1);
}

void ScheduledControllerTest::newestOverlappingRefreshWins()
{
    Scheduled f;
    ScheduledController &controller = f.start();
    int calls = 0;
    f.api.service.on("GET", "/api/v1/scheduled", [&](const RecordedRequest &) {
        // The first call answers id 7 after 300 ms and later calls answer id 8 at once, so the
        // older refresh finishes last.
        FakeReply reply = FakeReply::data(QJsonArray{message(++calls == 1 ? 7 : 8, "pending", 600)});
        if (calls == 1)
            reply.delay = 300ms;
        return reply;
    });
    QCoro::Task<> older = controller.refresh();
    QCoro::Task<> newer = controller.refresh();
    await(std::move(newer));
    await(std::move(older));
    // The older answer, arriving last, does not overwrite the newer one.
    QCOMPARE(idsOf(controller.state()), QList<qint64>{8});
}

void ScheduledControllerTest::answerOfEarlierSessionDropped()
{
    Scheduled f;
    ScheduledController &controller = f.start();
    FakeReply late = FakeReply::data(QJsonArray{message(9, "pending", 600)});
    late.delay = 200ms;
    f.api.on("GET", "/scheduled", late);
    QCoro::Task<> refresh = controller.refresh();
    // Bumping the generation while the request is in flight gets its answer discarded, so the list
    // keeps id 1.
    ++f.generation; // another account signed in meanwhile
    await(std::move(refresh));
    QCOMPARE(idsOf(controller.state()), QList<qint64>{1});
}

void ScheduledControllerTest::changeSyncsLists_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("reloaded");
    // Drafts and the folder list are reported stale after every cancel or send now, whether it
    // succeeds or not.
    const QStringList drafts{"drafts", "@folders"};
    QTest::newRow("cancel") << QByteArray("DELETE") << "/scheduled/5" << 200 << drafts;
    QTest::newRow("cancel refused") << QByteArray("DELETE") << "/scheduled/5" << 404 << drafts;
    // Only a successful send now also reports sent as stale.
    QTest::newRow("send now") << QByteArray("POST") << "/scheduled/5/send" << 200
                              << QStringList{"sent", "drafts", "@folders"};
    QTest::newRow("send now fails: sent not reloaded") << QByteArray("POST") << "/scheduled/5/send" << 500 << drafts;
}

void ScheduledControllerTest::changeSyncsLists()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    Scheduled f;
    ScheduledController &controller = f.start();
    const QJsonObject answer = message(5, "sent", std::nullopt);
    // Status 200 answers the message record; any other status answers an error whose message is
    // No.
    f.api.on(method, path, status == 200 ? FakeReply::data(answer)
                                         : FakeReply::json(status, QJsonObject{{"message", "No"}}));
    // The refetch after the change returns an empty list, which the last check sees.
    f.api.on("GET", "/scheduled", FakeReply::data(QJsonArray{}));

    std::optional<ScheduledMessage> result;
    std::optional<ApiError> failure;
    try {
        // A refused change comes back as a thrown ApiError that carries the HTTP status and the
        // server's message.
        result = await(method == "DELETE" ? controller.cancel(5) : controller.sendNow(5));
    } catch (const ApiError &error) {
        failure = error;
    }
    QCOMPARE(bool(result), status == 200);
    if (failure) {
        QCOMPARE(failure->status(), std::optional<int>(status));
        QCOMPARE(failure->message(), QString("No"));
    } else {
        QCOMPARE(result->id(), 5);
    }
    QTEST(f.reloaded, "reloaded");
    // The list was fetched again in every case.
    QCOMPARE(f.fetches(), 2);
    QCOMPARE(idsOf(controller.state()), QList<qint64>{});
}

void ScheduledControllerTest::rescheduleSendsLocalTimeWithOffset()
{
    Scheduled f;
    ScheduledController &controller = f.start();
    f.api.on("PATCH", "/scheduled/5", FakeReply::data(message(5, "pending", 3600)));
    // A local 10:00 is passed in as UTC; the request body must carry it back as local time with
    // its offset.
    const QDateTime at(QDate(2026, 3, 9), QTime(10, 0), Qt::LocalTime);
    const ScheduledMessage moved = await(controller.reschedule(5, at.toUTC()));
    QCOMPARE(moved.id(), 5);
    // Request 0 was the first list load, so request 1 is the PATCH.
    const QString sent = f.api.service.requests().at(1).json().toObject().value("send_at").toString();
    QCOMPARE(sent, SendTimes::isoWithOffset(at));
    QVERIFY(sent.startsWith("2026-03-09T10:00:00"));
    // A successful reschedule also fetches the list again.
    QCOMPARE(f.fetches(), 2);
}

QTEST_GUILESS_MAIN(ScheduledControllerTest)
#include "tst_scheduled_controller.moc"
