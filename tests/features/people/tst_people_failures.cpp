#include "core/widgets/SnackHost.h"
#include "features/contacts/ContactsNotifier.h"
#include "features/avatars/PeoplePhotos.h"
#include "features/people/PersonSheetModel.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/MalformedAnswers.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The photo cache over the fake service: the version request answers `versionsReply`, every
// download `photoReply`.
struct Photos {
    Photos()
    {
        clock.current = QDateTime(QDate(2026, 3, 8), QTime(10, 0), Qt::LocalTime);
        api.service.on("POST", "/api/v1/people/avatars", [this](const RecordedRequest &) { return versionsReply; });
        api.service.otherwise([this](const RecordedRequest &) { return photoReply; });
        photos = std::make_unique<PeoplePhotos>(
            PeoplePhotos::Services{[this] { return &api.api; }, clock, [] { return QStringLiteral("tok"); }});
    }
    int sent(const QString &ending) const
    {
        int count = 0;
        for (const RecordedRequest &request : api.service.requests())
            count += request.path.endsWith(ending) ? 1 : 0;
        return count;
    }

    ApiFixture api;
    FakeClock clock;
    FakeReply versionsReply = FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}, {"v", "3"}}});
    FakeReply photoReply = FakeReply::raw(200, "photo-bytes");
    std::unique_ptr<PeoplePhotos> photos;
};

} // namespace

// The people area against answers of the wrong shape: adding a person from the sheet ends its
// adding state and shows the outcome once; the photo cache keeps no photo, downloads nothing
// and asks again only after its minute.
class PeopleFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void addingFromTheSheet_data();
    void addingFromTheSheet();
    void photoVersions_data();
    void photoVersions();
    void photoDownload();
};

void PeopleFailuresTest::addingFromTheSheet_data()
{
    addMalformedColumn();
    addMalformedRows("add to contacts");
}

// The add reads nothing of the answer's "data": a success of any shape adds the person; a
// refusal whose message is not text shows the unexpected-response text and lets her try again.
void PeopleFailuresTest::addingFromTheSheet()
{
    QFETCH(Malformed, malformed);
    SessionFixture f;
    f.onMail("GET", "/contacts", FakeReply::data(QJsonArray{}));
    f.onMail("POST", "/contacts", malformedReply(malformed));
    f.start(mailboxes({people::ann}, "ann@acme.az"));
    AppFacade app(f.container);
    PersonSheetModel sheet;
    sheet.setEmail("nur@acme.az");
    sheet.setName("Nur");
    sheet.setApp(&app);
    ContactsNotifier *contacts = f.container.read(contactsProvider);
    QTRY_VERIFY(!contacts->state().loading);

    await(sheet.added());
    QVERIFY(!sheet.adding());
    const bool accepted = malformed == Malformed::wrongShape;
    QCOMPARE(app.snacks()->text(), accepted ? app.l().personAdded() : app.l().errUnexpected());
    QCOMPARE(f.mailCount("POST", "/contacts"), 1);
    // Only an accepted add reloads the list.
    QTRY_COMPARE(f.mailCount("GET", "/contacts"), accepted ? 2 : 1);
    QVERIFY(!sheet.inContacts());
}

void PeopleFailuresTest::photoVersions_data()
{
    addMalformedColumn();
    addMalformedRows("photo versions");
}

void PeopleFailuresTest::photoVersions()
{
    QFETCH(Malformed, malformed);
    Photos p;
    p.versionsReply = malformedReply(malformed, true);
    QSignalSpy changed(p.photos.get(), &PeoplePhotos::photoChanged);
    p.photos->want("nur@acme.az");
    QTRY_COMPARE(p.sent("/people/avatars"), 1);
    QTest::qWait(50);
    QVERIFY(p.photos->photo("nur@acme.az").isEmpty());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(p.sent("/avatar"), 0);

    // Asked again after a minute, not before.
    p.photos->want("nur@acme.az");
    QTest::qWait(50);
    QCOMPARE(p.sent("/people/avatars"), 1);
    p.clock.advance(60'000);
    p.photos->want("nur@acme.az");
    QTRY_COMPARE(p.sent("/people/avatars"), 2);
}

// A download refused with a message that is not text leaves the address without a photo.
void PeopleFailuresTest::photoDownload()
{
    Photos p;
    p.photoReply = malformedReply(Malformed::messageNotText);
    QSignalSpy changed(p.photos.get(), &PeoplePhotos::photoChanged);
    p.photos->want("nur@acme.az");
    QTRY_COMPARE(p.sent("/avatar"), 1);
    QTest::qWait(50);
    QVERIFY(p.photos->photo("nur@acme.az").isEmpty());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(p.sent("/people/avatars") + p.sent("/avatar"), 2);
}

QTEST_MAIN(PeopleFailuresTest)
#include "tst_people_failures.moc"
