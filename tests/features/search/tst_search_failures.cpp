// A search answered with the two malformed answers: it stops loading, keeps what it showed,
// shows the unexpected-response text and asks nothing more.
#include "core/state/ProviderContainer.h"
#include "features/search/SearchController.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/MalformedAnswers.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

const QString searchPath = QStringLiteral("/api/v1/search");

// A one-row first page that is page 1 of 2, so a later loadMore has a second page to ask for.
FakeReply firstPage()
{
    const QJsonObject row{{"uid", 7}, {"folder_id", "INBOX"}, {"subject", "Plan"}};
    return FakeReply::data(QJsonArray{row}, QJsonObject{{"page", 1}, {"per_page", 30}, {"total", 40}, {"last_page", 2}});
}

} // namespace

class SearchFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void page_data()
    {
        // Each malformed answer appears twice: once on the first page and once on the next page.
        addMalformedColumn();
        QTest::addColumn<bool>("more"); // the next page, else the first
        addMalformedRows("first page", false);
        addMalformedRows("next page", true);
    }
    void page()
    {
        QFETCH(Malformed, malformed);
        QFETCH(bool, more);
        TestPlatform platform;
        ProviderContainer container{platform.services()};
        ApiFixture api;
        SearchController search(SearchController::Services{
            &api.api, &platform.clock, [&container] { return container.sessionGeneration(); }, [] { return L(LEn()); }});
        search.onQueryChanged(QStringLiteral("plan"));
        // For next-page rows a good first page is loaded first, so the malformed answer arrives on
        // loadMore with one row already shown.
        if (more) {
            api.service.on("GET", searchPath, firstPage());
            await(search.run());
            QCOMPARE(search.state().items().size(), 1);
        }
        api.service.on("GET", searchPath, malformedReply(malformed, true));
        // Requests are counted before the failing call, so the checks below see exactly one more.
        const int before = api.service.count("GET", searchPath);

        await(more ? search.loadMore() : search.run());

        QVERIFY(!search.state().loading());
        QVERIFY(!search.state().loadingMore());
        QVERIFY(search.state().error().has_value());
        QCOMPARE(search.state().error()->message(), L(LEn()).errUnexpected());
        // The row shown before a failed next page stays; a failed first page leaves none.
        QCOMPARE(search.state().items().size(), more ? 1 : 0);
        QCOMPARE(api.service.count("GET", searchPath), before + 1);
        // No request of any other kind followed either, so nothing was retried or fetched after
        // the bad answer.
        QCOMPARE(api.service.requests().size(), qsizetype(before + 1));
    }
};

QTEST_GUILESS_MAIN(SearchFailuresTest)
#include "tst_search_failures.moc"
