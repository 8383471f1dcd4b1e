/*
 * Tests PeoplePhotos, a cache of other people's photos, against a fake service, a fake clock and a
 * token supplier. Each test builds a Photos fixture, calls want() with addresses, and lets the
 * queued flush finish with settle(). It then reads the recorded requests, the cached bytes from
 * photo() and the emitted signals. Version requests go out as POST batches of addresses, and each
 * listed version can lead to a download whose body names the address and version it was for. The
 * half-hour recheck and the one-minute retry are driven by advancing the clock instead of waiting.
 * The last case checks the static tokenFor on an AuthState.
 */
#include "core/auth/AuthState.h"
#include "features/avatars/PeoplePhotos.h"
#include "support/ApiFixture.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// One minute as 60 000 milliseconds, the amount the tests pass to clock.advance to cross the
// cache's time rules.
constexpr qint64 minute = 60'000;

// The cache over the fake service: the version request answers what `versions` holds for the
// addresses asked (plus `extra`), each photo download answers "photo:<address>:<version>"
// unless the address is in `brokenPhotos`.
struct Photos {
    Photos()
    {
        // A fixed starting instant, so every time-based rule in the tests counts from a known
        // clock value.
        clock.current = QDateTime(QDate(2026, 3, 8), QTime(10, 0), Qt::LocalTime);
        // The answer spells each listed address in upper case, so the cache must match answers to
        // asked addresses regardless of case; the downloads still come out lower case.
        api.service.on("POST", "/api/v1/people/avatars", [this](const RecordedRequest &request) {
            QJsonArray data;
            for (const QJsonValue &email : request.json().toObject().value("emails").toArray()) {
                // An asked address without an entry in versions is left out of the answer, which
                // unlistedPhotoIsDropped uses to make a photo disappear.
                if (versions.contains(email.toString()))
                    data.append(QJsonObject{{"email", email.toString().toUpper()}, {"v", versions.value(email.toString())}});
            }
            // Extra entries are added whatever was asked, to check that unrequested listings are
            // fetched too.
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                data.append(QJsonObject{{"email", it.key()}, {"v", it.value()}});
            // With failVersions set the reply is a 500 with an empty object, and the built data
            // array is discarded.
            return failVersions ? FakeReply::json(500, QJsonObject{}) : FakeReply::data(data);
        });
        // Every request that is not a version request is treated as a photo download.
        api.service.otherwise([this](const RecordedRequest &request) {
            const QStringList parts = request.path.split('/');
            // /api/v1/people/<address>/avatar
            if (parts.size() != 6 || parts.at(3) != "people" || parts.at(5) != "avatar")
                return FakeReply::empty(404);
            if (brokenPhotos.contains(parts.at(4)))
                return FakeReply::empty(500);
            FakeReply reply = FakeReply::raw(200, "photo:" + parts.at(4).toUtf8() + ":" + request.query.queryItemValue("v").toUtf8());
            // A nonzero delay lets batchesOf30OneAfterAnother see whether a download ends before
            // the next batch is asked.
            reply.delay = downloadDelay;
            return reply;
        });
        // The lambdas read api, token and the clock through the fixture at call time, so a test
        // can drop or restore the token after construction.
        photos = std::make_unique<PeoplePhotos>(PeoplePhotos::Services{[this] { return &api.api; }, clock, [this] { return token; }});
    }

    // The address lists of the version requests so far.
    QList<QStringList> asked() const
    {
        // Lists come in recorded order, one per version request, so batch splits and repeats can
        // be compared directly.
        QList<QStringList> lists;
        for (const RecordedRequest &request : api.service.requests()) {
            if (request.path == "/api/v1/people/avatars") {
                QStringList emails;
                for (const QJsonValue &email : request.json().toObject().value("emails").toArray())
                    emails.append(email.toString());
                lists.append(emails);
            }
        }
        return lists;
    }
    int downloads() const
    {
        int count = 0;
        for (const RecordedRequest &request : api.service.requests())
            count += request.path.endsWith("/avatar");
        return count;
    }
    // Lets the queued flush run and every request it started finish.
    void settle()
    {
        // Starting at -1 forces at least one wait. The loop stops only after a wait of
        // downloadDelay plus 60 ms adds no new request; with a 40 ms delay each wait is 100 ms.
        int seen = -1;
        while (seen != api.service.requests().size()) {
            seen = api.service.requests().size();
            QTest::qWait(downloadDelay.count() + 60);
        }
    }

