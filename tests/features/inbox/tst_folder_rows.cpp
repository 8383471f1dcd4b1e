/*
 * Tests, without QML, the row builder FolderRows::build, the FolderNames title and label helpers,
 * and the FolderDrawerModel list model built on them. folders() turns compact spec strings into
 * parsed Folder values. Row tests then compare the keys in order, the active keys, or single rows
 * looked up by key. The data tables pin down the drawer's row order, which id or slug makes a row
 * active, when emptying is offered, and how titles fall back across languages. The model tests
 * check that later changes update rows in place with dataChanged rather than a reset, and how a
 * load failure becomes an error value.
 */
#include "features/inbox/FolderDrawerModel.h"
#include "features/mail/FolderNames.h"
#include "features/inbox/FolderRows.h"
#include "l10n/L.h"
#include "support/ModelFixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vexlo;

namespace {

// Folders written as "id/slug/unread/total" ("-" for an absent value); "!" before the id marks
// a folder that cannot be selected.
QList<Folder> folders(const QStringList &specs)
{
    QList<Folder> list;
    for (const QString &spec : specs) {
        // parts.value(i, "-") treats a missing part like "-", so a spec of just "Old" means no
        // slug and no counts.
        const QStringList parts = spec.split(QLatin1Char('/'));
        QString id = parts.value(0);
        QJsonObject object;
        // The "!" is removed before the id is used, so "!Shared" still gives the key
        // folder:Shared.
        if (id.startsWith(QLatin1Char('!'))) {
            id = id.mid(1);
            object.insert(QStringLiteral("selectable"), false);
        }
        object.insert(QStringLiteral("id"), id);
        // The name is always the id plus " name", which is why user folders show labels such as
        // "Shared name".
        object.insert(QStringLiteral("name"), id + QStringLiteral(" name"));
        if (parts.value(1, QStringLiteral("-")) != QLatin1String("-"))
            object.insert(QStringLiteral("slug"), parts.value(1));
        if (parts.value(2, QStringLiteral("-")) != QLatin1String("-"))
            object.insert(QStringLiteral("unread_count"), parts.value(2).toInt());
        if (parts.value(3, QStringLiteral("-")) != QLatin1String("-"))
            object.insert(QStringLiteral("total_count"), parts.value(3).toInt());
        list.append(Folder::parse(object));
    }
    return list;
}

// A full mailbox as most rows use it.
QStringList mailbox()
{
    // Six folders with system slugs and two user folders, Work and Old, with none. INBOX's slug is
    // uppercase, which the active cases rely on.
    return {"INBOX/INBOX/3/10", "Sent/sent/0/4", "Drafts/drafts/-/-", "Trash/trash/0/5",
            "Spam/spam/-/0", "Archive/archive/-/-", "Work/-/2/9", "Old/-/-/-"};
}

// The pointer points into rows, so it is only valid while that list exists; null when no row has
// the key.
const FolderRow *rowWithKey(const QList<FolderRow> &rows, const QString &key)
{
    for (const FolderRow &row : rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

QStringList keysOf(const QList<FolderRow> &rows)
{
    QStringList keys;
    for (const FolderRow &row : rows)
        keys.append(row.key);
    return keys;
}

// Keys of the rows flagged active, in row order, so a case can expect an empty list or exactly one
// key.
QStringList activeKeysOf(const QList<FolderRow> &rows)
{
    QStringList keys;
    for (const FolderRow &row : rows) {
        if (row.active)
            keys.append(row.key);
    }
    return keys;
}

} // namespace

class FolderRowsTest : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void active_data();
    void active();
    void rowDetails();
    void myFolders();
    void emptyingOffered_data();
    void emptyingOffered();
    void title_data();
    void title();
    void label();
    void modelKeepsRowsByKey();
    void loadFailureText();
};

void FolderRowsTest::order_data()
{
    QTest::addColumn<QStringList>("specs");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("failed"); // the folder list could not be read (last read kept)

    // Fixed rows that need no folder list: the three filters, then Add mailbox between two
    // dividers. They come after the inbox, My folders and Sent block and before Drafts.
    const QStringList tail{"filter:attachments", "filter:starred", "filter:unread", "divider:1",
                           "add-account", "divider:2"};
    // Closed, Work and Old are hidden, but the My folders row stays because user folders exist.
    // Drafts precedes scheduled, and Spam precedes Trash and Archive.
    QTest::newRow("full mailbox, my folders closed")
        << mailbox() << false
        << QStringList{"folder:INBOX", "my-folders", "folder:Sent"} + tail
               + QStringList{"folder:Drafts", "scheduled", "folder:Spam", "folder:Trash", "folder:Archive"} << false;
    // Open, user folders follow My folders in the order given, before Sent.
    QTest::newRow("full mailbox, my folders open: user folders in server order under it")
        << mailbox() << true
        << QStringList{"folder:INBOX", "my-folders", "folder:Work", "folder:Old", "folder:Sent"} + tail
               + QStringList{"folder:Drafts", "scheduled", "folder:Spam", "folder:Trash", "folder:Archive"} << false;
    // Bulk's slug is Junk with a capital J, yet it takes Spam's place after scheduled, so the slug
    // match ignores case.
    QTest::newRow("junk without spam stands in as Spam")
        << QStringList{"inbox/inbox", "Bulk/Junk/1/2"} << false
        << QStringList{"folder:inbox"} + tail + QStringList{"scheduled", "folder:Bulk"} << false;
    // With a real spam folder, the junk folder is dropped entirely; it is not turned into a user
    // folder, so no My folders row appears even when open.
    QTest::newRow("junk with spam is hidden")
        << QStringList{"inbox/inbox", "Bulk/junk", "Spam/spam"} << true
        << QStringList{"folder:inbox"} + tail + QStringList{"scheduled", "folder:Spam"} << false;
    // Only the first folder of each system slug is kept, case-insensitively (A2's ARCHIVE counts
    // as archive); T1 precedes A1 by the fixed order, not input order.
    QTest::newRow("a second folder of a system slug is hidden")
        << QStringList{"inbox/inbox", "A1/archive", "A2/ARCHIVE", "T1/trash", "T2/trash"} << true
        << QStringList{"folder:inbox"} + tail + QStringList{"scheduled", "folder:T1", "folder:A1"} << false;
    QTest::newRow("no user folders: no My folders row, even when open")
        << QStringList{"inbox/inbox", "Sent/sent"} << true
        << QStringList{"folder:inbox", "folder:Sent"} + tail + QStringList{"scheduled"} << false;
    // An empty list without failure yields no inbox row at all.
    QTest::newRow("nothing loaded: filters, Add mailbox and Scheduled")
        << QStringList{} << false << tail + QStringList{"scheduled"} << false;
    // After a failure with nothing kept, an inbox row keyed by the lowercase id inbox is added so
    // the inbox stays reachable.
    QTest::newRow("the list failed: the inbox by the service's name, then the rows that need no list")
        << QStringList{} << false << QStringList{"folder:inbox"} + tail + QStringList{"scheduled"} << true;
    // When the kept list already has an inbox, that row is used and no lowercase one is added.
    QTest::newRow("a reading failed after one that listed the inbox: that inbox, no second one")
        << QStringList{"INBOX/INBOX", "Sent/sent"} << false
        << QStringList{"folder:INBOX", "folder:Sent"} + tail + QStringList{"scheduled"} << true;
}

void FolderRowsTest::order()
{
    QFETCH(QStringList, specs);
    QFETCH(bool, open);
    QFETCH(QStringList, keys);
    FolderRows::Input input;
    input.folders = folders(specs);
    input.myFoldersOpen = open;
    QFETCH(bool, failed);
    input.listFailed = failed;
    QCOMPARE(keysOf(FolderRows::build(input, LEn())), keys);
}

// current is the drawer's current folder text, filter its active filter; active lists the keys
// expected to be flagged.
void FolderRowsTest::active_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("active");

