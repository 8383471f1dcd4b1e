/*
 * Tests MailListActions on a MailboxController fed by a fake service: swipes and bulk actions with
 * their snack bars, undo of a move, folder kinds, the read toggle, paging on scroll and pull to
 * refresh. ListFixture queues a folder's first page, opens the controller, and attaches the
 * actions to it, to its folder list, to English strings and to its snack host. SnackQueue records
 * each bar the host shows so a test can wait for it. A test sets the answer for a path before
 * triggering the action, then checks the recorded requests and the controller's state.
 */
#include "features/mail/MailListActions.h"

#include "features/mail/MailboxController.h"
#include "tst_mailbox_controller_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The bars a snack host showed and nobody read yet: their text and whether they offer an action.
class SnackQueue {
public:
    explicit SnackQueue(SnackHost &host) : m_host(&host)
    {
        // Records a bar only while the host is shown, so hiding a bar adds nothing. The text is
        // taken at the moment of the change.
        m_link = QObject::connect(&host, &SnackHost::changed, [this] {
            if (m_host->shown())
                m_bars.append({m_host->text(), !m_host->actionLabel().isEmpty()});
        });
    }
    // The lambda captures this, so the connection is cut before the queue dies; copying is deleted
    // for the same reason.
    ~SnackQueue() { QObject::disconnect(m_link); }
    SnackQueue(const SnackQueue &) = delete;
    SnackQueue &operator=(const SnackQueue &) = delete;

    bool isEmpty() const { return m_bars.isEmpty(); }
    // Returns false if no bar arrived within timeout milliseconds.
    bool wait(int timeout) { return QTest::qWaitFor([this] { return !m_bars.isEmpty(); }, timeout); }
    std::pair<QString, bool> takeFirst() { return m_bars.takeFirst(); }

private:
    SnackHost *m_host;
    QMetaObject::Connection m_link;
    QList<std::pair<QString, bool>> m_bars;
};

// The body maps old uids to new ones; for example, {"3": 903} says message 3 is now uid 903 in its
// new folder.
FakeReply moveAnswer(const QJsonObject &uids)
{
    return FakeReply::data(QJsonObject{{"uids", uids}});
}

// A message list of the folder over the fake service, with the screen's actions on it.
struct ListFixture : MailboxFixture {
    explicit ListFixture(const QString &folder = QStringLiteral("INBOX"),
                         const QList<qint64> &uids = {5, 4, 3, 2, 1})
    {
        // The first page must be queued before opened() reads it.
        onPage(mailPage(mailRows(uids, folder), 1, 1, -1, folder));
        controller = opened(folder);
        // The folder lambda returns the fixture's current list at each call, so tests can assign
        // folders after construction and the actions see the change.
        actions.use(controller.get(), [this] { return folders; }, [] { return L(LEn()); }, &host);
    }

    // Waits for the next snack bar; its text and whether it offers Undo, or none.
    std::optional<std::pair<QString, bool>> nextSnack(SnackQueue &bars, int timeout = 2000)
    {
        // A bar already queued is taken at once; otherwise waits up to timeout milliseconds, 2000
        // by default.
        if (bars.isEmpty() && !bars.wait(timeout))
            return std::nullopt;
        return bars.takeFirst();
    }

    // Declared before controller and actions, so it is destroyed after them.
    SnackHost host;
    std::unique_ptr<MailboxController> controller;
    MailListActions actions;
};

} // namespace

