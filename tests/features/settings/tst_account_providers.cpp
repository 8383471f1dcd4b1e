/*
 * Tests the notifiers that hold the active account's data (profile record, photo, logo, statistics
 * and primary signature) against a fake service that picks each reply by the request's bearer
 * token. Account registers those handlers once and has them read its fields as each request
 * arrives, so a case changes a status, list or delay after construction but before its first read
 * of a provider. Cases then wait for loading to end, and count requests per path to show caching
 * and dependencies. They also invalidate providers to force new reads, and switch to Bob
 * mid-request to show that Ann's late answers never reach Bob's notifiers.
 */
#include "features/settings/MeNotifier.h"
#include "features/settings/MyAvatarNotifier.h"
#include "features/settings/MyLogoNotifier.h"
#include "features/settings/PrimarySignatureNotifier.h"
#include "features/settings/StatsNotifier.h"
#include "support/SessionFixture.h"

#include <QPointer>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The record "/auth/me" gives for a mailbox; `photo` false leaves out the photo address.
QJsonObject record(const QString &email, const QString &name, bool photo, bool logo = false)
{
    // The photo and logo addresses are added only when asked for, so a record without them stands
    // for an account with no photo or logo; the fields are wrapped in "user".
    QJsonObject user{{"email", email}, {"display_name", name}};
    if (photo)
        user.insert("avatar_url", "https://mail.example/me/avatar");
    if (logo)
        user.insert("logo_url", "https://mail.example/me/logo");
    return QJsonObject{{"user", user}};
}

// Compares the whole header, so any other token, or none, is answered as Ann.
bool isBob(const RecordedRequest &request) { return request.header("authorization") == "Bearer token-bob"; }

// Two mailboxes, Ann active, each with a record and a photo the fake service hands out by the
// token the request carries.
struct Account {
    // Handlers are registered before start so no request can miss them. They capture `this`, so an
    // Account must stay where it was built.
    Account()
    {
        f.onMail("GET", "/auth/me", [this](const RecordedRequest &request) {
            if (meStatus != 200)
                return FakeReply::json(meStatus, QJsonObject{{"message", "No record"}});
            const bool bob = request.header("authorization") == "Bearer token-bob";
            return FakeReply::data(bob ? record("bob@acme.az", "Bob", true, true)
                                       : record("ann@acme.az", "Ann", annPhoto, annLogo));
        });
        f.onMail("GET", "/me/avatar", [this](const RecordedRequest &request) {
            if (photoStatus != 200)
                return FakeReply::empty(photoStatus);
            const bool bob = request.header("authorization") == "Bearer token-bob";
            FakeReply reply = FakeReply::raw(200, bob ? "bob-photo" : "ann-photo");
            // Only Ann's photo can be delayed, so after a switch her answer can arrive after
            // Bob's.
            reply.delay = bob ? 0ms : annPhotoDelay;
            return reply;
        });
        f.onMail("GET", "/me/logo", [this](const RecordedRequest &request) {
            if (logoStatus != 200)
                return FakeReply::empty(logoStatus);
            // The counter rises with every logo served, to Ann or Bob, so the bytes tell which
            // download they came from: the first gives "ann-logo-1" and a second "ann-logo-2".
            ++logoVersion;
            return FakeReply::raw(200, (isBob(request) ? "bob-logo-" : "ann-logo-") + QByteArray::number(logoVersion));
        });
        f.onMail("GET", "/stats", [this](const RecordedRequest &request) {
            if (statsStatus != 200)
                return FakeReply::json(statsStatus, QJsonObject{{"message", "No statistics"}});
            FakeReply reply = FakeReply::data(isBob(request) ? QJsonObject{{"owner", "bob"}} : annStats);
            // annDelay slows only Ann's statistics and signatures; Bob is always answered at once.
            reply.delay = isBob(request) ? 0ms : annDelay;
            return reply;
        });
        f.onMail("GET", "/signatures", [this](const RecordedRequest &request) {
            if (signaturesStatus != 200)
                return FakeReply::json(signaturesStatus, QJsonObject{{"message", "No signatures"}});
            FakeReply reply = FakeReply::data(isBob(request) ? QJsonArray{QJsonObject{{"id", 9}, {"body", "Bob"}}}
                                                             : annSignatures);
            reply.delay = isBob(request) ? 0ms : annDelay;
            return reply;
        });
        // Starts the session with Ann and Bob stored and Ann active; it runs after every handler
        // is in place.
        f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    }