    // INBOX's slug is the uppercase INBOX, so the text inbox matches neither its id nor its slug
    // exactly, and no row is active.
    QTest::newRow("the text inbox is not the id or exact slug of an inbox whose slug is INBOX")
        << "inbox" << "all" << QStringList{};
    QTest::newRow("inbox by its id") << "INBOX" << "all" << QStringList{"folder:INBOX"};
    // With a filter other than all, the filter row is active instead of a folder row. These cases
    // show it only when the current folder is exactly the text inbox.
    QTest::newRow("unread filter on the text inbox: only the filter row, whatever the slug")
        << "inbox" << "unread" << QStringList{"filter:unread"};
    // Current INBOX with the starred filter activates nothing: the folder row loses to the filter,
    // and the filter row needs the exact text inbox.
    QTest::newRow("starred filter on the inbox id with slug INBOX: nothing, the slug is not exactly inbox")
        << "INBOX" << "starred" << QStringList{};
    QTest::newRow("a filter on another folder: nothing") << "Sent" << "attachments" << QStringList{};
    QTest::newRow("a user folder by id") << "Work" << "all" << QStringList{"folder:Work"};
    // Sent is matched by its slug sent as well as by its id.
    QTest::newRow("sent by its slug") << "sent" << "all" << QStringList{"folder:Sent"};
    // The scheduled row is active on @scheduled even with a filter set.
    QTest::newRow("scheduled, whatever the filter") << "@scheduled" << "unread" << QStringList{"scheduled"};
}

