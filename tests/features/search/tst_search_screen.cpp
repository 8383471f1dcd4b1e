/*
 * Tests the search screen loaded in an offscreen scene whose container is pointed at a fake mail
 * service. The tests cover: results and opening a row for an initial query, the idle state when no
 * query is given, how rows from the sent folder and attachment chips behave, and which search
 * controller a screen keeps once the session changes. init gives each test a new service and scene
 * and clears the warning log. Each test ends by requiring that no warning was logged.
 */
#include "core/cache/CacheAccountNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/search/SearchScreenModel.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RowChips.h"
#include "support/ServiceOverrides.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;

// The search screen loaded offscreen over the session's search, which talks to the fake mail
// service.
class SearchScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installs the warning capture once for the whole run; init clears it before each test.
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void initialQueryShowsResults();
    void idleUntilTwoLetters();
    void outgoingRowsAndAttachmentChips();
    void aSearchOnAPageKeepsItsSessionsSearch_data();
    void aSearchOnAPageKeepsItsSessionsSearch();

private:
    // Recreated for each test in init and destroyed in cleanup.
    std::unique_ptr<test::QuickScene> m_scene;
    std::unique_ptr<test::FakeService> m_service;
};

namespace {

// A full result row with sender, one recipient that has only an email, snippet and date; the
// folder is what the sent-folder test varies.
QJsonObject result(qint64 uid, const QString &folder, const QString &subject)
{
    return QJsonObject{{QStringLiteral("uid"), uid},
                       {QStringLiteral("folder_id"), folder},
                       {QStringLiteral("subject"), subject},
                       {QStringLiteral("snippet"), QStringLiteral("Numbers for the first quarter")},
                       {QStringLiteral("from"), QJsonObject{{QStringLiteral("email"), QStringLiteral("leyla@firma.az")},
                                                            {QStringLiteral("name"), QStringLiteral("Leyla Aliyeva")}}},
                       {QStringLiteral("to"), QJsonArray{QJsonObject{{QStringLiteral("email"), QStringLiteral("kamran@firma.az")}}}},
                       {QStringLiteral("date"), QStringLiteral("2024-03-08T09:41:00Z")}};
}

// A missing item gives an empty string, so the comparison fails instead of dereferencing null.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

} // namespace

void SearchScreenTest::init()
{
    m_service = std::make_unique<test::FakeService>();
    m_scene = std::make_unique<test::QuickScene>(QSize(480, 720));
    // Points the scene's container at the fake service's origin so the screen's requests reach it.
    test::useService(m_scene->container(), m_service->origin());
    QVERIFY(m_scene->isExposed());
    // Drops warnings from building the scene so only what the test itself causes is checked.
    test::WarningLog::clear();
}

void SearchScreenTest::cleanup()
{
    // The scene goes first, so the service stays up while anything in the scene is torn down.
    m_scene.reset();
    m_service.reset();
}

