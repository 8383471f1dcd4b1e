/*
 * Tests the person sheet model against a session fixture whose fake mail service holds a contacts
 * book and accepts new contacts. Each test builds a Sheet and opens a PersonSheetModel for an
 * address and an optional display name. It then checks what the model derives: whether the person
 * is internal to the session's domain, the name shown, and whether they are already a contact. It
 * also checks what adding, copying and writing do. Adding goes through the fake POST handler,
 * whose reply, delay and book the tests change between steps.
 */
#include "core/widgets/SnackHost.h"
#include "features/contacts/ContactsNotifier.h"
#include "features/people/PersonSheetModel.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// A session over the fake service whose contacts hold Orxan; adding a contact answers `added`
// after `addDelay` and puts the address into the list.
struct Sheet {
    // The default vault holds one mailbox, whose address is the session address the sheet compares
    // against.
    explicit Sheet(const QJsonObject &vault = mailboxes({people::ann}, "ann@acme.az"))
    {
        f.onMail("GET", "/contacts", [this](const RecordedRequest &) { return FakeReply::data(book); });
        // A reply below 300 counts as accepted: the posted email is appended with an empty name,
        // so the next GET /contacts returns it. A refused reply leaves the book as it was.
        f.onMail("POST", "/contacts", [this](const RecordedRequest &request) {
            // The reply is copied from the members on each request, so changing `added` or
            // `addDelay` between adds takes effect for the next one.
            FakeReply reply = added;
            reply.delay = addDelay;
            if (reply.status < 300)
                book.append(QJsonObject{{"id", 50}, {"name", ""}, {"email", request.json()["email"]}});
            return reply;
        });
        f.start(vault);
        facade = std::make_unique<AppFacade>(f.container);
    }

    // Builds the model with the address and name set first and the app attached last.
    std::unique_ptr<PersonSheetModel> open(const QString &email, const QString &name = {})
    {
        auto model = std::make_unique<PersonSheetModel>();
        model->setEmail(email);
        model->setName(name);
        model->setApp(facade.get());
        return model;
    }
    ContactsNotifier *contacts() { return f.container.read(contactsProvider); }
    // Waits up to 5 seconds for the contacts notifier to finish loading, so tests that add start
    // from a loaded list.
    void waitForContacts() { QTRY_VERIFY_WITH_TIMEOUT(!contacts()->state().loading, 5000); }
    // Keeps only POST requests; the handlers above serve GET and POST on /contacts, so these are
    // the add-contact calls.
    QList<RecordedRequest> adds() const
    {
        QList<RecordedRequest> sent;
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.method == "POST")
                sent.append(request);
        }
        return sent;
    }

    SessionFixture f;
    std::unique_ptr<AppFacade> facade;
    // The stored address is in mixed case, so a lookup with a lowercase address shows that
    // matching ignores case.
    QJsonArray book{QJsonObject{{"id", 1}, {"name", "Orxan"}, {"email", "Orxan@Firma.AZ"}}};
    // Default answer to an add: an empty 204, below 300, so the address is appended to the book.
    FakeReply added = FakeReply::empty(204);
    std::chrono::milliseconds addDelay{0};
};

} // namespace

// The person sheet's logic: who counts as internal, the add-to-contacts action, copying.
class PersonSheetTest : public QObject {
    Q_OBJECT
private slots:
    void internalOrExternal_data();
    void internalOrExternal();
    void shownName_data();
    void shownName();
    void alreadyAContactInAnotherCase();
    void addingSendsTheNameAndTurnsIntoInContacts_data();
    void addingSendsTheNameAndTurnsIntoInContacts();
    void secondTapWhileAddingDoesNothing();
    void refusedAddShowsTheMessageAndAllowsAgain();
    void copyPutsTheAddressAndConfirms();
    void writeOpensComposeForThePerson();
};

void PersonSheetTest::internalOrExternal_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QString>("person");
    QTest::addColumn<bool>("internal");
    const QJsonObject mailbox = mailboxes({people::ann}, "ann@acme.az");
    QTest::newRow("same domain") << mailbox << "nur@acme.az" << true;
    // The domain comparison ignores case.
    QTest::newRow("same domain in another case") << mailbox << "nur@ACME.Az" << true;
    QTest::newRow("own address") << mailbox << "ann@acme.az" << true;
    QTest::newRow("another domain") << mailbox << "nur@firma.az" << false;
    // The domain must match whole: an address whose domain only ends with the session's domain is
    // external.
    QTest::newRow("a domain that only ends alike") << mailbox << "nur@notacme.az" << false;
    // With no mailbox address, the manager's address supplies the domain.
    QTest::newRow("manager-only session: the manager's domain")
        << with(QJsonObject{}, people::manager()) << "nur@acme.az" << true;
    QTest::newRow("manager-only session: another domain")
        << with(QJsonObject{}, people::manager()) << "nur@firma.az" << false;
    // With neither, nobody is internal, and an address without any domain is external too.
    QTest::newRow("no session address: everybody external") << QJsonObject{} << "nur@acme.az" << false;
    QTest::newRow("no session address and no domain") << QJsonObject{} << "nobody" << false;
}

void PersonSheetTest::internalOrExternal()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QString, person);
    Sheet s(vault);
    auto sheet = s.open(person);
    QTEST(sheet->internal(), "internal");
}

void PersonSheetTest::shownName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Surrounding spaces are trimmed; a name that is empty or only spaces falls back to the
    // address.
    QTest::newRow("a display name, trimmed") << "  Nur Aliyeva " << "Nur Aliyeva";
    QTest::newRow("no display name: the address") << "" << "nur@acme.az";
    QTest::newRow("spaces only: the address") << "   " << "nur@acme.az";
}

