/*
 * Tests the folder drawer QML component in a real scene: rows fed into its FolderDrawerModel, the
 * signals raised when folder, filter and scheduled rows are tapped, the question asked before
 * Trash is emptied, and the skeleton, error and retry states. FolderClearAction is also tested on
 * its own against ApiFixture's fake API, both for how each reply status becomes a snack and for
 * how an answer is dropped once its action is deleted. Each scene test clears WarningLog before
 * loading and requires it to be empty at the end, so any QML warning fails the case. The last case
 * checks that the folder list and the Trash mailbox notifiers end up disposed even when the drawer
 * is deleted while the clear request is still running.
 */
#include "features/inbox/FolderClearAction.h"
#include "features/inbox/FolderDrawerModel.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailboxController.h"
#include "support/ApiFixture.h"
#include "support/FakeService.h"
#include "support/ServiceOverrides.h"
#include "support/ModelFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Five folders. INBOX has 2 unread and Sent is plain. Trash has a total of 4, so it offers
// emptying. Shared is marked not selectable. Work has no slug, so it is a user folder that appears
// only once My folders is open.
QList<Folder> mailbox()
{
    QList<Folder> folders;
    for (const QByteArray &json : {
             QByteArray(R"({"id": "INBOX", "name": "INBOX", "slug": "inbox", "unread_count": 2})"),
             QByteArray(R"({"id": "Sent", "name": "Sent", "slug": "sent"})"),
             QByteArray(R"({"id": "Trash", "name": "Trash", "slug": "trash", "total_count": 4})"),
             QByteArray(R"({"id": "Shared", "name": "Shared", "selectable": false})"),
             QByteArray(R"({"id": "Work", "name": "Work", "unread_count": 1})"),
         })
        folders.append(Folder::parse(jsonObject(json)));
    return folders;
}

// Loads a drawer over mailbox() and taps Trash's empty button; the drawer, or null when the
// question did not open (`dialog` is set to it).
QQuickItem *askToEmptyTrash(QuickScene &scene, QObject **dialog)
{
    // Cleared first so that the caller's later WarningLog check only covers this drawer's load.
    WarningLog::clear();
    QQuickItem *drawer = scene.load("FolderDrawer { width: 300; height: 1380 }");
    if (!drawer)
        return nullptr;
    // Folders go straight into the drawer's own model, exposed as its rows property, so no folder
    // request is needed.
    qvariant_cast<FolderDrawerModel *>(drawer->property("rows"))->setFolders(mailbox());
    // Row delegates are created asynchronously, so the helper waits for Trash's row before tapping
    // the button inside it.
    if (!QTest::qWaitFor([drawer] { return itemNamed(drawer, "row:folder:Trash"); }))
        return nullptr;
    scene.click(itemNamed(itemNamed(drawer, "row:folder:Trash"), "emptyButton"));
    *dialog = drawer->findChild<QObject *>(QStringLiteral("emptyDialog"));
    // A missing dialog and one that never reports opened both return null; the short-circuit keeps
    // the wait from touching a null dialog.
    if (!*dialog || !QTest::qWaitFor([dialog] { return (*dialog)->property("opened").toBool(); }))
        return nullptr;
    return drawer;
}

} // namespace

// Each private slot is a Qt Test case; initTestCase runs once before the others, and a slot with a
// _data twin runs once per row of that table.
class FolderDrawerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawerLoadsAndPicks();
    void emptyingAsksFirst();
    void loadFailureShowsRetry();
    void clearAction_data();
    void clearAction();
    void clearAnswerAfterTheDrawerIsGone();
    void emptiedFolderIsReadAgainAfterTheDrawerWent();
};

// Installs the warning capture once for the whole run; each case then clears it before loading and
// checks it at the end.
void FolderDrawerTest::initTestCase() { WarningLog::install(); }

