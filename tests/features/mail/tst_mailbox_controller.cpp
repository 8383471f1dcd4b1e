/*
 * Drives MailboxController and FoldersNotifier against a fake HTTP service and a MailStore cache,
 * both provided by MailboxFixture. Each slot seeds the cache or queues fake replies, some delayed
 * to force an order of arrival, then opens a controller and awaits its coroutines. It then
 * compares the published state, the recorded requests and the cached rows. The cases cover the
 * cache-then-server start, paging and filters, dropping late answers, the 30-second poll,
 * mirroring pages into the cache, optimistic changes with rollback, and resolving folder kinds by
 * slug. Cache writes finish after the awaited call returns, so cache checks mostly poll with QTRY.
 */
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailboxController.h"

#include "core/api/VexloApi.h"
#include "core/cache/MailStore.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "tst_mailbox_controller_fixture.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::test::await;
using vexlo::test::FakeReply;
using vexlo::test::RecordedRequest;
using vexlo::test::mailPage;
using vexlo::test::mailRow;
using vexlo::test::mailRows;
using vexlo::test::MailboxFixture;
using vexlo::test::uidsOf;

class MailboxControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Start: cache first, then the server.
    void cachedRowsShowUntilThePageArrives();
    void pageBeforeCacheNeverShowsCachedRows();
    void failedFirstLoadKeepsCachedRowsAndShowsTheError_data();
    void failedFirstLoadKeepsCachedRowsAndShowsTheError();

    // Pages and filters.
    void loadMoreAppendsNewRowsAndStopsOnTheLastPage();
    void filteredListsUseTheServerFilterAndLeaveTheCacheAlone();
    void loadWithRowsKeepsThemAndClearsTheSelection();
    void pagesWithoutFlagsKeepTheKnownFlags_data();
    void pagesWithoutFlagsKeepTheKnownFlags();

    // Late answers.
    void answerOfThePreviousSessionIsDropped();
    void slowPageOfAnOldFilterIsDropped();
    void olderRequestDoesNotOverwriteANewerPage();

    // Poll.
    void pollRunsEvery30Seconds();
    void pollMergesReportedFlags_data();
    void pollMergesReportedFlags();
    void pollRefreshesWhenTheServerListsNewerMail();
    void pollAsksOnceForMailDatedBeforePageOne();

    // Cache mirror.
    void reconcileRemovesGoneRowsAboveTheFloor();
    void pageUnderAnotherFolderIdMovesTheCachedRows_data();
    void pageUnderAnotherFolderIdMovesTheCachedRows();
    void prefetchStoresMissingBodiesWithTheImageSetting();

    // Optimistic changes.
    void setUnreadAcceptedReachesTheCache();
    void setUnreadRefusedRollsBack();
    void moveRefusedRestoresRowsTotalAndCache_data();
    void moveRefusedRestoresRowsTotalAndCache();
    void moveAcceptedLeavesListAndCache();
    void moveOfUnlistedUidsSendsNothing();
    void pageDuringAMoveDoesNotBringTheRowsBack();
    void moveToKindResolvesTheTargetBySlug();

    // Folder list, folder kinds and filters.
    void folderListFallsBackToTheCacheOnlyForApiErrors_data();
    void folderListFallsBackToTheCacheOnlyForApiErrors();
    void folderKindsFollowSlugs_data();
    void folderKindsFollowSlugs();
    void filtersHaveQueriesAndLabels();
};

// --- start -------------------------------------------------------------------------------------

void MailboxControllerTest::cachedRowsShowUntilThePageArrives()
{
    MailboxFixture f;
    await(f.store->putMessages(*f.account, "INBOX", mailRows({3, 2, 1})));
    // The page is delayed 300 ms so that the cache read, which needs no network, lands first and
    // is shown with fromCache set.
    FakeReply page = mailPage(mailRows({5, 4, 3}));
    page.delay = 300ms;
    f.onPage(page);

    auto controller = f.open();
    // Right after opening, neither source has answered, so the state reports loading.
    QCOMPARE(controller->state().loading, true);
    QTRY_VERIFY(controller->state().fromCache);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 2, 1}));
    // Once cached rows are shown, loading is off even though the server page is still on its way.
    QCOMPARE(controller->state().loading, false);

    QTRY_VERIFY(!controller->state().fromCache);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{5, 4, 3}));
    QCOMPARE(controller->state().total(), 3);

    // The first request names the folder, page 1 and 40 per page. The default filter adds no
    // filter item.
    const RecordedRequest first = f.requests("/messages").first();
    QCOMPARE(first.query.queryItemValue("folder"), QStringLiteral("INBOX"));
    QCOMPARE(first.query.queryItemValue("page"), QStringLiteral("1"));
    QCOMPARE(first.query.queryItemValue("per_page"), QStringLiteral("40"));
    QVERIFY(!first.query.hasQueryItem("filter"));
    // The page reaches the cache.
    QTRY_COMPARE(f.cachedUids(), (QList<qint64>{1, 2, 3, 4, 5}));
}

void MailboxControllerTest::pageBeforeCacheNeverShowsCachedRows()
{
    MailboxFixture f;
    await(f.store->putMessages(*f.account, "INBOX", mailRows({3, 2, 1})));
    f.onPage(mailPage(mailRows({9, 8})));
    // holdStore keeps the cache from answering, so the server page arrives first.
    f.holdStore();

    auto controller = f.open();
    QList<bool> shownFromCache;
    // fromCache is recorded at every state change, so even a momentary cached view would be
    // caught.
    connect(controller.get(), &Notifier::stateChanged, this,
            [&] { shownFromCache.append(controller->state().fromCache); });
    QTRY_VERIFY(!controller->state().loading);
    // Releasing the store lets its stale read finish after the page. The controller must not show
    // it.
    f.releaseStore();
    // The page reaching the cache means the cached rows were read before.
    QTRY_VERIFY(f.cachedUids().contains(9));

    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{9, 8}));
    QVERIFY(!shownFromCache.isEmpty());
    // Every published state came from the server, never from the late cache read.
    QVERIFY(!shownFromCache.contains(true));
}