    MyAvatarNotifier *photo() { return f.container.read(myAvatarProvider); }
    MeNotifier *me() { return f.container.read(meProvider); }
    MyLogoNotifier *logo() { return f.container.read(myLogoProvider); }
    StatsNotifier *stats() { return f.container.read(statsProvider); }
    PrimarySignatureNotifier *signature() { return f.container.read(primarySignatureProvider); }
    void switchToBob() { await(f.container.read(authControllerProvider)->switchTo("bob@acme.az")); }
    // Polls for up to 5000 ms until the photo is no longer loading, whether it ended with bytes,
    // none or an error.
    static void waitDone(const MyAvatarNotifier *photo) { QTRY_VERIFY_WITH_TIMEOUT(!photo->state().loading, 5000); }
    // The state's value is an optional holding an optional. The outer one is empty before anything
    // arrives, and the inner one is empty when there is no photo. Both cases flatten to an empty
    // QByteArray.
    static QByteArray bytesOf(const MyAvatarNotifier *photo)
    {
        return photo->state().value.value_or(std::nullopt).value_or(QByteArray());
    }

    SessionFixture f;
    int meStatus = 200;
    int photoStatus = 200;
    bool annPhoto = true;
    std::chrono::milliseconds annPhotoDelay{0};
    bool annLogo = true;
    int logoStatus = 200;
    int logoVersion = 0;
    int statsStatus = 200;
    // Ann's quota of 1536 bytes used out of 4096, not unlimited.
    QJsonObject annStats{{"quota", QJsonObject{{"is_unlimited", false}, {"used_bytes", 1536}, {"limit_bytes", 4096}}}};
    int signaturesStatus = 200;
    // Two signatures, so the first-of-list rule can be checked by id 3.
    QJsonArray annSignatures{QJsonObject{{"id", 3}, {"body", "first"}}, QJsonObject{{"id", 4}, {"body", "second"}}};
    std::chrono::milliseconds annDelay{0};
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
    void logoOutcomes_data();
    void logoOutcomes();
    void logoIsDownloadedAgainAfterAnUpload();
    void statistics();
    void statisticsFailure();
    void storageFigures_data();
    void storageFigures();
    void primarySignature_data();
    void primarySignature();
    void primarySignatureIsReadAgainWhenInvalidated();
    void newSessionReadsTheNewAccount();
};

void AccountProvidersTest::recordAndPhotoOfTheActiveMailbox()
{
    Account a;
    // Reading the photo starts the record read and then the download, each sent once with Ann's
    // token.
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

// A failed or missing download leaves no photo and no error. Only a failed record makes the photo
// fail, and then no download is tried.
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
    // These are set after construction but before the first read, which is what starts the
    // requests.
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
    // Ann's photo answer is held for 300 ms, so it is still pending when the mailbox switches.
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
    // Records every published photo, so a brief flash of Ann's bytes would be caught even if Bob's
    // replaced it.
    connect(photo, &Notifier::stateChanged, this, [&] { shown.append(Account::bytesOf(photo)); });
    Account::waitDone(photo);
    QCOMPARE(me->state().value->email(), QString("bob@acme.az"));
    QCOMPARE(Account::bytesOf(photo), QByteArray("bob-photo"));
    // 400 ms exceeds Ann's 300 ms delay, so her answer has surely arrived by now.
    QTest::qWait(400); // Ann's late answer arrives and is dropped
    QCOMPARE(Account::bytesOf(photo), QByteArray("bob-photo"));
    QVERIFY(!shown.contains("ann-photo"));
    // Two downloads: Ann's, whose answer went unused, and Bob's.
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
    // The photo is cleared from the new record without another download.
    QCOMPARE(a.f.mailCount("GET", "/me/avatar"), 1);
}

void AccountProvidersTest::logoOutcomes_data()
{
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<bool>("hasLogo");
    QTest::addColumn<int>("logoStatus");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<bool>("failed");
    // The counter starts at 0 and the first download raises it to 1, hence "ann-logo-1".
    QTest::newRow("logo of the record") << 200 << true << 200 << QByteArray("ann-logo-1") << 1 << false;
    QTest::newRow("record without a logo: none, no request") << 200 << false << 200 << QByteArray() << 0 << false;
    QTest::newRow("download fails: none") << 200 << true << 500 << QByteArray() << 1 << false;
    QTest::newRow("record fails: the logo fails") << 500 << true << 200 << QByteArray() << 0 << true;
}

