#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"
#include "features/inbox/InboxShellController.h"
#include "features/mail/CurrentFolderNotifier.h"
#include "features/mail/MailboxController.h"
#include "support/ApiFailure.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <map>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

// What the whole client asks the mail service for when it starts signed in, signs in, switches
// mailboxes and loses its last session: the root in a wide window over the fake service, every
// request read back with the token it carried.
class SessionRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void init();
    void cleanup();
    void startSignedInAsksForEachThingOnce();
    void signInAsksForEachThingOnce();
    void switchingSendsNothingWithTheTokenLeft();
    void expiredLastSessionAsksForNothingWithoutToken();
    void endedSessionAsksNothing_data();
    void endedSessionAsksNothing();
    void switchingKeepsTheCompanyAsItIs();
    void companyShellAsksForEachThingOnce();

private:
    // The root loaded over a vault holding `accounts`, `active` signed in.
    QQuickItem *startWith(const QList<StoredAccount> &accounts, const QString &active);
    // The company of "acme.az" as the mail service and the hosting provider answer it.
    void scriptCompany();
    // Waits until the inbox of `address` lists its rows, then a moment for anything that would
    // be asked for twice.
    bool inboxShown(QQuickItem *root, const QString &address);
    // The unread count the account switcher in the folder drawer shows on the mailbox's circle,
    // once it shows one ("" while it shows none).
    QString switcherCount(QQuickItem *root, const QString &address) const;
    // Requests sent with `token`, per "METHOD path" (with the page size of a message list),
    // the folder of each message body aside.
    std::map<QString, int> counts(const QByteArray &token) const;
    QString listing() const;

    std::unique_ptr<QuickScene> m_scene;
    std::unique_ptr<FakeService> m_service;
};

namespace {

QJsonObject folder(const QString &id, const QString &slug)
{
    return QJsonObject{{"id", id}, {"name", id}, {"slug", slug}, {"unread_count", 1}, {"selectable", true}};
}

QJsonObject row(qint64 uid)
{
    return QJsonObject{{"uid", uid},
                       {"folder_id", "INBOX"},
                       {"subject", QStringLiteral("Message %1").arg(uid)},
                       {"from", QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla"}}},
                       {"date", "2024-03-08T09:41:00Z"},
                       {"is_unread", false},
                       {"is_starred", false}};
}

// The calm wait after the last expected answer: anything asked twice goes out within it.
constexpr int settleMs = 300;

} // namespace

void SessionRequestsTest::init()
{
    m_service = std::make_unique<FakeService>();
    m_scene = std::make_unique<QuickScene>(QSize(1280, 840));
    QVERIFY(m_scene->isExposed());
    useService(m_scene->container(), m_service->origin());

    m_service->on("GET", "/api/v1/folders",
                  FakeReply::data(QJsonArray{folder("INBOX", "inbox"), folder("Sent", "sent")}));
    m_service->on("GET", "/api/v1/messages",
                  FakeReply::data(QJsonArray{row(3), row(2), row(1)},
                                  QJsonObject{{"page", 1}, {"per_page", 40}, {"total", 3}, {"last_page", 1},
                                              {"folder_id", "INBOX"}}));
    m_service->on("GET", "/api/v1/scheduled", FakeReply::data(QJsonArray{}));
    answerMeByToken(*m_service);
    WarningLog::clear();
}

void SessionRequestsTest::cleanup()
{
    m_scene.reset();
    m_service.reset();
}

QQuickItem *SessionRequestsTest::startWith(const QList<StoredAccount> &accounts, const QString &active)
{
    seedVault(m_scene->platform().keychain, mailboxes(accounts, active));
    return m_scene->load("VexloApp { width: 1280; height: 840 }");
}

void SessionRequestsTest::scriptCompany()
{
    m_service->on("GET", "/api/v1/company",
                  FakeReply::data(QJsonObject{{"domains", QJsonArray{QJsonObject{{"domain", "acme.az"}}}}}));
    m_service->on("GET", "/api/v1/staff", FakeReply::data(QJsonArray{}));
    m_service->on("GET", "/api/v1/todos", FakeReply::data(QJsonArray{}));
    m_service->on("GET", "/api/mobile/me", FakeReply::json(200, QJsonObject{{"balance", 10}}));
    m_service->on("GET", "/api/mobile/invoices", FakeReply::json(200, QJsonObject{{"invoices", QJsonArray{}}}));
}

bool SessionRequestsTest::inboxShown(QQuickItem *root, const QString &address)
{
    const bool shown = QTest::qWaitFor(
        [&] {
            QQuickItem *shell = itemNamed(root, "inboxShell");
            return shell && shell->property("activeEmail").toString() == address
                && itemNamed(root, "mailRowButton") && m_service->count("GET", "/api/v1/auth/me") > 0;
        },
        10000);
    QTest::qWait(settleMs);
    return shown;
}

QString SessionRequestsTest::switcherCount(QQuickItem *root, const QString &address) const
{
    QQuickItem *pill = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        pill = itemNamed(itemNamed(root, "account:" + address), "pill");
        return pill && pill->isVisible();
    }, 5000);
    return shown ? textsIn(pill).join(' ') : QString();
}