void MailboxControllerTest::failedFirstLoadKeepsCachedRowsAndShowsTheError_data()
{
    QTest::addColumn<bool>("offline");       // nothing listens, else the service answers 503
    QTest::addColumn<bool>("failureFirst");  // the cache answers only after the failure shows

    // The rows combine an unreachable service or a 503 answer with whether the failure shows
    // before or after the cache answers.
    QTest::newRow("no network") << true << false;
    QTest::newRow("no network, refused before the cache answers") << true << true;
    QTest::newRow("server error after the cache answered") << false << false;
    QTest::newRow("server error before the cache answers") << false << true;
}

void MailboxControllerTest::failedFirstLoadKeepsCachedRowsAndShowsTheError()
{
    QFETCH(bool, offline);
    QFETCH(bool, failureFirst);

    MailboxFixture f;
    await(f.store->putMessages(*f.account, "INBOX", mailRows({2, 1})));
    FakeReply refused = FakeReply::json(503, QJsonObject{{"message", "Maintenance"}});
    // With 0 ms the failure is shown while the store is still held. With 200 ms the cache has time
    // to answer first.
    refused.delay = failureFirst ? 0ms : 200ms;
    f.onPage(refused);
    if (offline)
        f.goOffline();
    if (failureFirst)
        f.holdStore();

    // The list of the inbox as the shell first opens it.
    auto controller = f.open("inbox");
    QTRY_VERIFY(controller->state().error.has_value());
    if (failureFirst) {
        // While the cache is held, the error is shown with an empty list.
        QVERIFY(controller->state().items.isEmpty());
        f.releaseStore();
    }
    // The cached rows appear after the error and keep fromCache set, and loading ends.
    QTRY_COMPARE(uidsOf(controller->state().items), (QList<qint64>{2, 1}));
    QVERIFY(controller->state().fromCache);
    QVERIFY(!controller->state().loading);
    // The failure shows beside the rows.
    QVERIFY(controller->state().error.has_value());
    // An unreachable service maps to the network kind. A 503 maps to the server kind and carries
    // the body's message.
    QCOMPARE(controller->state().error->kind(), offline ? ApiErrorKind::network : ApiErrorKind::server);
    if (!offline)
        QCOMPARE(controller->state().error->message(), QStringLiteral("Maintenance"));

    // A poll that fails changes nothing.
    await(controller->poll());
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{2, 1}));

    // Back online, a refresh that succeeds replaces the rows and clears the error.
    f.unreachable.reset();
    f.onPage(mailPage(mailRows({3, 2, 1})));
    await(controller->refresh());
    QVERIFY(!controller->state().error);
    QVERIFY(!controller->state().fromCache);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 2, 1}));
    // foldersChanged ends at one: only the successful refresh notified the folders, not the failed
    // load or poll.
    QCOMPARE(f.foldersChanged, 1);
}

// --- pages and filters -------------------------------------------------------------------------

void MailboxControllerTest::loadMoreAppendsNewRowsAndStopsOnTheLastPage()
{
    MailboxFixture f;
    // Page 2 is served when asked for, otherwise page 1. The values after the rows are the page
    // meta, and the per_page of 3 given there is what the controller asks with next.
    f.api.service.on("GET", "/api/v1/messages", [](const RecordedRequest &request) {
        if (request.query.queryItemValue("page") == "2")
            return mailPage(mailRows({38, 37, 36}), 2, 2, 43, "INBOX", 3);
        return mailPage(mailRows({40, 39, 38}), 1, 2, 43, "INBOX", 3);
    });
    auto controller = f.opened();
    // Page 1 of 2 leaves more to load.
    QVERIFY(controller->state().hasMore());

    await(controller->loadMore());
    const RecordedRequest second = f.requests("/messages").last();
    QCOMPARE(second.query.queryItemValue("page"), QStringLiteral("2"));
    QCOMPARE(second.query.queryItemValue("per_page"), QStringLiteral("3"));
    // 38 was already listed: skipped, not replaced.
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{40, 39, 38, 37, 36}));
    QVERIFY(!controller->state().loadingMore);
    // Page 2 of 2 ends paging and clears loadingMore.
    QVERIFY(!controller->state().hasMore());

    const qsizetype sent = f.requests("/messages").size();
    // A loadMore with no pages left returns without sending a request.
    await(controller->loadMore());
    QCOMPARE(f.requests("/messages").size(), sent);
    // Further pages are cached too.
    QTRY_VERIFY(f.cachedUids().contains(36));
}

void MailboxControllerTest::filteredListsUseTheServerFilterAndLeaveTheCacheAlone()
{
    MailboxFixture f;
    f.api.service.on("GET", "/api/v1/messages", [](const RecordedRequest &request) {
        // The starred filter is answered with uid 70 alone, so the list shows whether the filtered
        // page replaced the rows.
        if (request.query.queryItemValue("filter") == "starred")
            return mailPage({mailRow(70, "INBOX", false, true)});
        return mailPage(mailRows({2, 1}));
    });
    // The uids answer lets the reconcile of the unfiltered page 1 finish, so that page reaches the
    // cache.
    f.onUids("INBOX", {QJsonObject{{"uid", 2}}, QJsonObject{{"uid", 1}}});
    auto controller = f.opened();
    QTRY_COMPARE(f.cachedUids(), (QList<qint64>{1, 2}));

    QSignalSpy changes(controller.get(), &Notifier::stateChanged);
    await(controller->setFilter(MailFilter::starred));
    QCOMPARE(f.requests("/messages").last().query.queryItemValue("filter"), QStringLiteral("starred"));
    QCOMPARE(controller->state().filter, MailFilter::starred);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{70}));
    // At least two changes: the loading state and then the filtered rows.
    QVERIFY(changes.size() >= 2);

    // Nothing of a filtered list reaches the cache, and the poll rests.
    const qsizetype uidRequests = f.requests("/folders/INBOX/uids").size();
    await(controller->poll());
    QCOMPARE(f.requests("/folders/INBOX/uids").size(), uidRequests);
    QCOMPARE(f.cachedUids(), (QList<qint64>{1, 2}));

    // The same filter again loads nothing; back to all loads page 1, loading meanwhile.
    const qsizetype pages = f.requests("/messages").size();
    await(controller->setFilter(MailFilter::starred));
    QCOMPARE(f.requests("/messages").size(), pages);
    // The task is held rather than awaited, so the loading state can be read while the request is
    // on its way.
    QCoro::Task<> back = controller->setFilter(MailFilter::all);
    QVERIFY(controller->state().loading);
    await(std::move(back));
    // Back to all: no filter item is sent, and the cached unfiltered rows are still the ones {1,
    // 2} listed before.
    QVERIFY(!f.requests("/messages").last().query.hasQueryItem("filter"));
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{2, 1}));
}

