// Every kind of page pushed over the shells, opened in the real window the way the application
// opens it, lives by the identity that opened it: Ann's and Bob's mailboxes and a company session
// are signed in, Ann active. While the page is open the active mailbox switches to Bob, or the
// owner's session ends; the stacks show whether the page closed, stayed or followed, and the next
// request a staying or following page sends shows whose token it carries.
#include "core/api/models/ChatPeer.h"
#include "core/auth/AuthController.h"
#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

namespace {

// How a page is opened.
enum class Opening {
    compose,         // the navigator's compose, with a recipient
    chat,            // the navigator's chat thread with a colleague
    taskDetail,      // the navigator's task detail (a page on a narrow window)
    taskList,        // the phone tasks screen's tap on a board
    signature,       // the navigator's signature designer
    security,        // the navigator's security page
    twoStep,         // the security page's two-step card
    password,        // the security page's change-password row
    page,            // the navigator's openPage(name)
    oversightThread, // a pair of the company chats page
};

// Whose page it is: Ann's mailbox (active when it opens) or the company session.
enum class Owner { ann, company };
enum class Event { switchToBob, ownerEnds };
// What the page does: closes, stays with its owner, or follows the new active account.
enum class Outcome { closes, stays, follows };

} // namespace

Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Outcome)

class PageOwnerScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void init();
    void cleanup();
    void pagesLiveByTheirOwner_data();
    void pagesLiveByTheirOwner();

private:
    // Adds the rows "<kind>: switch" and "<kind>: session ends" of one kind of page, shown by the
    // screen named `screen`: on a switch it does `onSwitch` and its next request, made by `poke`
    // ("Class::method" of a model on the page), is `request` with `token`; when the session of
    // `owner` ends it closes.
    static void addKind(const char *kind, Opening opening, const QString &page, const QString &screen, Owner owner,
                        Outcome onSwitch, const QString &poke = {}, const QString &request = {},
                        const QByteArray &token = {});

    AuthController &auth() { return *m_scene->container().read(authControllerProvider); }
    Navigator &navigator() { return *m_scene->container().read(navigatorProvider); }
    QQuickItem *windowPages() const { return itemNamed(m_root, QStringLiteral("pages")); }
    QQuickItem *shellPages() const
    {
        return itemNamed(itemNamed(m_root, QStringLiteral("inboxShell")), QStringLiteral("pages"));
    }
    static QQuickItem *top(QQuickItem *stack);
    static int depth(QQuickItem *stack) { return stack->property("depth").toInt(); }
    // Opens the page the way the application does; the stack it lands on.
    QQuickItem *open(Opening opening, const QString &page, const QString &screen);
    // Makes `page` send: calls `poke` ("Class::method") on the first object of that class in it.
    static bool poke(QQuickItem *page, const QString &poke);
    // The authorization of every request "METHOD path" sent since the last clear.
    QList<QByteArray> tokensOf(const QString &request) const;
    QString listing() const;

    std::unique_ptr<QuickScene> m_scene;
    std::unique_ptr<FakeService> m_service;
    QQuickItem *m_root = nullptr;
};

void PageOwnerScreensTest::init()
{
    m_service = std::make_unique<FakeService>();
    // A narrow window: a task's detail opens as a page and the tasks area as the phone screen.
    m_scene = std::make_unique<QuickScene>(QSize(800, 600));
    QVERIFY(m_scene->isExposed());
    useService(m_scene->container(), m_service->origin());

    m_service->on("GET", "/api/v1/auth/me", [](const RecordedRequest &request) {
        const QString token = QString::fromLatin1(request.header("authorization")).section(' ', 1);
        return FakeReply::data(QJsonObject{{"email", token.section('-', 1) + "@acme.az"}});
    });
    m_service->on("GET", "/api/v1/settings",
                  FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 0}}}}));
    m_service->on("POST", "/api/v1/messages", FakeReply::data(QJsonObject{{"uid", 5}}));
    m_service->on("GET", "/api/v1/2fa", FakeReply::data(QJsonObject{{"enabled", false}}));
    m_service->otherwise([](const RecordedRequest &) { return FakeReply::json(404, QJsonObject{{"message", "No"}}); });

    seedVault(m_scene->platform().keychain, with(mailboxes({ann, bob}, ann.email()), manager()));
    WarningLog::clear();
    m_root = m_scene->load("VexloApp { width: 800; height: 600 }");
    QVERIFY(m_root);
    QTRY_VERIFY(itemNamed(m_root, QStringLiteral("inboxShell")));
    QTRY_COMPARE(itemNamed(m_root, QStringLiteral("inboxShell"))->property("activeEmail").toString(), ann.email());
}

void PageOwnerScreensTest::cleanup()
{
    delete m_root;
    m_root = nullptr;
    m_scene.reset();
    m_service.reset();
}

