#include "features/inbox/FolderDrawerModel.h"
#include "features/inbox/InboxShellController.h"
#include "features/mail/MessageController.h"
#include "features/mail/OpeningAttachments.h"
#include "features/settings/MeNotifier.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

QJsonObject folder(const QString &id, const QString &slug, qint64 unread)
{
    return QJsonObject{{"id", id}, {"name", id}, {"slug", slug}, {"unread_count", unread}, {"selectable", true}};
}

// The unread count the shell hands the drawer for a folder; -1 when the folder is not listed.
qint64 unreadOf(const InboxShellController &shell, const QString &id)
{
    for (const QVariant &entry : shell.folders()) {
        const Folder folder = entry.value<Folder>();
        if (folder.id() == id)
            return folder.unreadCount().value_or(0);
    }
    return -1;
}

// A signed-in session on the fake service with a shell attached, the way the window starts it.
// The inbox has `inboxUnread` unread messages; message 412 of it is unread until it is marked.
struct Shell {
    explicit Shell(const QJsonObject &vault = mailboxes({people::ann, people::bob}, "ann@acme.az"))
    {
        f.onMail("GET", "/folders", [this](const RecordedRequest &request) {
            if (foldersStatus != 200)
                return FakeReply::json(foldersStatus, QJsonObject{{"message", "Mailbox unavailable"}});
            const bool bob = request.header("authorization") == "Bearer token-bob";
            FakeReply reply = FakeReply::data(QJsonArray{folder(bob ? "Inbox" : "INBOX", "inbox", inboxUnread),
                                                         folder("Sent", "sent", 0)});
            reply.delay = foldersDelay;
            return reply;
        });
        f.onMail("GET", "/messages/412",
                 FakeReply::data(QJsonObject{{"uid", 412}, {"folder_id", "INBOX"}, {"subject", "Plan"},
                                             {"body_plain", "Hello"}, {"is_unread", true}}));
        f.onMail("PATCH", "/messages/412", [this](const RecordedRequest &) {
            --inboxUnread;
            return FakeReply::data(QJsonObject());
        });
        f.onMail("GET", "/auth/me", [this](const RecordedRequest &) {
            return FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "ann@acme.az"}, {"name", serverName}}}});
        });
        f.start(vault);
        shell.start(f.container);
    }

    SessionFixture f;
    qint64 inboxUnread = 3;
    int foldersStatus = 200;
    std::chrono::milliseconds foldersDelay{0};
    QString serverName = QStringLiteral("Ann");
    InboxShellController shell;
};

} // namespace

// The mail shell attached to a session: what it shows follows the session's shared state
// across reloads, and the server's profile reaches the stored account.
class InboxShellSessionTest : public QObject {
    Q_OBJECT
private slots:
    void readMarkRefreshesTheFolderCounts();
    void reloadKeepsTheFoldersOnScreen();
    void failedFolderListReachesTheDrawer();
    void serverProfileRenamesTheStoredAccount();
    void bottomBarPictureWithoutAnAccount();
    void attachmentNoticesReachTheShell();
};