void MailboxControllerTest::loadWithRowsKeepsThemAndClearsTheSelection()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({2, 1})));
    auto controller = f.opened();
    // Toggling 2 twice removes it again, leaving only 1 selected.
    controller->toggleSelect(2);
    controller->toggleSelect(1);
    controller->toggleSelect(2);
    QCOMPARE(controller->state().selected, (QList<qint64>{1}));

    FakeReply slow = mailPage(mailRows({3, 2, 1}));
    slow.delay = 100ms;
    f.onPage(slow);
    // A load over a list that already has rows keeps them visible without a loading state and
    // clears the selection at once. The new page replaces the rows when it arrives.
    QCoro::Task<> loading = controller->load();
    QVERIFY(!controller->state().loading);
    QVERIFY(controller->state().selected.isEmpty());
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{2, 1}));
    await(std::move(loading));
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 2, 1}));
}

namespace {

// A row of a page that says nothing of the unread and starred flags.
QJsonObject withoutFlags(qint64 uid)
{
    QJsonObject row = mailRow(uid);
    row.remove("is_unread");
    row.remove("is_starred");
    return row;
}

} // namespace

void MailboxControllerTest::pagesWithoutFlagsKeepTheKnownFlags_data()
{
    QTest::addColumn<QString>("page");      // "load", "refresh" or "more": the page without flags
    QTest::addColumn<bool>("cacheKnows");   // uid 5 is cached unread and starred before the start
    QTest::addColumn<bool>("reported");     // the page reports uid 5 read and not starred
    QTest::addColumn<bool>("unread");
    QTest::addColumn<bool>("starred");

    // When a page omits the flags, a known value wins. On a first load or next page it comes from
    // the cache; on a refresh it comes from the row already listed. Flags the page does report
    // override both, and with nothing known the flags read as false.
    QTest::newRow("first load: the cache knows") << "load" << true << false << true << true;
    QTest::newRow("refresh: the list knows") << "refresh" << false << false << true << true;
    QTest::newRow("next page: the cache knows") << "more" << true << false << true << true;
    QTest::newRow("refresh: reported flags win") << "refresh" << false << true << false << false;
    QTest::newRow("first load: nothing known") << "load" << false << false << false << false;
}

void MailboxControllerTest::pagesWithoutFlagsKeepTheKnownFlags()
{
    QFETCH(QString, page);
    QFETCH(bool, cacheKnows);
    QFETCH(bool, reported);
    QFETCH(bool, unread);
    QFETCH(bool, starred);

    MailboxFixture f;
    // Uid 5 is cached unread and starred, and uid 4 without either flag.
    if (cacheKnows)
        await(f.store->putMessages(*f.account, "INBOX", {mailRow(5, "INBOX", true, true), mailRow(4)}));
    const QList<QJsonObject> later{reported ? mailRow(5) : withoutFlags(5), withoutFlags(4)};
    if (page == "load")
        f.onPage(mailPage(later));
    else if (page == "refresh")
        f.onPage(mailPage({mailRow(5, "INBOX", true, true), mailRow(4)}));
    else
        f.onPage(mailPage({mailRow(6)}, 1, 2, 3, "INBOX", 1));
    auto controller = f.opened();
    // Waiting for the first page to be cached keeps the later page from racing the start-up write.
    QTRY_VERIFY(!f.cachedUids().isEmpty());

    if (page == "refresh") {
        f.onPage(mailPage(later));
        await(controller->refresh());
    } else if (page == "more") {
        f.onPage(mailPage(later, 2, 2, 3, "INBOX", 1));
        await(controller->loadMore());
    }

    // Finds uid 5 in the list. Every page here lists 4 right after 5, so *at + 1 is uid 4.
    const std::optional<qsizetype> at = [&]() -> std::optional<qsizetype> {
        const QList<qint64> uids = uidsOf(controller->state().items);
        return uids.contains(5) ? std::optional<qsizetype>(uids.indexOf(5)) : std::nullopt;
    }();
    QVERIFY(at);
    const MessageSummary row = controller->state().items.at(*at);
    QCOMPARE(row.isUnread(), unread);
    QCOMPARE(row.isStarred(), starred);
    QCOMPARE(controller->state().items.at(*at + 1).isStarred(), false); // uid 4: nothing to keep
    // The cache keeps what the list shows.
    QTRY_COMPARE(f.cachedRow(5).value("is_unread").toBool(), unread);
    QCOMPARE(f.cachedRow(5).value("is_starred").toBool(), starred);
}

// --- late answers ------------------------------------------------------------------------------