void PageOwnerScreensTest::addKind(const char *kind, Opening opening, const QString &page, const QString &screen,
                                   Owner owner, Outcome onSwitch, const QString &poke, const QString &request,
                                   const QByteArray &token)
{
    QTest::addRow("%s: switch", kind) << opening << page << screen << owner << Event::switchToBob << onSwitch << poke
                                      << request << token;
    QTest::addRow("%s: session ends", kind) << opening << page << screen << owner << Event::ownerEnds << Outcome::closes
                                            << QString() << QString() << QByteArray();
}

void PageOwnerScreensTest::pagesLiveByTheirOwner_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<Event>("event");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("poke");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("token");

    const QByteArray annToken = "Bearer token-ann";
    const QByteArray bobToken = "Bearer token-bob";
    const QByteArray companyToken = "Bearer company-token";

    // Mailbox pages: compose stays with the mailbox it sends from; the lists the providers give
    // follow the new account; the rest belong to one account and close.
    addKind("compose", Opening::compose, {}, "composeScreen", Owner::ann, Outcome::stays, "ComposeScreenModel::send",
            "POST /api/v1/messages", annToken);
    addKind("chat thread", Opening::chat, {}, "chatThreadScreen", Owner::ann, Outcome::closes);
    addKind("task detail", Opening::taskDetail, {}, "taskDetailScreen", Owner::ann, Outcome::closes);
    addKind("board", Opening::taskList, {}, "taskListScreen", Owner::ann, Outcome::closes);
    addKind("signature designer", Opening::signature, {}, "signatureScreen", Owner::ann, Outcome::closes);
    addKind("security", Opening::security, {}, "securityScreen", Owner::ann, Outcome::closes);
    addKind("two-step setup", Opening::twoStep, {}, "twoFactorSetupScreen", Owner::ann, Outcome::closes);
    addKind("change password", Opening::password, {}, "changePasswordScreen", Owner::ann, Outcome::closes);
    addKind("tasks page", Opening::page, "tasks", "todosScreen", Owner::ann, Outcome::follows,
            "TasksWorkspaceModel::refresh", "GET /api/v1/boards", bobToken);
    addKind("contacts", Opening::page, "contacts", "contactsScreen", Owner::ann, Outcome::follows,
            "ContactsModel::refresh", "GET /api/v1/contacts", bobToken);
    addKind("directory", Opening::page, "directory", "directoryScreen", Owner::ann, Outcome::follows,
            "DirectoryModel::refresh", "GET /api/v1/staff", bobToken);
    addKind("settings hub", Opening::page, "settings", "moreScreen", Owner::ann, Outcome::follows,
            "MoreScreenModel::refreshTwoFactor", "GET /api/v1/2fa", bobToken);

    // Company pages belong to the company session: a switch of mailbox leaves them acting for the
    // company; they close when the company session ends.
    addKind("manager panel", Opening::page, "managerPanel", "managerDashboard", Owner::company, Outcome::stays,
            "ManagerDashboardModel::refresh", "GET /api/v1/staff", companyToken);
    addKind("company", Opening::page, "company", "companyScreen", Owner::company, Outcome::stays,
            "CompanyOverviewModel::refresh", "GET /api/v1/company", companyToken);
    addKind("mailboxes", Opening::page, "mailboxes", "mailboxesScreen", Owner::company, Outcome::stays,
            "MailboxesModel::load", "GET /api/v1/company/members", companyToken);
    addKind("invoices", Opening::page, "invoices", "invoicesScreen", Owner::company, Outcome::stays,
            "InvoicesScreenModel::refresh", "GET /api/mobile/invoices", "Bearer jwt-boss");
    addKind("analytics", Opening::page, "analytics", "companyAnalyticsScreen", Owner::company, Outcome::stays,
            "CompanyAnalyticsModel::refresh", "GET /api/v1/company/analytics", companyToken);
    addKind("company chats", Opening::page, "companyChats", "companyChatsScreen", Owner::company, Outcome::stays,
            "CompanyChatsModel::load", "GET /api/v1/company/chats", companyToken);
    addKind("oversight thread", Opening::oversightThread, "companyChats", "companyThreadScreen", Owner::company,
            Outcome::stays, "CompanyThreadModel::load", "GET /api/v1/company/chats/thread", companyToken);
    addKind("company tasks", Opening::page, "companyTasks", "companyTasksScreen", Owner::company, Outcome::stays,
            "CompanyTasksModel::load", "GET /api/v1/company/tasks", companyToken);
}

