/*
 * Checks the search screen's pure helpers and its results model with Qt Test. Data-driven rows
 * build a SearchState by applying a SearchState::Change through copyWith, then feed it to
 * SearchView's static functions for the area shown, the count line, the empty text, the scope row
 * and the near-end test. FolderKinds::outgoing is checked against one server's folder list. The
 * results model is driven through apply and refreshOutgoing while QAbstractItemModelTester checks
 * its signals and QSignalSpy counts resets, insertions and data changes. The helpers items and
 * meta build parsed messages and a page record from JSON, so each case states only the numbers it
 * varies.
 */
#include "core/api/models/Folder.h"
#include "core/api/models/MessageSummary.h"
#include "features/mail/FolderKinds.h"
#include "core/api/models/PageMeta.h"
#include "features/search/SearchResultsModel.h"
#include "features/search/SearchView.h"

#include <QAbstractItemModelTester>

#include <QtTest>

using namespace vexlo;

// Each X_data slot declares columns and adds rows; Qt Test runs the paired X slot once per row,
// and QFETCH reads that row's values by column name.
class SearchViewTest : public QObject {
    Q_OBJECT
private slots:
    void area_data();
    void area();
    void countLine_data();
    void countLine();
    void nothingFound();
    void scopes();
    void nearEnd_data();
    void nearEnd();
    void outgoing_data();
    void outgoing();
    void resultsAppendPages();
    void resultsFollowTheFolderList();
};

namespace {

// Builds `count` messages in INBOX with uids 1 to count; a count of 0 gives an empty list. Uids
// always start at 1, so items(45) begins with the same 30 messages as items(30), which is how
// resultsAppendPages imitates a next page.
QList<MessageSummary> items(int count)
{
    QList<MessageSummary> list;
    for (int uid = 1; uid <= count; ++uid)
        list.append(MessageSummary::parse(QJsonObject{{QStringLiteral("uid"), uid},
                                                      {QStringLiteral("folder_id"), QStringLiteral("INBOX")}}));
    return list;
}

// Only total and truncated vary per case; page, per_page and last_page stay at 1, 30 and 2. The
// parse result is dereferenced directly, so the JSON given here must always parse.
PageMeta meta(int total, bool truncated)
{
    return *PageMeta::parse(QJsonObject{{QStringLiteral("page"), 1},
                                        {QStringLiteral("per_page"), 30},
                                        {QStringLiteral("total"), total},
                                        {QStringLiteral("last_page"), 2},
                                        {QStringLiteral("truncated"), truncated}});
}

} // namespace

// The expected area depends on the row: skeleton needs loading with no items and no earlier run.
// Items already listed keep the results area both during a new load and after a failure. The error
// area appears only when the failure leaves nothing listed. Empty means a search ran and answered
// with nothing, and idle means nothing has run. The area is carried as an int because the column
// type must be one QTest can store and compare.
void SearchViewTest::area_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("ran");
    QTest::addColumn<int>("area");
    QTest::newRow("first search: placeholder") << 0 << true << false << false << int(SearchView::Area::skeleton);
    QTest::newRow("new search over results: results stay") << 3 << true << false << true << int(SearchView::Area::results);
    QTest::newRow("failed with nothing listed: error") << 0 << false << true << true << int(SearchView::Area::error);
    QTest::newRow("failed with results: results, no error view") << 3 << false << true << true
                                                                 << int(SearchView::Area::results);
    QTest::newRow("answered empty: no results") << 0 << false << false << true << int(SearchView::Area::empty);
    QTest::newRow("nothing asked yet: idle") << 0 << false << false << false << int(SearchView::Area::idle);
}

void SearchViewTest::area()
{
    QFETCH(int, count);
    QFETCH(bool, loading);
    QFETCH(bool, failed);
    QFETCH(bool, ran);
    QFETCH(int, area);
    // Designated initializers leave every Change field not named here at its default; the query
    // "ab" is the same in every row.
    SearchState::Change change{.items = items(count), .loading = loading, .q = QStringLiteral("ab"), .ran = ran};
    if (failed)
        change.error = ApiError(ApiErrorKind::network, QStringLiteral("offline"));
    QCOMPARE(int(SearchView::areaOf(SearchState().copyWith(change))), area);
}