void MailboxControllerTest::answerOfThePreviousSessionIsDropped()
{
    MailboxFixture f;
    FakeReply slow = mailPage(mailRows({5, 4}));
    slow.delay = 200ms;
    f.onPage(slow);
    auto controller = f.open();
    // The controller's 200 ms request is now on its way.
    QTRY_COMPARE(f.requests("/messages").size(), 1);

    QSignalSpy changes(controller.get(), &Notifier::stateChanged);
    f.container.setSessionKey(f.container.sessionKey() + 1); // another mailbox signs in
    // A request sent after the controller's, as slow: when it is back, so is the controller's.
    await(f.api.api.messagesRaw("INBOX", 1, 40));
    // No state change and no rows: the answer of the earlier session key was dropped, and it never
    // reached the cache either.
    QCOMPARE(changes.size(), 0);
    QVERIFY(controller->state().items.isEmpty());
    QVERIFY(!f.cachedUids().contains(5));
}

void MailboxControllerTest::slowPageOfAnOldFilterIsDropped()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({2, 1})));
    auto controller = f.opened();

    // Unfiltered requests answer after 300 ms, while the unread filter answers at once.
    f.api.service.on("GET", "/api/v1/messages", [](const RecordedRequest &request) {
        if (request.query.queryItemValue("filter") == "unread") {
            FakeReply fast = mailPage({mailRow(9, "INBOX", true)});
            return fast;
        }
        FakeReply slow = mailPage(mailRows({8, 7, 6}));
        slow.delay = 300ms;
        return slow;
    });
    QCoro::Task<> oldFilter = controller->refresh(); // filter all, slow
    await(controller->setFilter(MailFilter::unread));
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{9}));
    // The unfiltered page arrives after the filter changed. It neither replaces the unread rows
    // nor reaches the cache.
    await(std::move(oldFilter));
    QCOMPARE(controller->state().filter, MailFilter::unread);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{9}));
    QVERIFY(!f.cachedUids().contains(8));
}

void MailboxControllerTest::olderRequestDoesNotOverwriteANewerPage()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({2, 1})));
    auto controller = f.opened();

    int served = 0;
    f.api.service.on("GET", "/api/v1/messages", [&served](const RecordedRequest &) {
        // The first request answers last.
        FakeReply reply = ++served == 1 ? mailPage(mailRows({4, 3})) : mailPage(mailRows({6, 5}));
        reply.delay = served == 1 ? 300ms : 0ms;
        return reply;
    });
    // load starts first, but its answer comes after refresh's and must be dropped.
    QCoro::Task<> older = controller->load();
    await(controller->refresh());
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{6, 5}));
    await(std::move(older));
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{6, 5}));
    // Loading is cleared even though the older answer was discarded.
    QVERIFY(!controller->state().loading);
}

// --- poll --------------------------------------------------------------------------------------

void MailboxControllerTest::pollRunsEvery30Seconds()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({2, 1})));
    f.onUids("INBOX", {QJsonObject{{"uid", 2}}});
    auto controller = f.opened();
    // The controller exposes its timer so the interval can be checked and a tick triggered.
    const QTimer &timer = controller->pollTimer();
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 30'000);

    // The poll asks for the newest 60 uids (the reconcile of page 1 asks for 1000).
    auto polls = [&] {
        qsizetype count = 0;
        for (const RecordedRequest &request : f.requests("/folders/INBOX/uids"))
            count += request.query.queryItemValue("limit") == "60" ? 1 : 0;
        return count;
    };
    QCOMPARE(polls(), 0);
    // Emitting timeout directly starts a poll without waiting 30 seconds.
    QMetaObject::invokeMethod(const_cast<QTimer *>(&timer), "timeout");
    QTRY_COMPARE(polls(), 1);
}

void MailboxControllerTest::pollMergesReportedFlags_data()
{
    QTest::addColumn<QByteArray>("entry");   // the server's entry for uid 5
    QTest::addColumn<bool>("wasUnread");
    QTest::addColumn<bool>("wasStarred");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<bool>("starred");

    QTest::newRow("same flags: nothing changes")
        << QByteArray(R"({"uid": 5, "is_unread": true, "is_starred": false})") << true << false << true << false;
    QTest::newRow("read elsewhere") << QByteArray(R"({"uid": 5, "is_unread": false, "is_starred": false})") << true
                                    << false << false << false;
    QTest::newRow("starred elsewhere") << QByteArray(R"({"uid": 5, "is_unread": false, "is_starred": true})")
                                       << false << false << false << true;
    QTest::newRow("missing is_starred keeps the star")
        << QByteArray(R"({"uid": 5, "is_unread": false})") << false << true << false << true;
    QTest::newRow("missing is_unread keeps the unread mark")
        << QByteArray(R"({"uid": 5, "is_starred": false})") << true << false << true << false;
    // An absent flag or a JSON null carries no information, so the known value stays.
    QTest::newRow("no flags: no information") << QByteArray(R"({"uid": 5})") << true << true << true << true;
    QTest::newRow("null flags: no information")
        << QByteArray(R"({"uid": 5, "is_unread": null, "is_starred": null})") << true << true << true << true;
    // A present flag that is not a JSON boolean is not ignored: the string "true" reads as false,
    // so the star is cleared.
    QTest::newRow("text true is not true")
        << QByteArray(R"({"uid": 5, "is_unread": true, "is_starred": "true"})") << true << true << true << false;
    // A uid given as a string matches no listed row, so nothing changes.
    QTest::newRow("uid as text is no entry")
        << QByteArray(R"({"uid": "5", "is_unread": false, "is_starred": false})") << true << true << true << true;
}