class TestMailListActions : public QObject {
    Q_OBJECT

private slots:
    // Undo is offered only when the answer maps the swiped uid 3 to a new uid. A mapping for 4
    // alone, a body without uids, or a 204 without a body offers none.
    void swipeOffersUndoOnlyWhenTheServerNamesTheNewUid_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<bool>("undo");
        QTest::newRow("new uid reported") << moveAnswer({{"3", 903}}) << true;
        QTest::newRow("only another message reported") << moveAnswer({{"4", 904}}) << false;
        QTest::newRow("answer without uids") << FakeReply::data(QJsonObject{{"moved", 1}}) << false;
        QTest::newRow("answer without data") << FakeReply::empty(204) << false;
    }
    void swipeOffersUndoOnlyWhenTheServerNamesTheNewUid()
    {
        QFETCH(FakeReply, answer);
        QFETCH(bool, undo);
        ListFixture f;
        f.api.on("POST", "/messages/move", answer);
        SnackQueue snacks(f.host);

        // true archives, with target "archive" and the "Moved to Archive" bar; the row leaves
        // before any wait.
        f.actions.swipe(3, true);
        QCOMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 4, 2, 1}));
        const auto snack = f.nextSnack(snacks);
        QVERIFY(snack);
        QCOMPARE(snack->first, QStringLiteral("Moved to Archive"));
        QCOMPARE(snack->second, undo);
        QCOMPARE(f.actions.canUndo(), undo);
        const QJsonObject sent = f.requests("/messages/move").first().json().toObject();
        QCOMPARE(sent.value("target").toString(), QStringLiteral("archive"));
        QCOMPARE(sent.value("uids").toArray(), (QJsonArray{3}));
    }

    void undoMovesBackTheMessageTheServerNamed()
    {
        ListFixture f;
        f.api.on("POST", "/messages/move", moveAnswer({{"3", 903}}));
        SnackQueue snacks(f.host);
        f.actions.swipe(3, false);
        QCOMPARE(f.nextSnack(snacks)->first, QStringLiteral("Moved to Trash"));
        const int foldersBefore = f.foldersChanged;

        // The undo answer maps 903 to 31, so the row returns as uid 31 at its old index 2, keeping
        // its subject.
        f.api.on("POST", "/messages/move", moveAnswer({{"903", 31}}));
        QCOMPARE(f.host.actionLabel(), QStringLiteral("Undo"));
        f.host.act(); // the bar's Undo
        // Undo is spent as soon as the bar's action runs.
        QVERIFY(!f.actions.canUndo());
        QTRY_COMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 4, 31, 2, 1}));
        QCOMPARE(f.controller->state().items.at(2).subject(), QStringLiteral("Subject 3"));
        QCOMPARE(f.controller->state().total(), 5);
        QCOMPARE(f.foldersChanged, foldersBefore + 1);
        const QList<RecordedRequest> sent = f.requests("/messages/move");
        QCOMPARE(sent.size(), 2);
        const QJsonObject back = sent.at(1).json().toObject();
        // The way back names the trash folder, the uid 903 and the original folder INBOX as
        // target.
        QCOMPARE(back.value("folder").toString(), QStringLiteral("trash"));
        QCOMPARE(back.value("uids").toArray(), (QJsonArray{903}));
        QCOMPARE(back.value("target").toString(), QStringLiteral("INBOX"));

        // A second undo sends nothing; 50 ms give a stray request time to show.
        f.actions.undo(); // spent: nothing more is sent
        QTest::qWait(50);
        QCOMPARE(f.requests("/messages/move").size(), 2);
    }

    void undoWithoutTheUidHereReadsThePageAgain()
    {
        ListFixture f;
        f.api.on("POST", "/messages/move", moveAnswer({{"3", 903}}));
        SnackQueue snacks(f.host);
        f.actions.swipe(3, true);
        QVERIFY(f.nextSnack(snacks));
        const qsizetype pagesBefore = f.requests("/messages").size();

        f.api.on("POST", "/messages/move", FakeReply::empty(204));
        // The 204 names no uid here, so the page is read again; its uid 77 shows that the new page
        // replaced the rows.
        f.onPage(mailPage(mailRows({5, 4, 77, 2, 1})));
        f.actions.undo();
        QTRY_COMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 4, 77, 2, 1}));
        QCOMPARE(f.requests("/messages").size(), pagesBefore + 1);
    }

    void refusedUndoShowsTheErrorAndNoRow()
    {
        ListFixture f;
        f.api.on("POST", "/messages/move", moveAnswer({{"3", 903}}));
        SnackQueue snacks(f.host);
        f.actions.swipe(3, true);
        QVERIFY(f.nextSnack(snacks));

        // The error shown is the server's own message; the row stays gone and no bar appears.
        f.api.on("POST", "/messages/move", FakeReply::json(422, QJsonObject{{"message", "Gone"}}));
        f.actions.undo();
        QTRY_VERIFY(f.controller->state().error.has_value());
        QCOMPARE(f.controller->state().error->message(), QStringLiteral("Gone"));
        QCOMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 4, 2, 1}));
        QVERIFY(snacks.isEmpty());
    }

    void refusedSwipeShowsNoSnackAndBringsTheRowBack()
    {
        ListFixture f;
        // A refused swipe puts row 3 back in its place; after a 50 ms wait, still no bar and no
        // undo.
        f.api.on("POST", "/messages/move", FakeReply::json(500, QJsonObject{{"message", "Broken"}}));
        SnackQueue snacks(f.host);
        f.actions.swipe(3, true);
        QTRY_VERIFY(f.controller->state().error.has_value());
        QCOMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 4, 3, 2, 1}));
        QTest::qWait(50);
        QVERIFY(snacks.isEmpty());
        QVERIFY(!f.actions.canUndo());
    }

    void anotherSnackTakesTheUndoAway()
    {
        ListFixture f;
        f.api.on("POST", "/messages/move", moveAnswer({{"3", 903}}));
        SnackQueue snacks(f.host);
        f.actions.swipe(3, true);
        QVERIFY(f.nextSnack(snacks)->second);

        // The second swipe's answer names no uids, so its bar has no Undo, and the first swipe's
        // undo is gone as well.
        f.api.on("POST", "/messages/move", FakeReply::data(QJsonObject{}));
        f.actions.swipe(4, true);
        QVERIFY(!f.nextSnack(snacks)->second);
        QVERIFY(!f.actions.canUndo());
    }

    void swipeTargetsAndTrashFollowTheFolderSlugs()
    {
        ListFixture f(QStringLiteral("INBOX.Trash"));
        // INBOX.Trash counts as trash only once the folder list gives it the slug "trash"; from
        // then on swipes are off.
        QVERIFY(!f.actions.trash()); // no folder list yet: the id is no slug
        QVERIFY(f.actions.swipes());
        f.folders = {Folder::parse(QJsonObject{{"id", "INBOX.Trash"}, {"slug", "trash"}})};
        QVERIFY(f.actions.trash());
        QVERIFY(!f.actions.swipes());

        ListFixture g;
        // The slug "Archive" is matched in upper case, and the move targets the folder's id,
        // INBOX.Archive.
        g.folders = {Folder::parse(QJsonObject{{"id", "INBOX.Archive"}, {"slug", "Archive"}}),
                     Folder::parse(QJsonObject{{"id", "INBOX.Sent"}, {"slug", "sent"}})};
        g.api.on("POST", "/messages/move", FakeReply::data(QJsonObject{}));
        SnackQueue snacks(g.host);
        g.actions.swipe(2, true);
        QVERIFY(g.nextSnack(snacks));
        QCOMPARE(g.requests("/messages/move").first().json()["target"].toString(),
                 QStringLiteral("INBOX.Archive"));
        QVERIFY(!g.actions.outgoing());
    }

    void folderKinds_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("drafts");
        QTest::addColumn<bool>("trash");
        // Folder names match in any case; drafts count as outgoing as well.
        QTest::newRow("inbox") << "INBOX" << false << false << false;
        QTest::newRow("sent, any case") << "Sent" << true << false << false;
        QTest::newRow("drafts") << "drafts" << true << true << false;
        QTest::newRow("trash") << "TRASH" << false << false << true;
    }
    void folderKinds()
    {
        QFETCH(QString, folder);
        QFETCH(bool, outgoing);
        QFETCH(bool, drafts);
        QFETCH(bool, trash);
        ListFixture f(folder, {1});
        QCOMPARE(f.actions.outgoing(), outgoing);
        QCOMPARE(f.actions.drafts(), drafts);
        QCOMPARE(f.actions.trash(), trash);
    }

    void readToggleMarksTheSelection_data()
    {
        QTest::addColumn<QList<qint64>>("unread");
        QTest::addColumn<bool>("sentUnread");
        // If any selected message is unread, all are marked read; if none is, all are marked
        // unread.
        QTest::newRow("one unread among them: all read") << QList<qint64>{4} << false;
        QTest::newRow("none unread: all unread") << QList<qint64>{} << true;
    }
    void readToggleMarksTheSelection()
    {
        QFETCH(QList<qint64>, unread);
        QFETCH(bool, sentUnread);
        MailboxFixture base;
        QList<QJsonObject> raw;
        for (qint64 uid : {5, 4, 3})
            raw.append(mailRow(uid, "INBOX", unread.contains(uid)));
        base.onPage(mailPage(raw));
        auto controller = base.opened();
        MailListActions actions;
        actions.use(controller.get(), [] { return QList<Folder>(); }, [] { return L(LEn()); });
        base.api.on("PATCH", "/messages/5", FakeReply::data(QJsonObject{}));
        base.api.on("PATCH", "/messages/4", FakeReply::data(QJsonObject{}));
        controller->toggleSelect(5);
        // Uids 5 and 4 are selected; 3 stays unselected as a control.
        controller->toggleSelect(4);
        QCOMPARE(actions.marksRead(), !sentUnread);

        actions.toggleRead();
        QVERIFY(controller->state().selected.isEmpty());
        // Only flag changes count: the body prefetch may read the same messages meanwhile.
        const auto flagChanges = [&base] {
            qsizetype count = 0;
            for (const QString &path : {QStringLiteral("/messages/5"), QStringLiteral("/messages/4")}) {
                for (const RecordedRequest &request : base.requests(path))
                    count += request.method == "PATCH";
            }
            return count;
        };
        // Marking read sends only uid 4, because 5 is already read, giving 1; marking unread sends
        // both, giving 2.
        QTRY_COMPARE(flagChanges(), sentUnread ? 2 : 1); // a row already read is not sent again
        for (qint64 uid : {5, 4}) {
            // Rows are 5, 4, 3, so uid 5 is at index 0 and uid 4 at index 1.
            QCOMPARE(controller->state().items.at(5 - uid).isUnread(), sentUnread);
        }
        QCOMPARE(controller->state().items.at(2).isUnread(), false); // not selected
    }

    void bulkBarSnacksOnlyWhatTheServerAccepted_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("snack");
        QTest::newRow("archive") << "archive" << "/messages/bulk" << true << "2 messages archived";
        QTest::newRow("archive refused") << "archive" << "/messages/bulk" << false << "";
        QTest::newRow("spam") << "spam" << "/messages/move" << true << "Marked as spam";
        QTest::newRow("spam refused") << "spam" << "/messages/move" << false << "";
        QTest::newRow("delete") << "delete" << "/messages/move" << true << "2 messages moved to Trash";
        QTest::newRow("delete refused") << "delete" << "/messages/move" << false << "";
    }
    void bulkBarSnacksOnlyWhatTheServerAccepted()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QFETCH(QString, snack);
        ListFixture f;
        f.api.on("POST", path, accepted ? FakeReply::data(QJsonObject{})
                                        : FakeReply::json(422, QJsonObject{{"message", "No"}}));
        // Selected as 2, then 4; the request lists them in that order.
        f.controller->toggleSelect(2);
        f.controller->toggleSelect(4);
        SnackQueue snacks(f.host);
        if (action == "archive")
            f.actions.archiveSelected();
        else if (action == "spam")
            f.actions.spamSelected();
        else
            f.actions.deleteSelected();

        QTRY_COMPARE(f.requests(path).size(), 1);
        const QJsonObject sent = f.requests(path).first().json().toObject();
        QCOMPARE(sent.value("uids").toArray(), (QJsonArray{2, 4})); // selection order
        // Archive posts to /messages/bulk with no target; spam and delete move to a named target.
        if (action != "archive")
            QCOMPARE(sent.value("target").toString(), action == "spam" ? "spam" : "trash");
        if (accepted) {
            QCOMPARE(f.nextSnack(snacks)->first, snack);
            // Only 5, 3 and 1 remain once the server accepts.
            QCOMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 3, 1}));
        } else {
            QTRY_VERIFY(f.controller->state().error.has_value());
            QCOMPARE(uidsOf(f.controller->state().items), (QList<qint64>{5, 4, 3, 2, 1}));
            QTest::qWait(50);
            QVERIFY(snacks.isEmpty());
        }
    }

    void scrollingNearTheEndLoadsTheNextPageOnce()
    {
        MailboxFixture base;
        base.onPage(mailPage(mailRows({5, 4, 3}), 1, 2, 6));
        auto controller = base.opened();
        MailListActions actions;
        actions.use(controller.get(), [] { return QList<Folder>(); }, [] { return L(LEn()); });
        FakeReply next = mailPage(mailRows({2, 1}), 2, 2, 6);
        // The 100 ms delay keeps the next page in flight while more scroll calls arrive, and those
        // calls must not start a second request.
        next.delay = 100ms;
        base.onPage(next);
        const qsizetype before = base.requests("/messages").size();

        // At offset 100 of 3000 the end is far off, so nothing loads.
        actions.scrolled(3000, 100); // far away
        QCOMPARE(controller->state().loadingMore, false);
        actions.scrolled(3000, 2500);
        actions.scrolled(3000, 2600);
        actions.scrolled(3000, 2700);
        QTRY_COMPARE(uidsOf(controller->state().items), (QList<qint64>{5, 4, 3, 2, 1}));
        QCOMPARE(base.requests("/messages").size(), before + 1);
        // After the last page, the footer shows a count of the 5 rows loaded.
        QCOMPARE(actions.footer(), QStringLiteral("count"));
        QCOMPARE(actions.footerText(), QStringLiteral("5 messages"));
    }

    void pullToRefreshShowsItsProgress()
    {
        ListFixture f;
        FakeReply page = mailPage(mailRows({6, 5, 4, 3, 2, 1}));
        // The delay keeps refreshing true long enough to observe it.
        page.delay = 100ms;
        f.onPage(page);
        QSignalSpy refreshing(&f.actions, &MailListActions::refreshingChanged);
        f.actions.refresh();
        QVERIFY(f.actions.refreshing());
        QCOMPARE(f.controller->state().items.size(), 5); // rows stay meanwhile
        QTRY_VERIFY(!f.actions.refreshing());
        // refreshingChanged fires exactly twice, on and off.
        QCOMPARE(refreshing.size(), 2);
        QCOMPARE(f.controller->state().items.size(), 6);
    }
};

QTEST_MAIN(TestMailListActions)
#include "tst_mail_list_actions.moc"
