/*
 * Checks the address book at three levels: the contactRules functions over contacts parsed from
 * `book`, the ContactsNotifier loading the list from a fake mail service through SessionFixture,
 * and ContactEditForm saving and deleting through that same service. Each service test builds a
 * Book. Its handlers read Book's fields when each request arrives, so a test can change `list`,
 * `status`, `delay` or `change` after the first load and the next request sees them. Tests call
 * loaded() before acting so the first GET has finished, and changes() drops GETs so only writes
 * are counted.
 */
#include "features/contacts/ContactEditForm.h"
#include "core/auth/PageOwner.h"
#include "features/contacts/ContactRules.h"
#include "features/contacts/ContactsNotifier.h"
#include "support/SessionFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Builds one contact in the service's JSON shape. `role` is added only when it is not null, so the
// default QJsonValue leaves the key out instead of sending null.
QJsonObject contactJson(qint64 id, const QString &name, const QString &email, const QJsonValue &role = {},
                        bool shared = false)
{
    QJsonObject contact{{"id", id}, {"name", name}, {"email", email}, {"is_shared", shared}};
    if (!role.isNull())
        contact.insert("role", role);
    return contact;
}

// Parses each element with Contact::parse. toObject() turns a non-object element into an empty
// object, so nothing is skipped and the count always matches the array.
QList<Contact> contactsOf(const QJsonArray &array)
{
    QList<Contact> list;
    for (const QJsonValue &value : array)
        list.append(Contact::parse(value.toObject()));
    return list;
}

// Keeps order, so comparing these lists checks both which contacts are there and the order they
// come in.
QStringList emailsOf(const QList<Contact> &contacts)
{
    QStringList emails;
    for (const Contact &contact : contacts)
        emails.append(contact.email());
    return emails;
}

// Index 0 has a name and a role, index 1 has an empty name and a mixed-case address, and index 2
// is the only shared contact. The rule and loading tests depend on these positions.
const QJsonArray book{
    contactJson(1, "Nur Aliyeva", "nur@acme.az", "Designer"),
    contactJson(2, "", "Orxan@Firma.AZ"),
    contactJson(3, "Leyla", "leyla@acme.az", "Accountant", true),
};

// A mailbox session whose "/contacts" answers with `list` (with `status` and `delay`) and
// whose contact changes answer `change`.
struct Book {
    // Handlers are registered before f.start(), so the load that starting triggers already has an
    // answer. Every lambda captures `this`, so the Book must outlive the requests it serves.
    explicit Book(const QJsonObject &vault = mailboxes({people::ann}, "ann@acme.az"))
    {
        // Any status other than 200 answers with an error body. The failed-reload test expects its
        // message text to reach the notifier's error.
        f.onMail("GET", "/contacts", [this](const RecordedRequest &) {
            FakeReply reply = status == 200 ? FakeReply::data(list)
                                            : FakeReply::json(status, QJsonObject{{"message", "Contacts are down"}});
            reply.delay = delay;
            return reply;
        });
        // One `change` reply serves create on /contacts and update or delete on /contacts/7. This
        // is why the form tests use id 0 or id 7.
        for (const QString &path : {QString("/contacts"), QString("/contacts/7")}) {
            for (const QByteArray method : {"POST", "PATCH", "DELETE"})
                f.onMail(method, path, [this](const RecordedRequest &) {
                    FakeReply reply = change;
                    reply.delay = changeDelay;
                    return reply;
                });
        }
        f.start(vault);
    }

    // Spins the event loop for up to five seconds until loading ends. A timeout only warns, so the
    // test's own checks are the ones that report the failure.
    ContactsNotifier *loaded()
    {
        ContactsNotifier *contacts = f.container.read(contactsProvider);
        if (!QTest::qWaitFor([contacts] { return !contacts->state().loading; }, 5000))
            qWarning("the list is still loading");
        return contacts;
    }

    // Every recorded non-GET request in the order the service saw it. Tests use its size to show
    // whether a save or delete went out.
    QList<RecordedRequest> changes() const
    {
        QList<RecordedRequest> sent;
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.method != "GET")
                sent.append(request);
        }
        return sent;
    }

    SessionFixture f;
    // The defaults are the three-contact book, success, no delay, and an empty 204 for every
    // change.
    QJsonArray list = book;
    int status = 200;
    std::chrono::milliseconds delay{0};
    FakeReply change = FakeReply::empty(204);
    std::chrono::milliseconds changeDelay{0};
};

} // namespace