void MailboxControllerTest::pollMergesReportedFlags()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, wasUnread);
    QFETCH(bool, wasStarred);
    QFETCH(bool, unread);
    QFETCH(bool, starred);

    MailboxFixture f;
    f.onPage(mailPage({mailRow(5, "INBOX", wasUnread, wasStarred), mailRow(4)}));
    // The reconcile of page 1 reports the same flags as the page, so the cache starts equal to the
    // list.
    f.onUids("INBOX", {QJsonObject{{"uid", 5}, {"is_unread", wasUnread}, {"is_starred", wasStarred}}});
    auto controller = f.opened();
    QTRY_VERIFY(!f.cachedUids().isEmpty());
    QTRY_VERIFY(f.requests("/folders/INBOX/uids").size() >= 1); // the reconcile of page 1
    // The reconcile writes the first answer's flags into the cache; the body prefetch starts
    // only after it has, so a body request marks its end.
    QTRY_VERIFY(f.requests("/messages/5").size() + f.requests("/messages/4").size() >= 1);
    // The baseline is taken after start-up, so only a change made by the poll counts.
    const int foldersChanged = f.foldersChanged;

    // The poll's answer holds the entry under test and uid 4 with no flags.
    f.onUids("INBOX", {QJsonDocument::fromJson(entry).object(), QJsonObject{{"uid", 4}}});
    QSignalSpy changes(controller.get(), &Notifier::stateChanged);
    await(controller->poll());

    const MessageSummary row = controller->state().items.first();
    QCOMPARE(row.isUnread(), unread);
    QCOMPARE(row.isStarred(), starred);
    const bool changed = unread != wasUnread || starred != wasStarred;
    // A real flag change publishes exactly one state change and one folder notice. Identical or
    // uninformative entries publish none.
    QCOMPARE(changes.size(), changed ? 1 : 0);
    QCOMPARE(f.foldersChanged, foldersChanged + (changed ? 1 : 0));
    QCOMPARE(f.requests("/messages").size(), 1); // no newer uid: no refresh
    // The cache holds what the list shows.
    const QJsonObject cached = f.cachedRow(5);
    QCOMPARE(cached.value("is_unread").toBool(), unread);
    QCOMPARE(cached.value("is_starred").toBool(), starred);
}

void MailboxControllerTest::pollRefreshesWhenTheServerListsNewerMail()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({2, 1})));
    auto controller = f.opened();

    // Uid 3 is above the highest listed uid 2, so the poll refreshes page 1.
    f.onUids("INBOX", {QJsonObject{{"uid", 3}}, QJsonObject{{"uid", 2}}});
    f.onPage(mailPage(mailRows({3, 2, 1})));
    await(controller->poll());
    // Two page requests: the first load and the refresh the poll started.
    QCOMPARE(f.requests("/messages").size(), 2);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 2, 1}));
}

void MailboxControllerTest::pollAsksOnceForMailDatedBeforePageOne()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({5, 4, 3})));
    auto controller = f.opened();
    QTRY_COMPARE(f.requests("/folders/INBOX/uids").size(), 1); // the first page's reconcile

    // Uid 9 was moved in with an old date: it is the highest uid but not on page 1.
    f.onUids("INBOX", {QJsonObject{{"uid", 5}}, QJsonObject{{"uid", 4}}, QJsonObject{{"uid", 3}},
                       QJsonObject{{"uid", 9}}});
    // Uid 9 is above the highest listed uid 5, so page 1 is asked for once. That page still does
    // not list 9.
    await(controller->poll());
    QCOMPARE(f.requests("/messages").size(), 2);
    // Page 1 has been asked for it once: the next periods only read the uids.
    await(controller->poll());
    await(controller->poll());
    QCOMPARE(f.requests("/messages").size(), 2);
    QCOMPARE(f.requests("/folders/INBOX/uids").size(), 5); // three polls, two reconciles

    // Mail that really is new still loads page 1.
    f.onUids("INBOX", {QJsonObject{{"uid", 10}}, QJsonObject{{"uid", 5}}, QJsonObject{{"uid", 9}}});
    f.onPage(mailPage(mailRows({10, 5, 4, 3})));
    await(controller->poll());
    QCOMPARE(f.requests("/messages").size(), 3);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{10, 5, 4, 3}));
}

// --- cache mirror ------------------------------------------------------------------------------

void MailboxControllerTest::reconcileRemovesGoneRowsAboveTheFloor()
{
    MailboxFixture f;
    // Cached rows lie on both sides of the server's window: 1 to 3 below it, and 10 to 12 inside
    // it.
    await(f.store->putMessages(*f.account, "INBOX", mailRows({1, 2, 3, 10, 11, 12})));
    FakeReply page = mailPage(mailRows({13, 12}));
    page.delay = 100ms;
    f.onPage(page);
    // The server's window starts at 10: 11 is gone, 1 to 3 lie below the window and stay.
    f.onUids("INBOX", {QJsonObject{{"uid", 13}}, QJsonObject{{"uid", 12}, {"is_starred", true}},
                       QJsonObject{{"uid", 10}, {"is_unread", true}}, QJsonObject{{"uid", "9"}}});
    auto controller = f.opened();

    // 11 is gone, 13 came with the page, and 1 to 3 stay below the floor.
    QTRY_COMPARE(f.cachedUids(), (QList<qint64>{1, 2, 3, 10, 12, 13}));
    QTRY_VERIFY(f.cachedRow(10).value("is_unread").toBool());
    QCOMPARE(f.cachedRow(12).value("is_starred").toBool(), true);
    QCOMPARE(f.cachedRow(12).value("is_unread").toBool(), false); // not reported: left alone
    // The reconcile asks for up to 1000 uids, while a poll asks for 60.
    QCOMPARE(f.requests("/folders/INBOX/uids").first().query.queryItemValue("limit"), QStringLiteral("1000"));
}

void MailboxControllerTest::pageUnderAnotherFolderIdMovesTheCachedRows_data()
{
    QTest::addColumn<QString>("opened");   // the folder id the list is opened with
    QTest::addColumn<QString>("reported"); // the folder id the page meta reports
    QTest::addColumn<QString>("sent");     // the folder the page is asked for
    QTest::addColumn<QString>("cachedIn"); // where the rows are cached afterwards

    // Opened as "Archive" but reported as "INBOX.Archive": the request uses the opened id, and the
    // rows are cached under the reported one.
    QTest::newRow("another id: the rows move") << "Archive" << "INBOX.Archive" << "Archive" << "INBOX.Archive";
    // "inbox" and "Inbox" both map to the list key "INBOX", so the request names "INBOX" and the
    // rows stay under one key.
    QTest::newRow("the inbox in another case: one key") << "inbox" << "Inbox" << "INBOX" << "INBOX";
}