void PageOwnerScreensTest::pagesLiveByTheirOwner()
{
    QFETCH(Opening, opening);
    QFETCH(QString, page);
    QFETCH(QString, screen);
    QFETCH(Owner, owner);
    QFETCH(Event, event);
    QFETCH(Outcome, outcome);
    QFETCH(QString, poke);
    QFETCH(QString, request);
    QFETCH(QByteArray, token);

    QQuickItem *stack = open(opening, page, screen);
    QVERIFY(stack);
    const int opened = depth(stack);
    const QPointer<QQuickItem> shown = top(stack);

    if (event == Event::switchToBob) {
        await(auth().switchTo(bob.email()));
        QTRY_COMPARE(itemNamed(m_root, QStringLiteral("inboxShell"))->property("activeEmail").toString(), bob.email());
    } else if (owner == Owner::company) {
        await(auth().logoutCompany());
        QTRY_VERIFY(!auth().state().company());
    } else {
        await(auth().logout());
        QTRY_COMPARE(itemNamed(m_root, QStringLiteral("inboxShell"))->property("activeEmail").toString(), bob.email());
    }

    if (outcome == Outcome::closes) {
        // Gone, with whatever stood on it; the shell or the window's root shows again.
        QTRY_VERIFY(!shown);
        QCOMPARE(depth(stack), 1);
        return;
    }
    QCOMPARE(depth(stack), opened);
    QCOMPARE(top(stack), shown.data());
    m_service->clearRequests();
    QVERIFY2(PageOwnerScreensTest::poke(shown, poke), qPrintable(poke));
    QTRY_VERIFY2(!tokensOf(request).isEmpty(), qPrintable(listing()));
    for (const QByteArray &sent : tokensOf(request))
        QVERIFY2(sent == token, qPrintable(listing()));
}

QQuickItem *PageOwnerScreensTest::top(QQuickItem *stack)
{
    return stack->property("currentItem").value<QQuickItem *>();
}

QQuickItem *PageOwnerScreensTest::open(Opening opening, const QString &page, const QString &screen)
{
    QQuickItem *stack = shellPages();
    switch (opening) {
    case Opening::compose:
        navigator().compose({{"to", "leyla@firma.az"}});
        break;
    case Opening::chat:
        navigator().openChat(ChatPeer::parse(QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur"}}));
        break;
    case Opening::taskDetail:
        navigator().openTaskDetail(taskOf(77, {{"title", "Call the bank"}}), true);
        break;
    case Opening::taskList: {
        QQuickItem *tasks = itemNamed(itemNamed(m_root, QStringLiteral("inboxShell")), QStringLiteral("todosScreen"));
        if (!tasks)
            return nullptr;
        const QVariant view = QVariantMap{{"kind", "board"}, {"boardId", 3}};
        QMetaObject::invokeMethod(tasks, "openView", Q_ARG(QVariant, view), Q_ARG(QVariant, QStringLiteral("Launch")));
        break;
    }
    case Opening::signature:
        navigator().openSignature();
        break;
    case Opening::security:
    case Opening::twoStep:
    case Opening::password: {
        navigator().openSecurity();
        if (opening == Opening::security)
            break;
        if (!QTest::qWaitFor([&] { return top(stack) && top(stack)->objectName() == "securityScreen"; }, 5000))
            return nullptr;
        // The row's tap, as the user gives it.
        QQuickItem *row = itemNamed(top(stack), opening == Opening::twoStep ? "twoFactorCard" : "passwordRow");
        if (!row)
            return nullptr;
        QMetaObject::invokeMethod(row, "tapped");
        break;
    }
    case Opening::page:
    case Opening::oversightThread:
        stack = windowPages();
        navigator().openPage(page, {{"domain", "acme.az"}});
        if (opening == Opening::page)
            break;
        if (!QTest::qWaitFor([&] { return top(stack) && itemNamed(top(stack), "companyChatsScreen"); }, 5000))
            return nullptr;
        // The tap on a pair of members opens their chat.
        const QVariant pair =
            QVariantMap{{"aEmail", "ann@acme.az"}, {"bEmail", "bob@acme.az"}, {"aLabel", "Ann"}, {"bLabel", "Bob"}};
        QMetaObject::invokeMethod(itemNamed(top(stack), "companyChatsScreen"), "open", Q_ARG(QVariant, pair));
        break;
    }
    const bool shown = QTest::qWaitFor(
        [&] { return top(stack) && itemNamed(top(stack), screen) && !stack->property("busy").toBool(); }, 5000);
    return shown ? stack : nullptr;
}

bool PageOwnerScreensTest::poke(QQuickItem *page, const QString &poke)
{
    const QString type = QStringLiteral("vexlo::") + poke.section(QStringLiteral("::"), 0, 0);
    const QByteArray method = poke.section(QStringLiteral("::"), 1).toLatin1();
    for (QObject *object : page->findChildren<QObject *>()) {
        if (object->inherits(type.toLatin1().constData()))
            return QMetaObject::invokeMethod(object, method.constData());
    }
    return false;
}

QList<QByteArray> PageOwnerScreensTest::tokensOf(const QString &request) const
{
    QList<QByteArray> tokens;
    for (const RecordedRequest &sent : m_service->requests()) {
        if (QString::fromLatin1(sent.method) + ' ' + sent.path == request)
            tokens.append(sent.header("authorization"));
    }
    return tokens;
}

QString PageOwnerScreensTest::listing() const
{
    QStringList lines;
    for (const RecordedRequest &sent : m_service->requests())
        lines.append(QString::fromLatin1(sent.method) + ' ' + sent.path + ' ' +
                     QString::fromLatin1(sent.header("authorization")));
    return lines.join('\n');
}

QTEST_MAIN(PageOwnerScreensTest)
#include "tst_page_owner_screens.moc"
