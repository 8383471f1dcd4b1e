/*
 * Loads the person sheet, the company directory, the contacts screen and their navigator pages as
 * QML in an offscreen QuickScene and drives them against a FakeService. start() rebuilds the scene
 * and service for every case and routes the container's calls to the fake. It installs a
 * RecordingNavigator that captures compose, chat and page requests, and signs in with the given
 * vault. The contacts list is served from m_book and every contact write answers m_change, so a
 * case can change either before acting. Each case ends by asserting that the WarningLog collected
 * nothing.
 */
#include "core/state/ProviderContainer.h"
#include "features/search/SearchController.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A missing item yields an empty string, so a comparison fails with a readable value instead of
// dereferencing null.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

// The role key is added only when one is given, so a contact without a role carries no role entry
// at all.
QJsonObject contactJson(qint64 id, const QString &name, const QString &email, const QString &role = {}, bool shared = false)
{
    QJsonObject contact{{"id", id}, {"name", name}, {"email", email}, {"phone", ""}, {"is_shared", shared}};
    if (!role.isEmpty())
        contact.insert("role", role);
    return contact;
}

QJsonObject memberJson(const QString &email, const QString &name, const QString &position = {})
{
    // The domain is the text after the first '@', so the directory can group members by it.
    return QJsonObject{{"email", email}, {"name", name}, {"position", position}, {"domain", email.section('@', 1)}};
}

// The uid is what tells the results of different queries apart in the search case; the sender and
// date are fixed.
QJsonObject resultJson(qint64 uid, const QString &subject)
{
    return QJsonObject{{"uid", uid}, {"folder_id", "INBOX"}, {"subject", subject}, {"snippet", "The numbers"},
                       {"from", QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur Aliyeva"}}},
                       {"date", "2026-03-08T09:41:00Z"}};
}

// The three contacts are one with a role, one with an empty name (its title falls back to the
// address) and one shared, which shows the shared mark and opens no edit sheet.
const QJsonArray book{
    contactJson(1, "Nur Aliyeva", "nur@acme.az", "Designer"),
    contactJson(2, "", "orxan@firma.az"),
    contactJson(3, "Leyla Həsənova", "leyla@acme.az", "Accountant", true),
};

// Four members across two domains. The first is the signed-in mailbox's own row. The third has no
// position, and its subtitle is checked to be the address.
const QJsonArray staff{
    memberJson("ann@acme.az", "Ann Quliyeva", "Office manager"),
    memberJson("nur@acme.az", "Nur Aliyeva", "Designer"),
    memberJson("kamal@acme.az", "Kamal Rzayev"),
    memberJson("aysel@acme-trade.az", "Aysel Məmmədova", "Sales"),
};

} // namespace

// The person sheet, the directory and the contacts, loaded offscreen in a signed-in window
// over the fake mail service.
class PeopleScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the run so QML warnings are collected; start() clears them after sign-in
    // and each case asserts the log is empty.
    void initTestCase() { WarningLog::install(); }
    void cleanup();
    void sheetFrameByWindowWidth_data();
    void sheetFrameByWindowWidth();
    void sheetShowsThePersonAndHandsOverItsMail();
    void personMailsKeepTheShellsSearch();
    void directoryRowsAndActions();
    void contactsRowsAndSharedContacts();
    void contactSheetKeepsARefusedSave();
    void navigatorPagesOfDirectoryAndContacts();
    void pictures();