void MailboxControllerTest::pageUnderAnotherFolderIdMovesTheCachedRows()
{
    QFETCH(QString, opened);
    QFETCH(QString, reported);
    QFETCH(QString, sent);
    QFETCH(QString, cachedIn);

    MailboxFixture f;
    // The cache is seeded under the list key of the opened id.
    const QString first = FolderKinds::listKey(opened);
    await(f.store->putMessages(*f.account, first, mailRows({1, 2}, reported)));
    f.onPage(mailPage(mailRows({4, 3}, reported), 1, 1, 2, reported));
    auto controller = f.opened(opened);

    // With one key, the seeded 1 and 2 and the page's 3 and 4 share that list. With two keys, the
    // new key holds only the page's 3 and 4, and the old key is emptied.
    QTRY_COMPARE(f.cachedUids(cachedIn), (QList<qint64>{1, 2, 3, 4}.mid(first == cachedIn ? 0 : 2)));
    if (first != cachedIn)
        QTRY_VERIFY(f.cachedUids(first).isEmpty());
    QCOMPARE(f.requests("/messages").first().query.queryItemValue("folder"), sent);
}

void MailboxControllerTest::prefetchStoresMissingBodiesWithTheImageSetting()
{
    MailboxFixture f;
    // Uid 2 already has a cached body, so the prefetch must skip it.
    await(f.store->putBody(*f.account, "INBOX", 2, QJsonObject{{"uid", 2}}));
    f.onPage(mailPage(mailRows({3, 2, 1})));
    for (int uid : {1, 3})
        f.api.on("GET", QStringLiteral("/messages/%1").arg(uid), FakeReply::data(QJsonObject{{"uid", uid}}));
    auto controller = f.opened();

    QTRY_VERIFY(await(f.store->hasBody(*f.account, "INBOX", 1)));
    QTRY_VERIFY(await(f.store->hasBody(*f.account, "INBOX", 3)));
    QVERIFY(f.requests("/messages/2").isEmpty()); // cached already
    const RecordedRequest fetched = f.requests("/messages/3").first();
    // The body request asks for inline parts but sends neither remote_images nor isolated.
    QVERIFY(fetched.query.hasQueryItem("inline"));
    QVERIFY(!fetched.query.hasQueryItem("remote_images"));
    QVERIFY(!fetched.query.hasQueryItem("isolated"));
}

// --- optimistic changes ------------------------------------------------------------------------

void MailboxControllerTest::setUnreadAcceptedReachesTheCache()
{
    MailboxFixture f;
    f.onPage(mailPage({mailRow(2, "INBOX", true), mailRow(1)}));
    auto controller = f.opened();
    QTRY_VERIFY(f.cachedRow(2).value("is_unread").toBool());
    // A 204 accepts the PATCH.
    f.api.on("PATCH", "/messages/2", FakeReply::empty(204));

    await(controller->setUnread(2, false));
    QVERIFY(!controller->state().items.first().isUnread());
    auto patches = [&] {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : f.requests("/messages/2")) {
            if (request.method == "PATCH")
                found.append(request);
        }
        return found;
    };
    // The PATCH body names the folder and the new flag value.
    QCOMPARE(patches().first().json().toObject(), (QJsonObject{{"folder", "INBOX"}, {"is_unread", false}}));
    QTRY_VERIFY(!f.cachedRow(2).value("is_unread").toBool());
    // An accepted change notifies the folders once.
    QCOMPARE(f.foldersChanged, 1);

    // The same flag again, or a uid not listed: nothing is sent.
    await(controller->setUnread(2, false));
    await(controller->setUnread(77, true));
    QCOMPARE(patches().size(), 1);
    QVERIFY(f.requests("/messages/77").isEmpty());
}

void MailboxControllerTest::setUnreadRefusedRollsBack()
{
    MailboxFixture f;
    f.onPage(mailPage({mailRow(2, "INBOX", true), mailRow(1)}));
    auto controller = f.opened();
    QTRY_VERIFY(f.cachedRow(2).value("is_unread").toBool());
    // 403 after 100 ms leaves time to see the optimistic state and to run a poll meanwhile.
    FakeReply refused = FakeReply::json(403, QJsonObject{{"message", "Read only"}});
    refused.delay = 100ms;
    f.api.on("PATCH", "/messages/2", refused);

    QCoro::Task<> change = controller->setUnread(2, false);
    QVERIFY(!controller->state().items.first().isUnread()); // shown at once
    // A poll answered while the change is on its way does not undo it.
    f.onUids("INBOX", {QJsonObject{{"uid", 2}, {"is_unread", true}}, QJsonObject{{"uid", 1}}});
    await(controller->poll());
    QVERIFY(!controller->state().items.first().isUnread());

    await(std::move(change));
    // Once refused, the flag rolls back and the error keeps the forbidden kind and message. No
    // folder notice is sent, and the cache returns to unread.
    QVERIFY(controller->state().items.first().isUnread());
    QCOMPARE(controller->state().error->kind(), ApiErrorKind::forbidden);
    QCOMPARE(controller->state().error->message(), QStringLiteral("Read only"));
    QCOMPARE(f.foldersChanged, 0);
    QTRY_VERIFY(f.cachedRow(2).value("is_unread").toBool());
}

void MailboxControllerTest::moveRefusedRestoresRowsTotalAndCache_data()
{
    QTest::addColumn<bool>("archive"); // the bulk action instead of a move
    QTest::newRow("move") << false;
    QTest::newRow("archive") << true;
}