void FolderDrawerTest::drawerLoadsAndPicks()
{
    QuickScene scene(QSize(320, 1400));
    QVERIFY(scene.isExposed());
    WarningLog::clear();
    // Starting with currentFolder set, loading must ask once for a scheduled-count refresh; the
    // QTRY wait allows that signal to arrive after load returns.
    QQuickItem *drawer = scene.load("FolderDrawer { width: 300; height: 1380; currentFolder: \"INBOX\" }");
    QVERIFY2(drawer, WarningLog::text().constData());
    QSignalSpy scheduledRefresh(drawer, SIGNAL(scheduledRefreshWanted()));
    QTRY_COMPARE(scheduledRefresh.size(), 1);
    auto *rows = qvariant_cast<FolderDrawerModel *>(drawer->property("rows"));
    QVERIFY(rows);
    rows->setFolders(mailbox());

    QSignalSpy folderPicks(drawer, SIGNAL(folderPicked(QString)));
    QSignalSpy filterPicks(drawer, SIGNAL(filterPicked(QString)));
    // Only the row's existence is waited for; the pick signals are expected during the click
    // itself, so plain QCOMPARE follows each tap.
    QTRY_VERIFY(itemNamed(drawer, "row:folder:Sent"));
    scene.click(itemNamed(drawer, "row:folder:Sent"));
    QCOMPARE(folderPicks.size(), 1);
    QCOMPARE(folderPicks.first().first().toString(), QStringLiteral("Sent"));

    scene.click(itemNamed(drawer, "row:filter:starred"));
    QCOMPARE(filterPicks.size(), 1);
    QCOMPARE(filterPicks.first().first().toString(), QStringLiteral("starred"));

    // The scheduled row reports through folderPicked with the pseudo-id @scheduled instead of
    // through a signal of its own.
    scene.click(itemNamed(drawer, "row:scheduled"));
    QCOMPARE(folderPicks.last().first().toString(), QStringLiteral("@scheduled"));

    // My folders opens; a folder that cannot be selected ignores taps.
    QVERIFY(!itemNamed(drawer, "row:folder:Shared"));
    scene.click(itemNamed(drawer, "row:my-folders"));
    QTRY_VERIFY(itemNamed(drawer, "row:folder:Shared"));
    // The pick count is taken before Shared is tapped, so an unselectable row is shown to add no
    // pick.
    const int picks = int(folderPicks.size());
    scene.click(itemNamed(drawer, "row:folder:Shared"));
    QCOMPARE(folderPicks.size(), picks);
    scene.click(itemNamed(drawer, "row:folder:Work"));
    QCOMPARE(folderPicks.last().first().toString(), QStringLiteral("Work"));

    // Only Trash (with messages) offers emptying.
    QVERIFY(itemNamed(itemNamed(drawer, "row:folder:Trash"), "emptyButton")->isVisible());
    // INBOX has unread mail but no total and is not trash or spam, so its button stays hidden.
    QVERIFY(!itemNamed(itemNamed(drawer, "row:folder:INBOX"), "emptyButton")->isVisible());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
    delete drawer;
}

void FolderDrawerTest::emptyingAsksFirst()
{
    QuickScene scene(QSize(320, 1400));
    QVERIFY(scene.isExposed());
    QObject *dialog = nullptr;
    QQuickItem *drawer = askToEmptyTrash(scene, &dialog);
    QVERIFY2(drawer, WarningLog::text().constData());
    // The title quotes the folder's name in typographic quotes.
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Empty “Trash”?"));
    // Rejecting stands for the user's cancel; the dialog must then close.
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    auto *action = drawer->findChild<FolderClearAction *>();
    QVERIFY(action);
    // After a cancel the drawer's clear action must not be running, so no request was started.
    QVERIFY(!action->running());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
    delete drawer;
}