void FolderRowsTest::active()
{
    QFETCH(QString, current);
    QFETCH(QString, filter);
    QFETCH(QStringList, active);
    FolderRows::Input input;
    input.folders = folders(mailbox());
    input.currentFolder = current;
    input.filter = filter;
    // My folders is open so the user folder Work has a row that can be active.
    input.myFoldersOpen = true;
    QCOMPARE(activeKeysOf(FolderRows::build(input, LEn())), active);
}

void FolderRowsTest::rowDetails()
{
    FolderRows::Input input;
    input.folders = folders({"in/inbox/5/9", "Sent/sent/0/1", "!Shared/-/-/-", "Trash/trash/-/3"});
    input.currentFolder = QStringLiteral("Sent");
    input.myFoldersOpen = true;
    input.scheduledCount = 2;
    input.scheduledFailed = true;
    // Built with the Azerbaijani strings, so system rows carry localized labels while user folders
    // keep their names.
    const QList<FolderRow> rows = FolderRows::build(input, LAz());

    // Id "in" with slug inbox: the key follows the id, the label follows the slug.
    const FolderRow *inbox = rowWithKey(rows, QStringLiteral("folder:in"));
    QVERIFY(inbox);
    QCOMPARE(inbox->label, QStringLiteral("Gələnlər"));
    // The count is the 5 unread, not the total of 9.
    QCOMPARE(inbox->count, 5);
    QVERIFY(inbox->bold); // unread, not active
    QVERIFY(!inbox->active);

    const FolderRow *sent = rowWithKey(rows, QStringLiteral("folder:Sent"));
    // Sent is bold because it is active, although it has 0 unread.
    QVERIFY(sent->active && sent->bold);
    QCOMPARE(sent->count, 0);

    const FolderRow *shared = rowWithKey(rows, QStringLiteral("folder:Shared"));
    QVERIFY(shared);
    QVERIFY(!shared->selectable);
    // Shared is a user folder, indented 24 under My folders and labelled with its own name.
    QCOMPARE(shared->indent, 24);
    QCOMPARE(shared->label, QStringLiteral("Shared name"));

    // Scheduled uses the pseudo-id @scheduled, carries scheduledCount 2 and the failed flag, and
    // is not bold despite that count.
    const FolderRow *scheduled = rowWithKey(rows, QStringLiteral("scheduled"));
    QCOMPARE(scheduled->label, QStringLiteral("Planlaşdırılmış"));
    QCOMPARE(scheduled->folderId, QStringLiteral("@scheduled"));
    QCOMPARE(scheduled->count, 2);
    QVERIFY(scheduled->failed);
    QVERIFY(!scheduled->bold);

    const FolderRow *unread = rowWithKey(rows, QStringLiteral("filter:unread"));
    QCOMPARE(unread->label, QStringLiteral("Oxunmamış"));
    // Filter rows carry the filter name used by filterPicked.
    QCOMPARE(unread->filter, QStringLiteral("unread"));
    QCOMPARE(rowWithKey(rows, QStringLiteral("add-account"))->label, QStringLiteral("Qutu əlavə et"));
}

