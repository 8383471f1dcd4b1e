/*
 * Tests PersonPhoto, one person's avatar. The active mailbox's own address gets its profile photo
 * from /me, any other address containing an @ goes through the people-photo cache, and plain text
 * gets no photo. A SessionFixture signs in Ann and Bob with Ann active. serve() makes each answer
 * name its source ("people:<address>", "ann-photo", "bob-photo"), so a test can tell which path
 * produced a photo. An avatar given a page owner keeps that page's view of who is "own" across
 * account switches. The last test loads the QML PersonAvatar offscreen and checks its RoundPhoto.
 */
#include "core/auth/PageOwner.h"
#include "core/widgets/RoundPhoto.h"
#include "features/avatars/PersonPhoto.h"
#include "support/Pictures.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The fake service of a session: the own photo of the signed-in mailbox (by token), and
// people photos for every address in `people`, answered as "people:<address>".
void serve(FakeService &service, const QSet<QString> &people)
{
    service.on("GET", "/api/v1/auth/me", [](const RecordedRequest &request) {
        // Bob's token yields Bob; any other authorization counts as Ann.
        const QString email = request.header("authorization") == "Bearer token-bob" ? "bob@acme.az" : "ann@acme.az";
        return FakeReply::data(QJsonObject{{"user", QJsonObject{{"email", email}, {"avatar_url", "https://x/me/avatar"}}}});
    });
    service.on("GET", "/api/v1/me/avatar", [](const RecordedRequest &request) {
        return FakeReply::raw(200, request.header("authorization") == "Bearer token-bob" ? "bob-photo" : "ann-photo");
    });
    // The set is captured by value because the handler outlives the call to serve and its
    // reference parameter.
    service.on("POST", "/api/v1/people/avatars", [people](const RecordedRequest &request) {
        QJsonArray data;
        for (const QJsonValue &email : request.json().toObject().value("emails").toArray()) {
            if (people.contains(email.toString()))
                data.append(QJsonObject{{"email", email.toString()}, {"v", "1"}});
        }
        return FakeReply::data(data);
    });
    service.otherwise([](const RecordedRequest &request) {
        const QStringList parts = request.path.split('/');
        // Any six-part people path is served as a download, whatever its last part.
        if (parts.size() == 6 && parts.at(3) == "people")
            return FakeReply::raw(200, "people:" + parts.at(4).toUtf8());
        return FakeReply::empty(404);
    });
}

// The addresses the people-photo cache was asked about.
QStringList askedOf(const FakeService &service)
{
    // All batches are flattened in order, so an address asked twice appears twice (see the count
    // in switchingAccountsNeverKeepsTheOwnPhoto).
    QStringList asked;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path == "/api/v1/people/avatars") {
            for (const QJsonValue &email : request.json().toObject().value("emails").toArray())
                asked.append(email.toString());
        }
    }
    return asked;
}

struct Avatars {
    Avatars()
    {
        serve(f.service, {"nur@acme.az", "ann@acme.az", "bob@acme.az"});
        f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    }
    std::unique_ptr<PersonPhoto> photoOf(const QString &email, const QString &owner = {})
    {
        auto photo = std::make_unique<PersonPhoto>();
        photo->setOwner(owner);
        photo->setContainer(&f.container);
        photo->setEmail(email);
        return photo;
    }
    SessionFixture f;
};

} // namespace

class PersonAvatarTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void otherPersonFromTheCache();
    void ownAddressShowsProfilePhotoNeverAsked();
    void textWithoutAtShowsInitials();
    void switchingAccountsNeverKeepsTheOwnPhoto();
    void anAvatarOnAPageKeepsItsOwnersView();
    void loadsOffscreen_data();
    void loadsOffscreen();
};

void PersonAvatarTest::otherPersonFromTheCache()
{
    Avatars a;
    auto photo = a.photoOf(" Nur@Acme.AZ ");
    // The photo is not there at once; it arrives when the cache's requests finish.
    QVERIFY(!photo->hasPhoto());
    QTRY_COMPARE(photo->photo(), QByteArray("people:nur@acme.az"));
    QCOMPARE(askedOf(a.f.service), QStringList{"nur@acme.az"});
    QVERIFY(!photo->isOwn());
    // A second avatar of the same person within the half hour asks nothing.
    auto again = a.photoOf("nur@acme.az");
    // The second avatar reads the cached bytes immediately, without QTRY, and the wait below gives
    // any stray request time to appear.
    QCOMPARE(again->photo(), QByteArray("people:nur@acme.az"));
    QTest::qWait(50);
    QCOMPARE(askedOf(a.f.service), QStringList{"nur@acme.az"});
}

void PersonAvatarTest::ownAddressShowsProfilePhotoNeverAsked()
{
    Avatars a;
    // The own-address match ignores case.
    auto photo = a.photoOf("ANN@acme.az");
    QVERIFY(photo->isOwn());
    QTRY_COMPARE(photo->photo(), QByteArray("ann-photo"));
    QTest::qWait(50);
    QVERIFY(askedOf(a.f.service).isEmpty());
}