std::map<QString, int> SessionRequestsTest::counts(const QByteArray &token) const
{
    std::map<QString, int> found;
    for (const RecordedRequest &request : m_service->requests()) {
        if (request.header("authorization") != "Bearer " + token)
            continue;
        QString key = QString::fromLatin1(request.method) + ' ' + request.path.mid(QStringLiteral("/api/v1").size());
        if (request.query.hasQueryItem("per_page"))
            key += " per_page=" + request.query.queryItemValue("per_page");
        ++found[key];
    }
    return found;
}

QString SessionRequestsTest::listing() const
{
    QStringList lines;
    for (const RecordedRequest &request : m_service->requests())
        lines.append(QString::fromLatin1(request.method) + ' ' + request.path + '?' + request.query.toString() + ' '
                     + QString::fromLatin1(request.header("authorization")));
    return lines.join('\n');
}

// What a signed-in mailbox asks for as its shell comes up, each once: the folder list that the
// folder drawer shows also gives the account switcher the mailbox's inbox count. Only the inbox
// twice, as the mail list's first page and as the new-mail watcher's head of the inbox.
const std::map<QString, int> shellRequests{
    {"GET /folders", 1},
    {"GET /messages per_page=40", 1},
    {"GET /messages per_page=10", 1},
    {"GET /auth/me", 1},
    {"GET /scheduled", 1},
    {"GET /chat", 1},
};

void SessionRequestsTest::startSignedInAsksForEachThingOnce()
{
    QQuickItem *root = startWith({ann}, ann.email());
    QVERIFY(root);
    QVERIFY(inboxShown(root, ann.email()));
    std::map<QString, int> seen = counts("token-ann");
    std::erase_if(seen, [](const auto &entry) { return !shellRequests.contains(entry.first); });
    QVERIFY2(seen == shellRequests, qPrintable(listing()));
    QVERIFY(switcherCount(root, ann.email()) == "1");
}

void SessionRequestsTest::signInAsksForEachThingOnce()
{
    m_service->on("POST", "/api/v1/auth/login",
                  FakeReply::data(QJsonObject{{"token", "token-ann"}, {"account", QJsonObject{{"email", "ann@acme.az"}}}}));
    QQuickItem *root = m_scene->load("VexloApp { width: 1280; height: 840 }");
    QVERIFY(root);
    AuthController *auth = m_scene->container().read(authControllerProvider);
    QTRY_COMPARE(auth->state().stage(), AuthStage::loggedOut);
    m_service->clearRequests();
    await(auth->login(ann.email(), "pw", "Mac"));
    QVERIFY(inboxShown(root, ann.email()));
    std::map<QString, int> seen = counts("token-ann");
    std::erase_if(seen, [](const auto &entry) { return !shellRequests.contains(entry.first); });
    QVERIFY2(seen == shellRequests, qPrintable(listing()));
    QVERIFY(switcherCount(root, ann.email()) == "1");
}