// Rows cover each rule of the count line. With a page record, the server total is shown: 30 items
// with a total of 45 give "45 results". Without one, the number of items is shown. A single result
// is singular. A truncated page shows the item count followed by "+" and adds the cut-off note.
// Every other row expects an empty note.
void SearchViewTest::countLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<bool>("hasMeta");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("note");
    QTest::newRow("total of the meta") << 30 << 45 << false << true << "45 results" << "";
    QTest::newRow("one result") << 1 << 1 << false << true << "1 result" << "";
    QTest::newRow("no meta: the number of items") << 2 << 0 << false << false << "2 results" << "";
    QTest::newRow("cut off: items and plus") << 30 << 1000 << true << true << "30+ results"
                                             << "· results were cut off, narrow your search";
}

void SearchViewTest::countLine()
{
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(bool, truncated);
    QFETCH(bool, hasMeta);
    QFETCH(QString, text);
    QFETCH(QString, note);
    SearchState::Change change{.items = items(count), .ran = true};
    if (hasMeta)
        change.meta = meta(total, truncated);
    const SearchState state = SearchState().copyWith(change);
    // LEn supplies the English strings that both texts are checked against.
    const LEn en;
    QCOMPARE(SearchView::countText(state, en), text);
    QCOMPARE(SearchView::cutOffText(state, en), note);
}

void SearchViewTest::nothingFound()
{
    // The query has spaces around it; the expected texts quote "invoice" trimmed, and each
    // language uses its own quotation marks.
    const SearchState state = SearchState().copyWith({.q = QStringLiteral("  invoice "), .ran = true});
    QCOMPARE(SearchView::nothingFoundText(state, LEn()), QStringLiteral("Nothing found for “invoice”."));
    QCOMPARE(SearchView::nothingFoundText(state, LRu()),
             QStringLiteral("По запросу «invoice» ничего не найдено."));
}

void SearchViewTest::scopes()
{
    // A query that is one letter inside spaces hides the scopes, while two letters show them, so
    // surrounding spaces do not count toward the query.
    QVERIFY(!SearchView::scopesShown(SearchState().copyWith({.q = QStringLiteral(" a ")})));
    QVERIFY(SearchView::scopesShown(SearchState().copyWith({.q = QStringLiteral("ab")})));
}

// Content 3000 and view 600 put the last scroll position at 2400. Position 1899 leaves 3000 − 600
// − 1899 = 501 below the view, which is not near. Position 1901 leaves 499, which is near. Content
// shorter than the view counts as near even at position 0.
void SearchViewTest::nearEnd_data()
{
    QTest::addColumn<double>("content");
    QTest::addColumn<double>("view");
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("near");
    QTest::newRow("far from the end") << 3000.0 << 600.0 << 0.0 << false;
    QTest::newRow("just over 500 left") << 3000.0 << 600.0 << 1899.0 << false;
    QTest::newRow("less than 500 left") << 3000.0 << 600.0 << 1901.0 << true;
    QTest::newRow("at the end") << 3000.0 << 600.0 << 2400.0 << true;
    QTest::newRow("shorter than the view") << 300.0 << 600.0 << 0.0 << true;
}

void SearchViewTest::nearEnd()
{
    QFETCH(double, content);
    QFETCH(double, view);
    QFETCH(double, position);
    QFETCH(bool, near);
    QCOMPARE(SearchView::nearEnd(content, view, position), near);
}

namespace {

// A server that names its system folders in its own way and marks them with slugs.
QList<Folder> serverFolders()
{
    // The slug key is added only for a non-empty slug, so the "Notes" folder parses with no slug
    // at all.
    const auto folder = [](const QString &id, const QString &slug) {
        QJsonObject json{{QStringLiteral("id"), id}};
        if (!slug.isEmpty())
            json.insert(QStringLiteral("slug"), slug);
        return Folder::parse(json);
    };
    // The ids do not match their kinds. The sent and drafts folders are known only by their slugs,
    // one of them in upper case, and the folder whose id is "sent" has the slug archive.
    return {folder(QStringLiteral("INBOX"), QStringLiteral("inbox")),
            folder(QStringLiteral("INBOX.Gönderilen"), QStringLiteral("Sent")),
            folder(QStringLiteral("INBOX.Taslaklar"), QStringLiteral("DRAFTS")),
            folder(QStringLiteral("sent"), QStringLiteral("archive")),
            folder(QStringLiteral("Notes"), QString())};
}

} // namespace

