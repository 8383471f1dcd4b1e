#include "AppFacade.h"
#include "core/i18n/LocaleController.h"
#include "core/notify/MailWatcher.h"
#include "core/notify/NotificationTap.h"
#include "core/notify/NotifyPrefs.h"
#include "features/inbox/FolderDrawerModel.h"
#include "features/inbox/InboxShellController.h"
#include "features/mail/MailFilter.h"
#include "features/mail/MailboxController.h"
#include "features/mail/MessageController.h"
#include "features/mail/OpeningAttachments.h"
#include "features/scheduled/ScheduledController.h"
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

// Reads of the inbox made with this token: the new-mail watcher's looks at the newest ten when
// `watcher`, else the first pages of an inbox list.
int inboxReads(const SessionFixture &f, const QByteArray &token, bool watcher)
{
    int found = 0;
    for (const RecordedRequest &request : f.service.requests()) {
        if (request.method == "GET" && request.path == u"/api/v1/messages"
            && request.query.queryItemValue("folder").compare(u"inbox", Qt::CaseInsensitive) == 0
            && (request.query.queryItemValue("per_page") == u"10") == watcher
            && request.header("authorization") == "Bearer " + token)
            ++found;
    }
    return found;
}

int inboxListReads(const SessionFixture &f, const QByteArray &token) { return inboxReads(f, token, false); }
int watcherLooks(const SessionFixture &f, const QByteArray &token) { return inboxReads(f, token, true); }

MessageSummary inboxMessage()
{
    return MessageSummary::parse(QJsonObject{{"uid", 412}, {"folder_id", "INBOX"}, {"subject", "Plan"}});
}