void AccountProvidersTest::logoOutcomes()
{
    QFETCH(int, meStatus);
    QFETCH(bool, hasLogo);
    QFETCH(int, logoStatus);
    QFETCH(bool, failed);
    Account a;
    a.meStatus = meStatus;
    a.annLogo = hasLogo;
    a.logoStatus = logoStatus;
    MyLogoNotifier *logo = a.logo();
    QTRY_VERIFY_WITH_TIMEOUT(!logo->state().loading, 5000);
    QCOMPARE(bool(logo->state().error), failed);
    QTEST(logo->state().value.value_or(std::nullopt).value_or(QByteArray()), "bytes");
    QTEST(a.f.mailCount("GET", "/me/logo"), "downloads");
    // The logo is not the photo: reading it downloads no photo.
    QCOMPARE(a.f.mailCount("GET", "/me/avatar"), 0);
}

void AccountProvidersTest::logoIsDownloadedAgainAfterAnUpload()
{
    Account a;
    MyLogoNotifier *logo = a.logo();
    // The first logo comes from the first download.
    QTRY_COMPARE(logo->logo().toByteArray(), QByteArray("ann-logo-1"));
    // What the designer does after an upload.
    a.f.container.invalidate(meProvider);
    a.f.container.invalidate(myLogoProvider);
    QTRY_COMPARE(a.logo()->logo().toByteArray(), QByteArray("ann-logo-2"));
    QCOMPARE(a.f.mailCount("GET", "/auth/me"), 2);
    QCOMPARE(a.f.mailCount("GET", "/me/logo"), 2);
    // The record was read again before the logo.
    QStringList order;
    for (const RecordedRequest &request : a.f.service.requests()) {
        if (request.path == "/api/v1/auth/me" || request.path == "/api/v1/me/logo")
            order.append(request.path.section('/', -1));
    }
    // Each logo download follows a record read, both at first and after the invalidation.
    QCOMPARE(order, QStringList({"me", "logo", "me", "logo"}));
}

void AccountProvidersTest::statistics()
{
    Account a;
    StatsNotifier *stats = a.stats();
    // The notifier reports loading straight after its first read, before any answer.
    QVERIFY(stats->loading());
    QTRY_VERIFY_WITH_TIMEOUT(stats->hasValue(), 5000);
    QCOMPARE(*stats->state().value, a.annStats);
    // The quota is derived from annStats: not unlimited, 1536 used and 4096 limit.
    QCOMPARE(stats->quota(), (StorageQuota{false, 1536, 4096}));
    QCOMPARE(stats->usedBytes(), 1536);
    // Read again: no new request.
    QCOMPARE(a.stats(), stats);
    QCOMPARE(a.f.mailCount("GET", "/stats"), 1);
}

void AccountProvidersTest::statisticsFailure()
{
    Account a;
    a.statsStatus = 500;
    StatsNotifier *stats = a.stats();
    QTRY_VERIFY_WITH_TIMEOUT(!stats->loading(), 5000);
    QVERIFY(!stats->hasValue());
    QCOMPARE(stats->errorMessage(), QString("No statistics"));
    // With no value, the quota is the default StorageQuota.
    QCOMPARE(stats->quota(), StorageQuota());
}

// The rows state the quota parsing rules. Unlimited is set only by the JSON boolean true, and the
// string "true" counts as limited. Figures must be JSON numbers, so a string or null gives 0, and
// 5e9 arrives as a double but is read in full as 5000000000. A missing quota entry, or one that is
// not an object, gives all zeros, and used_bytes at the top level is ignored.
void AccountProvidersTest::storageFigures_data()
{
    QTest::addColumn<QJsonObject>("stats");
    QTest::addColumn<bool>("unlimited");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("limited") << QJsonObject{{"quota", QJsonObject{{"used_bytes", 10}, {"limit_bytes", 20}}}} << false
                             << qint64(10) << qint64(20);
    QTest::newRow("unlimited only when exactly true")
        << QJsonObject{{"quota", QJsonObject{{"is_unlimited", true}, {"used_bytes", 5e9}}}} << true
        << qint64(5000000000) << qint64(0);
    QTest::newRow("the text true is limited") << QJsonObject{{"quota", QJsonObject{{"is_unlimited", "true"}}}} << false
                                              << qint64(0) << qint64(0);
    QTest::newRow("figures that are no numbers count as 0")
        << QJsonObject{{"quota", QJsonObject{{"used_bytes", "12"}, {"limit_bytes", QJsonValue::Null}}}} << false
        << qint64(0) << qint64(0);
    QTest::newRow("no quota entry") << QJsonObject{{"used_bytes", 99}} << false << qint64(0) << qint64(0);
    QTest::newRow("quota that is no map") << QJsonObject{{"quota", 7}} << false << qint64(0) << qint64(0);
}