void SessionRequestsTest::switchingSendsNothingWithTheTokenLeft()
{
    QQuickItem *root = startWith({ann, bob}, ann.email());
    QVERIFY(root);
    QVERIFY(inboxShown(root, ann.email()));
    m_service->clearRequests();
    AuthController *auth = m_scene->container().read(authControllerProvider);
    await(auth->switchTo(bob.email()));
    QVERIFY(inboxShown(root, bob.email()));
    QVERIFY2(counts("token-ann").empty(), qPrintable(listing()));
    std::map<QString, int> seen = counts("token-bob");
    QCOMPARE(seen["GET /folders"], 1);
    QCOMPARE(seen["GET /messages per_page=40"], 1);
    QCOMPARE(seen["GET /auth/me"], 1);
    // Bob's count comes from his folder list; Ann's stays as her own list said.
    QVERIFY(switcherCount(root, bob.email()) == "1");
    QVERIFY(switcherCount(root, ann.email()) == "1");
}

void SessionRequestsTest::expiredLastSessionAsksForNothingWithoutToken()
{
    QQuickItem *root = startWith({ann}, ann.email());
    QVERIFY(root);
    QVERIFY(inboxShown(root, ann.email()));
    m_service->clearRequests();
    m_service->on("GET", "/api/v1/messages", FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}}));
    AuthController *auth = m_scene->container().read(authControllerProvider);
    // The next refresh is refused.
    ProviderContainer &container = m_scene->container();
    container.read(mailboxProvider, container.read(currentFolderProvider)->state())->refreshNow();
    QTRY_COMPARE(auth->state().stage(), AuthStage::loggedOut);
    QTRY_VERIFY(!itemNamed(root, "inboxShell"));
    QTest::qWait(settleMs);
    for (const RecordedRequest &request : m_service->requests())
        QVERIFY2(request.header("authorization") == "Bearer token-ann", qPrintable(listing()));
}

// The last session ends, signed out or refused, with one view or another on display: whatever
// the views and their providers ask for on the way out is not sent without a token.
void SessionRequestsTest::endedSessionAsksNothing_data()
{
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("tab"); // the shell's tab (wide) or its bottom bar's (narrow)
    QTest::addColumn<bool>("expired");

    for (const bool expired : {false, true}) {
        const char *way = expired ? "expired" : "signed out";
        QTest::addRow("%s, mail", way) << false << int(InboxShellController::tabMail) << expired;
        QTest::addRow("%s, settings: undo delay, statistics, two-step", way)
            << false << int(InboxShellController::tabMore) << expired;
        QTest::addRow("%s, chat", way) << false << int(InboxShellController::tabChat) << expired;
        QTest::addRow("%s, tasks: boards", way) << false << int(InboxShellController::tabTasks) << expired;
        QTest::addRow("%s, narrow tasks", way) << true << int(InboxShellController::phoneTasks) << expired;
        QTest::addRow("%s, narrow profile", way) << true << int(InboxShellController::phoneProfile) << expired;
    }
}

void SessionRequestsTest::endedSessionAsksNothing()
{
    QFETCH(bool, narrow);
    QFETCH(int, tab);
    QFETCH(bool, expired);

    m_service->on("GET", "/api/v1/stats", FakeReply::data(QJsonObject{{"sent", 1}}));
    m_service->on("GET", "/api/v1/2fa", FakeReply::data(QJsonObject{{"enabled", false}}));
    m_service->on("GET", "/api/v1/settings", FakeReply::data(QJsonObject{{"undo_send_seconds", 5}}));
    m_service->on("GET", "/api/v1/boards", FakeReply::data(QJsonArray{}));
    m_service->on("POST", "/api/v1/auth/logout", FakeReply::data(QJsonObject{}));
    const int width = narrow ? 420 : 1280;
    m_scene->view().resize(width, 840);
    seedVault(m_scene->platform().keychain, mailboxes({ann}, ann.email()));
    QQuickItem *root = m_scene->load(QStringLiteral("VexloApp { width: %1; height: 840 }").arg(width).toUtf8());
    QVERIFY(root);
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, "inboxShell"), 10000);
    auto *shell = itemNamed(root, "inboxShell")->findChild<InboxShellController *>();
    QVERIFY(shell);
    if (narrow)
        shell->setPhoneTab(tab);
    else
        shell->goTab(tab);
    QTRY_VERIFY_WITH_TIMEOUT(m_service->count("GET", "/api/v1/auth/me") > 0, 10000);
    QTest::qWait(settleMs);

    AuthController *auth = m_scene->container().read(authControllerProvider);
    const qsizetype before = m_service->requests().size();
    if (expired) {
        m_service->on("GET", "/api/v1/auth/me", FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}}));
        QVERIFY(failureOf(m_scene->container().read(apiProvider)->me()));
    } else {
        await(auth->logout());
    }
    QTRY_COMPARE(auth->state().stage(), AuthStage::loggedOut);
    QTRY_VERIFY(!itemNamed(root, "inboxShell"));
    QTest::qWait(settleMs);
    const QList<RecordedRequest> sent = m_service->requests();
    QVERIFY(sent.size() > before);
    for (qsizetype i = before; i < sent.size(); ++i)
        QVERIFY2(sent.at(i).header("authorization") == "Bearer token-ann", qPrintable(listing()));
}