void MailboxControllerTest::moveRefusedRestoresRowsTotalAndCache()
{
    QFETCH(bool, archive);
    MailboxFixture f;
    // Five rows of a list whose meta gives 120 in total.
    f.onPage(mailPage(mailRows({5, 4, 3, 2, 1}), 1, 3, 120));
    auto controller = f.opened();
    QTRY_COMPARE(f.cachedUids(), (QList<qint64>{1, 2, 3, 4, 5}));
    controller->toggleSelect(4);
    controller->toggleSelect(1);
    FakeReply refused = FakeReply::json(422, QJsonObject{{"message", "Cannot move"}});
    refused.delay = 100ms;
    const QString path = archive ? QStringLiteral("/messages/bulk") : QStringLiteral("/messages/move");
    f.api.on("POST", path, refused);

    std::optional<QList<MessageSummary>> moved;
    // The lambda runs either the archive bulk action or moveMany, and stores moveMany's result in
    // moved.
    auto run = [](MailboxController *controller, bool archive,
                  std::optional<QList<MessageSummary>> *moved) -> QCoro::Task<> {
        // Uid 99 is not listed: it is sent with the others, but only 4 and 2 can leave the list.
        const QList<qint64> uids{4, 2, 99};
        const QString target = QStringLiteral("Archive");
        if (archive)
            co_await controller->bulk(uids);
        else
            *moved = co_await controller->moveMany(uids, target);
    };
    QCoro::Task<> change = run(controller.get(), archive, &moved);
    // 4 and 2 leave at once, and 4 also leaves the selection.
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{5, 3, 1}));
    QCOMPARE(controller->state().total(), 117); // three distinct uids given
    QCOMPARE(controller->state().selected, (QList<qint64>{1}));
    await(std::move(change));

    // A refused move yields no value.
    QVERIFY(!moved);
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{5, 4, 3, 2, 1}));
    QCOMPARE(controller->state().total(), 120);
    QCOMPARE(controller->state().error->message(), QStringLiteral("Cannot move"));
    // The restore brings back rows and total, but it does not reselect uid 4.
    QCOMPARE(controller->state().selected, (QList<qint64>{1}));
    QCOMPARE(f.cachedUids(), (QList<qint64>{1, 2, 3, 4, 5}));
    // The cached row returns with its content, not just its uid.
    QCOMPARE(f.cachedRow(4).value("subject").toString(), QStringLiteral("Subject 4"));
    const QJsonObject sent = f.requests(path).first().json().toObject();
    QCOMPARE(sent.value("folder").toString(), QStringLiteral("INBOX"));
    QCOMPARE(sent.value("uids").toArray(), (QJsonArray{4, 2, 99}));
    QCOMPARE(sent.value(archive ? "action" : "target").toString(), archive ? QStringLiteral("archive") : QStringLiteral("Archive"));
}

void MailboxControllerTest::moveAcceptedLeavesListAndCache()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({3, 2, 1}), 1, 1, 3));
    auto controller = f.opened();
    QTRY_COMPARE(f.cachedUids(), (QList<qint64>{1, 2, 3}));
    f.api.on("POST", "/messages/move", FakeReply::data(QJsonObject{{"moved", 1}}));

    // An accepted move returns the rows it moved.
    const auto moved = await(controller->moveMany({2}, "Trash"));
    QVERIFY(moved);
    QCOMPARE(uidsOf(*moved), (QList<qint64>{2}));
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 1}));
    // The total drops from 3 to 2.
    QCOMPARE(controller->state().total(), 2);
    QTRY_COMPARE(f.cachedUids(), (QList<qint64>{1, 3}));
    QCOMPARE(f.foldersChanged, 1);
}

void MailboxControllerTest::moveOfUnlistedUidsSendsNothing()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({3, 2, 1})));
    auto controller = f.opened();
    QSignalSpy changes(controller.get(), &Notifier::stateChanged);

    // An empty list, or one with no listed uid, returns no value, sends no request and leaves the
    // state untouched. Once a listed uid is included, the unlisted ones are sent along, as the
    // refused move above shows.
    QVERIFY(!await(controller->moveMany({}, "Trash")));
    QVERIFY(!await(controller->moveMany({7, 8}, "Trash")));
    await(controller->bulk({9}));
    QVERIFY(f.requests("/messages/move").isEmpty());
    QVERIFY(f.requests("/messages/bulk").isEmpty());
    QCOMPARE(changes.size(), 0);
}

void MailboxControllerTest::pageDuringAMoveDoesNotBringTheRowsBack()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({3, 2, 1})));
    auto controller = f.opened();
    FakeReply slowMove = FakeReply::data(QJsonObject{});
    slowMove.delay = 200ms;
    f.api.on("POST", "/messages/move", slowMove);

    QCoro::Task<std::optional<QList<MessageSummary>>> moving = controller->moveMany({2}, "Trash");
    // The server has not moved it yet: its page still lists the message.
    await(controller->refresh());
    // The refresh page still lists 2, but the pending move keeps it out.
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 1}));
    QVERIFY(await(std::move(moving)));
    // After the move succeeds, 2 stays gone.
    QCOMPARE(uidsOf(controller->state().items), (QList<qint64>{3, 1}));
}

void MailboxControllerTest::moveToKindResolvesTheTargetBySlug()
{
    MailboxFixture f;
    f.onPage(mailPage(mailRows({3, 2, 1})));
    // The trash slug is capitalised, and the junk slug stands for the spam kind. No folder carries
    // an archive slug.
    f.folders = {Folder::parse(QJsonObject{{"id", "INBOX"}, {"slug", "inbox"}}),
                 Folder::parse(QJsonObject{{"id", "INBOX.Junk"}, {"slug", "junk"}}),
                 Folder::parse(QJsonObject{{"id", "INBOX.Trash"}, {"slug", "Trash"}})};
    auto controller = f.opened();
    f.api.on("POST", "/messages/move", FakeReply::data(QJsonObject{}));

    QVERIFY(await(controller->moveToKind({3}, FolderKind::trash)));
    QVERIFY(await(controller->moveToKind({2}, FolderKind::spam)));
    QVERIFY(await(controller->moveToKind({1}, FolderKind::archive))); // no such folder: the slug
    const QList<RecordedRequest> sent = f.requests("/messages/move");
    QCOMPARE(sent.size(), 3);
    // The targets resolve to the folder ids whose slugs match, whatever those ids are called.
    QCOMPARE(sent.at(0).json()["target"].toString(), QStringLiteral("INBOX.Trash"));
    QCOMPARE(sent.at(1).json()["target"].toString(), QStringLiteral("INBOX.Junk"));
    QCOMPARE(sent.at(2).json()["target"].toString(), QStringLiteral("archive"));
}

