#include "core/api/CorvaneApi.h"
#include "features/company/PackageActivation.h"
#include "support/Await.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

using Ms = std::chrono::milliseconds;

// A clock that only moves when the activation waits: every wait is recorded and ends at once.
struct VirtualTime {
    QList<Ms> waits;
    Ms elapsed{0};

    static QCoro::Task<> pass(VirtualTime *time, Ms duration)
    {
        time->waits.append(duration);
        time->elapsed += duration;
        co_return;
    }
    PackageActivation::Delay delay()
    {
        return [this](Ms duration) { return pass(this, duration); };
    }
};

QJsonObject domainJson(const QString &name, bool entitled, qint64 service)
{
    QJsonObject object{{"domain", name}, {"is_entitled", entitled}, {"corvane_status", "active"}};
    if (service > 0)
        object.insert("corvane_service_id", service);
    return object;
}

CompanySession manager()
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", QJsonArray()}});
}

// The activation of "shop.acme.az" (order "ord-1") over the fake services: `statuses` are the
// payment statuses answered in turn (a number is an HTTP failure), `rounds` the company's
// domains at each refresh; the last entry of each list repeats.
struct Activation {
    Activation()
    {
        f.service.on("GET", "/api/mobile/epoint/status/ord-1", [this](const RecordedRequest &) {
            const QVariant next = statuses.at(std::min<qsizetype>(statusAsked++, statuses.size() - 1));
            FakeReply reply = next.typeId() == QMetaType::Int
                ? FakeReply::json(next.toInt(), QJsonObject{{"message", "Try later"}})
                : FakeReply::json(200, QJsonObject{{"order_status", next.toString()}});
            reply.delay = statusDelay;
            return reply;
        });
        f.onMail("GET", "/company", [this](const RecordedRequest &) {
            const QJsonValue domains = rounds.at(std::min<qsizetype>(companyAsked++, rounds.size() - 1));
            if (badShape)
                return FakeReply::data(QJsonArray{domains});
            return FakeReply::data(QJsonObject{{"domains", domains}});
        });
        f.start(with(QJsonObject(), manager()));
    }

    PackageActivation *make()
    {
        return new PackageActivation(*f.container.read(corvaneApiProvider), *f.container.read(authControllerProvider),
                                     manager(), "ord-1", "shop.acme.az", LEn(), time.delay());
    }

    SessionFixture f;
    VirtualTime time;
    QVariantList statuses{"success"};
    QList<QJsonValue> rounds{QJsonArray{domainJson("shop.acme.az", true, 9)}};
    int statusAsked = 0;
    int companyAsked = 0;
    Ms statusDelay{0};
    bool badShape = false; // the company answer's "data" is a list
};

QList<Ms> repeated(int count, Ms wait) { return QList<Ms>(count, wait); }

} // namespace

Q_DECLARE_METATYPE(QList<std::chrono::milliseconds>)

// The activation screen's run in virtual time, against the fake services.
class ActivationRunTest : public QObject {
    Q_OBJECT
private slots:
    void reachesAllSet_data();
    void reachesAllSet();
    void paymentFailed_data();
    void paymentFailed();
    void neverConfirmedIsNotCalledReceived();
    void domainNeverReadyNeedsTime_data();
    void domainNeverReadyNeedsTime();
    void malformedCompanyAnswersEndInNeedsTime();
    void closingStopsTheRun();
};

void ActivationRunTest::reachesAllSet_data()
{
    QTest::addColumn<QVariantList>("statuses");
    QTest::addColumn<QList<QJsonValue>>("rounds");
    QTest::addColumn<QList<Ms>>("waits");
    QTest::addColumn<int>("refreshes");

    const Ms pause = PackageActivation::pause;
    const Ms finish = PackageActivation::finishDelay;
    QTest::newRow("confirmed at once, domain at the first refresh")
        << QVariantList{"success"} << QList<QJsonValue>{QJsonArray{domainJson("shop.acme.az", true, 9)}}
        << QList<Ms>{finish} << 1;
    QTest::newRow("pending, a service error, then confirmed")
        << QVariantList{"pending", 503, "success"} << QList<QJsonValue>{QJsonArray{domainJson("shop.acme.az", true, 9)}}
        << QList<Ms>{pause, pause, finish} << 1;
    QTest::newRow("entitled without service id, then with one")
        << QVariantList{"success"}
        << QList<QJsonValue>{QJsonArray{domainJson("shop.acme.az", true, 0)}, QJsonArray{domainJson("shop.acme.az", false, 9)},
                             QJsonArray{domainJson("other.az", true, 3), domainJson("shop.acme.az", true, 9)}}
        << QList<Ms>{pause, pause, finish} << 3;
    QTest::newRow("the domain listed in capitals matches")
        << QVariantList{"success"} << QList<QJsonValue>{QJsonArray{domainJson("Shop.ACME.az", true, 9)}}
        << QList<Ms>{finish} << 1;
}