// A manager with two mailboxes has the manager panel open over the first one's inbox: a switch
// to the other mailbox keeps the panel, and asks neither service anything of the company again.
void SessionRequestsTest::switchingKeepsTheCompanyAsItIs()
{
    scriptCompany();
    seedVault(m_scene->platform().keychain, with(mailboxes({ann, bob}, ann.email()), manager()));
    QQuickItem *root = m_scene->load("VexloApp { width: 1280; height: 840 }");
    QVERIFY(root);
    QVERIFY(inboxShown(root, ann.email()));
    m_scene->container().read(navigatorProvider)->openPage("managerPanel");
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, "dashboardContent") && itemNamed(root, "dashboardContent")->isVisible(),
                             10000);
    QCOMPARE(m_service->count("GET", "/api/v1/company"), 1);

    m_service->clearRequests();
    await(m_scene->container().read(authControllerProvider)->switchTo(bob.email()));
    QVERIFY(inboxShown(root, bob.email()));
    QVERIFY(itemNamed(root, "dashboardContent") && itemNamed(root, "dashboardContent")->isVisible());
    for (const RecordedRequest &request : m_service->requests()) {
        QVERIFY2(!request.path.startsWith("/api/mobile/") && request.path != "/api/v1/company"
                     && request.path != "/api/v1/staff" && request.path != "/api/v1/todos",
                 qPrintable(listing()));
    }
}

// A company session's shell comes up with every tab built: each thing it shows is read once,
// and the analytics page opened for a domain reads that domain's figures once.
void SessionRequestsTest::companyShellAsksForEachThingOnce()
{
    scriptCompany();
    m_service->on("GET", "/api/v1/boards", FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta()));
    m_service->on("GET", "/api/v1/company/analytics", FakeReply::data(QJsonObject{}));
    seedVault(m_scene->platform().keychain, with(mailboxes({}), manager()));
    QQuickItem *root = m_scene->load("VexloApp { width: 1280; height: 840 }");
    QVERIFY(root);
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, "dashboardContent") && itemNamed(root, "dashboardContent")->isVisible(),
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_service->count("GET", "/api/mobile/invoices") > 0, 10000);
    QTest::qWait(settleMs);
    std::map<QString, int> seen;
    for (const RecordedRequest &request : m_service->requests())
        ++seen[QString::fromLatin1(request.method) + ' ' + request.path + ' ' + request.query.toString()];
    const std::map<QString, int> once{
        {"GET /api/v1/company sync=1", 1},
        {"GET /api/v1/company/analytics domain=acme.az&days=7", 1},
        {"GET /api/v1/boards ", 1},
        {"GET /api/v1/todos scope=assigned", 1}, // My work
        {"GET /api/v1/todos ", 1},               // the dashboard's open tasks
        {"GET /api/v1/staff ", 1},
        {"GET /api/v1/chat ", 1},
        {"GET /api/mobile/me ", 1},
        {"GET /api/mobile/invoices ", 1},
    };
    std::erase_if(seen, [&](const auto &entry) { return !once.contains(entry.first); });
    QVERIFY2(seen == once, qPrintable(listing()));

    m_service->clearRequests();
    m_scene->container().read(navigatorProvider)->openPage("analytics", QVariantMap{{"domain", "acme.az"}});
    QTRY_VERIFY(m_service->count("GET", "/api/v1/company/analytics") > 0);
    QTest::qWait(settleMs);
    QVERIFY2(m_service->count("GET", "/api/v1/company/analytics") == 1, qPrintable(listing()));
}

QTEST_MAIN(SessionRequestsTest)
#include "tst_session_requests.moc"