void PersonSheetTest::shownName()
{
    QFETCH(QString, name);
    Sheet s;
    auto sheet = s.open("nur@acme.az", name);
    QTEST(sheet->shownName(), "shown");
}

void PersonSheetTest::alreadyAContactInAnotherCase()
{
    Sheet s;
    // Opened in lowercase while the book stores the address in mixed case; becoming a contact
    // shows the comparison ignores case.
    auto sheet = s.open("orxan@firma.az");
    // Opening the sheet loads the contacts; until they are there the person is not a contact.
    QVERIFY(!sheet->inContacts());
    QTRY_VERIFY(sheet->inContacts());
    // Exactly one contacts load: opening the sheet fetched the list once.
    QCOMPARE(s.f.mailCount("GET", "/contacts"), 1);
    // Adding someone who is already a contact sends no POST, as the empty adds() shows.
    await(sheet->added());
    QVERIFY(s.adds().isEmpty());
}

void PersonSheetTest::addingSendsTheNameAndTurnsIntoInContacts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("display name, trimmed") << " Nur Aliyeva " << "Nur Aliyeva";
    // A display name equal to the address, ignoring case, is sent as an empty name.
    QTest::newRow("display name that is the address in another case") << "NUR@acme.az" << "";
    QTest::newRow("no display name") << "" << "";
}

void PersonSheetTest::addingSendsTheNameAndTurnsIntoInContacts()
{
    QFETCH(QString, name);
    Sheet s;
    auto sheet = s.open("nur@acme.az", name);
    s.waitForContacts();
    await(sheet->added());
    QCOMPARE(s.adds().size(), 1);
    QTEST(s.adds().first().json()["name"].toString(), "sent");
    // The whole body is exactly name, email and an empty phone; the name is taken from the
    // request, since the line before already checked it.
    QCOMPARE(s.adds().first().json().toObject(),
             (QJsonObject{{"name", s.adds().first().json()["name"]}, {"email", "nur@acme.az"}, {"phone", ""}}));
    // The confirmation is the localized text from LAz, not a fixed string.
    QCOMPARE(s.facade->snacks()->text(), L(LAz()).personAdded()); // in the language shown
    QVERIFY(!sheet->adding());
    // The contacts load again and hold the person now.
    QTRY_VERIFY(sheet->inContacts());
    // The second GET is the reload after the add; the appended entry is what makes the person a
    // contact.
    QCOMPARE(s.f.mailCount("GET", "/contacts"), 2);
}

void PersonSheetTest::secondTapWhileAddingDoesNothing()
{
    Sheet s;
    // A 200 ms delay keeps the first add in flight while the second tap arrives.
    s.addDelay = 200ms;
    auto sheet = s.open("nur@acme.az", "Nur");
    s.waitForContacts();
    sheet->addContact();
    QVERIFY(sheet->adding());
    sheet->addContact();
    QTRY_VERIFY(!sheet->adding());
    // Only the first tap reached the service.
    QCOMPARE(s.adds().size(), 1);
}

void PersonSheetTest::refusedAddShowsTheMessageAndAllowsAgain()
{
    Sheet s;
    // A 422 is not below 300, so the book stays unchanged, and its message is what the snack must
    // show.
    s.added = FakeReply::json(422, QJsonObject{{"message", "The address is taken."}});
    auto sheet = s.open("nur@acme.az", "Nur");
    s.waitForContacts();
    await(sheet->added());
    QCOMPARE(s.facade->snacks()->text(), QStringLiteral("The address is taken."));
    QVERIFY(!sheet->adding());
    QVERIFY(!sheet->inContacts());
    // A short wait shows that no contacts reload follows a refused add: the GET count stays at
    // one.
    QTest::qWait(50);
    QCOMPARE(s.f.mailCount("GET", "/contacts"), 1);
    // Switching back to an accepted reply; the same sheet can add again, which gives a second
    // POST.
    s.added = FakeReply::empty(204);
    await(sheet->added());
    QCOMPARE(s.adds().size(), 2);
}

void PersonSheetTest::copyPutsTheAddressAndConfirms()
{
    Sheet s;
    auto sheet = s.open("nur@acme.az", "Nur");
    QVERIFY(!sheet->copied());
    sheet->copy();
    QCOMPARE(s.f.platform.clipboard.content, QStringLiteral("nur@acme.az"));
    // The address is written as plain clipboard content, not concealed.
    QVERIFY(!s.f.platform.clipboard.concealed);
    QVERIFY(sheet->copied());
    // The copied flag stays up until copyExpired clears it.
    sheet->copyExpired();
    QVERIFY(!sheet->copied());
}

void PersonSheetTest::writeOpensComposeForThePerson()
{
    Sheet s;
    RecordingNavigator &navigator = RecordingNavigator::install(s.f.container);
    auto sheet = s.open("nur@acme.az", "Nur");
    sheet->write();
    QCOMPARE(navigator.composed.size(), 1);
    const ComposeArgs args = navigator.composed.first();
    // A fresh compose with only the recipient filled in: no source message and no draft uid.
    QCOMPARE(args.mode, ComposeMode::fresh);
    QCOMPARE(args.initialTo, std::optional<QString>("nur@acme.az"));
    QVERIFY(!args.source);
    QVERIFY(!args.draftUid);
}

QTEST_GUILESS_MAIN(PersonSheetTest)
#include "tst_person_sheet.moc"