// The address book: its rules, its loading and the sheet's form against the fake service.
class ContactsTest : public QObject {
    Q_OBJECT
private slots:
    void addressCheck_data();
    void addressCheck();
    void filter_data();
    void filter();
    void heldInAnyCase();
    void nameForAdding_data();
    void nameForAdding();

    void loadsWithTheSessionToken();
    void reloadKeepsTheListUntilTheAnswer();
    void failedReloadReplacesTheList_data();
    void failedReloadReplacesTheList();

    void saveSendsTrimmedFieldsAndCloses_data();
    void saveSendsTrimmedFieldsAndCloses();
    void invalidAddressNeverReachesTheService();
    void refusedSaveKeepsTheForm_data();
    void refusedSaveKeepsTheForm();
    void secondSaveWhileBusyDoesNothing();
    void deleteWaitsForTheService();
    void aFormChangesOnlyItsOwnersContacts_data();
    void aFormChangesOnlyItsOwnersContacts();
};

void ContactsTest::addressCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain address") << "nur@acme.az" << true;
    // Trimming comes first, so surrounding spaces alone do not make an address invalid.
    QTest::newRow("surrounding spaces are trimmed first") << " a@b.cd " << true;
    QTest::newRow("two-letter last part") << "a@b.cd" << true;
    QTest::newRow("sub-domains") << "x.y@mail.acme.az" << true;
    // The part after the last dot needs at least two letters: "b.cd" passes and "b.c" fails.
    QTest::newRow("one letter after the dot") << "a@b.c" << false;
    QTest::newRow("space inside") << "a b@c.de" << false;
    QTest::newRow("second @") << "a@b@c.de" << false;
    QTest::newRow("no dot after @") << "a@bcde" << false;
    QTest::newRow("nothing before @") << "@b.cd" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces only") << "   " << false;
}

void ContactsTest::addressCheck()
{
    QFETCH(QString, text);
    QTEST(contactRules::isValidAddress(text), "valid");
}

void ContactsTest::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"nur@acme.az", "Orxan@Firma.AZ", "leyla@acme.az"};
    // An empty or blank filter returns every contact in its original order.
    QTest::newRow("empty: everybody") << "" << all;
    QTest::newRow("spaces only: everybody") << "   " << all;
    QTest::newRow("inside a name, other case") << "ALIY" << QStringList{"nur@acme.az"};
    QTest::newRow("inside an address, other case") << "firma" << QStringList{"Orxan@Firma.AZ"};
    // "  acme.az " trims to "acme.az". That matches contacts 1 and 3 but not "Firma.AZ".
    QTest::newRow("trimmed before matching") << "  acme.az " << QStringList{"nur@acme.az", "leyla@acme.az"};
    // Only the name and the address are searched. Contact 1's role is Designer, yet "designer"
    // matches nothing.
    QTest::newRow("a role alone does not match") << "designer" << QStringList{};
    QTest::newRow("nothing matches") << "zzz" << QStringList{};
}

void ContactsTest::filter()
{
    QFETCH(QString, filter);
    QTEST(emailsOf(contactRules::filtered(contactsOf(book), filter)), "shown");
}

void ContactsTest::heldInAnyCase()
{
    const QList<Contact> contacts = contactsOf(book);
    QVERIFY(contactRules::holds(contacts, "orxan@firma.az"));
    QVERIFY(contactRules::holds(contacts, "LEYLA@ACME.AZ")); // shared ones count too
    // This address shares the prefix "nur@acme." with a held one but differs after it. The test
    // expects false, so holds compares whole addresses.
    QVERIFY(!contactRules::holds(contacts, "nur@acme.com"));
}

void ContactsTest::nameForAdding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("added");
    QTest::newRow("a name, trimmed") << "  Nur Aliyeva " << "Nur Aliyeva";
    // A name that only repeats the address, ignoring case, gives an empty name, just as no name
    // does.
    QTest::newRow("the address again in other case") << "NUR@acme.az" << "";
    QTest::newRow("no name") << "" << "";
}

void ContactsTest::nameForAdding()
{
    QFETCH(QString, name);
    QTEST(contactRules::nameForAdding(name, "nur@acme.az"), "added");
}

void ContactsTest::loadsWithTheSessionToken()
{
    Book b;
    ContactsNotifier *contacts = b.loaded();
    // Compares against the same parse of `book`, then checks that the shared flag survived loading
    // and that the GET carried ann's bearer token.
    QCOMPARE(emailsOf(*contacts->state().value), emailsOf(contactsOf(book)));
    QVERIFY(contacts->state().value->at(2).isShared());
    QCOMPARE(b.f.service.last().header("authorization"), QByteArray("Bearer token-ann"));
    QVERIFY(contacts->holds("ORXAN@firma.az"));
}

