/*
 * Drives the full InboxShell over a fake service to check where the people screens open. Tapping a
 * sender in an opened message shows the person sheet, and its view-emails action pushes the
 * person's mail page onto the shell's page stack. On a narrow layout, the directory tab loads
 * staff, then leads to contacts and back. PeopleShell sets up the routes, signs in and loads the
 * shell in that order, so every request made while loading reaches the fake.
 */
#include "features/inbox/InboxShellController.h"
#include "features/mail/MessageScreenModel.h"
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

// The same object serves as the list item and the detail reply, so the summary and the opened
// message agree.
QJsonObject message412()
{
    return QJsonObject{{"uid", 412}, {"folder_id", "INBOX"}, {"subject", "Labels"},
                       {"from", QJsonObject{{"name", "Aylin Kaya"}, {"email", "aylin@example.az"}}},
                       {"to", QJsonArray{QJsonObject{{"email", "ann@acme.az"}}}}, {"body_plain", "Hello"}};
}

// The mail shell over a signed-in mailbox whose inbox holds one message from Aylin; every
// other request gets an empty list.
struct PeopleShell {
    explicit PeopleShell(QSize size) : scene(size)
    {
        routeToFake(scene.container(), service);
        service.on("GET", "/api/v1/messages",
                   FakeReply::data(QJsonArray{message412()},
                                   QJsonObject{{"page", 1}, {"per_page", 40}, {"total", 1}, {"last_page", 1}}));
        service.on("GET", "/api/v1/messages/412", FakeReply::data(message412()));
        service.on("GET", "/api/v1/staff",
                   FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur"}, {"domain", "acme.az"}}}));
        // Any unrouted request gets an empty list, so the shell's other loads succeed quietly.
        service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
        // Sign-in happens before the shell is loaded.
        annSignedIn(scene);
        WarningLog::clear();
        shell = scene.load(QStringLiteral("InboxShell { width: %1; height: %2 }").arg(size.width()).arg(size.height()).toUtf8());
        // state stays null if the shell failed to load; each test checks it first.
        state = shell ? shell->findChild<InboxShellController *>() : nullptr;
    }
    // The shell is deleted in the destructor body, while the scene member still exists.
    ~PeopleShell() { delete shell; }

    QQuickItem *pages() const { return itemNamed(shell, "pages"); }
    // The item on top of the shell's page stack.
    QQuickItem *top() const { return pages()->property("currentItem").value<QQuickItem *>(); }

    QuickScene scene;
    FakeService service;
    QQuickItem *shell = nullptr;
    InboxShellController *state = nullptr;
};

} // namespace

// Where the mail shell places the people screens: the person sheet for a person tapped in a
// message, the pages it leads to, and the directory tab of the narrow layout.
class InboxShellPeopleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void personTapOpensTheSheetAndItsMailPage();
    void narrowDirectoryTabLeadsToContacts();
};

void InboxShellPeopleTest::personTapOpensTheSheetAndItsMailPage()
{
    PeopleShell s(QSize(1200, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    // Opens the parsed summary directly instead of tapping a list row.
    QVERIFY(s.state->open(QVariant::fromValue(MessageSummary::parse(message412()))));
    QQuickItem *reader = itemNamed(s.shell, "reader");
    QTRY_VERIFY(reader->property("item").value<QObject *>());
    auto *message = reader->property("item").value<QObject *>()->findChild<MessageScreenModel *>();
    QVERIFY(message);
    // Waits for the detail reply before the person tap.
    QTRY_VERIFY(message->view().value("senderEmail").toString() == "aylin@example.az");

    // The sender's tap: the sheet shows the name the message gives.
    message->openPerson("aylin@example.az");
    QQuickItem *sheet = nullptr;
    // The sheet is looked up under the view's content item, not inside the shell.
    QTRY_VERIFY((sheet = itemNamed(s.scene.view().contentItem(), "personSheet")));
    QCOMPARE(sheet->property("name").toString(), QStringLiteral("Aylin Kaya"));
    QCOMPARE(sheet->property("dialog").toBool(), true);

    // "View emails" closes it and pushes the person's mail over the shell.
    s.scene.click(itemNamed(sheet, "viewEmails"));
    QTRY_COMPARE(s.pages()->property("depth").toInt(), 2);
    // busy turns false once the push transition is over, so the top item is final.
    QTRY_COMPARE(s.pages()->property("busy").toBool(), false);
    QCOMPARE(s.top()->objectName(), QStringLiteral("personMailsPage"));
    QCOMPARE(s.top()->property("email").toString(), QStringLiteral("aylin@example.az"));
    QVERIFY(!s.top()->property("attachments").toBool());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellPeopleTest::narrowDirectoryTabLeadsToContacts()
{
    PeopleShell s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    // The directory is created lazily: no screen and no staff request before its tab is chosen.
    QVERIFY(!itemNamed(s.shell, "directoryScreen"));
    QCOMPARE(s.service.count("GET", "/api/v1/staff"), 0);
    // Tab index 2 selects the directory in the narrow layout.
    s.state->setProperty("phoneTab", 2);
    QQuickItem *directory = nullptr;
    QTRY_VERIFY((directory = itemNamed(s.shell, "directoryScreen")));
    QTRY_COMPARE(itemsNamed(directory, "staffRow").size(), 1);
    s.scene.click(itemNamed(directory, "contactsRow"));
    QTRY_COMPARE(s.pages()->property("depth").toInt(), 2);
    QTRY_COMPARE(s.pages()->property("busy").toBool(), false);
    QCOMPARE(s.top()->objectName(), QStringLiteral("contactsScreen"));
    s.scene.click(itemNamed(s.top(), "backButton"));
    // Back pops the contacts screen, leaving only the shell's own page.
    QTRY_COMPARE(s.pages()->property("depth").toInt(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(InboxShellPeopleTest)
#include "tst_inbox_shell_people.moc"