private:
    QQuickItem *start(QSize size, const QJsonObject &vault);
    // Ann's contacts screen with its three rows loaded.
    QQuickItem *contactsScreen();
    // The person-sheet popup of a loaded snippet, opened for the person.
    static QObject *openSheet(QQuickItem *root, const QString &email, const QString &name);
    // Searches from the view's content item, so the parts of an open popup are found even though
    // they are not under the loaded root.
    QQuickItem *overlay() { return m_scene->view().contentItem(); }

    // Recreated by start() and torn down in cleanup() after m_scene, since the scene's container
    // routes its requests to this service.
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<QuickScene> m_scene;
    // Obtained from RecordingNavigator::install on the current container; only valid until the
    // next start() or cleanup().
    RecordingNavigator *m_navigator = nullptr;
    // Read by the contacts GET handler at each request, so a change here shows on the next reload;
    // cleanup() restores the three-contact list.
    QJsonArray m_book = book;
    // Answered by every POST, PATCH and DELETE on the contact paths; 204 accepts, and a case can
    // swap in a refusal before saving.
    FakeReply m_change = FakeReply::empty(204);
};

QQuickItem *PeopleScreensTest::start(QSize size, const QJsonObject &vault)
{
    // The old scene goes first, before the service its container was routed to is replaced.
    m_scene.reset();
    m_service = std::make_unique<FakeService>();
    m_scene = std::make_unique<QuickScene>(size);
    routeToFake(m_scene->container(), *m_service);
    m_navigator = &RecordingNavigator::install(m_scene->container());
    // The lambda captures this rather than a copy, so later edits to m_book are served.
    m_service->on("GET", "/api/v1/contacts", [this](const RecordedRequest &) { return FakeReply::data(m_book); });
    // Three methods on three paths give nine routes, all answering m_change, which covers adding
    // and editing the first two contacts.
    for (const QByteArray method : {"POST", "PATCH", "DELETE"}) {
        for (const QString &path : {QString("/api/v1/contacts"), QString("/api/v1/contacts/1"), QString("/api/v1/contacts/2")})
            m_service->on(method, path, [this](const RecordedRequest &) { return m_change; });
    }
    m_service->on("GET", "/api/v1/staff", FakeReply::data(staff));
    // Any request with no route gets an empty data array, so unrelated loads succeed quietly.
    m_service->otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
    signedIn(*m_scene, vault);
    // Warnings raised while signing in are dropped, so the final check sees only those from the
    // case itself.
    WarningLog::clear();
    return m_scene->view().contentItem();
}

QQuickItem *PeopleScreensTest::contactsScreen()
{
    if (!start(QSize(480, 800), mailboxes({people::ann}, "ann@acme.az")))
        return nullptr;
    QQuickItem *screen = m_scene->load("ContactsScreen { anchors.fill: parent }");
    // Waits up to five seconds for one row per contact in the book; a timeout returns null so the
    // caller's QVERIFY fails.
    if (!screen || !QTest::qWaitFor([screen] { return itemsNamed(screen, "contactRow").size() == 3; }, 5000))
        return nullptr;
    return screen;
}

// The loop keeps the last QQuickPopup child of root. Its QML function showPersonSheet is called
// with the email and name as QVariants. Null is returned when there is no popup or it does not
// report opened within five seconds.
QObject *PeopleScreensTest::openSheet(QQuickItem *root, const QString &email, const QString &name)
{
    QObject *popup = nullptr;
    for (QObject *child : root->children()) {
        if (child->inherits("QQuickPopup"))
            popup = child;
    }
    if (!popup)
        return nullptr;
    QMetaObject::invokeMethod(popup, "showPersonSheet", Q_ARG(QVariant, email), Q_ARG(QVariant, name));
    if (!QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 5000))
        return nullptr;
    return popup;
}

// The same teardown order as in start(): scene before service. m_book and m_change are put back so
// one case's edits cannot leak into the next.
void PeopleScreensTest::cleanup()
{
    m_scene.reset();
    m_service.reset();
    m_navigator = nullptr;
    m_book = book;
    m_change = FakeReply::empty(204);
}

void PeopleScreensTest::sheetFrameByWindowWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dialog");
    // These two rows place the switch between dialog and bottom sheet at a window width of 1000.
    QTest::newRow("1000: a dialog") << 1000 << true;
    QTest::newRow("999: a sheet from the bottom") << 999 << false;
}