    ApiFixture api;
    FakeClock clock;
    // An empty optional stands for "no token"; tests reset it to check that nothing is sent.
    std::optional<QString> token = QStringLiteral("tok");
    QMap<QString, QString> versions;
    QMap<QString, QString> extra;
    QSet<QString> brokenPhotos;
    bool failVersions = false;
    std::chrono::milliseconds downloadDelay{0};
    // Declared last, so it is destroyed first, before the api and clock it holds references to.
    std::unique_ptr<PeoplePhotos> photos;
};

} // namespace

class PeoplePhotosTest : public QObject {
    Q_OBJECT
private slots:
    void spellingsAreOneEntry();
    void batchesOf30OneAfterAnother();
    void askedAgainAfter30Minutes();
    void failedRequestRetriedAfterOneMinute();
    void downloadsOnlyNewVersionsOrMissingBytes();
    void unlistedPhotoIsDropped();
    void textWithoutAtNeverAsked();
    void noTokenSendsNothingAndForgets();
    void tokenChoice_data();
    void tokenChoice();
};

void PeoplePhotosTest::spellingsAreOneEntry()
{
    Photos f;
    f.versions = {{"ali@x.az", "1"}};
    f.extra = {{"nur@x.az", "4"}}; // listed without being asked for: fetched as well
    QSignalSpy changed(f.photos.get(), &PeoplePhotos::photoChanged);
    // Padding and upper case are folded away, so both wants name one entry and only one address is
    // asked.
    f.photos->want("  Ali@X.AZ ");
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.asked(), QList<QStringList>{{"ali@x.az"}});
    QCOMPARE(f.api.service.requests().first().header("authorization"), QByteArray("Bearer tok"));
    QCOMPARE(f.photos->photo(" ALI@x.az"), QByteArray("photo:ali@x.az:1"));
    QCOMPARE(f.photos->photo("nur@x.az"), QByteArray("photo:nur@x.az:4"));
    // One change for ali and one for nur, the extra listing.
    QCOMPARE(changed.count(), 2);
    for (const RecordedRequest &request : f.api.service.requests())
        QCOMPARE(request.header("authorization"), QByteArray("Bearer tok"));
}

void PeoplePhotosTest::batchesOf30OneAfterAnother()
{
    Photos f;
    f.downloadDelay = 40ms;
    QStringList all;
    // 61 addresses p00 to p60, zero-padded to two digits, make two full batches of 30 and one of a
    // single address.
    for (int i = 0; i < 61; ++i)
        all.append(QStringLiteral("p%1@x.az").arg(i, 2, 10, QLatin1Char('0')));
    // One photo per batch, so the order of version requests and downloads can be read.
    f.versions = {{all.at(0), "1"}, {all.at(30), "1"}, {all.at(60), "1"}};
    for (const QString &address : all)
        f.photos->want(address);
    f.settle();
    QCOMPARE(f.asked(), (QList<QStringList>{all.mid(0, 30), all.mid(30, 30), all.mid(60)}));
    QStringList order;
    for (const RecordedRequest &request : f.api.service.requests())
        order.append(request.path.endsWith("/avatars") ? "ask" : "get");
    // Each batch's download completes before the next batch's version request goes out.
    QCOMPARE(order, (QStringList{"ask", "get", "ask", "get", "ask", "get"}));
}

void PeoplePhotosTest::askedAgainAfter30Minutes()
{
    Photos f;
    f.photos->want("ali@x.az");
    f.settle();
    // One millisecond short of half an hour, the earlier answer still counts as fresh.
    f.clock.advance(30 * minute - 1);
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.asked().size(), 1);
    // At exactly 30 minutes the address is due again, so the boundary itself triggers a new
    // request.
    f.clock.advance(1);
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.asked().size(), 2);
}

void PeoplePhotosTest::failedRequestRetriedAfterOneMinute()
{
    Photos f;
    f.failVersions = true;
    f.photos->want("ali@x.az");
    f.settle();
    f.failVersions = false;
    f.clock.advance(minute - 1000);
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.asked().size(), 1);
    f.clock.advance(1000);
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.asked().size(), 2);
}

void PeoplePhotosTest::downloadsOnlyNewVersionsOrMissingBytes()
{
    Photos f;
    f.versions = {{"ali@x.az", "1"}};
    f.brokenPhotos = {"ali@x.az"};
    // Each call advances a full half hour, so every askAgain produces a new version request.
    const auto askAgain = [&] {
        f.clock.advance(30 * minute);
        f.photos->want("ali@x.az");
        f.settle();
    };
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.downloads(), 1);
    QVERIFY(f.photos->photo("ali@x.az").isEmpty()); // the failed download is ignored

    f.brokenPhotos.clear();
    askAgain(); // same version, bytes missing: fetched
    QCOMPARE(f.downloads(), 2);
    QCOMPARE(f.photos->photo("ali@x.az"), QByteArray("photo:ali@x.az:1"));

    askAgain(); // same version, bytes present: nothing
    QCOMPARE(f.downloads(), 2);

    f.versions = {{"ali@x.az", "2"}};
    askAgain();
    QCOMPARE(f.downloads(), 3);
    QCOMPARE(f.photos->photo("ali@x.az"), QByteArray("photo:ali@x.az:2"));

    // A failed download of a newer version keeps the photo shown.
    f.versions = {{"ali@x.az", "3"}};
    f.brokenPhotos = {"ali@x.az"};
    // Version 3 is listed but its download fails.
    askAgain();
    QCOMPARE(f.photos->photo("ali@x.az"), QByteArray("photo:ali@x.az:2"));
}