// Results show their recipients when their folder is the sent or the drafts folder, found by
// its slug in any case, as the mail list finds them.
void SearchViewTest::outgoing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("outgoing");

    QTest::newRow("sent folder by its slug") << "INBOX.Gönderilen" << true;
    QTest::newRow("drafts slug in upper case") << "INBOX.Taslaklar" << true;
    QTest::newRow("id \"sent\" whose slug is archive") << "sent" << false;
    QTest::newRow("inbox") << "INBOX" << false;
    QTest::newRow("folder without a slug") << "Notes" << false;
    // "Drafts" and "Trash" are not in the list, so each id is read as a slug: "Drafts" matches
    // drafts in any case, and "Trash" is of another kind.
    QTest::newRow("unlisted id read as a slug, any case") << "Drafts" << true;
    QTest::newRow("unlisted id of another kind") << "Trash" << false;
}

void SearchViewTest::outgoing()
{
    QFETCH(QString, folder);
    QFETCH(bool, outgoing);
    QCOMPARE(FolderKinds::outgoing(serverFolders(), folder), outgoing);
}

// The rows are never reset while a new list only extends the one shown. A list that does not start
// with the rows shown replaces everything.
void SearchViewTest::resultsAppendPages()
{
    SearchResultsModel model;
    // The tester checks every signal the model sends against its row counts and reports any
    // inconsistency as a Qt Test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.apply(items(30));
    QCOMPARE(model.rowCount(), 30);
    // The first apply runs on an empty model, so its resets are counted here and not assumed.
    const int resetsAfterFirst = int(resets.size());

    // The next page goes below the rows shown, without a reset.
    model.apply(items(45));
    QCOMPARE(model.rowCount(), 45);
    QCOMPARE(resets.size(), resetsAfterFirst);
    // The rowsInserted arguments are (parent, first, last) with last inclusive, so appending uids
    // 31 to 45 covers rows 30 to 44.
    QCOMPARE(inserted.last().at(1).toInt(), 30);
    QCOMPARE(inserted.last().at(2).toInt(), 44);
    QCOMPARE(model.data(model.index(44), SearchResultsModel::MessageRole).value<MessageSummary>().uid(), 45);

    // Other results (a new query) replace the list.
    QList<MessageSummary> other = items(3);
    // Dropping uid 1 leaves uids 2 and 3, which no longer begin with the rows shown, so the list
    // is replaced by one reset.
    other.removeFirst();
    model.apply(other);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(resets.size(), resetsAfterFirst + 1);
}

// The "outgoing" role follows the folder list: a result of the sent folder turns outgoing once
// the list that marks it arrives, and the rows are told so.
void SearchViewTest::resultsFollowTheFolderList()
{
    SearchResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<Folder> folders;
    // The lambda holds `folders` by reference, so assigning the list later changes what the test
    // sees. The rows still change only when refreshOutgoing runs.
    model.setOutgoingTest([&folders](const QString &folder) { return FolderKinds::outgoing(folders, folder); });
    model.apply({MessageSummary::parse(QJsonObject{{QStringLiteral("uid"), 4},
                                                   {QStringLiteral("folder_id"), QStringLiteral("INBOX.Gönderilen")}}),
                 MessageSummary::parse(QJsonObject{{QStringLiteral("uid"), 5},
                                                   {QStringLiteral("folder_id"), QStringLiteral("INBOX")}})});
    QVERIFY(model.roleNames().value(SearchResultsModel::OutgoingRole) == "outgoing");
    // With an empty folder list, "INBOX.Gönderilen" does not read as a sent or drafts slug, so the
    // row starts as not outgoing.
    QCOMPARE(model.data(model.index(0), SearchResultsModel::OutgoingRole).toBool(), false);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    folders = serverFolders();
    model.refreshOutgoing();
    // Both rows are covered by one dataChanged signal; its third argument is the list of roles
    // that changed.
    QCOMPARE(changed.size(), 1);
    QVERIFY(changed.first().at(2).value<QList<int>>().contains(SearchResultsModel::OutgoingRole));
    QCOMPARE(model.data(model.index(0), SearchResultsModel::OutgoingRole).toBool(), true);
    QCOMPARE(model.data(model.index(1), SearchResultsModel::OutgoingRole).toBool(), false);
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(SearchViewTest)
#include "tst_search_view.moc"
