#include "core/api/models/MessageSummary.h"
#include "core/navigation/Navigator.h"
#include "features/inbox/InboxShellController.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

QJsonObject row(qint64 uid, const QString &folder)
{
    return QJsonObject{{"uid", uid}, {"folder_id", folder}, {"subject", QStringLiteral("Subject %1").arg(uid)},
                       {"from", QJsonObject{{"name", "Aylin"}, {"email", "aylin@example.az"}}},
                       {"body_plain", "Hello"}};
}

MessageSummary summary(qint64 uid, const QString &folder) { return MessageSummary::parse(row(uid, folder)); }

// The mail shell in a window over a signed-in mailbox on the fake service: two folders, a
// message in each, two unread chat messages and Ann's own record.
struct ShellScreen {
    explicit ShellScreen(QSize size) : scene(size)
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/folders",
                   FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"name", "Inbox"}, {"slug", "inbox"}},
                                              QJsonObject{{"id", "Sent"}, {"name", "Sent"}, {"slug", "sent"}}}));
        service.on("GET", "/api/v1/messages", [](const RecordedRequest &request) {
            const QString folder = request.query.queryItemValue("folder");
            return FakeReply::data(QJsonArray{row(folder == "Sent" ? 9 : 412, folder.isEmpty() ? "INBOX" : folder)},
                                   QJsonObject{{"page", 1}, {"per_page", 40}, {"total", 1}, {"last_page", 1}});
        });
        service.on("GET", "/api/v1/messages/412", FakeReply::data(row(412, "INBOX")));
        service.on("GET", "/api/v1/messages/9", FakeReply::data(row(9, "Sent")));
        service.on("GET", "/api/v1/chat",
                   FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}, {"unread", 2}}},
                                   QJsonObject{{"unread_total", 2}}));
        service.on("GET", "/api/v1/auth/me",
                   FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "ann@acme.az"}, {"name", "Ann"}}}}));
        seedVault(scene.platform().keychain, mailboxes({people::ann, people::bob}, "ann@acme.az"));
        restoredSession(scene.container());
        WarningLog::clear();
        shell = scene.load(QStringLiteral("InboxShell { width: %1; height: %2 }")
                               .arg(size.width())
                               .arg(size.height())
                               .toUtf8());
        state = shell ? shell->findChild<InboxShellController *>() : nullptr;
    }

    ~ShellScreen() { delete shell; }

    // The message screen in the reader pane; null without one (or without the pane).
    QObject *reader() const
    {
        QQuickItem *pane = itemNamed(shell, "reader");
        return pane ? pane->property("item").value<QObject *>() : nullptr;
    }

    QuickScene scene;
    FakeService service;
    QQuickItem *shell = nullptr;
    InboxShellController *state = nullptr;
};

} // namespace

// The mail shell's screen in both layouts, with real QML offscreen.
class InboxShellScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void narrowBottomBarShowsChatDotAndOwnPicture();
    void wideReaderFollowsTheSelection();
    void composeOpensThroughTheNavigator();
};

void InboxShellScreenTest::narrowBottomBarShowsChatDotAndOwnPicture()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QVERIFY(!s.state->wide());

    QQuickItem *avatar = itemNamed(s.shell, "profileAvatar");
    QVERIFY(avatar);
    QTRY_COMPARE(avatar->property("name").toString(), QStringLiteral("Ann"));
    QCOMPARE(avatar->property("seed").toString(), QStringLiteral("ann@acme.az"));
    // Two unread chat messages: a dot on the chat icon, no number.
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.shell, "chatDot") && itemNamed(s.shell, "chatDot")->isVisible(), 5000);

    s.scene.click(avatar);
    QCOMPARE(s.state->phoneTab(), 4);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::wideReaderFollowsTheSelection()
{
    ShellScreen s(QSize(1200, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QVERIFY(s.state->wide());
    QVERIFY(!s.reader());

    // A list row opens in the reader pane with the current folder (at first "inbox") as its list.
    QVERIFY(s.state->open(QVariant::fromValue(summary(412, "INBOX"))));
    QTRY_VERIFY(s.reader());
    QCOMPARE(s.reader()->property("uid").toInt(), 412);
    QCOMPARE(s.reader()->property("listRef").toString(), QStringLiteral("inbox"));

    // A search result of another folder opens with no list, in a fresh screen.
    QPointer<QObject> first = s.reader();
    s.state->goTab(InboxShellController::tabSearch);
    QVERIFY(s.state->open(QVariant::fromValue(summary(9, "Sent"))));
    QTRY_VERIFY(s.reader() && s.reader() != first);
    QCOMPARE(s.reader()->property("folder").toString(), QStringLiteral("Sent"));
    QCOMPARE(s.reader()->property("listRef").toString(), QString());

    // The reader closes on More and on a switch of mailbox, without a stale value being read.
    s.state->goTab(InboxShellController::tabMore);
    QTRY_VERIFY(!s.reader());
    s.state->goTab(InboxShellController::tabMail);
    QVERIFY(s.state->open(QVariant::fromValue(summary(412, "INBOX"))));
    QTRY_VERIFY(s.reader());
    QPointer<QQuickItem> pane = itemNamed(s.shell, "reader");
    await(s.scene.container().read(authControllerProvider)->switchTo(QStringLiteral("bob@acme.az")));
    QTRY_VERIFY(!s.reader());
    QCOMPARE(itemNamed(s.shell, "reader"), pane.data()); // the pane itself stays
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::composeOpensThroughTheNavigator()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QQuickItem *pages = itemNamed(s.shell, "pages");
    QVERIFY(pages);
    QCOMPARE(pages->property("depth").toInt(), 1);
    // Whoever asks the navigator, the shell shows the compose page.
    ComposeArgs args;
    args.initialTo = QStringLiteral("nur@acme.az");
    s.scene.container().read(navigatorProvider)->openCompose(args);
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(InboxShellScreenTest)
#include "tst_inbox_shell_screen.moc"
