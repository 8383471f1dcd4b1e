#include "features/settings/MeNotifier.h"
#include "features/settings/MyAvatarNotifier.h"
#include "support/SessionFixture.h"

#include <QPointer>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The record "/auth/me" gives for a mailbox; `photo` false leaves out the photo address.
QJsonObject record(const QString &email, const QString &name, bool photo)
{
    QJsonObject user{{"email", email}, {"display_name", name}};
    if (photo)
        user.insert("avatar_url", "https://mail.example/me/avatar");
    return QJsonObject{{"user", user}};
}

// Two mailboxes, Ann active, each with a record and a photo the fake service hands out by the
// token the request carries.
struct Account {
    Account()
    {
        f.onMail("GET", "/auth/me", [this](const RecordedRequest &request) {
            if (meStatus != 200)
                return FakeReply::json(meStatus, QJsonObject{{"message", "No record"}});
            const bool bob = request.header("authorization") == "Bearer token-bob";
            return FakeReply::data(bob ? record("bob@acme.az", "Bob", true) : record("ann@acme.az", "Ann", annPhoto));
        });
        f.onMail("GET", "/me/avatar", [this](const RecordedRequest &request) {
            if (photoStatus != 200)
                return FakeReply::empty(photoStatus);
            const bool bob = request.header("authorization") == "Bearer token-bob";
            FakeReply reply = FakeReply::raw(200, bob ? "bob-photo" : "ann-photo");
            reply.delay = bob ? 0ms : annPhotoDelay;
            return reply;
        });
        f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    }

    MyAvatarNotifier *photo() { return f.container.read(myAvatarProvider); }
    MeNotifier *me() { return f.container.read(meProvider); }
    static void waitDone(const MyAvatarNotifier *photo) { QTRY_VERIFY_WITH_TIMEOUT(!photo->state().loading, 5000); }
    static QByteArray bytesOf(const MyAvatarNotifier *photo)
    {
        return photo->state().value.value_or(std::nullopt).value_or(QByteArray());
    }

    SessionFixture f;
    int meStatus = 200;
    int photoStatus = 200;
    bool annPhoto = true;
    std::chrono::milliseconds annPhotoDelay{0};
};

} // namespace

class AccountProvidersTest : public QObject {
    Q_OBJECT
private slots:
    void recordAndPhotoOfTheActiveMailbox();
    void photoOutcomes_data();
    void photoOutcomes();
    void newSessionNeverShowsThePreviousAccount();
    void photoFollowsTheRecordWhenItIsReadAgain();
};

void AccountProvidersTest::recordAndPhotoOfTheActiveMailbox()
{
    Account a;
    MyAvatarNotifier *photo = a.photo();
    Account::waitDone(photo);
    QCOMPARE(a.me()->state().value->label(), QString("Ann"));
    QCOMPARE(Account::bytesOf(photo), QByteArray("ann-photo"));
    QCOMPARE(a.f.service.last().header("authorization"), QByteArray("Bearer token-ann"));
    // Read again: no new requests.
    QCOMPARE(a.f.container.read(myAvatarProvider), photo);
    QCOMPARE(a.f.mailCount("GET", "/auth/me"), 1);
    QCOMPARE(a.f.mailCount("GET", "/me/avatar"), 1);
}

void AccountProvidersTest::photoOutcomes_data()
{
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<bool>("hasPhoto");
    QTest::addColumn<int>("photoStatus");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<bool>("failed");
    QTest::newRow("record without a photo: none, no request") << 200 << false << 200 << 0 << false;
    QTest::newRow("download fails: none") << 200 << true << 500 << 1 << false;
    QTest::newRow("photo not found: none") << 200 << true << 404 << 1 << false;
    QTest::newRow("record fails: the photo fails") << 500 << true << 200 << 0 << true;
}

void AccountProvidersTest::photoOutcomes()
{
    QFETCH(int, meStatus);
    QFETCH(bool, hasPhoto);
    QFETCH(int, photoStatus);
    QFETCH(bool, failed);
    Account a;
    a.meStatus = meStatus;
    a.annPhoto = hasPhoto;
    a.photoStatus = photoStatus;
    MyAvatarNotifier *photo = a.photo();
    Account::waitDone(photo);
    QCOMPARE(bool(photo->state().error), failed);
    QVERIFY(!photo->state().value.value_or(std::nullopt));
    QVERIFY(photo->photo().isNull());
    QTEST(a.f.mailCount("GET", "/me/avatar"), "downloads");
    if (failed)
        QCOMPARE(a.me()->errorMessage(), QString("No record"));
    // The session was not ended by a refused photo.
    QCOMPARE(a.f.container.read(authControllerProvider)->state().activeEmail(), std::optional<QString>("ann@acme.az"));
}

void AccountProvidersTest::newSessionNeverShowsThePreviousAccount()
{
    Account a;
    a.annPhotoDelay = 300ms;
    QPointer<MyAvatarNotifier> annPhoto = a.photo();
    QTRY_COMPARE(a.f.mailCount("GET", "/me/avatar"), 1); // Ann's photo is on its way
    await(a.f.container.read(authControllerProvider)->switchTo("bob@acme.az"));

    // Ann's notifiers are gone; the new ones belong to Bob from their first value.
    QVERIFY(!annPhoto || annPhoto->isDisposed());
    MeNotifier *me = a.me();
    MyAvatarNotifier *photo = a.photo();
    QVERIFY(me->state().loading && !me->state().hasValue());
    QVERIFY(!photo->state().hasValue());
    QList<QByteArray> shown;
    connect(photo, &Notifier::stateChanged, this, [&] { shown.append(Account::bytesOf(photo)); });
    Account::waitDone(photo);
    QCOMPARE(me->state().value->email(), QString("bob@acme.az"));
    QCOMPARE(Account::bytesOf(photo), QByteArray("bob-photo"));
    QTest::qWait(400); // Ann's late answer arrives and is dropped
    QCOMPARE(Account::bytesOf(photo), QByteArray("bob-photo"));
    QVERIFY(!shown.contains("ann-photo"));
    QCOMPARE(a.f.mailCount("GET", "/me/avatar"), 2);
}

void AccountProvidersTest::photoFollowsTheRecordWhenItIsReadAgain()
{
    Account a;
    MyAvatarNotifier *photo = a.photo();
    Account::waitDone(photo);
    QCOMPARE(Account::bytesOf(photo), QByteArray("ann-photo"));
    // The photo was removed elsewhere; the record is read again.
    a.annPhoto = false;
    a.f.container.invalidate(meProvider);
    QTRY_VERIFY(!photo->state().loading && photo->photo().isNull());
    QCOMPARE(a.f.mailCount("GET", "/auth/me"), 2);
    QCOMPARE(a.f.mailCount("GET", "/me/avatar"), 1);
}

QTEST_GUILESS_MAIN(AccountProvidersTest)
#include "tst_account_providers.moc"