// --- folder list, kinds, filters ---------------------------------------------------------------

void MailboxControllerTest::folderListFallsBackToTheCacheOnlyForApiErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("cached");      // the cache holds a folder list
    QTest::addColumn<QStringList>("shown"); // folder ids, empty for the error
    QTest::addColumn<QString>("failure");   // the failure kept: "api: <message>" or ""

    const QByteArray served = R"({"data": [{"id": "INBOX", "slug": "inbox"}, {"id": "Sent"}]})";
    // A served list is shown, written to the cache and leaves no failure.
    QTest::newRow("served: shown and cached") << 200 << served << false << QStringList{"INBOX", "Sent"} << "";
    QTest::newRow("refused with a cache: the cached list")
        << 503 << QByteArray(R"({"message": "Down"})") << true << QStringList{"Old"} << "";
    QTest::newRow("refused without a cache: the error")
        << 503 << QByteArray(R"({"message": "Down"})") << false << QStringList{} << "api: Down";
    // An answer of the wrong shape is a failure like any other: the cache stands in.
    QTest::newRow("wrong shape with a cache: the cached list")
        << 200 << QByteArray(R"({"data": {"id": "INBOX"}})") << true << QStringList{"Old"} << "";
    // Without a cache, the wrong shape fails with the unexpected-response message.
    QTest::newRow("wrong shape without a cache: the unexpected-response error")
        << 200 << QByteArray(R"({"data": {"id": "INBOX"}})") << false << QStringList{}
        << QStringLiteral("api: ") + LEn().errUnexpected();
}

void MailboxControllerTest::folderListFallsBackToTheCacheOnlyForApiErrors()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, cached);
    QFETCH(QStringList, shown);
    QFETCH(QString, failure);

    MailboxFixture f;
    if (cached)
        await(f.store->putFolders(*f.account, {QJsonObject{{"id", "Old"}}}));
    f.api.on("GET", "/folders", FakeReply::raw(status, body));
    // The notifier starts loading on its own when built. The test only waits for loading to end.
    FoldersNotifier folders(f.services());
    QTRY_VERIFY(!folders.state().loading);

    QStringList ids;
    for (const Folder &folder : folders.state().folders)
        ids.append(folder.id());
    QCOMPARE(ids, shown);
    QString kept;
    if (folders.state().failure) {
        try {
            // The failure is held as an exception pointer, so it is rethrown to read the ApiError
            // message.
            std::rethrow_exception(folders.state().failure);
        } catch (const ApiError &error) {
            kept = QStringLiteral("api: ") + error.message();
        }
    }
    QCOMPARE(kept, failure);
    // Only the served case checks that both folders reached the cache.
    if (status == 200 && shown.size() == 2) {
        QTRY_COMPARE(await(f.store->folders(*f.account)).size(), 2);
    }
}

void MailboxControllerTest::folderKindsFollowSlugs_data()
{
    QTest::addColumn<QString>("folderId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("is");

    // The kind comes from the folder's slug, not from its id.
    QTest::newRow("trash by slug, whatever its id") << "INBOX.Trash" << int(FolderKind::trash) << true;
    // The folder whose id is "Trash" has the archive slug, so it is not trash.
    QTest::newRow("an id named like a slug is not that kind") << "Trash" << int(FolderKind::trash) << false;
    QTest::newRow("junk counts as spam") << "INBOX.Junk" << int(FolderKind::spam) << true;
    // The "SENT" slug is lower-cased before comparing, so "Outbox" is a sent folder.
    QTest::newRow("slug compared in lower case") << "Outbox" << int(FolderKind::sent) << true;
    // An id that matches no folder is read as a slug itself.
    QTest::newRow("unknown id read as a slug") << "drafts" << int(FolderKind::drafts) << true;
    QTest::newRow("unknown id of another kind") << "archive" << int(FolderKind::trash) << false;
}

void MailboxControllerTest::folderKindsFollowSlugs()
{
    QFETCH(QString, folderId);
    QFETCH(int, kind);
    QFETCH(bool, is);
    const QList<Folder> folders{Folder::parse(QJsonObject{{"id", "INBOX.Trash"}, {"slug", "trash"}}),
                                Folder::parse(QJsonObject{{"id", "Trash"}, {"slug", "archive"}}),
                                Folder::parse(QJsonObject{{"id", "INBOX.Junk"}, {"slug", "junk"}}),
                                Folder::parse(QJsonObject{{"id", "Outbox"}, {"slug", "SENT"}})};
    QCOMPARE(FolderKinds::is(folders, folderId, FolderKind(kind)), is);
}

void MailboxControllerTest::filtersHaveQueriesAndLabels()
{
    // The all filter has an empty query, which is why unfiltered requests carry no filter item.
    QCOMPARE(mailFilterQuery(MailFilter::all), QString());
    QCOMPARE(mailFilterQuery(MailFilter::unread), QStringLiteral("unread"));
    QCOMPARE(mailFilterQuery(MailFilter::starred), QStringLiteral("starred"));
    QCOMPARE(mailFilterQuery(MailFilter::attachments), QStringLiteral("attachments"));
    QCOMPARE(mailFilterLabel(MailFilter::attachments, LEn()), QStringLiteral("With attachments"));
    QCOMPARE(mailFilterLabel(MailFilter::unread, LRu()), QStringLiteral("Непрочитанные"));
    QCOMPARE(mailFilterLabel(MailFilter::all, LAz()), QStringLiteral("Hamısı"));
    QCOMPARE(mailFilterLabel(MailFilter::starred, LTr()), QStringLiteral("Yıldızlı"));
}

QTEST_MAIN(MailboxControllerTest)
#include "tst_mailbox_controller.moc"
