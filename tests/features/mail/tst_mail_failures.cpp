// Every step of the mail lists and the message reader that waits on the service, answered
// with the two malformed answers: whatever it started ends, what it changed at once comes back,
// the unexpected-response text is shown, and nothing more is sent.
#include "features/mail/MailboxController.h"
#include "features/mail/MessageController.h"

#include "support/AuthFixture.h"
#include "support/MalformedAnswers.h"
#include "support/SentRequests.h"
#include "tst_mailbox_controller_fixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

QString unexpectedText() { return L(LEn()).errUnexpected(); }

// What a list shows of its rows: uid, unread and starred marks, in order.
QStringList rowsShown(const MailboxController &list)
{
    QStringList rows;
    for (const MessageSummary &row : list.state().items)
        rows.append(QString::number(row.uid()) + (row.isUnread() ? QStringLiteral("u") : QString())
                    + (row.isStarred() ? QStringLiteral("s") : QString()));
    return rows;
}

QJsonObject readerMessage(bool starred)
{
    return QJsonObject{{"uid", 412},          {"folder_id", "INBOX"},    {"subject", "Hello"},
                       {"body_plain", "Hi"}, {"is_unread", false},      {"is_starred", starred}};
}

QCoro::Task<bool> noImages() { co_return false; }

} // namespace

class MailFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void listChange_data();
    void listChange();
    void readerFlag_data();
    void readerFlag();
};

void MailFailuresTest::listChange_data()
{
    addMalformedColumn();
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("sent"); // the one request the step makes
    // A flag change reads no answer body: only a refusal, or a page in place of the answer, can
    // fail it.
    addUnreadableRows("mark unread", QStringLiteral("mark unread"), QStringLiteral("PATCH /api/v1/messages/3"));
    addUnreadableRows("mark read", QStringLiteral("mark read"), QStringLiteral("PATCH /api/v1/messages/4"));
    // A move's and a bulk action's answer is read leniently (no object: nothing more to learn),
    // so there too only a refusal or a page can be malformed.
    addUnreadableRows("move", QStringLiteral("move"), QStringLiteral("POST /api/v1/messages/move"));
    addUnreadableRows("delete", QStringLiteral("delete"), QStringLiteral("POST /api/v1/messages/move"));
    addUnreadableRows("archive", QStringLiteral("archive"), QStringLiteral("POST /api/v1/messages/bulk"));
    addUnreadableRows("undo a move", QStringLiteral("move back"), QStringLiteral("POST /api/v1/messages/move"));
    addMalformedRows("reload", QStringLiteral("reload"), QStringLiteral("GET /api/v1/messages"));
}

void MailFailuresTest::listChange()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, step);
    QFETCH(QString, sent);
    MailboxFixture f;
    f.folders = {Folder::parse(QJsonObject{{"id", "INBOX.Trash"}, {"slug", "trash"}})};
    QList<QJsonObject> rows = mailRows({5, 4, 3, 2, 1});
    rows[1].insert("is_unread", true);
    f.onPage(mailPage(rows));
    const std::unique_ptr<MailboxController> list = f.opened();
    const QStringList shownBefore = rowsShown(*list);
    const qint64 totalBefore = list->state().total();
    const QList<qint64> cachedBefore{1, 2, 3, 4, 5};
    QTRY_COMPARE(f.cachedUids(), cachedBefore); // the first page has reached the cache

    const FakeReply answer = malformedReply(malformed, step == QStringLiteral("reload"));
    f.api.on("PATCH", "/messages/3", answer);
    f.api.on("PATCH", "/messages/4", answer);
    f.api.on("POST", "/messages/move", answer);
    f.api.on("POST", "/messages/bulk", answer);
    f.onPage(answer);
    const qsizetype before = f.api.service.requests().size();

    if (step == QStringLiteral("mark unread")) {
        await(list->setUnread(3, true));
    } else if (step == QStringLiteral("mark read")) {
        await(list->setUnread(4, false));
    } else if (step == QStringLiteral("move")) {
        QVERIFY(!await(list->moveMany({3, 2}, QStringLiteral("INBOX.Work"))));
    } else if (step == QStringLiteral("delete")) {
        QVERIFY(!await(list->moveToKind({3}, FolderKind::trash)));
    } else if (step == QStringLiteral("archive")) {
        await(list->bulk({3, 2}));
    } else if (step == QStringLiteral("move back")) {
        const MessageSummary row = MessageSummary::parse(mailRow(9));
        QVERIFY(!await(list->moveBack(row, QStringLiteral("INBOX.Trash"), 909)));
    } else {
        await(list->load());
    }

    QCOMPARE(rowsShown(*list), shownBefore);
    QCOMPARE(list->state().total(), totalBefore);
    QVERIFY(!list->state().loading);
    QVERIFY(list->state().error.has_value());
    QCOMPARE(list->state().error->message(), unexpectedText());
    // Reads of bodies and uids may go on in the background: the step's own request is checked,
    // and that nothing else was changed on the server.
    const bool read = sent.startsWith(QStringLiteral("GET "));
    QCOMPARE(sentSince(f.api.service, before, true), read ? QStringList() : QStringList{sent});
    QVERIFY(sentSince(f.api.service, before).contains(sent));
    QCOMPARE(f.cachedUids(), cachedBefore);
    QCOMPARE(f.foldersChanged, 0);
}

void MailFailuresTest::readerFlag_data()
{
    addMalformedColumn();
    QTest::addColumn<bool>("star"); // else: mark unread
    // A flag change reads no answer body: only a refusal, or a page, can fail it.
    addUnreadableRows("star", true);
    addUnreadableRows("mark unread", false);
}

void MailFailuresTest::readerFlag()
{
    QFETCH(Malformed, malformed);
    QFETCH(bool, star);
    AuthFixture f;
    f.start(mailboxes({people::ann}, people::ann.email()));
    f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(readerMessage(false)));
    MessageController reader(f.container, MessageRef{412, QStringLiteral("INBOX")},
                             MessageController::Services{f.api.get(), [] { return false; }, [] { return noImages(); },
                                                         [&f] { return f.strings(); }});
    QTRY_VERIFY(reader.state().detail().has_value() && !reader.state().loading());
    f.onMail("PATCH", QStringLiteral("/messages/412"), malformedReply(malformed));
    const qsizetype before = f.service.requests().size();

    await(star ? reader.toggleStar() : reader.setUnread());

    QVERIFY(!reader.state().detail()->isStarred());
    QVERIFY(!reader.state().detail()->isUnread());
    QVERIFY(reader.state().error().has_value());
    QCOMPARE(reader.state().error()->message(), f.strings().errUnexpected());
    QCOMPARE(sentSince(f.service, before), QStringList{QStringLiteral("PATCH /api/v1/messages/412")});
}

QTEST_MAIN(MailFailuresTest)
#include "tst_mail_failures.moc"