void PeoplePhotosTest::unlistedPhotoIsDropped()
{
    Photos f;
    f.versions = {{"ali@x.az", "1"}, {"nur@x.az", "1"}};
    f.photos->want("ali@x.az");
    f.photos->want("nur@x.az");
    f.settle();
    QSignalSpy changed(f.photos.get(), &PeoplePhotos::photoChanged);
    // stateChanged is watched alongside photoChanged to check that the drop is published exactly
    // once.
    QSignalSpy published(f.photos.get(), &Notifier::stateChanged);
    f.versions.remove("ali@x.az");
    f.clock.advance(30 * minute);
    f.photos->want("ali@x.az");
    f.photos->want("nur@x.az");
    f.settle();
    QVERIFY(!f.photos->state().contains("ali@x.az"));
    QCOMPARE(f.photos->photo("nur@x.az"), QByteArray("photo:nur@x.az:1"));
    // Only ali's entry changed; nur's version is the same, so no signal is emitted for it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("ali@x.az"));
    QCOMPARE(published.count(), 1);

    // Listed again later with the version it had: fetched again, the bytes being gone.
    f.versions.insert("ali@x.az", "1");
    f.clock.advance(30 * minute);
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.photos->photo("ali@x.az"), QByteArray("photo:ali@x.az:1"));
}

void PeoplePhotosTest::textWithoutAtNeverAsked()
{
    Photos f;
    // A name without an @ and an empty string produce no request at all.
    f.photos->want("Ali Veli");
    f.photos->want("");
    f.settle();
    QVERIFY(f.api.service.requests().isEmpty());
}

void PeoplePhotosTest::noTokenSendsNothingAndForgets()
{
    Photos f;
    // Without a token the want is dropped rather than marked as asked, so the later want is not
    // held back by the half-hour rule.
    f.token.reset();
    f.photos->want("ali@x.az");
    f.settle();
    QVERIFY(f.api.service.requests().isEmpty());
    // Once there is a token the same address is asked at once.
    f.token = QStringLiteral("tok");
    f.photos->want("ali@x.az");
    f.settle();
    QCOMPARE(f.asked(), QList<QStringList>{{"ali@x.az"}});
}

void PeoplePhotosTest::tokenChoice_data()
{
    QTest::addColumn<bool>("mailbox");
    QTest::addColumn<QString>("accountToken");
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("token"); // "-": none
    // Rows: the active mailbox's own token; an active mailbox without a token falls back to the
    // company's; no mailbox uses the company's; with neither there is no token.
    QTest::newRow("active mailbox") << true << "t-ann" << true << "t-ann";
    QTest::newRow("mailbox without a token: the company's") << true << "" << true << "t-company";
    QTest::newRow("manager view only") << false << "" << true << "t-company";
    QTest::newRow("nothing") << false << "" << false << "-";
}

void PeoplePhotosTest::tokenChoice()
{
    QFETCH(bool, mailbox);
    QFETCH(QString, accountToken);
    QFETCH(bool, company);
    AuthState session;
    AuthState::Change change;
    if (mailbox) {
        // Bob comes first with his own token, so the expected "t-ann" shows that the active
        // account is chosen, not the first one.
        change.accounts = QList<StoredAccount>{StoredAccount("bob@x.az", "t-bob"), StoredAccount("ann@x.az", accountToken)};
        change.activeEmail = QStringLiteral("ann@x.az");
    }
    if (company) {
        const QJsonObject stored{{"jwt", "j"}, {"token", "t-company"}, {"email", "boss@x.az"}};
        change.company = *CompanySession::parse(stored);
    }
    session = session.copyWith(change);
    const std::optional<QString> token = PeoplePhotos::tokenFor(session);
    // value_or maps an absent token to "-", the marker the data column uses for none.
    QTEST(token.value_or("-"), "token");
}

QTEST_GUILESS_MAIN(PeoplePhotosTest)
#include "tst_people_photos.moc"