void PersonAvatarTest::textWithoutAtShowsInitials()
{
    Avatars a;
    auto photo = a.photoOf("Nur Aliyeva");
    QTest::qWait(50);
    QVERIFY(!photo->hasPhoto());
    QVERIFY(a.f.service.requests().isEmpty());
}

// On a page of Ann's, Ann is herself and Bob somebody else, whichever mailbox is shown: a
// switch to Bob neither turns his avatar into his own photo nor asks anything for it.
void PersonAvatarTest::anAvatarOnAPageKeepsItsOwnersView()
{
    Avatars a;
    // The key of the page that is active now, which is Ann's.
    const QString owner = PageOwner::active(a.f.container)->key();
    auto ann = a.photoOf("ann@acme.az", owner);
    auto bob = a.photoOf("bob@acme.az", owner);
    QTRY_COMPARE(ann->photo(), QByteArray("ann-photo"));
    QTRY_COMPARE(bob->photo(), QByteArray("people:bob@acme.az"));
    // Cleared so that only requests made after the switch are checked below.
    a.f.service.clearRequests();

    await(a.f.container.read(authControllerProvider)->switchTo("bob@acme.az"));
    QTest::qWait(100);
    QVERIFY(ann->isOwn());
    QVERIFY(!bob->isOwn());
    QCOMPARE(ann->photo(), QByteArray("ann-photo"));
    QCOMPARE(bob->photo(), QByteArray("people:bob@acme.az"));
    for (const RecordedRequest &request : a.f.service.requests())
        QVERIFY2(request.header("authorization") != "Bearer token-bob", qPrintable(request.path));
}

void PersonAvatarTest::switchingAccountsNeverKeepsTheOwnPhoto()
{
    Avatars a;
    auto ann = a.photoOf("ann@acme.az");
    auto bob = a.photoOf("bob@acme.az");
    QTRY_COMPARE(ann->photo(), QByteArray("ann-photo"));
    QTRY_COMPARE(bob->photo(), QByteArray("people:bob@acme.az"));

    QList<QByteArray> shownForAnn;
    // Every photo shown for Ann is recorded, so even a brief display of her profile photo after
    // the switch would be caught.
    connect(ann.get(), &PersonPhoto::photoChanged, this, [&] { shownForAnn.append(ann->photo()); });
    await(a.f.container.read(authControllerProvider)->switchTo("bob@acme.az"));

    // Ann is now somebody else: her avatar comes from the cache; Bob's is his profile photo.
    QVERIFY(!ann->isOwn());
    QVERIFY(bob->isOwn());
    QTRY_COMPARE(bob->photo(), QByteArray("bob-photo"));
    QTRY_COMPARE(ann->photo(), QByteArray("people:ann@acme.az"));
    QVERIFY(!shownForAnn.contains("ann-photo"));
    QCOMPARE(askedOf(a.f.service).count("bob@acme.az"), 1); // only while he was somebody else
    // shownForAnn is destroyed before ann, so the connection that appends to it is cut first.
    disconnect(ann.get(), nullptr, this, nullptr);
}

void PersonAvatarTest::loadsOffscreen_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("photo");
    QTest::newRow("colleague with a photo") << "nur@acme.az" << true;
    QTest::newRow("own address") << "ann@acme.az" << true;
    QTest::newRow("a name only") << "Nur" << false;
}

void PersonAvatarTest::loadsOffscreen()
{
    QFETCH(QString, email);
    QFETCH(bool, photo);
    FakeService service;
    QuickScene scene;
    QVERIFY(scene.isExposed());
    QVERIFY(!scene.container().contains(apiClientProvider));
    routeToFake(scene.container(), service);
    // A real 8x8 PNG, so RoundPhoto has decodable bytes; the text answers of serve would not
    // decode.
    const QByteArray picture = pngBytes(8, 8, Qt::red);
    serve(service, {"nur@acme.az"});
    service.on("GET", "/api/v1/me/avatar", FakeReply::raw(200, picture));
    service.otherwise([picture](const RecordedRequest &) { return FakeReply::raw(200, picture); });
    annSignedIn(scene);

    // Warnings from setup are cleared, so only those raised by loading the avatar fail the test.
    WarningLog::clear();
    QQuickItem *avatar = scene.load("PersonAvatar { name: \"Nur Aliyeva\"; email: \"" + email.toUtf8() + "\"; size: 44 }");
    QVERIFY(avatar);
    QCOMPARE(avatar->width(), 44.0);
    auto *round = avatar->findChild<RoundPhoto *>();
    QVERIFY(round);
    if (photo)
        QTRY_VERIFY(round->isValid());
    else
        QTest::qWait(50);
    QCOMPARE(round->isValid(), photo);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(PersonAvatarTest)
#include "tst_person_avatar.moc"
