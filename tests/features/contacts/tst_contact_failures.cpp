#include "features/contacts/ContactEditForm.h"
#include "features/contacts/ContactsNotifier.h"
#include "support/Await.h"
#include "support/LateAnswers.h"
#include "support/MalformedAnswers.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

const QJsonArray annsBook{QJsonObject{{"id", 7}, {"name", "Nur"}, {"email", "nur@acme.az"}}};
const QJsonArray bobsBook{QJsonObject{{"id", 8}, {"name", "Leyla"}, {"email", "leyla@acme.az"}}};

// A session of Ann (and Bob) whose contacts answer each account's own book, Ann's with
// `annsReply` when set and after `annsDelay`; every change of a contact answers `changeReply`.
struct Book {
    Book()
    {
        f.onMail("GET", "/contacts", [this](const RecordedRequest &request) {
            if (request.header("authorization") == "Bearer token-bob")
                return FakeReply::data(bobsBook);
            FakeReply reply = annsReply.value_or(FakeReply::data(annsBook));
            reply.delay = annsDelay;
            return reply;
        });
        for (const QString &path : {QString("/contacts"), QString("/contacts/7")}) {
            for (const QByteArray method : {"POST", "PATCH", "DELETE"})
                f.onMail(method, path, [this](const RecordedRequest &) { return changeReply; });
        }
    }

    ContactsNotifier *loaded() { return loadedFrom(f.container, contactsProvider); }
    // The requests of that method to the contacts.
    int sent(const QByteArray &method) const
    {
        int count = 0;
        for (const RecordedRequest &request : f.service.requests())
            count += request.method == method && request.path.startsWith("/api/v1/contacts") ? 1 : 0;
        return count;
    }
    L strings() { return f.container.read(lProvider)->state(); }

    SessionFixture f;
    std::optional<FakeReply> annsReply;
    std::chrono::milliseconds annsDelay{0};
    FakeReply changeReply = FakeReply::empty(204);
};

QStringList emailsOf(const ContactsNotifier &contacts)
{
    QStringList emails;
    for (const Contact &contact : contacts.state().value.value_or(QList<Contact>()))
        emails.append(contact.email());
    return emails;
}

} // namespace

// The address book against answers of the wrong shape: the list and the contact sheet's save
// and delete end their busy state, keep what was shown, show the failure and send nothing
// more; and an answer that comes after its session has ended touches nothing.
class ContactFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void loadShowsTheListsOwnFailureText_data();
    void loadShowsTheListsOwnFailureText();
    void sheetChange_data();
    void sheetChange();
    void answerAfterTheSessionEndedTouchesNothing_data();
    void answerAfterTheSessionEndedTouchesNothing();
};

void ContactFailuresTest::loadShowsTheListsOwnFailureText_data()
{
    addMalformedColumn();
    addMalformedRows("contacts");
}

void ContactFailuresTest::loadShowsTheListsOwnFailureText()
{
    QFETCH(Malformed, malformed);
    Book b;
    b.annsReply = malformedReply(malformed, true);
    b.f.start(mailboxes({people::ann}, "ann@acme.az"));
    ContactsNotifier *contacts = b.loaded();
    QVERIFY(!contacts->state().loading);
    QVERIFY(!contacts->state().value.has_value());
    QVERIFY(contacts->state().error.has_value());
    // The list words an unexpected answer in its own text.
    QCOMPARE(contacts->state().error->message(), b.strings().contactsLoadFailed());
    QCOMPARE(b.sent("GET"), 1);
}

void ContactFailuresTest::sheetChange_data()
{
    addMalformedColumn();
    QTest::addColumn<QString>("change");
    addMalformedRows("create", QString("create"));
    addMalformedRows("edit", QString("edit"));
    addMalformedRows("delete", QString("delete"));
}

// A change reads nothing of the answer's "data": a success of any shape is accepted and the
// list reloads; a refusal whose message is not text, or a page in place of the answer, is the
// unexpected-response text at the buttons, with the form as it was.
void ContactFailuresTest::sheetChange()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, change);
    Book b;
    b.changeReply = malformedReply(malformed);
    b.f.start(mailboxes({people::ann}, "ann@acme.az"));
    ContactsNotifier *contacts = b.loaded();
    const int loads = b.sent("GET");

    ContactEditForm form;
    form.attach(b.f.container);
    form.setFields(change == "create" ? 0 : 7, "Nur Aliyeva", "nur@acme.az", "+994 50");
    QSignalSpy done(&form, &ContactEditForm::done);
    if (change == "delete")
        await(form.removed());
    else
        await(form.saved());

    QVERIFY(!form.busy());
    const bool accepted = malformed == Malformed::wrongShape;
    QCOMPARE(done.count(), accepted ? 1 : 0);
    QCOMPARE(form.error(), accepted ? QString() : b.strings().errUnexpected());
    QCOMPARE(form.property("name").toString(), QString("Nur Aliyeva"));
    // One change went out; only an accepted one reloads the list.
    QCOMPARE(b.sent("POST") + b.sent("PATCH") + b.sent("DELETE"), 1);
    if (accepted)
        QTRY_COMPARE(b.sent("GET"), loads + 1);
    else
        QTest::qWait(50);
    QCOMPARE(b.sent("GET"), loads + (accepted ? 1 : 0));
    QCOMPARE(emailsOf(*contacts), QStringList({"nur@acme.az"}));
}

void ContactFailuresTest::answerAfterTheSessionEndedTouchesNothing_data()
{
    addMalformedColumn();
    addMalformedRows("contacts");
}

void ContactFailuresTest::answerAfterTheSessionEndedTouchesNothing()
{
    QFETCH(Malformed, malformed);
    Book b;
    b.annsReply = malformedReply(malformed, true);
    b.annsDelay = 300ms;
    AuthController &session = b.f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    checkLateAnswerTouchesNothing<ContactsNotifier>(
        b.f.container, session, contactsProvider, [&b] { return b.sent("GET"); },
        [](const ContactsNotifier &list) { return emailsOf(list); }, {"leyla@acme.az"},
        b.annsDelay);
}

QTEST_MAIN(ContactFailuresTest)
#include "tst_contact_failures.moc"
