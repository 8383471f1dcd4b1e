/*
 * Tests the search controller's debounce, request shape, scope and paging rules, and checks that
 * stale or cross-session answers are dropped. Most tests build a SearchFixture whose controller
 * reads the fake API, a clock the test moves by hand, and the container's session generation. The
 * debounce only fires when wait() calls debounceTick, so all timing is under the test's control.
 * Answers are canned per test with page(), and their "folder:uid" keys come back through keysOf
 * for comparison. The last two tests use the container's own searchProvider and an AppFacade
 * instead of the fixture, to check how long a controller lives per session.
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "features/search/SearchController.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Full path under which the fake service records search requests; counts and per-request handlers
// use it.
const QString searchPath = QStringLiteral("/api/v1/search");

// One result row whose subject is built from folder and uid, e.g. row("INBOX", 1) has subject
// "INBOX 1".
QJsonObject row(const QString &folder, qint64 uid)
{
    return QJsonObject{{QStringLiteral("uid"), uid},
                       {QStringLiteral("folder_id"), folder},
                       {QStringLiteral("subject"), folder + u' ' + QString::number(uid)}};
}

// Paging metadata with 30 per page; lastPage decides whether loadMore has anything left to fetch.
QJsonObject meta(int page, int lastPage, int total = 60, bool truncated = false)
{
    return QJsonObject{{QStringLiteral("page"), page},
                       {QStringLiteral("per_page"), 30},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("last_page"), lastPage},
                       {QStringLiteral("truncated"), truncated}};
}

// One answer page of results named by their keys ("INBOX:1").
FakeReply page(const QStringList &keys, int number = 1, int lastPage = 1)
{
    // Each key splits at its first colon, so "Sent:2" becomes folder "Sent" and uid 2; the same
    // uid in two folders gives two distinct rows.
    QJsonArray rows;
    for (const QString &key : keys)
        rows.append(row(key.section(u':', 0, 0), key.section(u':', 1).toLongLong()));
    return FakeReply::data(rows, meta(number, lastPage));
}

// Lists the shown items' keys in order; the comparisons rely on these matching the "folder:uid"
// strings given to page().
QStringList keysOf(const SearchState &state)
{
    QStringList keys;
    for (const MessageSummary &item : state.items())
        keys.append(item.key());
    return keys;
}

// The shell's search over the fake service, with a clock the test moves.
struct SearchFixture {
    // Members are built in declaration order, so platform, container and api exist before search
    // takes pointers to them. The generation lambda reads the container on every call, which lets
    // a test change the session under a running search.
    SearchFixture()
        : search(SearchController::Services{
            &api.api,
            &platform.clock,
            [this] { return container.sessionGeneration(); },
            [] { return L(LEn()); },
        })
    {
    }

    // Counts only GET requests on the search path, so other traffic does not change the numbers.
    int requests() const { return api.service.count("GET", searchPath); }
    RecordedRequest lastRequest() const { return api.service.last(); }

    // Moves the clock and lets the debounce look at it.
    void wait(int msecs)
    {
        // The clock moves before the tick, so the tick sees the new time.
        platform.clock.advance(msecs);
        search.debounceTick();
    }

    // Until the running first page has answered.
    void settle()
    {
        // Polls the event loop for up to 5 seconds until neither the first page nor a further page
        // is loading.
        QTRY_VERIFY_WITH_TIMEOUT(!search.state().loading() && !search.state().loadingMore(), 5000);
    }

    TestPlatform platform;
    ProviderContainer container{platform.services()};
    ApiFixture api;
    SearchController search;
};

} // namespace

class SearchControllerTest : public QObject {
    Q_OBJECT
private slots:
    void debounce_data();
    void debounce();
    void submitSearchesAtOnce();
    void requestShape_data();
    void requestShape();
    void scopeChanges();
    void shorteningTheQueryEmptiesTheResults();
    void clearGoesBackToTheStart();

    void pagingDropsRepeatedResults();
    void failedPagesKeepWhatIsShown();

    void staleAnswers_data();
    void staleAnswers();
    void answerAfterTheSessionChangedIsDropped();

    void shellSearchIsPerSession();
    void personSearchIsItsOwn();
};

void SearchControllerTest::debounce_data()
{
    QTest::addColumn<QStringList>("typed"); // one change every 100 ms
    QTest::addColumn<QString>("sent");      // "" when nothing is searched

    // A single letter, with or without surrounding spaces, is never searched; two or more letters
    // send only the last text; going back to one letter sends nothing.
    QTest::newRow("one letter") << QStringList{"a"} << "";
    QTest::newRow("one letter between spaces") << QStringList{" a "} << "";
    QTest::newRow("second letter") << QStringList{"a", "ab"} << "ab";
    QTest::newRow("three quick letters") << QStringList{"a", "ab", "abc", "abcd"} << "abcd";
    QTest::newRow("back to one letter") << QStringList{"ab", "a"} << "";
}

void SearchControllerTest::debounce()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, sent);

    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1"}));
    for (const QString &text : typed) {
        s.search.onQueryChanged(text);
        QCOMPARE(s.search.state().q(), text);
        // Changes are 100 ms apart, so the last change is 100 ms in the past when the loop ends.
        s.wait(100);
    }
    // Time since the last change is now 100 + debounceMs - 101 = debounceMs - 1, one millisecond
    // short, so nothing may be sent yet.
    s.wait(SearchController::debounceMs - 101);
    QCOMPARE(s.requests(), 0);
    // Exactly debounceMs have now passed since the last change, which is when a searchable query
    // fires.
    s.wait(1);
    if (sent.isEmpty()) {
        // A further second shows that an unsearchable query is dropped, not just late.
        s.wait(1000);
        QVERIFY(!s.search.debouncePending());
        QCOMPARE(s.requests(), 0);
        QVERIFY(!s.search.state().ran());
        return;
    }
    // The request has started but not yet answered, so the state is loading right after the tick.
    QVERIFY(s.search.state().loading());
    s.settle();
    // One request for the whole typing run, carrying only the last text, e.g. "abcd" and none of
    // "a", "ab" or "abc".
    QCOMPARE(s.requests(), 1);
    QCOMPARE(s.lastRequest().query.queryItemValue(QStringLiteral("q")), sent);
    QVERIFY(s.search.state().ran());
    QCOMPARE(keysOf(s.search.state()), QStringList{"INBOX:1"});
}

void SearchControllerTest::submitSearchesAtOnce()
{
    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1"}));
    s.search.onQueryChanged(QStringLiteral("ab"));
    // run() searches the current query at once, without waiting for the debounce.
    await(s.search.run());
    QCOMPARE(s.requests(), 1);
    QVERIFY(!s.search.debouncePending()); // the typed change is not searched a second time
    s.wait(1000);
    QCOMPARE(s.requests(), 1);
}

void SearchControllerTest::requestShape_data()
{
    QTest::addColumn<SearchScope>("scope");
    QTest::addColumn<QString>("flag");

    QTest::newRow("all") << SearchScope::all << "";
    QTest::newRow("unread") << SearchScope::unread << "unread";
    QTest::newRow("starred") << SearchScope::starred << "starred";
    QTest::newRow("attachments") << SearchScope::attachments << "attachments";
}

void SearchControllerTest::requestShape()
{
    QFETCH(SearchScope, scope);
    QFETCH(QString, flag);

    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({}));
    // The query has surrounding spaces so the test can check that only the sent copy is trimmed.
    await(s.search.start(QStringLiteral("  ann@acme.az "), scope));
    const QUrlQuery query = s.lastRequest().query;
    QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("ann@acme.az"));
    // The scope parameter stays "all" in every row; the chosen scope travels as its own flag set
    // to "1".
    QCOMPARE(query.queryItemValue(QStringLiteral("scope")), QStringLiteral("all"));
    QCOMPARE(query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(query.queryItemValue(QStringLiteral("per_page")), QStringLiteral("30"));
    QVERIFY(!query.hasQueryItem(QStringLiteral("folder")));
    // Flags not chosen are absent, for which queryItemValue gives an empty string, matching the
    // empty flag of the "all" row.
    for (const QString &each : {QStringLiteral("unread"), QStringLiteral("starred"), QStringLiteral("attachments")})
        QCOMPARE(query.queryItemValue(each), each == flag ? QStringLiteral("1") : QString());
    QCOMPARE(s.search.state().q(), QStringLiteral("  ann@acme.az ")); // kept as typed
}

void SearchControllerTest::scopeChanges()
{
    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1"}));

    await(s.search.setScope(SearchScope::all)); // the scope already chosen
    s.search.onQueryChanged(QStringLiteral("a"));
    // With only one letter typed, the new scope is stored but nothing is searched.
    await(s.search.setScope(SearchScope::attachments));
    QCOMPARE(s.requests(), 0);
    QCOMPARE(s.search.state().scope(), SearchScope::attachments);

    s.search.onQueryChanged(QStringLiteral("ab"));
    // The stored scope is used by the next debounced search.
    s.wait(SearchController::debounceMs);
    s.settle();
    QCOMPARE(s.requests(), 1);
    QCOMPARE(s.lastRequest().query.queryItemValue(QStringLiteral("attachments")), QStringLiteral("1"));

    await(s.search.setScope(SearchScope::starred)); // at once, no debounce
    QCOMPARE(s.requests(), 2);
    QCOMPARE(s.lastRequest().query.queryItemValue(QStringLiteral("starred")), QStringLiteral("1"));
    // Choosing the same scope again sends no request.
    await(s.search.setScope(SearchScope::starred));
    QCOMPARE(s.requests(), 2);
}

void SearchControllerTest::shorteningTheQueryEmptiesTheResults()
{
    SearchFixture s;
    // The first search fails with a 500, so an error is set before shortening is checked.
    s.api.on("GET", QStringLiteral("/search"), FakeReply::json(500, QJsonObject{{"message", "Broken"}}));
    await(s.search.start(QStringLiteral("ab"), SearchScope::unread));
    QVERIFY(s.search.state().error());
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1"}));
    await(s.search.run());
    QVERIFY(s.search.state().meta());

    // Going below two letters clears results, paging data and error, but keeps the scope.
    s.search.onQueryChanged(QStringLiteral("a"));
    const SearchState &state = s.search.state();
    QVERIFY(state.items().isEmpty());
    QVERIFY(!state.meta());
    QVERIFY(!state.error());
    QVERIFY(!state.ran());
    QCOMPARE(state.scope(), SearchScope::unread); // the chosen scope stays
}

void SearchControllerTest::clearGoesBackToTheStart()
{
    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1"}));
    // One request is sent here; typing "abc" afterwards leaves a debounce pending.
    await(s.search.start(QStringLiteral("ab"), SearchScope::attachments));
    s.search.onQueryChanged(QStringLiteral("abc"));
    s.search.clear();
    QVERIFY(!s.search.debouncePending());
    QCOMPARE(s.search.state().q(), QString());
    QCOMPARE(s.search.state().scope(), SearchScope::all);
    QVERIFY(s.search.state().items().isEmpty());
    // Well past the debounce the count is still 1, so clear dropped the pending "abc".
    s.wait(1000);
    QCOMPARE(s.requests(), 1);
}

void SearchControllerTest::pagingDropsRepeatedResults()
{
    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1", "INBOX:2"}, 1, 3));
    await(s.search.start(QStringLiteral("ab"), SearchScope::all));

    // Page 2 repeats INBOX:2 and adds Sent:2, which shares uid 2 but has a different key, so only
    // the repeat is dropped: 2 + 3 - 1 = 4 items.
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:2", "Sent:2", "INBOX:3"}, 2, 3));
    // The task runs up to its first suspension as soon as it is created, so loadingMore is already
    // set before it is awaited.
    QCoro::Task<> paging = s.search.loadMore();
    QVERIFY(s.search.state().loadingMore());
    await(s.search.loadMore()); // while a page is fetched: nothing
    await(std::move(paging));
    QCOMPARE(s.requests(), 2);
    QCOMPARE(s.lastRequest().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    QCOMPARE(keysOf(s.search.state()), (QStringList{"INBOX:1", "INBOX:2", "Sent:2", "INBOX:3"}));
    QCOMPARE(s.search.state().meta()->page(), 2);

    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:4"}, 3, 3));
    await(s.search.loadMore());
    // Page 3 adds INBOX:4: 4 + 1 = 5 items.
    QCOMPARE(s.search.state().items().size(), 5);
    await(s.search.loadMore()); // page 3 of 3: nothing more
    QCOMPARE(s.requests(), 3);
}

void SearchControllerTest::failedPagesKeepWhatIsShown()
{
    SearchFixture s;
    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:1"}, 1, 2));
    await(s.search.start(QStringLiteral("ab"), SearchScope::all));

    // The failing reply carries a message, which becomes the error text checked below.
    s.api.on("GET", QStringLiteral("/search"), FakeReply::json(503, QJsonObject{{"message", "Busy"}}));
    await(s.search.loadMore());
    QCOMPARE(keysOf(s.search.state()), QStringList{"INBOX:1"});
    QCOMPARE(s.search.state().meta()->page(), 1);
    QCOMPARE(s.search.state().error()->message(), QStringLiteral("Busy"));
    QVERIFY(!s.search.state().loadingMore());

    s.api.on("GET", QStringLiteral("/search"), page({"INBOX:2"}, 2, 2)); // the next scroll tries again
    await(s.search.loadMore());
    QCOMPARE(keysOf(s.search.state()), (QStringList{"INBOX:1", "INBOX:2"}));

    // The handler still returns the single row INBOX:2, so this first-page search replaces the two
    // shown rows with 1.
    await(s.search.run()); // a failed first page keeps the results shown
    s.api.on("GET", QStringLiteral("/search"), FakeReply::json(503, QJsonObject{{"message", "Busy"}}));
    // A failing first page sets ran and error but keeps that one row.
    await(s.search.run());
    QVERIFY(s.search.state().ran());
    QVERIFY(s.search.state().error());
    QCOMPARE(s.search.state().items().size(), 1);
}

void SearchControllerTest::staleAnswers_data()
{
    QTest::addColumn<QString>("change"); // what happens while "ab" is on its way
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("a longer query answers first") << "query" << QStringList{"INBOX:3"};
    QTest::newRow("cleared") << "clear" << QStringList{};
    QTest::newRow("another scope answers first") << "scope" << QStringList{"INBOX:3"};
    QTest::newRow("typing again") << "typing" << QStringList{};
    QTest::newRow("old query's page") << "page" << QStringList{"INBOX:3"};
}

void SearchControllerTest::staleAnswers()
{
    QFETCH(QString, change);
    QFETCH(QStringList, shown);

    SearchFixture s;
    // "ab" answers slowly; anything else at once.
    s.api.service.on("GET", searchPath, [](const RecordedRequest &request) {
        const bool old = request.query.queryItemValue(QStringLiteral("q")) == QLatin1String("ab")
                      && !request.query.hasQueryItem(QStringLiteral("attachments"));
        if (!old)
            return page({"INBOX:3"}, 1, 1);
        const bool second = request.query.queryItemValue(QStringLiteral("page")) == QLatin1String("2");
        FakeReply reply = page({second ? "INBOX:2" : "INBOX:1"}, second ? 2 : 1, 2);
        if (second || request.query.hasQueryItem(QStringLiteral("starred")))
            reply.delay = 300ms;
        return reply;
    });

    // Here "ab" with scope all gets its first page at once, then its slow second page is overtaken
    // by the "abc" search.
    if (change == "page") {
        await(s.search.start(QStringLiteral("ab"), SearchScope::all));
        QCoro::Task<> paging = s.search.loadMore(); // slow
        await(s.search.start(QStringLiteral("abc"), SearchScope::all));
        await(std::move(paging));
    } else {
        // "ab" starred answers slowly, so each change below happens while it is still on its way.
        QCoro::Task<> slow = s.search.start(QStringLiteral("ab"), SearchScope::starred);
        if (change == "query")
            await(s.search.start(QStringLiteral("abc"), SearchScope::all));
        else if (change == "clear")
            s.search.clear();
        else if (change == "scope")
            await(s.search.setScope(SearchScope::attachments));
        else if (change == "typing")
            s.search.onQueryChanged(QStringLiteral("abc"));
        await(std::move(slow));
    }
    // "query" and "scope" show INBOX:3 from the newer search; "clear" and "typing" show nothing,
    // because the old answer is dropped and nothing newer was sent.
    QCOMPARE(keysOf(s.search.state()), shown);
    if (change == "clear") {
        QVERIFY(!s.search.state().ran());
        QVERIFY(!s.search.state().loading());
    }
    if (change == "page") {
        QVERIFY(!s.search.state().loadingMore());
        // lastPage 1 comes from the "abc" answer, not the 2 of the old query's pages.
        QCOMPARE(s.search.state().meta()->lastPage(), 1);
    }
}

void SearchControllerTest::answerAfterTheSessionChangedIsDropped()
{
    SearchFixture s;
    // The handler changes the session key while it answers, so the answer arrives under a newer
    // session generation than the one the search started in.
    s.api.service.on("GET", searchPath, [&s](const RecordedRequest &) {
        s.container.setSessionKey(s.container.sessionKey() + 1);
        return page({"INBOX:1"});
    });
    await(s.search.start(QStringLiteral("ab"), SearchScope::all));
    QVERIFY(s.search.state().items().isEmpty());
    QVERIFY(!s.search.state().ran());
}

void SearchControllerTest::shellSearchIsPerSession()
{
    TestPlatform platform;
    ProviderContainer container(platform.services());
    // Reading the provider twice within one session gives the same controller.
    SearchController *shell = container.read(searchProvider);
    shell->onQueryChanged(QStringLiteral("ab"));
    QVERIFY(shell->debouncePending());
    QCOMPARE(container.read(searchProvider), shell);

    QPointer<SearchController> previous(shell);
    // A new session key either disposes the old controller or deletes it; the QPointer allows for
    // both.
    container.setSessionKey(container.sessionKey() + 1);
    QVERIFY(!previous || previous->isDisposed());
    // The next read builds a fresh controller with an empty query.
    SearchController *next = container.read(searchProvider);
    QVERIFY(next != shell);
    QCOMPARE(next->state().q(), QString());
}

void SearchControllerTest::personSearchIsItsOwn()
{
    TestPlatform platform;
    ProviderContainer container(platform.services());
    AppFacade app(container);
    SearchController *shell = container.read(searchProvider);
    shell->onQueryChanged(QStringLiteral("invoice"));

    // A controller built without services and attached to the app is separate from the shell's, so
    // typing in one leaves the other's query alone.
    SearchController person;
    person.attach(&app);
    person.onQueryChanged(QStringLiteral("ann@acme.az"));
    QCOMPARE(shell->state().q(), QStringLiteral("invoice"));
    QCOMPARE(person.state().q(), QStringLiteral("ann@acme.az"));

    container.setSessionKey(container.sessionKey() + 1); // a new session starts it afresh
    QCOMPARE(person.state().q(), QString());
    QVERIFY(!person.debouncePending());
}

QTEST_MAIN(SearchControllerTest)
#include "tst_search_controller.moc"