void ContactsTest::reloadKeepsTheListUntilTheAnswer()
{
    Book b;
    ContactsNotifier *contacts = b.loaded();
    // Only the next GET sees the new list and delay, because the handler reads them when the
    // request arrives.
    b.list = QJsonArray{contactJson(9, "Kamal", "kamal@acme.az")};
    b.delay = 200ms;
    // The reload is started but not yet awaited, so the state in between can be checked: loading
    // is true while the old three contacts are still shown.
    QCoro::Task<> reload = contacts->reload();
    QVERIFY(contacts->state().loading);
    QCOMPARE(contacts->state().value->size(), 3);
    await(std::move(reload));
    QVERIFY(!contacts->state().loading);
    QCOMPARE(emailsOf(*contacts->state().value), QStringList{"kamal@acme.az"});
}

void ContactsTest::failedReloadReplacesTheList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("the service's message") << 500 << "Contacts are down";
    // A 200 whose data is an object instead of an array reports the localized load-failed text,
    // not a message from the service.
    QTest::newRow("an answer of the wrong shape") << 200 << L(LAz()).contactsLoadFailed();
}

void ContactsTest::failedReloadReplacesTheList()
{
    QFETCH(int, status);
    Book b;
    ContactsNotifier *contacts = b.loaded();
    // Registers a fixed wrong-shape reply for the next GET instead of going through `status`.
    if (status == 200)
        b.f.onMail("GET", "/contacts", FakeReply::data(QJsonObject{{"not", "a list"}}));
    else
        b.status = status;
    await(contacts->reload());
    // A failed reload clears the value instead of keeping the old list. holds() then answers false
    // for an address that was in it.
    QVERIFY(!contacts->state().value);
    QVERIFY(contacts->state().error);
    QTEST(contacts->state().error->message(), "message");
    QVERIFY(!contacts->holds("nur@acme.az"));
}

void ContactsTest::saveSendsTrimmedFieldsAndCloses_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // Id 0 means a new contact, created with POST on the collection. A non-zero id is updated with
    // PATCH on its own path. The recorded path carries the /api/v1 prefix.
    QTest::newRow("new contact: created") << qint64(0) << QByteArray("POST") << "/api/v1/contacts";
    QTest::newRow("existing contact: updated") << qint64(7) << QByteArray("PATCH") << "/api/v1/contacts/7";
}

void ContactsTest::saveSendsTrimmedFieldsAndCloses()
{
    QFETCH(qint64, id);
    Book b;
    b.loaded();
    ContactEditForm form;
    form.attach(b.f.container);
    // Every field is padded with spaces. The body must carry them trimmed, and a blank phone is
    // sent as an empty string.
    form.setFields(id, "  Nur ", " a@b.cd ", " ");
    QSignalSpy done(&form, &ContactEditForm::done);
    await(form.saved());
    // One done signal and exactly one write: a successful save closes the form once.
    QCOMPARE(done.count(), 1);
    QCOMPARE(b.changes().size(), 1);
    const RecordedRequest sent = b.changes().first();
    QTEST(sent.method, "method");
    QTEST(sent.path, "path");
    QCOMPARE(sent.json().toObject(), (QJsonObject{{"name", "Nur"}, {"email", "a@b.cd"}, {"phone", ""}}));
    // The list loads again once the service has accepted the change.
    QTRY_COMPARE(b.f.mailCount("GET", "/contacts"), 2);
}

void ContactsTest::invalidAddressNeverReachesTheService()
{
    Book b;
    b.loaded();
    ContactEditForm form;
    form.attach(b.f.container);
    form.setFields(7, "Nur", "nur@acme.a", "");
    QSignalSpy done(&form, &ContactEditForm::done);
    await(form.saved());
    QCOMPARE(form.emailError(), L(LAz()).contactsBadAddress()); // in the language shown
    // No write and no done signal: the form stays open with the typed values.
    QVERIFY(b.changes().isEmpty());
    QCOMPARE(done.count(), 0);
    // Corrected, it goes out and the message goes away.
    form.setFields(7, "Nur", "nur@acme.az", "");
    await(form.saved());
    QVERIFY(form.emailError().isEmpty());
    QCOMPARE(done.count(), 1);
}

void ContactsTest::refusedSaveKeepsTheForm_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("error");
    // A 422 body with a per-field errors map. The email entry is expected under the field, and the
    // top-level message is not expected as the general error.
    const QJsonObject taken{{"message", "The address is taken."},
                            {"errors", QJsonObject{{"email", QJsonArray{"The address is taken."}}}}};
    QTest::newRow("a field error: under its field") << 422 << taken << "The address is taken." << "";
    QTest::newRow("any other refusal: above the buttons")
        << 500 << QJsonObject{{"message", "Try later."}} << "" << "Try later.";
}