void FolderDrawerTest::loadFailureShowsRetry()
{
    QuickScene scene(QSize(320, 1400));
    QVERIFY(scene.isExposed());
    WarningLog::clear();
    QQuickItem *drawer = scene.load("FolderDrawer { width: 300; height: 1380 }");
    QVERIFY(drawer);
    auto *rows = qvariant_cast<FolderDrawerModel *>(drawer->property("rows"));
    // While loading, the skeleton is shown and the folder list is hidden.
    rows->setLoading(true);
    QTRY_VERIFY(itemNamed(drawer, "folderSkeleton") && itemNamed(drawer, "folderSkeleton")->isVisible());
    QVERIFY(!itemNamed(drawer, "folderList")->isVisible());
    // A plain std::runtime_error is not shown as its own text; the drawer shows the generic
    // folder-load message instead.
    rows->setLoadFailure(std::make_exception_ptr(std::runtime_error("shape")));
    QTRY_VERIFY(itemNamed(drawer, "folderError") && itemNamed(drawer, "folderError")->isVisible());
    // Once the error shows, the skeleton item no longer exists at all rather than just being
    // hidden.
    QVERIFY(!itemNamed(drawer, "folderSkeleton"));
    QVERIFY(itemNamed(drawer, "folderErrorText"));
    QCOMPARE(itemNamed(drawer, "folderErrorText")->property("message").toString(),
             QStringLiteral("Could not load folders."));
    QSignalSpy retries(drawer, SIGNAL(retryRequested()));
    scene.click(itemNamed(drawer, "retryButton"));
    QCOMPARE(retries.size(), 1);
    // Beside the failure the inbox stays within reach, by the name the service knows it by.
    QSignalSpy folderPicks(drawer, SIGNAL(folderPicked(QString)));
    // With no folder list at all, an inbox row keyed by the lowercase id inbox is still built, so
    // tapping it picks inbox.
    QTRY_VERIFY(itemNamed(drawer, "row:folder:inbox") && itemNamed(drawer, "row:folder:inbox")->isVisible());
    scene.click(itemNamed(drawer, "row:folder:inbox"));
    QCOMPARE(folderPicks.size(), 1);
    QCOMPARE(folderPicks.first().first().toString(), QStringLiteral("inbox"));
    QVERIFY(itemNamed(drawer, "row:scheduled")->isVisible());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
    delete drawer;
}

void FolderDrawerTest::clearAction_data()
{
    // status is the fake server's HTTP code; outcome is the one snack text expected, with
    // "cleared: " prepended when the cleared signal fires.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");

    // Both 2xx codes count as success and name the folder by the display name passed to run, not
    // its id.
    QTest::newRow("emptied") << 200 << "cleared: “Spam & more” emptied";
    QTest::newRow("no content is success too") << 204 << "cleared: “Spam & more” emptied";
    // For 403 and 500 the snack shows the message field from the JSON body, and cleared must not
    // fire, since no prefix is expected.
    QTest::newRow("refused: the server's message") << 403 << "Not yours";
    QTest::newRow("server error: its message") << 500 << "Not yours";
}

void FolderDrawerTest::clearAction()
{
    QFETCH(int, status);
    QFETCH(QString, outcome);
    ApiFixture f;
    // The route uses the unencoded id; the raw path checked at the end shows how the request
    // actually sends it.
    f.on("POST", "/folders/INBOX/Junk mail/clear",
         status < 300 ? FakeReply::empty(status) : FakeReply::json(status, QJsonObject{{"message", "Not yours"}}));
    // The second argument is a callable that gives the current string table; here it always
    // returns English.
    FolderClearAction action(&f.api, [] { return L(LEn()); });
    SnackHost snacks;
    action.setHost(&snacks);
    QStringList outcomes;
    // Only shown snacks are recorded, so a hide notification adds nothing to outcomes.
    connect(&snacks, &SnackHost::changed, this, [&] {
        if (snacks.shown())
            outcomes.append(snacks.text());
    });
    // The handler edits the last recorded snack, so this test depends on the success snack being
    // shown before cleared is emitted.
    connect(&action, &FolderClearAction::cleared, this, [&](const QString &id, const QString &slug) {
        QCOMPARE(id, QStringLiteral("INBOX/Junk mail"));
        QCOMPARE(slug, QStringLiteral("junk"));
        outcomes.last().prepend(QStringLiteral("cleared: "));
    });
    // Arguments are id, display name and slug; cleared hands back the id and slug.
    action.run(QStringLiteral("INBOX/Junk mail"), QStringLiteral("Spam & more"), QStringLiteral("junk"));
    // running is already true right after run returns, so the request completes later in the event
    // loop.
    QVERIFY(action.running());
    QTRY_COMPARE(outcomes, QStringList{outcome});
    QVERIFY(!action.running());
    // The id is one path segment, its slash encoded.
    QCOMPARE(f.service.last().rawPath, QByteArray("/api/v1/folders/INBOX%2FJunk%20mail/clear"));
}