void SearchScreenTest::initialQueryShowsResults()
{
    const QJsonObject meta{{QStringLiteral("page"), 1}, {QStringLiteral("per_page"), 30},
                           {QStringLiteral("total"), 2}, {QStringLiteral("last_page"), 1}};
    m_service->on("GET", QStringLiteral("/api/v1/search"),
                  test::FakeReply::data(QJsonArray{result(481, QStringLiteral("INBOX"), QStringLiteral("Quarterly report")),
                                                   result(12, QStringLiteral("sent"), QStringLiteral("Re: report"))},
                                        meta));
    QQuickItem *root = m_scene->load(R"(
        SearchScreen { anchors.fill: parent; initialQuery: "report" }
    )");
    QVERIFY(root);
    QCOMPARE(textOf(test::itemNamed(root, QStringLiteral("searchField"))), QStringLiteral("report"));
    // QTRY waits because the results arrive through the event loop after loading.
    QTRY_COMPARE(textOf(test::itemNamed(root, QStringLiteral("searchCount"))), QStringLiteral("2 results"));
    QVERIFY(test::itemNamed(root, QStringLiteral("scopeChips"))->isVisible());
    QTRY_COMPARE(test::itemsNamed(root, QStringLiteral("mailRowButton")).size(), 2);
    // The initial query is searched at once, without waiting for more typing.
    QCOMPARE(m_service->count("GET", QStringLiteral("/api/v1/search")), 1);
    QString query;
    // Keeps the q of the last recorded search request.
    for (const test::RecordedRequest &request : m_service->requests()) {
        if (request.path == QStringLiteral("/api/v1/search"))
            query = request.query.queryItemValue(QStringLiteral("q"));
    }
    QCOMPARE(query, QStringLiteral("report"));

    QSignalSpy opened(root, SIGNAL(open(QVariant)));
    // Clicking the first row must emit the screen's open signal exactly once.
    m_scene->click(test::itemsNamed(root, QStringLiteral("mailRowButton")).first());
    QTRY_COMPARE(opened.size(), 1);

    QVERIFY(m_scene->savePicture(QStringLiteral("search-screen.png")));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void SearchScreenTest::idleUntilTwoLetters()
{
    QQuickItem *root = m_scene->load(R"(
        SearchScreen { anchors.fill: parent }
    )");
    QVERIFY(root);
    // With no initial query the idle item shows, the scope chips are hidden and no request is
    // sent.
    QVERIFY(test::itemNamed(root, QStringLiteral("searchIdle")));
    QVERIFY(!test::itemNamed(root, QStringLiteral("scopeChips"))->isVisible());
    QCOMPARE(m_service->count("GET", QStringLiteral("/api/v1/search")), 0);
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

// A result of the server's sent folder (named in its own way, marked by its slug) names its
// recipient; a row's attachment chip opens the attachment once, with a ring while it downloads;
// rows keep their press ripple inside.
void SearchScreenTest::outgoingRowsAndAttachmentChips()
{
    m_scene->container().read(cacheAccountProvider)->setAccount(QStringLiteral("leyla@firma.az"));
    // The folder list maps the server's own sent-folder id to the "Sent" slug.
    m_service->on("GET", QStringLiteral("/api/v1/folders"),
                  test::FakeReply::data(QJsonArray{
                      QJsonObject{{QStringLiteral("id"), QStringLiteral("INBOX")}, {QStringLiteral("slug"), QStringLiteral("inbox")}},
                      QJsonObject{{QStringLiteral("id"), QStringLiteral("INBOX.Gönderilen")},
                                  {QStringLiteral("slug"), QStringLiteral("Sent")}}}));
    // This result lives in that folder and carries one attachment with id 2, so its chip fetches
    // /api/v1/attachments/12/2.
    QJsonObject sent = result(12, QStringLiteral("INBOX.Gönderilen"), QStringLiteral("Plan"));
    sent.insert(QStringLiteral("has_attachments"), true);
    sent.insert(QStringLiteral("attachment_count"), 1);
    sent.insert(QStringLiteral("attachments"),
                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("2")}, {QStringLiteral("name"), QStringLiteral("plan.pdf")}}});
    const QJsonObject meta{{QStringLiteral("page"), 1}, {QStringLiteral("per_page"), 30},
                           {QStringLiteral("total"), 2}, {QStringLiteral("last_page"), 1}};
    m_service->on("GET", QStringLiteral("/api/v1/search"),
                  test::FakeReply::data(QJsonArray{sent, result(481, QStringLiteral("INBOX"), QStringLiteral("Report"))}, meta));
    QQuickItem *root = m_scene->load(R"(
        SearchScreen { anchors.fill: parent; initialQuery: "plan" }
    )");
    QVERIFY(root);
    QTRY_COMPARE(test::itemsNamed(root, QStringLiteral("searchRow")).size(), 2);
    const QList<QQuickItem *> rows = test::itemsNamed(root, QStringLiteral("searchRow"));
    // The sent row names its recipient, which has only an email; the inbox row names the sender by
    // name.
    QTRY_COMPARE(textOf(test::itemNamed(rows.at(0), QStringLiteral("who"))), QStringLiteral("kamran@firma.az"));
    QCOMPARE(textOf(test::itemNamed(rows.at(1), QStringLiteral("who"))), QStringLiteral("Leyla Aliyeva"));
    for (QQuickItem *row : rows)
        QVERIFY(row->clip());

    const QString problem = test::openFirstChip(*m_scene, *m_service, root, QStringLiteral("/api/v1/attachments/12/2"),
                                                QStringLiteral("INBOX.Gönderilen"));
    // openFirstChip reports a problem as text; an empty string means the chip behaved.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void SearchScreenTest::aSearchOnAPageKeepsItsSessionsSearch_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("follows");
    // An empty owner means the shell's search; a non-empty owner names the page the screen belongs
    // to.
    QTest::newRow("the shell's search follows the session") << QString() << true;
    QTest::newRow("a page's search keeps its own") << QStringLiteral("mailbox:ann@acme.az:1") << false;
}

// The shell's search shows the search of whichever session is active; a search on a page
// belongs to the session its page was opened in, and shows none once that session has gone.
void SearchScreenTest::aSearchOnAPageKeepsItsSessionsSearch()
{
    QFETCH(QString, owner);
    QFETCH(bool, follows);
    QQuickItem *root = m_scene->load(QStringLiteral("SearchScreen { anchors.fill: parent; owner: \"%1\" }").arg(owner).toUtf8());
    QVERIFY(root);
    SearchScreenModel *model = root->findChild<SearchScreenModel *>();
    QVERIFY(model);
    // Guarded pointer to the controller in use before the session changes.
    const QPointer<SearchController> first = model->search();
    QVERIFY(first);

    m_scene->container().setSessionKey(m_scene->container().sessionKey() + 1);
    // The old session's controller is destroyed once the session key changes.
    QTRY_VERIFY(!first);
    // The shell's screen picks up the new session's controller, while a page's screen is left with
    // none.
    if (follows)
        QVERIFY(model->search());
    else
        QVERIFY(!model->search());
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

QTEST_MAIN(SearchScreenTest)
#include "tst_search_screen.moc"