void InboxShellSessionTest::readMarkRefreshesTheFolderCounts()
{
    Shell s;
    QTRY_COMPARE_WITH_TIMEOUT(unreadOf(s.shell, "INBOX"), qint64(3), 5000);

    // What the drawer is told each time the shell announces new folders.
    QList<qint64> announced;
    connect(&s.shell, &InboxShellController::foldersChanged, this,
            [&] { announced.append(unreadOf(s.shell, "INBOX")); });

    // Opening the message marks it read; the folder list is read again and the shell announces
    // the new count without being told.
    QPointer<MessageController> message = s.f.container.read(messageProvider, MessageRef{412, "INBOX"});
    QTRY_COMPARE_WITH_TIMEOUT(s.f.mailCount("PATCH", "/messages/412"), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(announced.contains(2), 5000);
    QCOMPARE(s.f.mailCount("GET", "/folders"), 2);
    QVERIFY(message);
}

void InboxShellSessionTest::reloadKeepsTheFoldersOnScreen()
{
    Shell s;
    QTRY_COMPARE_WITH_TIMEOUT(unreadOf(s.shell, "INBOX"), qint64(3), 5000);

    // While the list is read again the drawer keeps its rows (no placeholder, no jump to the top).
    s.inboxUnread = 1;
    s.foldersDelay = 300ms;
    s.f.container.invalidate(foldersProvider);
    QTest::qWait(100);
    QCOMPARE(unreadOf(s.shell, "INBOX"), qint64(3));
    QVERIFY(!s.shell.foldersLoading());
    QTRY_COMPARE_WITH_TIMEOUT(unreadOf(s.shell, "INBOX"), qint64(1), 5000);
    QCOMPARE(s.shell.inboxRef(), QStringLiteral("INBOX"));

    // Another mailbox: the previous folders go at once, the new ones come.
    s.foldersDelay = 0ms;
    await(s.f.container.read(authControllerProvider)->switchTo(QStringLiteral("bob@acme.az")));
    QVERIFY(unreadOf(s.shell, "INBOX") == -1);
    QTRY_COMPARE_WITH_TIMEOUT(unreadOf(s.shell, "Inbox"), qint64(1), 5000);
    QCOMPARE(s.shell.inboxRef(), QStringLiteral("Inbox"));
}

void InboxShellSessionTest::failedFolderListReachesTheDrawer()
{
    Shell s;
    s.foldersStatus = 503;
    s.f.container.invalidate(foldersProvider);
    s.shell.retryFolders(); // as the drawer's retry does: the placeholder shows meanwhile
    QVERIFY(s.shell.foldersLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!s.shell.foldersLoading(), 5000);

    // With no list cached for the mailbox the failure is what the drawer shows.
    FolderDrawerModel drawer;
    drawer.setFailure(s.shell.foldersFailure());
    QCOMPARE(drawer.error().value_or(ApiError(ApiErrorKind::unknown, {})).message(),
             QStringLiteral("Mailbox unavailable"));
    drawer.setFailure(QVariant());
    QVERIFY(!drawer.error());
}

void InboxShellSessionTest::serverProfileRenamesTheStoredAccount()
{
    Shell s;
    // The record of this session was read with the stored name; a fresh read brings a new one.
    QTRY_VERIFY_WITH_TIMEOUT(s.f.container.read(meProvider)->state().hasValue(), 5000);
    QCOMPARE(s.shell.profileName(), QStringLiteral("Ann"));
    s.serverName = QStringLiteral("Ann Aliyeva");
    QSignalSpy profile(&s.shell, &InboxShellController::profileChanged);
    s.f.container.invalidate(meProvider);
    QTRY_COMPARE_WITH_TIMEOUT(s.shell.profileName(), QStringLiteral("Ann Aliyeva"), 5000);
    QCOMPARE(s.shell.profileSeed(), QStringLiteral("ann@acme.az"));
    QVERIFY(profile.size() >= 1);

    AuthController &auth = *s.f.container.read(authControllerProvider);
    QCOMPARE(auth.state().accounts().first().name(), QStringLiteral("Ann Aliyeva"));
    // Bob's stored name is not touched by Ann's record.
    QCOMPARE(auth.state().accounts().last().name(), QStringLiteral("Bob"));
    QTRY_VERIFY(QString::fromUtf8(s.f.platform.keychain.items.value("vexlo.vault")).contains("Ann Aliyeva"));
}

void InboxShellSessionTest::bottomBarPictureWithoutAnAccount()
{
    Shell s(QJsonObject{});
    QCOMPARE(s.shell.profileName(), QStringLiteral("?"));
    QCOMPARE(s.shell.profileSeed(), QStringLiteral("?"));
    QVERIFY(!s.shell.profilePhoto().isValid());
}

void InboxShellSessionTest::attachmentNoticesReachTheShell()
{
    Shell s;
    QSignalSpy notices(&s.shell, &InboxShellController::notice);
    s.f.container.read(openingAttachmentsProvider)->tell(QStringLiteral("No app found to open this file"));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(), QStringLiteral("No app found to open this file"));
}

QTEST_MAIN(InboxShellSessionTest)
#include "tst_inbox_shell_session.moc"