void FolderRowsTest::myFolders()
{
    FolderRows::Input input;
    input.folders = folders({"inbox/inbox/4/-", "Work/-/2/-", "Home/-/-/-", "Club/-/1/-"});
    // Closed, the My folders count sums the user folders' unread counts: Work 2 plus Club 1 gives
    // 3, while Home adds nothing.
    const FolderRow closed = *rowWithKey(FolderRows::build(input, LEn()), QStringLiteral("my-folders"));
    QCOMPARE(closed.label, QStringLiteral("My folders"));
    QCOMPARE(closed.count, 3); // the inbox's 4 are not summed
    // Bold because that sum is above 0.
    QVERIFY(closed.bold);
    QVERIFY(!closed.active);
    QVERIFY(!closed.expanded);

    input.myFoldersOpen = true;
    const QList<FolderRow> rows = FolderRows::build(input, LEn());
    const FolderRow open = *rowWithKey(rows, QStringLiteral("my-folders"));
    // Open, the sum moves onto the folder rows: My folders shows 0 and Work shows its own 2.
    QCOMPARE(open.count, 0);
    QVERIFY(open.expanded);
    QCOMPARE(rowWithKey(rows, QStringLiteral("folder:Work"))->count, 2);

    input.folders = folders({"inbox/inbox/4/-", "Work/-/0/-", "Home/-/-/-"});
    input.myFoldersOpen = false;
    const FolderRow quiet = *rowWithKey(FolderRows::build(input, LEn()), QStringLiteral("my-folders"));
    // With no unread mail in user folders, the row shows 0 and is not bold.
    QCOMPARE(quiet.count, 0);
    QVERIFY(!quiet.bold);
}

void FolderRowsTest::emptyingOffered_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("offered");

    // Only trash, spam, or junk standing in for spam offer emptying, and only with a total above
    // 0. Unread counts do not matter: S has 0 unread and still offers it.
    QTest::newRow("trash with messages") << "T/trash/-/3" << true;
    // The slug Spam with a capital S still counts as spam.
    QTest::newRow("spam with messages") << "S/Spam/0/1" << true;
    QTest::newRow("junk standing in as spam") << "J/junk/-/2" << true;
    // A total of 0 and a missing total both withhold the offer.
    QTest::newRow("trash with a total of 0") << "T/trash/-/0" << false;
    QTest::newRow("spam without a total") << "S/spam/-/-" << false;
    QTest::newRow("inbox with messages") << "I/inbox/-/7" << false;
    QTest::newRow("sent with messages") << "X/sent/-/7" << false;
    QTest::newRow("drafts with messages") << "D/drafts/-/7" << false;
    QTest::newRow("archive with messages") << "A/archive/-/7" << false;
    QTest::newRow("a user folder with messages") << "U/-/-/7" << false;
}

void FolderRowsTest::emptyingOffered()
{
    QFETCH(QString, spec);
    QFETCH(bool, offered);
    FolderRows::Input input;
    input.folders = folders({spec});
    // Open, so the user folder U also has a row to look up.
    input.myFoldersOpen = true;
    // The key comes from the spec's id part, for example "T/trash/-/3" gives folder:T.
    const QString key = QStringLiteral("folder:") + spec.section(QLatin1Char('/'), 0, 0);
    const FolderRow *row = rowWithKey(FolderRows::build(input, LEn()), key);
    QVERIFY(row);
    QCOMPARE(row->offersEmpty, offered);
}

void FolderRowsTest::title_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");

    // Each row gives an id, a language code and the expected title.
    QTest::newRow("the scheduled pseudo-folder") << "@scheduled" << "ru" << "Отложенные";
    QTest::newRow("a system slug in any case") << "TRASH" << "tr" << "Çöp Kutusu";
    QTest::newRow("junk is Spam") << "junk" << "ru" << "Спам";
    QTest::newRow("the id of an inbox with slug INBOX") << "INBOX" << "en" << "Inbox";
    // A loaded folder found by id shows its display_name before its name.
    QTest::newRow("a loaded folder by id, display name first") << "f-12" << "en" << "Projects 2026";
    QTest::newRow("a loaded folder by its exact slug") << "work-slug" << "az" << "Work";
    // Loaded slugs must match exactly, so the uppercase form falls through to the language's
    // fallback title, which is Mail in English.
    QTest::newRow("a slug in another case is not matched") << "WORK-SLUG" << "en" << "Mail";
    QTest::newRow("an id nobody knows") << "nowhere" << "az" << "Poçt";
    // An unknown id and an empty id both get that fallback.
    QTest::newRow("empty id") << "" << "tr" << "Posta";
}

void FolderRowsTest::title()
{
    QFETCH(QString, id);
    QFETCH(QString, language);
    QFETCH(QString, title);
    const QList<Folder> loaded{
        Folder::parse(test::jsonObject(R"({"id": "INBOX", "name": "INBOX", "slug": "INBOX"})")),
        Folder::parse(test::jsonObject(R"({"id": "f-12", "name": "Projects", "display_name": "Projects 2026"})")),
        Folder::parse(test::jsonObject(R"({"id": "f-13", "name": "Work", "slug": "work-slug"})")),
    };
    // Each row's code must be one that languageFromCode knows, since its result is dereferenced.
    QCOMPARE(FolderNames::folderTitle(id, loaded, lookupL(*languageFromCode(language))), title);
}