void ActivationRunTest::reachesAllSet()
{
    QFETCH(QVariantList, statuses);
    QFETCH(QList<QJsonValue>, rounds);
    QFETCH(QList<Ms>, waits);
    QFETCH(int, refreshes);
    Activation a;
    a.statuses = statuses;
    a.rounds = rounds;
    std::unique_ptr<PackageActivation> run(a.make());
    QCOMPARE(run->payment(), "active");
    QCOMPARE(run->hosting(), "waiting");
    QVERIFY(!run->finished());
    QStringList seen; // the steps whenever they change
    connect(run.get(), &PackageActivation::changed, run.get(),
            [&] { seen.append(run->payment() + "/" + run->hosting() + "/" + run->mail()); });
    await(run->run());
    QCOMPARE(seen, (QStringList{"done/active/waiting", "done/done/active", "done/done/done"}));
    QVERIFY(run->allSet());
    QVERIFY(run->finished());
    QVERIFY(run->paymentConfirmed());
    QVERIFY(!run->needsTime());
    QCOMPARE(run->result()->corvaneServiceId(), std::optional<qint64>(9));
    QCOMPARE(a.time.waits, waits);
    QCOMPARE(a.statusAsked, statuses.size());
    QCOMPARE(a.companyAsked, refreshes);
    // The status checks carry the order's provider token; refreshes ask for a resync.
    QCOMPARE(a.f.service.requests().first().header("authorization"), QByteArray("Bearer jwt-boss"));
    for (const RecordedRequest &request : a.f.service.requests()) {
        if (request.path == "/api/v1/company")
            QCOMPARE(request.query.queryItemValue("sync"), "1");
    }
}

void ActivationRunTest::paymentFailed_data()
{
    QTest::addColumn<QVariantList>("statuses");
    QTest::newRow("refunded on the third check") << QVariantList{"pending", "pending", "refunded"};
    QTest::newRow("failed at once") << QVariantList{"failed"};
}

void ActivationRunTest::paymentFailed()
{
    QFETCH(QVariantList, statuses);
    Activation a;
    a.statuses = statuses;
    std::unique_ptr<PackageActivation> run(a.make());
    await(run->run());
    QCOMPARE(run->payment(), "failed");
    QCOMPARE(run->hosting(), "waiting");
    QVERIFY(run->finished());
    QVERIFY(!run->allSet() && !run->needsTime());
    QVERIFY(run->failure().isEmpty());
    QCOMPARE(a.statusAsked, statuses.size());
    QCOMPARE(a.companyAsked, 0);
    QCOMPARE(a.time.waits, repeated(statuses.size() - 1, PackageActivation::pause));
}

// Fifteen "pending": the budget of about a minute runs out without a confirmation; the
// screen says it needs time, never that the payment was received.
void ActivationRunTest::neverConfirmedIsNotCalledReceived()
{
    Activation a;
    a.statuses = {"pending"};
    std::unique_ptr<PackageActivation> run(a.make());
    await(run->run());
    QVERIFY(run->needsTime());
    QVERIFY(!run->paymentConfirmed());
    QCOMPARE(run->payment(), "active");
    QCOMPARE(run->hosting(), "waiting");
    QCOMPARE(a.statusAsked, PackageActivation::statusChecks);
    QCOMPARE(a.companyAsked, 0);
    QCOMPARE(a.time.waits, repeated(15, 4s));
    QCOMPARE(a.time.elapsed, Ms(60s));
}

void ActivationRunTest::domainNeverReadyNeedsTime_data()
{
    QTest::addColumn<QJsonValue>("domains");
    QTest::newRow("entitled, no service id") << QJsonValue(QJsonArray{domainJson("shop.acme.az", true, 0)});
    QTest::newRow("service id, not entitled") << QJsonValue(QJsonArray{domainJson("shop.acme.az", false, 9)});
    QTest::newRow("another domain only") << QJsonValue(QJsonArray{domainJson("shop.acme.com", true, 9)});
}

void ActivationRunTest::domainNeverReadyNeedsTime()
{
    QFETCH(QJsonValue, domains);
    Activation a;
    a.rounds = {domains};
    std::unique_ptr<PackageActivation> run(a.make());
    await(run->run());
    QVERIFY(run->needsTime());
    QVERIFY(run->paymentConfirmed());
    QCOMPARE(run->payment(), "done");
    QCOMPARE(run->hosting(), "active");
    QCOMPARE(run->mail(), "waiting");
    QVERIFY(!run->allSet());
    QCOMPARE(a.companyAsked, PackageActivation::companyRounds);
    QCOMPARE(a.time.waits, repeated(45, 4s));
}

// An answer of the wrong shape is a failed round like any other: the run asks again, its
// bounded number of times, and then says the activation needs time; it never waits for ever.
void ActivationRunTest::malformedCompanyAnswersEndInNeedsTime()
{
    Activation a;
    a.badShape = true;
    std::unique_ptr<PackageActivation> run(a.make());
    await(run->run());
    QVERIFY(run->finished());
    QCOMPARE(run->failure(), QString());
    QCOMPARE(run->payment(), "done");
    QCOMPARE(run->hosting(), "active");
    QVERIFY(!run->allSet());
    QVERIFY(run->needsTime());
    QCOMPARE(a.companyAsked, PackageActivation::companyRounds);
}

// Closing the screen during the payment phase: the check in flight ends, no other starts.
void ActivationRunTest::closingStopsTheRun()
{
    Activation a;
    a.statuses = {"pending"};
    // Long enough that the first check is still in flight when the screen closes, however
    // slowly this test is run.
    a.statusDelay = 1s;
    auto *run = a.make();
    QCoro::Task<> running = run->run();
    QTRY_COMPARE(a.statusAsked, 1);
    delete run;
    await(std::move(running));
    QTest::qWait(100);
    QCOMPARE(a.statusAsked, 1);
    QVERIFY(a.time.waits.isEmpty());
}

QTEST_GUILESS_MAIN(ActivationRunTest)
#include "tst_activation_run.moc"