// A signed-in session on the fake service with a shell attached, the way the window starts it.
// The inbox has `inboxUnread` unread messages; message 412 of it is unread until it is marked.
struct Shell {
    explicit Shell(const QJsonObject &vault = mailboxes({people::ann, people::bob}, "ann@acme.az"))
    {
        f.onMail("GET", "/folders", [this](const RecordedRequest &request) {
            if (foldersStatus != 200)
                return FakeReply::json(foldersStatus, QJsonObject{{"message", "Mailbox unavailable"}});
            if (foldersWrongShape)
                return FakeReply::data(QJsonObject{{"id", "INBOX"}});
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
    bool foldersWrongShape = false;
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
    void failedFolderListReachesTheDrawer_data();
    void failedFolderListReachesTheDrawer();
    void serverProfileRenamesTheStoredAccount();
    void notificationTapShowsTheInbox_data();
    void notificationTapShowsTheInbox();
    void tapBeforeTheShellListenedIsNotActedOn();
    void folderAndFilterPicksResetTheShell_data();
    void folderAndFilterPicksResetTheShell();
    void invalidatedListIsFollowedByItsSuccessor();
    void watcherRunsWhileTheShellDoes_data();
    void watcherRunsWhileTheShellDoes();
    void bottomBarPictureWithoutAnAccount();
    void attachmentNoticesReachTheWindowsSnackBar();
    void scheduledHeaderCountFollowsTheList();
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

void InboxShellSessionTest::failedFolderListReachesTheDrawer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("wrongShape");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("refused: the server's message") << 503 << false << "en" << "Mailbox unavailable";
    QTest::newRow("wrong shape: the drawer's own text") << 200 << true << "en" << "Could not load folders.";
    QTest::newRow("wrong shape, in Russian") << 200 << true << "ru" << "Не удалось загрузить папки.";
    QTest::newRow("wrong shape, in Azerbaijani") << 200 << true << "az" << "Qovluqlar yüklənmədi.";
    QTest::newRow("wrong shape, in Turkish") << 200 << true << "tr" << "Klasörler yüklenemedi.";
}

void InboxShellSessionTest::failedFolderListReachesTheDrawer()
{
    QFETCH(int, status);
    QFETCH(bool, wrongShape);
    QFETCH(QString, language);
    QFETCH(QString, shown);
    Shell s;
    s.foldersStatus = status;
    s.foldersWrongShape = wrongShape;
    s.f.container.invalidate(foldersProvider);
    s.shell.retryFolders(); // as the drawer's retry does: the placeholder shows meanwhile
    QVERIFY(s.shell.foldersLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!s.shell.foldersLoading(), 5000);

    // With no list cached for the mailbox the failure is what the drawer shows, in the
    // language on screen, also after the language changes.
    AppFacade app(s.f.container);
    FolderDrawerModel drawer;
    drawer.setApp(&app);
    drawer.setFailure(s.shell.foldersFailure());
    s.f.container.read(localeProvider)->set(language);
    QCOMPARE(drawer.error().value_or(ApiError(ApiErrorKind::unknown, {})).message(), shown);
    QCOMPARE(drawer.property("error").toMap().value("message").toString(), shown);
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

void InboxShellSessionTest::attachmentNoticesReachTheWindowsSnackBar()
{
    Shell s;
    s.f.container.read(openingAttachmentsProvider)->tell(QStringLiteral("No app found to open this file"));
    QCOMPARE(s.f.container.read(snackHostProvider)->text(), QStringLiteral("No app found to open this file"));
}

// The Scheduled folder's header count is the list's: a screen bound to `total` hears of every
// change, as the badge does.
void InboxShellSessionTest::scheduledHeaderCountFollowsTheList()
{
    const auto pending = [](qint64 id) {
        return QJsonObject{{"id", id}, {"draft_uid", 800 + id}, {"status", "pending"}, {"send_at", "2030-03-09T09:00:00Z"}};
    };
    Shell s;
    s.f.onMail("GET", "/scheduled", FakeReply::data(QJsonArray{pending(1), pending(2), pending(3), pending(4), pending(5)}));
    QTRY_COMPARE_WITH_TIMEOUT(s.shell.inboxRef(), QStringLiteral("INBOX"), 5000);
    s.shell.pickFolder(QStringLiteral("@scheduled"));
    QTRY_COMPARE_WITH_TIMEOUT(s.shell.total(), qint64(5), 5000);

    // A binding to `total` reads it again when its notify signal comes.
    const QMetaProperty total = s.shell.metaObject()->property(s.shell.metaObject()->indexOfProperty("total"));
    QSignalSpy told(&s.shell, total.notifySignal());
    s.f.onMail("GET", "/scheduled", FakeReply::data(QJsonArray{pending(1), pending(2), pending(3)}));
    await(s.f.container.read(scheduledProvider)->refresh());

    QTRY_COMPARE_WITH_TIMEOUT(s.shell.scheduledCount(), 3, 5000);
    QVERIFY(!told.isEmpty());
    QCOMPARE(s.shell.total(), qint64(3));
}

void InboxShellSessionTest::notificationTapShowsTheInbox_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("active"); // the active mailbox afterwards
    QTest::newRow("another stored mailbox: switched to it") << "bob@acme.az" << "bob@acme.az";
    QTest::newRow("the active mailbox: only its inbox") << "ann@acme.az" << "ann@acme.az";
    QTest::newRow("not stored: nothing switches") << "zed@acme.az" << "ann@acme.az";
}

void InboxShellSessionTest::notificationTapShowsTheInbox()
{
    QFETCH(QString, address);
    QFETCH(QString, active);
    Shell s;
    AuthController &auth = *s.f.container.read(authControllerProvider);
    NotificationTap *tap = s.f.container.read(notificationTapProvider);
    // The watcher the shell started listens for taps; the inbox list has made its first read.
    QTRY_VERIFY_WITH_TIMEOUT(bool(s.f.platform.notifications.onTap), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(inboxListReads(s.f, "token-ann"), 1, 5000);

    for (int round = 0; round < 2; ++round) { // the same notification tapped again acts again
        // The user is elsewhere: another folder, other destinations.
        s.shell.pickFolder(QStringLiteral("Sent"));
        s.shell.goTab(InboxShellController::tabChat);
        s.shell.setPhoneTab(3);
        const int annReads = inboxListReads(s.f, "token-ann");

        s.f.platform.notifications.tap(address);
        QCOMPARE(tap->state(), QString()); // taken
        QCOMPARE(s.shell.currentFolder(), QStringLiteral("inbox"));
        QCOMPARE(s.shell.tab(), InboxShellController::tabMail);
        QCOMPARE(s.shell.phoneTab(), 0);
        if (active == u"ann@acme.az") {
            // The inbox is read again, of the mailbox that stays active.
            QTRY_VERIFY_WITH_TIMEOUT(inboxListReads(s.f, "token-ann") > annReads, 5000);
            QCOMPARE(auth.state().activeEmail().value_or(QString()), active);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(auth.state().activeEmail().value_or(QString()), active, 5000);
            // The new mailbox's inbox is read.
            QTRY_VERIFY_WITH_TIMEOUT(inboxListReads(s.f, "token-bob") >= round + 1, 5000);
        }
    }
}

void InboxShellSessionTest::tapBeforeTheShellListenedIsNotActedOn()
{
    SessionFixture f;
    f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    f.container.read(notificationTapProvider)->tapped(QStringLiteral("bob@acme.az"));
    InboxShellController shell;
    shell.setPhoneTab(3);
    shell.start(f.container);
    QCOMPARE(shell.phoneTab(), 3);
    QCOMPARE(f.container.read(notificationTapProvider)->state(), QStringLiteral("bob@acme.az"));
    QTRY_COMPARE_WITH_TIMEOUT(watcherLooks(f, "token-bob"), 1, 5000); // the watcher has looked meanwhile
    QCOMPARE(f.container.read(authControllerProvider)->state().activeEmail().value_or(QString()),
             QStringLiteral("ann@acme.az"));
}

void InboxShellSessionTest::folderAndFilterPicksResetTheShell_data()
{
    QTest::addColumn<bool>("filterPick");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("current"); // the current folder afterwards
    QTest::addColumn<QString>("filter");  // its list's filter; "" for Scheduled
    QTest::newRow("folder: its list back to all") << false << "Sent" << "Sent" << "all";
    QTest::newRow("filter: the inbox by its id, with the filter") << true << "starred" << "INBOX" << "starred";
    QTest::newRow("Scheduled: read again, no mailbox list") << false << "@scheduled" << "@scheduled" << "";
}

void InboxShellSessionTest::folderAndFilterPicksResetTheShell()
{
    QFETCH(bool, filterPick);
    QFETCH(QString, picked);
    QFETCH(QString, current);
    QFETCH(QString, filter);
    Shell s;
    s.f.onMail("GET", "/scheduled", FakeReply::data(QJsonArray{}));
    QTRY_COMPARE_WITH_TIMEOUT(s.shell.inboxRef(), QStringLiteral("INBOX"), 5000);

    // The user reads Sent on Unread, with a message in the reader and Chat chosen.
    s.shell.setWide(true);
    s.shell.pickFolder(QStringLiteral("Sent"));
    MailboxController *sent = s.f.container.read(mailboxProvider, QStringLiteral("Sent"));
    sent->pickFilter(int(MailFilter::unread));
    QTRY_COMPARE(s.shell.filterName(), QStringLiteral("unread"));
    QVERIFY(s.shell.open(QVariant::fromValue(inboxMessage())));
    s.shell.goTab(InboxShellController::tabChat);
    s.shell.setPhoneTab(2);
    QSignalSpy closes(&s.shell, &InboxShellController::drawerCloseRequested);
    const int scheduledReads = s.f.mailCount("GET", "/scheduled");

    if (filterPick)
        s.shell.pickFilterNamed(picked);
    else
        s.shell.pickFolder(picked);
    QCOMPARE(s.shell.currentFolder(), current);
    QCOMPARE(s.shell.tab(), InboxShellController::tabMail);
    QCOMPARE(s.shell.phoneTab(), 0);
    QVERIFY(!s.shell.selected());
    QCOMPARE(closes.size(), 1);
    if (filter.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(s.f.mailCount("GET", "/scheduled") > scheduledReads, 5000);
        QVERIFY(!s.f.container.contains(mailboxProvider, QStringLiteral("@scheduled")));
        QCOMPARE(s.shell.filterName(), QStringLiteral("all"));
    } else {
        QTRY_COMPARE(s.shell.filterName(), filter);
    }
}

void InboxShellSessionTest::invalidatedListIsFollowedByItsSuccessor()
{
    Shell s;
    s.shell.pickFolder(QStringLiteral("Sent"));
    // The list is read afresh (a folder emptied, say): the header follows the new list.
    QPointer<MailboxController> old = s.f.container.read(mailboxProvider, QStringLiteral("Sent"));
    s.f.container.invalidate(mailboxProvider, QStringLiteral("Sent"));
    QVERIFY(!old || old->isDisposed());
    QSignalSpy changes(&s.shell, &InboxShellController::listChanged);
    QTRY_VERIFY(changes.size() >= 1);
    s.f.container.read(mailboxProvider, QStringLiteral("Sent"))->pickFilter(int(MailFilter::starred));
    QTRY_COMPARE(s.shell.filterName(), QStringLiteral("starred"));
    const qsizetype seen = changes.size();
    s.f.container.read(mailboxProvider, QStringLiteral("Sent"))->pickFilter(int(MailFilter::unread));
    QTRY_VERIFY(changes.size() > seen); // announced without being asked
}

void InboxShellSessionTest::watcherRunsWhileTheShellDoes_data()
{
    QTest::addColumn<bool>("notify");
    QTest::newRow("notifications on: permission asked") << true;
    QTest::newRow("notifications off: not asked") << false;
}

void InboxShellSessionTest::watcherRunsWhileTheShellDoes()
{
    QFETCH(bool, notify);
    SessionFixture f;
    if (!notify)
        f.platform.preferences.values.insert(QLatin1String(NotifyPrefs::notifyKey), false);
    f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    MailWatcher *watcher = f.container.read(mailWatcherProvider);
    QVERIFY(!watcher->isStarted());

    auto shell = std::make_unique<InboxShellController>();
    shell->start(f.container);
    QVERIFY(watcher->isStarted());
    // It looks at once at every signed-in mailbox, each with its own token.
    QTRY_COMPARE_WITH_TIMEOUT(watcherLooks(f, "token-ann"), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(watcherLooks(f, "token-bob"), 1, 5000);
    // Asked once the stored switch is known (it reads as on until then).
    QTRY_COMPARE(f.platform.notifications.permissionRequests, notify ? 1 : 0);

    shell.reset();
    QVERIFY(!watcher->isStarted());
}

QTEST_MAIN(InboxShellSessionTest)
#include "tst_inbox_shell_session.moc"
