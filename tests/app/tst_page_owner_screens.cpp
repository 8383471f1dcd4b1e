// Every kind of page pushed over the shells, opened in the real window the way the application
// opens it, lives by the identity that opened it: Ann's and Bob's mailboxes and a company session
// are signed in, Ann active. While the page is open the active mailbox switches to Bob, or the
// owner's session ends; the stacks show whether the page closed, stayed or followed, and the next
// request a staying or following page sends shows whose token it carries; a page that closes
// sends nothing with another identity's token on its way out. Pages and sheets standing over a
// page that closes or follows keep acting for their own owner.
#include "core/api/models/ChatPeer.h"
#include "core/api/models/CorvaneInvoice.h"
#include "core/auth/AuthController.h"
#include "core/navigation/Navigator.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/ComposeScreenModel.h"
#include "features/contacts/ContactEditForm.h"
#include "core/state/ProviderContainer.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SentRequests.h"
#include "support/SessionFixture.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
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
// What stands over a page when the active mailbox switches to Bob.
enum class Over {
    composeOverMessage, // Ann's reply above Ann's message page
    composeUndoDelay,   // Ann's compose, sent after the switch
    contactSheet,       // the contact sheet over the contacts page, which follows
    invoiceSheet,       // the company's invoice sheet, when the company session ends
};

} // namespace

Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Over)

class PageOwnerScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void init();
    void cleanup();
    void pagesLiveByTheirOwner_data();
    void pagesLiveByTheirOwner();
    void whatStandsOverAPageKeepsItsOwner_data();
    void whatStandsOverAPageKeepsItsOwner();

private:
    // Adds the rows "<kind>: switch" and "<kind>: session ends" of one kind of page, shown by the
    // screen named `screen`: on a switch it does `onSwitch` and its next request, made by `poke`
    // ("Class::method" of a model on the page), is `request` with `token`; when the session of
    // `owner` ends it closes. A page that closes on a switch names in `request` what it asks
    // for: every such request sent after the switch or the end carries `token`.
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
    QList<QByteArray> tokensOf(const QString &request) const { return tokensSent(*m_service, request); }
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

    answerMeByToken(*m_service);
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
    const bool closes = onSwitch == Outcome::closes;
    QTest::addRow("%s: session ends", kind) << opening << page << screen << owner << Event::ownerEnds << Outcome::closes
                                            << QString() << (closes ? request : QString())
                                            << (closes ? token : QByteArray());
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
    addKind("chat thread", Opening::chat, {}, "chatThreadScreen", Owner::ann, Outcome::closes, {},
            "GET /api/v1/chat/nur@acme.az", annToken);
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

    m_service->clearRequests();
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
        if (request.isEmpty())
            return;
        // Whatever it sent on its way out reaches the service meanwhile.
        QTest::qWait(300);
        for (const QByteArray &sent : tokensOf(request))
            QVERIFY2(sent == token, qPrintable(listing()));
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

void PageOwnerScreensTest::whatStandsOverAPageKeepsItsOwner_data()
{
    QTest::addColumn<Over>("over");
    QTest::newRow("compose above a message page") << Over::composeOverMessage;
    QTest::newRow("compose's undo delay after a switch") << Over::composeUndoDelay;
    QTest::newRow("contact sheet over a page that follows") << Over::contactSheet;
    QTest::newRow("invoice sheet of an ended company session") << Over::invoiceSheet;
}