void ContactsTest::refusedSaveKeepsTheForm()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, body);
    Book b;
    b.loaded();
    // Set after the first load, so only the save meets the refusal.
    b.change = FakeReply::json(status, body);
    ContactEditForm form;
    form.attach(b.f.container);
    form.setFields(0, "Nur", "nur@acme.az", "+994 50 000");
    QSignalSpy done(&form, &ContactEditForm::done);
    await(form.saved());
    QCOMPARE(done.count(), 0);
    // busy is cleared after the refusal, so the user can retry.
    QVERIFY(!form.busy());
    QTEST(form.emailError(), "emailError");
    QTEST(form.error(), "error");
    // What was typed stays, and the list is not loaded again.
    QCOMPARE(form.property("name").toString(), QStringLiteral("Nur"));
    QCOMPARE(form.property("email").toString(), QStringLiteral("nur@acme.az"));
    QCOMPARE(form.property("phone").toString(), QStringLiteral("+994 50 000"));
    // Waits briefly so that any reload would have time to be recorded before the GET count is
    // checked.
    QTest::qWait(50);
    QCOMPARE(b.f.mailCount("GET", "/contacts"), 1);
}

void ContactsTest::secondSaveWhileBusyDoesNothing()
{
    Book b;
    b.loaded();
    // Holds the POST for 200 ms. save() is not awaited, so busy can be checked while the request
    // is in flight, and the second save and the remove fall inside that window.
    b.changeDelay = 200ms;
    ContactEditForm form;
    form.attach(b.f.container);
    form.setFields(0, "Nur", "nur@acme.az", "");
    QSignalSpy done(&form, &ContactEditForm::done);
    form.save();
    QVERIFY(form.busy());
    form.save();
    form.remove();
    QTRY_COMPARE(done.count(), 1);
    // Only the first save reached the service, and done fired once.
    QCOMPARE(b.changes().size(), 1);
}

void ContactsTest::deleteWaitsForTheService()
{
    Book b;
    b.loaded();
    // The first delete is refused with 404. done must not fire, and the service's message becomes
    // the form error.
    b.change = FakeReply::json(404, QJsonObject{{"message", "No such contact."}});
    ContactEditForm form;
    form.attach(b.f.container);
    form.setFields(7, "Nur", "nur@acme.az", "");
    QSignalSpy done(&form, &ContactEditForm::done);
    await(form.removed());
    QCOMPARE(b.changes().last().method, QByteArray("DELETE"));
    QCOMPARE(done.count(), 0);
    QCOMPARE(form.error(), QStringLiteral("No such contact."));

    // The same form retried with 204 closes and triggers a reload of the list.
    b.change = FakeReply::empty(204);
    await(form.removed());
    QCOMPARE(done.count(), 1);
    QTRY_COMPARE(b.f.mailCount("GET", "/contacts"), 2);

    // A new contact has nothing to delete.
    form.setFields(0, "Nur", "nur@acme.az", "");
    await(form.removed());
    // Two writes: the refused DELETE and the accepted one. The form with id 0 added none.
    QCOMPARE(b.changes().size(), 2);
}

void ContactsTest::aFormChangesOnlyItsOwnersContacts_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("save") << false;
    QTest::newRow("delete") << true;
}

// A form opened on Ann's page, whose Save or Delete comes after a switch to Bob: the session's
// contacts are Bob's now, and nothing is changed in them.
void ContactsTest::aFormChangesOnlyItsOwnersContacts()
{
    QFETCH(bool, deleting);
    // Two mailboxes with ann active. The owner key is taken while ann is active, and then the
    // session switches to bob before Save or Delete runs.
    Book b(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    b.loaded();
    ContactEditForm form;
    form.attach(b.f.container);
    form.setProperty("owner", PageOwner::active(b.f.container)->key());
    form.setFields(7, "Nur", "nur@acme.az", "");
    await(b.f.container.read(authControllerProvider)->switchTo("bob@acme.az"));
    QSignalSpy done(&form, &ContactEditForm::done);
    if (deleting)
        await(form.removed());
    else
        await(form.saved());
    // Neither signal nor request: the form's owner no longer matches the active page owner.
    QCOMPARE(done.count(), 0);
    QVERIFY(b.changes().isEmpty());
}

// Runs without a GUI application object, so the form and notifiers are exercised headless.
QTEST_GUILESS_MAIN(ContactsTest)
#include "tst_contacts.moc"