void FolderDrawerTest::clearAnswerAfterTheDrawerIsGone()
{
    ApiFixture f;
    // The delays order the answers: Trash's reply would come at 50 ms, before Spam's at 250 ms.
    FakeReply soon = FakeReply::empty(200);
    soon.delay = std::chrono::milliseconds(50);
    FakeReply later = FakeReply::empty(200);
    later.delay = std::chrono::milliseconds(250);
    f.on("POST", "/folders/Trash/clear", soon);
    f.on("POST", "/folders/Spam/clear", later);
    // Heap-allocated so it can be deleted while its request is still in flight.
    auto *gone = new FolderClearAction(&f.api, [] { return L(LEn()); });
    FolderClearAction kept(&f.api, [] { return L(LEn()); });
    QStringList answers;
    connect(gone, &FolderClearAction::cleared, this, [&](const QString &id) { answers.append(id); });
    connect(&kept, &FolderClearAction::cleared, this, [&](const QString &id) { answers.append(id); });
    gone->run(QStringLiteral("Trash"), QStringLiteral("Trash"), QStringLiteral("trash"));
    kept.run(QStringLiteral("Spam"), QStringLiteral("Spam"), QStringLiteral("spam"));
    // Both requests are already sent at this point, as the request count of 2 confirms, so only
    // the deleted action's answer handling is tested.
    delete gone;
    // Spam's answer comes after Trash's: by then Trash's has been dropped.
    QTRY_COMPARE(answers, QStringList{QStringLiteral("Spam")});
    QCOMPARE(f.service.requests().size(), 2);
}

void FolderDrawerTest::emptiedFolderIsReadAgainAfterTheDrawerWent()
{
    QuickScene scene(QSize(320, 1400));
    QVERIFY(scene.isExposed());
    FakeService service;
    // Points the scene's provider container at this fake service, so the drawer's own clear
    // request arrives here.
    useService(scene.container(), service.origin());
    FakeReply emptied = FakeReply::empty(200);
    // The 300 ms delay keeps the request running while the drawer is deleted.
    emptied.delay = std::chrono::milliseconds(300);
    // The full /api/v1 path is needed because this is the bare FakeService, not ApiFixture.
    service.on("POST", "/api/v1/folders/Trash/clear", emptied);
    ProviderContainer &container = scene.container();
    // QPointer turns null if a notifier is deleted. Trash is read both by id and by slug. Sent is
    // the control that must survive.
    QPointer<FoldersNotifier> folders = container.read(foldersProvider);
    QPointer<MailboxController> byId = container.read(mailboxProvider, QStringLiteral("Trash"));
    QPointer<MailboxController> bySlug = container.read(mailboxProvider, QStringLiteral("trash"));
    QPointer<MailboxController> other = container.read(mailboxProvider, QStringLiteral("Sent"));

    QObject *dialog = nullptr;
    QQuickItem *drawer = askToEmptyTrash(scene, &dialog);
    QVERIFY2(drawer, WarningLog::text().constData());
    QMetaObject::invokeMethod(dialog, "accept");
    // Waits until the request is recorded, so the drawer is deleted with it in flight.
    QTRY_COMPARE(service.count("POST", "/api/v1/folders/Trash/clear"), 1);

    // The narrow drawer closes (and goes) while the request runs: the lists are still read again.
    delete drawer;
    // A deleted notifier (null QPointer) and a disposed one both count as gone.
    auto gone = [](const auto &notifier) { return !notifier || notifier->isDisposed(); };
    QTRY_VERIFY_WITH_TIMEOUT(gone(folders) && gone(byId) && gone(bySlug), 5000);
    // Only the emptied folder's notifiers are dropped; an unrelated mailbox stays.
    QVERIFY(!gone(other));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(FolderDrawerTest)
#include "tst_folder_drawer.moc"