void FolderRowsTest::label()
{
    const auto labelOf = [](const QByteArray &json) {
        return FolderNames::folderLabel(Folder::parse(test::jsonObject(json)), LRu());
    };
    // A system slug wins over display_name and name: slug Sent gives the localized Sent label.
    QCOMPARE(labelOf(R"({"id": "1", "name": "Sent Items", "slug": "Sent", "display_name": "Sent mail"})"),
             QStringLiteral("Отправленные"));
    // Without a system slug, display_name is used, then name.
    QCOMPARE(labelOf(R"({"id": "2", "name": "INBOX.Club", "slug": "club", "display_name": "Club"})"),
             QStringLiteral("Club"));
    QCOMPARE(labelOf(R"({"id": "3", "name": "INBOX.Club"})"), QStringLiteral("INBOX.Club"));
    QCOMPARE(FolderNames::systemLabel(QStringLiteral("Archive"), LTr()), QStringLiteral("Arşiv"));
    // systemLabel matches Archive despite its case, and gives no value for a slug that is not a
    // system one.
    QVERIFY(!FolderNames::systemLabel(QStringLiteral("club"), LTr()));
}

void FolderRowsTest::modelKeepsRowsByKey()
{
    FolderDrawerModel model;
    // The tester checks the model's invariants on every change it makes.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFolders(folders(mailbox()));
    model.setCurrentFolder(QStringLiteral("INBOX"));
    const int count = model.rowCount();
    QCOMPARE(model.index(0).data(FolderDrawerModel::KeyRole).toString(), QStringLiteral("folder:INBOX"));
    QVERIFY(model.index(0).data(FolderDrawerModel::ActiveRole).toBool());

    // Another current folder changes rows in place.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setCurrentFolder(QStringLiteral("Sent"));
    // Changing the current folder must not reset the model: only the two rows whose active flag
    // flips emit dataChanged.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 2); // the inbox is no longer active, Sent is
    QCOMPARE(model.rowCount(), count);

    // Opening My folders adds rows.
    model.toggleMyFolders();
    // Opening inserts the two user folders, Work and Old.
    QCOMPARE(model.rowCount(), count + 2);
    // Work lands at index 2, right after INBOX and My folders.
    QCOMPARE(model.index(2).data(FolderDrawerModel::KeyRole).toString(), QStringLiteral("folder:Work"));
    QCOMPARE(model.index(2).data(FolderDrawerModel::IndentRole).toInt(), 24);
    // The model answers title, slug and label lookups from its loaded folders. Work has no display
    // name or slug, so its title is its name.
    QCOMPARE(model.folderTitle(LAz(), QStringLiteral("Work")), QStringLiteral("Work name"));
    QCOMPARE(model.slugOf(QStringLiteral("INBOX")), QStringLiteral("INBOX"));
    QCOMPARE(model.labelOf(LAz(), QStringLiteral("Spam")), QStringLiteral("Spam"));
}

void FolderRowsTest::loadFailureText()
{
    FolderDrawerModel model;
    // An exception that is not an ApiError becomes kind unknown with the localized folder-load
    // text.
    model.setLoadFailure(std::make_exception_ptr(std::runtime_error("bad shape")));
    QVERIFY(model.error());
    QCOMPARE(model.error()->kind(), ApiErrorKind::unknown);
    QCOMPARE(model.error()->message(), LAz().folderLoadFailed());
    // The error is also exposed as a map property whose kind is a string, for QML.
    QCOMPARE(model.property("error").toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("unknown"));

    // An ApiError keeps its own kind and message.
    model.setLoadFailure(std::make_exception_ptr(ApiError(ApiErrorKind::network, QStringLiteral("Offline"))));
    QCOMPARE(model.error()->message(), QStringLiteral("Offline"));
    QCOMPARE(model.property("error").toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("network"));
    model.clearError();
    // After clearError the property is an invalid variant, not an empty map.
    QVERIFY(!model.property("error").isValid());
}

// No GUI application is created, since these tests load no QML.
QTEST_GUILESS_MAIN(FolderRowsTest)
#include "tst_folder_rows.moc"