void AccountProvidersTest::storageFigures()
{
    QFETCH(QJsonObject, stats);
    // StorageQuota::of is called directly on the JSON; no fixture or request is involved.
    const StorageQuota quota = StorageQuota::of(stats);
    QTEST(quota.unlimited, "unlimited");
    QTEST(quota.usedBytes, "used");
    QTEST(quota.limitBytes, "limit");
}

// The first entry of the list is the primary signature (id 3). An empty list gives a value with no
// signature, and a failure gives no value but the server's message.
void AccountProvidersTest::primarySignature_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonArray>("list");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("the first of the list") << 200
                                           << QJsonArray{QJsonObject{{"id", 3}, {"body", "first"}},
                                                         QJsonObject{{"id", 4}, {"body", "second"}}}
                                           << true << "first" << "";
    QTest::newRow("an empty list: none") << 200 << QJsonArray() << false << "" << "";
    QTest::newRow("failure") << 500 << QJsonArray() << false << "" << "No signatures";
}

void AccountProvidersTest::primarySignature()
{
    QFETCH(int, status);
    QFETCH(QJsonArray, list);
    Account a;
    a.signaturesStatus = status;
    a.annSignatures = list;
    PrimarySignatureNotifier *current = a.signature();
    QTRY_VERIFY_WITH_TIMEOUT(!current->loading(), 5000);
    QTEST(current->hasSignature(), "has");
    QTEST(current->body(), "body");
    QTEST(current->errorMessage(), "error");
    // A 200 answer gives the state a value even when the list is empty; only a failure leaves it
    // without one.
    QCOMPARE(current->state().hasValue(), status == 200);
    if (current->hasSignature())
        QCOMPARE(current->signature()->id(), qint64(3));
}

void AccountProvidersTest::primarySignatureIsReadAgainWhenInvalidated()
{
    Account a;
    QTRY_COMPARE(a.signature()->body(), QString("first"));
    a.annSignatures = QJsonArray{QJsonObject{{"id", 5}, {"body", "saved"}}};
    // Invalidation makes the next read fetch the list again, hence two requests and the new body.
    a.f.container.invalidate(primarySignatureProvider);
    QTRY_COMPARE(a.signature()->body(), QString("saved"));
    QCOMPARE(a.f.mailCount("GET", "/signatures"), 2);
}

void AccountProvidersTest::newSessionReadsTheNewAccount()
{
    Account a;
    // Both of Ann's answers are held for 300 ms, so they are still pending at the switch.
    a.annDelay = 300ms;
    QPointer<StatsNotifier> annStats = a.stats();
    QPointer<PrimarySignatureNotifier> annSignature = a.signature();
    QTRY_COMPARE(a.f.mailCount("GET", "/signatures"), 1); // Ann's answers are on their way
    QTRY_COMPARE(a.f.mailCount("GET", "/stats"), 1);
    a.switchToBob();
    QVERIFY(!annStats || annStats->isDisposed());
    QVERIFY(!annSignature || annSignature->isDisposed());
    StatsNotifier *stats = a.stats();
    PrimarySignatureNotifier *current = a.signature();
    QVERIFY(stats->loading() && !stats->hasValue());
    // The new notifiers start empty and loading, with nothing carried over from Ann.
    QVERIFY(current->loading() && !current->hasSignature());
    QTRY_VERIFY_WITH_TIMEOUT(stats->hasValue() && current->hasSignature(), 5000);
    QCOMPARE(stats->state().value->value("owner").toString(), QString("bob"));
    QCOMPARE(current->body(), QString("Bob"));
    // Two signature requests: Ann's pending one and Bob's.
    QCOMPARE(a.f.mailCount("GET", "/signatures"), 2);
}

QTEST_GUILESS_MAIN(AccountProvidersTest)
#include "tst_account_providers.moc"