void PageOwnerScreensTest::whatStandsOverAPageKeepsItsOwner()
{
    QFETCH(Over, over);
    // Ann holds a sent message back for 5 seconds, Bob for 10.
    m_service->on("GET", "/api/v1/settings", [](const RecordedRequest &request) {
        const int seconds = request.header("authorization") == "Bearer token-ann" ? 5 : 10;
        return FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", seconds}}}});
    });
    m_service->on("POST", "/api/v1/messages/schedule",
                  FakeReply::data(QJsonObject{{"id", 31}, {"draft_uid", 812}, {"status", "pending"},
                                              {"send_at", "2030-03-08T09:30:10+00:00"}}));

    QQuickItem *stack = shellPages();
    QPointer<QObject> sheet;
    QPointer<ContactEditForm> contact;
    QPointer<ComposeController> form;
    if (over == Over::invoiceSheet) {
        const CorvaneInvoice invoice =
            CorvaneInvoice::parse(QJsonObject{{"id", 2041}, {"status", "unpaid"}, {"total", 12}, {"currency", "AZN"}});
        navigator().openPage(QStringLiteral("invoice"), {{"invoice", QVariant::fromValue(invoice)}});
        QQuickItem *window = m_root->window()->contentItem();
        QTRY_VERIFY(itemNamed(window, QStringLiteral("invoiceSheet")));
        sheet = itemNamed(window, QStringLiteral("invoiceSheet"))->property("panel").value<QObject *>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        // The company session ends; the sheet of its invoice goes with it.
        await(auth().logoutCompany());
        QTRY_VERIFY(!auth().state().company());
        QTRY_VERIFY(!sheet || !sheet->property("opened").toBool());
        return;
    }
    if (over == Over::contactSheet) {
        stack = open(Opening::page, QStringLiteral("contacts"), QStringLiteral("contactsScreen"));
        QVERIFY(stack);
        QQuickItem *contacts = itemNamed(top(stack), QStringLiteral("contactsScreen"));
        const QVariant row = QVariantMap{{"id", 4}, {"name", "Leyla"}, {"email", "leyla@firma.az"}, {"phone", ""}};
        QVERIFY(QMetaObject::invokeMethod(contacts, "edit", Q_ARG(QVariant, row)));
        sheet = contacts->property("editSheet").value<QObject *>();
        QVERIFY(sheet);
        contact = sheet->property("form").value<ContactEditForm *>();
        QTRY_VERIFY(sheet->property("opened").toBool());
    } else {
        if (over == Over::composeOverMessage) {
            QQuickItem *shell = itemNamed(m_root, QStringLiteral("inboxShell"));
            QVERIFY(QMetaObject::invokeMethod(shell, "pushMessage", Q_ARG(QVariant, 481), Q_ARG(QVariant, "INBOX"),
                                              Q_ARG(QVariant, "")));
            QTRY_COMPARE(depth(stack), 2);
        }
        QVERIFY(open(Opening::compose, {}, QStringLiteral("composeScreen")));
        ComposeScreenModel *model = top(stack)->findChild<ComposeScreenModel *>();
        QVERIFY(model && model->controller());
        form = model->controller();
        form->setSubject(QStringLiteral("Plan"));
        form->setText(QStringLiteral("Hello"));
    }

    m_service->clearRequests();
    await(auth().switchTo(bob.email()));
    QTRY_COMPARE(itemNamed(m_root, QStringLiteral("inboxShell"))->property("activeEmail").toString(), bob.email());

    if (over == Over::contactSheet) {
        // The sheet of Ann's contact closes as its page turns to Bob's contacts; a Save that
        // still reaches its form changes nobody's contacts.
        QTRY_VERIFY(!sheet || !sheet->property("opened").toBool());
        if (contact)
            contact->save();
        QTest::qWait(300);
        for (const RecordedRequest &sent : m_service->requests())
            QVERIFY2(!sent.path.startsWith(QStringLiteral("/api/v1/contacts/4")), qPrintable(listing()));
        return;
    }
    // Only the message page went: the form is there with what was typed, and sends from Ann's
    // mailbox with Ann's undo delay.
    QTRY_VERIFY(!stack->property("busy").toBool());
    QCOMPARE(depth(stack), 2);
    QCOMPARE(top(stack)->objectName(), QStringLiteral("composeScreen"));
    ComposeScreenModel *model = top(stack)->findChild<ComposeScreenModel *>();
    QVERIFY(model && form);
    QCOMPARE(model->controller(), form.data());
    QCOMPARE(form->state().subject, QStringLiteral("Plan"));
    model->send();
    QTRY_VERIFY2(!tokensOf(QStringLiteral("POST /api/v1/messages/schedule")).isEmpty(), qPrintable(listing()));
    RecordedRequest sent;
    for (const RecordedRequest &each : m_service->requests()) {
        if (each.path == QLatin1String("/api/v1/messages/schedule"))
            sent = each;
    }
    QCOMPARE(sent.header("authorization"), QByteArray("Bearer token-ann"));
    QCOMPARE(sent.field("undo_seconds"), QStringLiteral("5"));
    QTRY_COMPARE(m_scene->facade().snacks()->extra().value("total").toInt(), 5);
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