void PeopleScreensTest::sheetFrameByWindowWidth()
{
    QFETCH(int, width);
    QFETCH(bool, dialog);
    QVERIFY(start(QSize(width, 800), mailboxes({people::ann}, "ann@acme.az")));
    QQuickItem *root = m_scene->load(R"(
        Item { anchors.fill: parent; PersonSheetPopup {} }
    )");
    QVERIFY(root);
    QObject *popup = openSheet(root, "nur@acme.az", "Nur Aliyeva");
    QVERIFY(popup);
    QCOMPARE(popup->property("wide").toBool(), dialog);
    QCOMPARE(popup->objectName(), dialog ? QStringLiteral("personDialog") : QStringLiteral("personBottomSheet"));
    QQuickItem *sheet = itemNamed(overlay(), "personSheet");
    QVERIFY(sheet);
    QCOMPARE(sheet->property("dialog").toBool(), dialog);
    const qreal popupWidth = popup->property("width").toReal();
    const qreal popupHeight = popup->property("height").toReal();
    // Dialog: a fixed 420 width, shorter than 640, and centred. Sheet: the full window width,
    // height qRound(800 * 0.92) = 736, and anchored to the bottom at y = 800 - 736 = 64.
    if (dialog) {
        QCOMPARE(popupWidth, 420.0);
        QVERIFY(popupHeight <= 640.0);
        // The dialog is as tall as its content: it shrinks to it.
        QVERIFY(popupHeight < 640.0);
        QCOMPARE(popup->property("y").toReal(), (800 - popupHeight) / 2);
    } else {
        QCOMPARE(popupWidth, qreal(width));
        QCOMPARE(popupHeight, qreal(qRound(800 * 0.92)));
        QCOMPARE(popup->property("y").toReal(), 800 - popupHeight);
    }
    // On failure QVERIFY2 prints the collected warning text, so the offending QML message is
    // visible.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void PeopleScreensTest::sheetShowsThePersonAndHandsOverItsMail()
{
    QVERIFY(start(QSize(1200, 800), mailboxes({people::ann}, "ann@acme.az")));
    QQuickItem *root = m_scene->load(R"(
        Item {
            property var asked: []
            anchors.fill: parent
            PersonSheetPopup { onMailsRequested: (email, attachments) => asked.push([email, attachments]) }
        }
    )");
    QVERIFY(root);
    // A contact already, in another letter case.
    QObject *popup = openSheet(root, "NUR@acme.az", "");
    QVERIFY(popup);
    // With an empty name the sheet shows the address exactly as passed, keeping its upper-case
    // letters.
    QCOMPARE(textOf(itemNamed(overlay(), "shownName")), QStringLiteral("NUR@acme.az"));
    // The badge reads internal because the domain matches the signed-in mailbox's, unlike the
    // second person below.
    QCOMPARE(textOf(itemNamed(overlay(), "badgeText")), QStringLiteral("Internal contact"));
    QQuickItem *add = itemNamed(overlay(), "addAction");
    // The label changes only after the contact list has loaded, hence the retrying compare.
    QTRY_COMPARE(add->property("label").toString(), QStringLiteral("In contacts"));
    QVERIFY(!add->isEnabled());

    // View attachments closes the popup and emits mailsRequested with the address and true; the
    // root's asked array records exactly one such pair.
    m_scene->click(itemNamed(overlay(), "viewAttachments"));
    QTRY_VERIFY(!popup->property("opened").toBool());
    QCOMPARE(root->property("asked").toList().size(), 1);
    QCOMPARE(root->property("asked").toList().first().toList(), (QVariantList{"NUR@acme.az", true}));

    // Another person of another domain, not a contact: Write closes the sheet and composes.
    QCOMPARE(openSheet(root, "guest@firma.az", "Guest"), popup);
    QCOMPARE(textOf(itemNamed(overlay(), "badgeText")), QStringLiteral("External contact"));
    QTRY_VERIFY(itemNamed(overlay(), "addAction")->isEnabled());
    QCOMPARE(itemNamed(overlay(), "addAction")->property("label").toString(), QStringLiteral("Add to contacts"));
    m_scene->click(itemNamed(overlay(), "writeAction"));
    QTRY_VERIFY(!popup->property("opened").toBool());
    // Write goes through the navigator, which records a compose whose initialTo is the person's
    // address.
    QCOMPARE(m_navigator->composed.size(), 1);
    QCOMPARE(m_navigator->composed.first().initialTo, std::optional<QString>("guest@firma.az"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void PeopleScreensTest::personMailsKeepTheShellsSearch()
{
    QVERIFY(start(QSize(480, 720), mailboxes({people::ann}, "ann@acme.az")));
    const QJsonObject meta{{"page", 1}, {"per_page", 30}, {"total", 1}, {"last_page", 1}};
    // Answers uid 1 for the query "invoice" and uid 2 for anything else, so each result shows
    // which search produced it.
    m_service->on("GET", "/api/v1/search", [meta](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue("q", QUrl::FullyDecoded);
        return FakeReply::data(QJsonArray{resultJson(q == "invoice" ? 1 : 2, q)}, meta);
    });
    SearchController *shellSearch = m_scene->container().read(searchProvider);
    // The shell's search runs first, so the page's own search must not overwrite its query or
    // results.
    await(shellSearch->start("invoice", SearchScope::all));
    QCOMPARE(shellSearch->state().items().size(), 1);

    QQuickItem *page = m_scene->load(R"(
        PersonMailsPage { anchors.fill: parent; email: "nur@acme.az"; attachments: true }
    )");
    QVERIFY(page);
    QCOMPARE(textOf(itemNamed(page, "pageTitle")), QStringLiteral("View attachments"));
    // The page seeds its field with a from: query built from the email property.
    QCOMPARE(textOf(itemNamed(page, "searchField")), QStringLiteral("from:nur@acme.az"));
    // Two searches in total: the shell's earlier one and the page's own.
    QTRY_COMPARE(m_service->count("GET", "/api/v1/search"), 2);
    // The last recorded search request is the page's, since it was sent after the shell's.
    RecordedRequest asked;
    for (const RecordedRequest &request : m_service->requests()) {
        if (request.path == "/api/v1/search")
            asked = request;
    }
    QCOMPARE(asked.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("from:nur@acme.az"));
    // The attachments property turns into the query item attachments=1.
    QCOMPARE(asked.query.queryItemValue("attachments"), QStringLiteral("1"));
    // The page exposes its own SearchController through its search property, a separate object
    // from the shell's provider instance.
    auto *own = page->property("search").value<SearchController *>();
    QVERIFY(own && own != shellSearch);
    QTRY_COMPARE(own->state().items().size(), 1);
    QCOMPARE(own->state().items().first().uid(), 2);
    // The shell's search still holds its own query and results.
    QCOMPARE(shellSearch->state().q(), QStringLiteral("invoice"));
    QCOMPARE(shellSearch->state().scope(), SearchScope::all);
    QCOMPARE(shellSearch->state().items().first().uid(), 1);

    // The old-style SIGNAL macro is used because open is declared in QML with a QVariant argument.
    QSignalSpy opened(page, SIGNAL(open(QVariant)));
    QTRY_VERIFY(itemNamed(page, "mailRowButton"));
    m_scene->click(itemNamed(page, "mailRowButton"));
    QTRY_COMPARE(opened.size(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void PeopleScreensTest::directoryRowsAndActions()
{
    // The manager role added to the vault is what makes the manager panel row visible.
    QVERIFY(start(QSize(480, 900), with(mailboxes({people::ann}, "ann@acme.az"), people::manager())));
    QQuickItem *screen = m_scene->load(R"(
        DirectoryScreen { property int contactsAsked: 0; anchors.fill: parent; onContactsRequested: contactsAsked++ }
    )");
    QVERIFY(screen);
    QTRY_COMPARE(itemsNamed(screen, "staffRow").size(), 4);
    QVERIFY(itemNamed(screen, "managerPanelRow")->isVisible());
    // Domain headers belong to rows, and only the visible ones are collected, which yields one per
    // domain in staff order.
    QStringList headers;
    for (QQuickItem *header : itemsNamed(screen, "domainHeader")) {
        if (header->isVisible())
            headers.append(textOf(header));
    }
    QCOMPARE(headers, (QStringList{"acme.az", "acme-trade.az"}));
    const QList<QQuickItem *> rows = itemsNamed(screen, "staffRow");
    QCOMPARE(textOf(itemNamed(rows.at(0), "staffTitle")), QStringLiteral("Ann Quliyeva"));
    QCOMPARE(textOf(itemNamed(rows.at(2), "staffSubtitle")), QStringLiteral("kamal@acme.az"));
    // The own row offers nothing; the others chat and write.
    QVERIFY(!itemNamed(rows.at(0), "chatButton")->isVisible());
    QVERIFY(!itemNamed(rows.at(0), "writeButton")->isVisible());
    QVERIFY(itemNamed(rows.at(1), "chatButton")->isVisible());
    // Each click is recorded by the navigator at once, so plain compares suffice without retrying.
    m_scene->click(itemNamed(rows.at(1), "chatButton"));
    QCOMPARE(m_navigator->chats.size(), 1);
    QCOMPARE(m_navigator->chats.first().email(), QStringLiteral("nur@acme.az"));
    m_scene->click(itemNamed(rows.at(3), "writeButton"));
    QCOMPARE(m_navigator->composed.size(), 1);
    QCOMPARE(m_navigator->composed.first().initialTo, std::optional<QString>("aysel@acme-trade.az"));
    m_scene->click(itemNamed(screen, "managerPanelRow"));
    QCOMPARE(m_navigator->pages.size(), 1);
    QCOMPARE(m_navigator->pages.first().name, QStringLiteral("managerPanel"));
    // In this screen the contacts row only emits contactsRequested; the loaded item's counter
    // records it.
    m_scene->click(itemNamed(screen, "contactsRow"));
    QCOMPARE(screen->property("contactsAsked").toInt(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void PeopleScreensTest::contactsRowsAndSharedContacts()
{
    QQuickItem *screen = contactsScreen();
    QVERIFY(screen);
    const QList<QQuickItem *> rows = itemsNamed(screen, "contactRow");
    // The subtitle joins the address and the role with a middle dot.
    QCOMPARE(textOf(itemNamed(rows.at(0), "contactSubtitle")), QStringLiteral("nur@acme.az · Designer"));
    QCOMPARE(textOf(itemNamed(rows.at(1), "contactTitle")), QStringLiteral("orxan@firma.az"));
    QVERIFY(!itemNamed(rows.at(0), "sharedMark")->isVisible());
    QVERIFY(itemNamed(rows.at(2), "sharedMark")->isVisible());

    // A shared contact opens no sheet, and can still be written to.
    m_scene->click(rows.at(2));
    QTest::qWait(50);
    QVERIFY(!screen->property("editSheet").value<QObject *>());
    m_scene->click(itemNamed(rows.at(2), "writeButton"));
    QCOMPARE(m_navigator->composed.size(), 1);
    QCOMPARE(m_navigator->composed.first().initialTo, std::optional<QString>("leyla@acme.az"));

    // The filter hides what does not match; nothing left shows "No results" without a message.
    QObject *contacts = screen->property("contacts").value<QObject *>();
    // "ACME" keeps the two contacts whose addresses contain "acme", so the match ignores case.
    contacts->setProperty("filter", "ACME");
    QTRY_COMPARE(itemsNamed(screen, "contactRow").size(), 2);
    contacts->setProperty("filter", "nobody");
    QTRY_COMPARE(itemsNamed(screen, "contactRow").size(), 0);
    QQuickItem *empty = itemNamed(screen, "contactsEmpty");
    QVERIFY(empty->isVisible());
    QCOMPARE(empty->property("title").toString(), QStringLiteral("No results"));
    QCOMPARE(empty->property("message").toString(), QString());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void PeopleScreensTest::contactSheetKeepsARefusedSave()
{
    QQuickItem *screen = contactsScreen();
    QVERIFY(screen);
    // The first row is not shared, so it opens the edit sheet prefilled with that contact.
    m_scene->click(itemsNamed(screen, "contactRow").at(0));
    QObject *sheet = nullptr;
    // The assignment inside the retry keeps the sheet pointer once it exists and is open.
    QTRY_VERIFY((sheet = screen->property("editSheet").value<QObject *>()) && sheet->property("opened").toBool());
    QCOMPARE(textOf(itemNamed(overlay(), "sheetTitle")), QStringLiteral("Edit contact"));
    QCOMPARE(textOf(itemNamed(overlay(), "emailField")), QStringLiteral("nur@acme.az"));

    // A bad address is refused under its field, without a request.
    QQuickItem *email = itemNamed(overlay(), "emailField");
    // Setting the text property does not emit textEdited, so it is invoked by hand for the sheet
    // to take up the new value.
    email->setProperty("text", "nur@acme");
    QMetaObject::invokeMethod(email, "textEdited");
    m_scene->click(itemNamed(overlay(), "saveButton"));
    QTRY_COMPARE(textOf(itemNamed(overlay(), "emailError")), QStringLiteral("Enter a valid address."));
    // No PATCH was sent: the address check runs before any request.
    QCOMPARE(m_service->count("PATCH", "/api/v1/contacts/1"), 0);

    // The service refuses: the sheet stays with what was typed and the message.
    m_change = FakeReply::json(500, QJsonObject{{"message", "Try again later."}});
    // The trailing space shows that the field keeps what was typed while the request body carries
    // the trimmed address.
    email->setProperty("text", "nur@acme.az ");
    QMetaObject::invokeMethod(email, "textEdited");
    m_scene->click(itemNamed(overlay(), "saveButton"));
    QTRY_COMPARE(itemNamed(overlay(), "formError")->property("message").toString(), QStringLiteral("Try again later."));
    QVERIFY(sheet->property("opened").toBool());
    QCOMPARE(textOf(itemNamed(overlay(), "emailField")), QStringLiteral("nur@acme.az "));
    QCOMPARE(m_service->last().json()["email"].toString(), QStringLiteral("nur@acme.az"));

    // Accepted: the sheet goes and the list loads again.
    m_change = FakeReply::empty(204);
    // Saves the same field again, now answered 204.
    m_scene->click(itemNamed(overlay(), "saveButton"));
    // Either the screen drops its editSheet or the sheet reports closed; both count as the sheet
    // going away.
    QTRY_VERIFY(!screen->property("editSheet").value<QObject *>() || !sheet->property("opened").toBool());
    // The second contacts GET is the reload after the accepted save.
    QTRY_COMPARE(m_service->count("GET", "/api/v1/contacts"), 2);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// The manager panel's directory page and the contacts page that its row opens.
void PeopleScreensTest::navigatorPagesOfDirectoryAndContacts()
{
    // An empty vault with only the manager role means the signed-in user has no mailbox.
    QVERIFY(start(QSize(480, 800), with(QJsonObject{}, people::manager())));
    QQuickItem *page = m_scene->load(R"(
        NavigatorPage { anchors.fill: parent; page: "directory" }
    )");
    QVERIFY(page);
    QCOMPARE(page->property("title").toString(), QStringLiteral("Company directory"));
    QQuickItem *directory = nullptr;
    // The directory screen is created inside the page asynchronously, hence the retrying
    // assignment.
    QTRY_VERIFY((directory = itemNamed(page, "directoryScreen")));
    QTRY_COMPARE(itemsNamed(directory, "staffRow").size(), 4);
    // Without a mailbox no row is the user's own: every row chats and writes.
    for (QQuickItem *row : itemsNamed(directory, "staffRow"))
        QVERIFY(itemNamed(row, "chatButton")->isVisible());
    m_scene->click(itemNamed(directory, "contactsRow"));
    // Inside the navigator page the contacts row pushes a contacts page, unlike the bare screen,
    // which only emitted a signal.
    QCOMPARE(m_navigator->pages.size(), 1);
    QCOMPARE(m_navigator->pages.first().name, QStringLiteral("contacts"));

    QQuickItem *contacts = m_scene->load(R"(
        NavigatorPage { anchors.fill: parent; page: "contacts" }
    )");
    QVERIFY(contacts);
    QTRY_VERIFY(itemNamed(contacts, "contactsScreen"));
    QTRY_COMPARE(itemsNamed(contacts, "contactRow").size(), 3);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void PeopleScreensTest::pictures()
{
    // The sheet as a dialog, the directory and the contacts, for people to look at: written
    // into the folder VEXLO_PICTURES names (docs/screens/ of the source tree).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // Without the variable the case is skipped, so normal runs write no files.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");

    // Each picture gets its own start() at its own size, with a fresh scene and service.
    QVERIFY(start(QSize(1100, 760), with(mailboxes({people::ann}, "ann@acme.az"), people::manager())));
    QQuickItem *root = m_scene->load(R"(
        Rectangle { anchors.fill: parent; color: App.c.surface; PersonSheetPopup {} }
    )");
    QVERIFY(root);
    QObject *popup = openSheet(root, "guest@firma.az", "Farid Guliyev");
    QVERIFY(popup);
    // The fixed waits give the popup or list time to settle before the window is grabbed. save()
    // returning false fails the case.
    QTest::qWait(400);
    QVERIFY(m_scene->view().grabWindow().save(folder + "/person-sheet-dialog.png"));

    QVERIFY(start(QSize(480, 860), mailboxes({people::ann}, "ann@acme.az")));
    root = m_scene->load("Rectangle { anchors.fill: parent; color: App.c.surface; PersonSheetPopup {} }");
    QVERIFY(root);
    popup = openSheet(root, "nur@acme.az", "Nur Aliyeva");
    QVERIFY(popup);
    // Waits for the contact list so the picture shows the in-contacts label, not the loading
    // state.
    QTRY_COMPARE(itemNamed(overlay(), "addAction")->property("label").toString(), QStringLiteral("In contacts"));
    QTest::qWait(400);
    QVERIFY(m_scene->view().grabWindow().save(folder + "/person-sheet-narrow.png"));

    QVERIFY(start(QSize(480, 860), with(mailboxes({people::ann}, "ann@acme.az"), people::manager())));
    QQuickItem *directory = m_scene->load("DirectoryScreen { anchors.fill: parent }");
    QTRY_COMPARE(itemsNamed(directory, "staffRow").size(), 4);
    QTest::qWait(200);
    QVERIFY(m_scene->view().grabWindow().save(folder + "/people-directory.png"));

    QVERIFY(start(QSize(480, 860), mailboxes({people::ann}, "ann@acme.az")));
    QQuickItem *contacts = m_scene->load("ContactsScreen { anchors.fill: parent }");
    QTRY_COMPARE(itemsNamed(contacts, "contactRow").size(), 3);
    QTest::qWait(200);
    QVERIFY(m_scene->view().grabWindow().save(folder + "/people-contacts.png"));
    // Clicking the first, unshared row opens its edit sheet for the final picture.
    m_scene->click(itemsNamed(contacts, "contactRow").at(0));
    QTest::qWait(400);
    QVERIFY(m_scene->view().grabWindow().save(folder + "/people-contact-sheet.png"));
}

QTEST_MAIN(PeopleScreensTest)
#include "tst_people_screens.moc"
