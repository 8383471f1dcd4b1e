/*
 * Drives the dashboard controller against a fake mail service and a fake hosting provider. The
 * tests check which domains get detailed, how counts and the balance are derived, and how
 * failures, refreshes and session changes reach the controller's state. Company registers the
 * fake's answers in its constructor as handlers that read its own fields when a request arrives.
 * Each test therefore edits those fields after construction and before start() or refresh(). Tests
 * then wait through loaded() and inspect both the state and the requests the fake recorded, which
 * providerRequests() narrows to the provider's paths.
 */
#include "features/company/DashboardController.h"
#include "support/Await.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A domain as the mail service lists it; `service` 0 leaves out the provider's service id.
QJsonObject domainJson(const QString &name, qint64 service, qint64 staff = 1, const QString &status = "active")
{
    // Every domain gets an email limit of 10. The status defaults to active, and eightAndPending
    // passes "waiting" to make one domain pending.
    QJsonObject object{{"domain", name}, {"corvane_status", status}, {"email_limit", 10}, {"staff_count", staff}};
    // Only a positive id is written, so 0 gives a domain with no provider service.
    // failingStaffFallsBackToDomainCounts uses this to check that such a domain gets no usage or
    // mailboxes.
    if (service > 0)
        object.insert("corvane_service_id", service);
    return object;
}

QJsonObject staffJson(const QString &email)
{
    return QJsonObject{{"email", email}, {"name", email.section('@', 0, 0)}, {"domain", email.section('@', 1)}};
}

CompanySession managerWith(const QJsonArray &domains, bool coManager = false)
{
    QJsonObject stored{{"token", "company-token"}, {"email", "boss@acme.az"}, {"company", "Acme"}, {"domains", domains}};
    // A co-manager session carries the co_manager flag and no jwt. The manager session carries
    // jwt-boss, which provider requests are expected to send as their bearer token.
    if (coManager)
        stored.insert("co_manager", true);
    else
        stored.insert("jwt", "jwt-boss");
    return *CompanySession::parse(stored);
}

// `count` mailboxes of a hosting service as the provider lists them.
QJsonArray emails(qint64 count)
{
    QJsonArray list;
    // Mailboxes are numbered from 0, so emails(3) gives box0, box1 and box2. A service's emails
    // answer lists as many mailboxes as its id.
    for (qint64 i = 0; i < count; ++i)
        list.append(QJsonObject{{"email", QStringLiteral("box%1@acme.az").arg(i)}});
    return list;
}

// Splits the provider's requests from the mail service's ones recorded by the same fake, by the
// path prefix alone.
bool isProvider(const RecordedRequest &request) { return request.path.startsWith("/api/mobile/"); }

// A company manager's session with the company's domains and the answers of both services as
// the fake gives them; each answer can be changed before the dashboard is read.
struct Company {
    // The handlers capture this and read the fields each time they answer. The object must
    // therefore stay where it is while the fixture runs, and tests change answers simply by
    // assigning fields.
    explicit Company(QJsonArray domainList) : domains(std::move(domainList))
    {
        f.onMail("GET", "/company", [this](const RecordedRequest &) {
            return FakeReply::data(QJsonObject{{"name", "Acme"}, {"domains", domains}});
        });
        f.onMail("GET", "/staff", [this](const RecordedRequest &) {
            // Any status but 200 answers with an error body instead of the list. The delay applies
            // either way and is set only by slowRefresh.
            FakeReply reply = staffStatus == 200 ? FakeReply::data(staff)
                                                 : FakeReply::json(staffStatus, QJsonObject{{"message", "No staff"}});
            reply.delay = staffDelay;
            return reply;
        });
        f.onMail("GET", "/todos", [this](const RecordedRequest &) {
            return todosStatus == 200 ? FakeReply::data(todos) : FakeReply::json(todosStatus, QJsonObject{{"message", "No"}});
        });
        f.service.on("GET", "/api/mobile/me", [this](const RecordedRequest &) {
            return FakeReply::json(meStatus, account);
        });
        f.service.on("GET", "/api/mobile/invoices", [this](const RecordedRequest &) {
            return FakeReply::json(200, QJsonObject{{"invoices", invoices}});
        });
        // Routes exist for service ids 1 to 10. Usage defaults to 100 MB per id against a 1000 MB
        // limit, so service 2 reports 200 MB; usageAnswer, when set, replaces this for every
        // service.
        for (qint64 id = 1; id <= 10; ++id) {
            f.service.on("GET", QStringLiteral("/api/mobile/services/%1/usage").arg(id), [this, id](const RecordedRequest &) {
                const QJsonValue usage = usageAnswer.isUndefined()
                    ? QJsonValue(QJsonObject{{"disk_used_mb", 100 * id}, {"disk_limit_mb", 1000}}) : usageAnswer;
                FakeReply reply = FakeReply::json(200, QJsonObject{{"usage", usage}});
                // A hanging reply never arrives, which keeps the load running so
                // detailsAreRequestedTogether can count the requests made while none is answered.
                reply.hang = held == "usage";
                return reply;
            });
            f.service.on("GET", QStringLiteral("/api/mobile/services/%1/emails").arg(id), [this, id](const RecordedRequest &) {
                FakeReply reply = FakeReply::json(200, QJsonObject{{"emails", emails(id)}});
                reply.hang = held == "emails";
                return reply;
            });
        }
    }

    // Starts the fixture with an empty mailbox part and a company session over the same domain
    // list that the /company answer returns.
    AuthController &start(bool coManager = false) { return f.start(with(QJsonObject(), managerWith(domains, coManager))); }

    // Reads the controller from the fixture's container. Tests compare this pointer across calls
    // to see whether the same dashboard is kept.
    DashboardController *dashboard() { return f.container.read(dashboardProvider); }

    // The dashboard once its running load has ended.
    const AsyncValue<DashboardData> &loaded()
    {
        DashboardController *controller = dashboard();
        // QTRY macros return from the enclosing function on failure, so they run in a void lambda
        // here because loaded() returns a reference. The wait gives up after 5 seconds.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!controller->state().loading, 5000); }();
        return controller->state();
    }

    // Starts a refresh whose staff answer (one entry) comes late and waits until it was asked;
    // the next answers come at once, with two staff entries.
    QCoro::Task<> slowRefresh(DashboardController *controller)
    {
        // The count taken before the refresh lets the wait below tell this refresh's own staff
        // request apart from earlier ones.
        const int asked = f.mailCount("GET", "/staff");
        staffDelay = std::chrono::milliseconds(300);
        staff = QJsonArray{staffJson("old@d1.az")};
        QCoro::Task<> refresh = controller->refresh();
        // Waiting until the request was made ensures its handler already built the slow one-entry
        // reply before the fields change. Changing them earlier would hand the slow refresh the
        // two-entry answer.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(f.mailCount("GET", "/staff"), asked + 1, 5000); }();
        staffDelay = std::chrono::milliseconds(0);
        staff = QJsonArray{staffJson("new1@d1.az"), staffJson("new2@d1.az")};
        // The returned task is still waiting on the 300 ms staff reply, so the caller can start a
        // competing refresh or a session change meanwhile.
        return refresh;
    }

    QList<RecordedRequest> providerRequests() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : f.service.requests()) {
            if (isProvider(request))
                found.append(request);
        }
        return found;
    }

    SessionFixture f;
    QJsonArray domains;
    // Two entries are on d1.az and one is on the pending wait.az, so d1 gets a staff count of 2
    // and the company total is 3.
    QJsonArray staff{staffJson("a@d1.az"), staffJson("b@d1.az"), staffJson("c@wait.az")};
    // One of the three to-dos has done_at, leaving two open tasks.
    QJsonArray todos{QJsonObject{{"id", 1}, {"title", "Open"}},
                     QJsonObject{{"id", 2}, {"title", "Done"}, {"done_at", "2026-01-02T10:00:00Z"}},
                     QJsonObject{{"id", 3}, {"title", "Open too"}}};
    QJsonObject account{{"balance", 42.5}};
    QJsonArray invoices{QJsonObject{{"id", 7}, {"status", "unpaid"}, {"total", 12.5}}};
    int staffStatus = 200;
    int todosStatus = 200;
    int meStatus = 200;
    std::chrono::milliseconds staffDelay{0};
    QString held; // "usage" or "emails": those answers of the provider never come
    QJsonValue usageAnswer = QJsonValue::Undefined; // in place of every service's usage
};

// Eight active domains d1..d8 with services 1..8, and one pending order.
QJsonArray eightAndPending()
{
    QJsonArray list;
    for (int i = 1; i <= 8; ++i)
        list.append(domainJson(QStringLiteral("d%1.az").arg(i), i, 10 + i));
    // Inserting at index 2 puts the pending domain between d2 and d3, so the tests also see that
    // leaving it out keeps the others in order. Its service 9 is never expected to be asked for.
    list.insert(2, domainJson("wait.az", 9, 4, "waiting"));
    return list;
}

} // namespace

// The dashboard's load against the fake mail service and hosting provider.
class DashboardControllerTest : public QObject {
    Q_OBJECT
private slots:
    void eightDomainsSixDetailed();
    void detailsAreRequestedTogether_data();
    void detailsAreRequestedTogether();
    void coManagerAsksNothingOfTheProvider();
    void balance_data();
    void balance();
    void failingStaffFallsBackToDomainCounts();
    void usageAnswers_data();
    void usageAnswers();
    void refusedCompanySessionIsASessionError_data();
    void refusedCompanySessionIsASessionError();
    void failedRefreshKeepsTheData();
    void laterRefreshWins();
    void switchOfMailboxKeepsTheDashboard();
    void refreshOfAnEndedCompanySessionIsDropped();
    void noCompanySession();
};

void DashboardControllerTest::eightDomainsSixDetailed()
{
    Company c(eightAndPending());
    c.start();
    // The load must succeed; on failure, the error's message is printed with the check.
    const AsyncValue<DashboardData> &state = c.loaded();
    QVERIFY2(state.hasValue(), state.error ? qPrintable(state.error->message()) : "");
    const DashboardData &data = *state.value;
    QCOMPARE(data.domains.size(), 8);
    QStringList names;
    for (const DomainInsight &insight : data.domains)
        names.append(insight.domain.domain());
    QCOMPARE(names.first(), "d1.az");
    QVERIFY(!names.contains("wait.az"));
    // With wait.az dropped, index i holds d(i+1). Only the first six active domains, d1 to d6, get
    // usage and mailbox lists, while d7 and d8 get neither.
    for (int i = 0; i < 8; ++i) {
        const DomainInsight &insight = data.domains.at(i);
        QCOMPARE(insight.usage.has_value(), i < 6);
        QCOMPARE(insight.mailboxes.has_value(), i < 6);
    }
    // Index 1 is d2.az with service 2: 100 × 2 = 200 MB used, and emails(2) gives two mailboxes.
    QCOMPARE(data.domains.at(1).usage->diskUsedMb(), qint64(200));
    QCOMPARE(data.domains.at(1).mailboxCount(), std::optional<qint64>(2));
    // Staff counted per domain; domains without entries keep their own count.
    QCOMPARE(data.domains.at(0).staffCount, qint64(2));
    // d7.az, at index 6, has no staff entries, so it keeps the 10 + 7 = 17 that eightAndPending
    // gave it.
    QCOMPARE(data.domains.at(6).staffCount, qint64(17));
    // The pending domain's staff still count in the company's total.
    QCOMPARE(data.staffCount, qint64(3));
    // Mailboxes 1..6 of the providers, staff counts 17 and 18 for the last two.
    QCOMPARE(data.mailboxTotal(), qint64(1 + 2 + 3 + 4 + 5 + 6 + 17 + 18));
    // Two of the three to-dos have no done_at.
    QCOMPARE(data.openTasks, qint64(2));
    QCOMPARE(data.invoices.size(), 1);
    // Two account requests and two per detailed domain; nothing about the pending one.
    const QList<RecordedRequest> provider = c.providerRequests();
    QCOMPARE(provider.size(), 2 + 2 * 6);
    // Each provider request carries the manager's jwt, not the company token. None targets the
    // pending domain's service 9 or the undetailed d7's service 7.
    for (const RecordedRequest &request : provider) {
        QCOMPARE(request.header("authorization"), QByteArray("Bearer jwt-boss"));
        QVERIFY2(!request.path.contains("/services/9/") && !request.path.contains("/services/7/"), qPrintable(request.path));
    }
    QCOMPARE(c.f.mailCount("GET", "/company"), 1);
    const QList<RecordedRequest> all = c.f.service.requests();
    // The company request is found by its full path and must ask with sync=1 and the company
    // token.
    const auto company = std::find_if(all.begin(), all.end(), [](const RecordedRequest &r) { return r.path == "/api/v1/company"; });
    QCOMPARE(company->query.queryItemValue("sync"), "1");
    QCOMPARE(company->header("authorization"), QByteArray("Bearer company-token"));
}

void DashboardControllerTest::detailsAreRequestedTogether_data()
{
    QTest::addColumn<QString>("held");
    QTest::newRow("usage") << "usage";
    QTest::newRow("mailboxes") << "emails";
}

// Held answers: the six domains' usage (or mailbox) requests all arrive before any of them is
// answered, so none waits for another.
void DashboardControllerTest::detailsAreRequestedTogether()
{
    QFETCH(QString, held);
    Company c(eightAndPending());
    c.held = held;
    c.start();
    // Reading the dashboard here ensures its load is under way before the requests are counted.
    c.dashboard();
    const auto heldRequests = [&] {
        int count = 0;
        for (const RecordedRequest &request : c.providerRequests())
            count += request.path.endsWith("/" + held) ? 1 : 0;
        return count;
    };
    // Six held requests while the state still shows loading means all six were sent before any
    // answer came back. Requests made one after another would stop at one.
    QTRY_COMPARE_WITH_TIMEOUT(heldRequests(), 6, 5000);
    QVERIFY(c.dashboard()->state().loading);
}

void DashboardControllerTest::coManagerAsksNothingOfTheProvider()
{
    Company c(QJsonArray{domainJson("d1.az", 1), domainJson("d2.az", 2, 5)});
    c.start(true);
    const AsyncValue<DashboardData> &state = c.loaded();
    QVERIFY(state.hasValue());
    // A co-manager has no jwt and the provider is never asked, so the balance, invoices, usage and
    // mailbox lists all stay empty.
    QVERIFY(c.providerRequests().isEmpty());
    QVERIFY(!state.value->balance);
    QVERIFY(state.value->invoices.isEmpty());
    QVERIFY(!state.value->domains.at(0).usage && !state.value->domains.at(0).mailboxes);
    // Without mailbox lists the total adds up staff counts: 2 listed for d1, 5 of its own for d2.
    QCOMPARE(state.value->mailboxTotal(), qint64(7));
}

void DashboardControllerTest::balance_data()
{
    QTest::addColumn<QJsonObject>("account");
    QTest::addColumn<int>("status");
    QTest::addColumn<QVariant>("balance");
    QTest::newRow("number") << QJsonObject{{"balance", 42.5}} << 200 << QVariant(42.5);
    // A balance sent as text is read as a number when it parses; anything else leaves no balance.
    QTest::newRow("text holding a number") << QJsonObject{{"balance", "12.50"}} << 200 << QVariant(12.5);
    QTest::newRow("text that is no number") << QJsonObject{{"balance", "soon"}} << 200 << QVariant();
    QTest::newRow("no balance") << QJsonObject{{"user", QJsonObject()}} << 200 << QVariant();
    // A failing account request removes only the balance; the load itself still succeeds, as
    // hasValue() checks below.
    QTest::newRow("account fails") << QJsonObject{{"message", "Down"}} << 500 << QVariant();
}

void DashboardControllerTest::balance()
{
    QFETCH(QJsonObject, account);
    QFETCH(int, status);
    QFETCH(QVariant, balance);
    Company c(QJsonArray{domainJson("d1.az", 1)});
    c.account = account;
    c.meStatus = status;
    c.start();
    const AsyncValue<DashboardData> &state = c.loaded();
    QVERIFY(state.hasValue());
    // An invalid QVariant in the row means no balance is expected.
    QCOMPARE(state.value->balance.has_value(), balance.isValid());
    if (balance.isValid())
        QCOMPARE(*state.value->balance, balance.toDouble());
}

void DashboardControllerTest::failingStaffFallsBackToDomainCounts()
{
    // d1 has service 1 and 6 staff; d2 has no service and 4 staff.
    Company c(QJsonArray{domainJson("d1.az", 1, 6), domainJson("d2.az", 0, 4)});
    c.staffStatus = 500;
    c.start();
    const AsyncValue<DashboardData> &state = c.loaded();
    QVERIFY(state.hasValue());
    // With the staff list refused by a 500, the company total is 0, while each domain falls back
    // to its own staff_count.
    QCOMPARE(state.value->staffCount, qint64(0));
    QCOMPARE(state.value->domains.at(0).staffCount, qint64(6));
    QCOMPARE(state.value->domains.at(1).staffCount, qint64(4));
    // A domain without a service id gets no usage and no mailboxes.
    QVERIFY(!state.value->domains.at(1).usage && !state.value->domains.at(1).mailboxes);
}

void DashboardControllerTest::usageAnswers_data()
{
    QTest::addColumn<QJsonValue>("usage");
    QTest::addColumn<bool>("loads");
    // A usage value that is not an object is dropped for that domain only, while an object lacking
    // the expected fields fails the whole load.
    QTest::newRow("not an object: no usage, the load goes on") << QJsonValue("busy") << true;
    QTest::newRow("an object of the wrong shape: the load fails") << QJsonValue(QJsonObject{{"user", 5}}) << false;
}

void DashboardControllerTest::usageAnswers()
{
    QFETCH(QJsonValue, usage);
    QFETCH(bool, loads);
    Company c(QJsonArray{domainJson("d1.az", 1)});
    c.usageAnswer = usage;
    c.start();
    const AsyncValue<DashboardData> &state = c.loaded();
    QCOMPARE(state.hasValue(), loads);
    if (loads) {
        QVERIFY(!state.value->domains.first().usage);
        QVERIFY(state.value->domains.first().mailboxes);
    } else {
        // The shape error surfaces as kind unknown, with the text that lProvider's state gives for
        // unexpected answers.
        QCOMPARE(state.error->kind(), ApiErrorKind::unknown);
        QCOMPARE(state.error->message(), c.f.container.read(lProvider)->state().errUnexpected());
    }
}

void DashboardControllerTest::refusedCompanySessionIsASessionError_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("todos");
    QTest::addColumn<int>("me");
    // Each row refuses exactly one of the three requests with 401; the others answer normally.
    QTest::newRow("staff refused") << 401 << 200 << 200;
    QTest::newRow("to-dos refused") << 200 << 401 << 200;
    QTest::newRow("provider account refused") << 200 << 200 << 401;
}

// A refused token is not an empty company: the load fails with the session text, and no
// session ends on its own (the company screens send their own token).
void DashboardControllerTest::refusedCompanySessionIsASessionError()
{
    QFETCH(int, staff);
    QFETCH(int, todos);
    QFETCH(int, me);
    Company c(QJsonArray{domainJson("d1.az", 1)});
    c.staffStatus = staff;
    c.todosStatus = todos;
    c.meStatus = me;
    // The provider's refusal also carries an error body in place of the account.
    if (me != 200)
        c.account = QJsonObject{{"status", "error"}, {"message", "Token expired"}};
    AuthController &auth = c.start();
    const AsyncValue<DashboardData> &state = c.loaded();
    QVERIFY(!state.hasValue());
    QVERIFY(state.error);
    QCOMPARE(state.error->kind(), ApiErrorKind::unauthorized);
    QCOMPARE(state.error->message(), c.f.container.read(lProvider)->state().errSession());
    // The company session is still present after the refused load, so the controller did not end
    // it.
    QVERIFY(auth.state().company());
}

void DashboardControllerTest::failedRefreshKeepsTheData()
{
    Company c(QJsonArray{domainJson("d1.az", 1)});
    c.start();
    QVERIFY(c.loaded().hasValue());
    // The first load's loadedAt later shows that the kept value is the old one and not a reload.
    const QDateTime first = c.loaded().value->loadedAt;
    c.staffStatus = 401;
    DashboardController *controller = c.dashboard();
    QCoro::Task<> refresh = controller->refresh();
    // While the refresh runs, the old value stays alongside the loading flag.
    QVERIFY(controller->state().loading);
    QVERIFY(controller->state().hasValue());
    await(std::move(refresh));
    QVERIFY(!controller->state().loading);
    QVERIFY(controller->state().error);
    QVERIFY(controller->state().hasValue());
    // The 401 refresh sets the error but leaves the value and its loadedAt as they were.
    QCOMPARE(controller->state().value->loadedAt, first);
}

// Two refreshes at once: the one started last decides, whichever answer comes last.
void DashboardControllerTest::laterRefreshWins()
{
    Company c(QJsonArray{domainJson("d1.az", 1)});
    c.start();
    QVERIFY(c.loaded().hasValue());
    DashboardController *controller = c.dashboard();
    // The earlier refresh waits 300 ms for a one-entry staff list. The later one gets two entries
    // at once and finishes first.
    QCoro::Task<> earlier = c.slowRefresh(controller);
    await(controller->refresh());
    QCOMPARE(controller->state().value->staffCount, qint64(2));
    await(std::move(earlier));
    // When the earlier refresh ends afterwards, its single entry is not published, so the count
    // stays 2.
    QCOMPARE(controller->state().value->staffCount, qint64(2));
    QVERIFY(!controller->state().loading);
}

// A switch of mailbox leaves the company session as it is: the dashboard stays, and a refresh
// running across the switch publishes its answer.
void DashboardControllerTest::switchOfMailboxKeepsTheDashboard()
{
    Company c(QJsonArray{domainJson("d1.az", 1)});
    // Two mailboxes, with ann current, sit beside the manager session over the same domains.
    AuthController &auth =
        c.f.start(with(mailboxes({people::ann, people::bob}, "ann@acme.az"), managerWith(c.domains)));
    QVERIFY(c.loaded().hasValue());
    // QPointer turns null if the controller is deleted, so the later comparison detects a replaced
    // dashboard.
    QPointer<DashboardController> shown = c.dashboard();
    // Counted before the slow refresh, whose own /company request makes the expected asked + 1.
    // Any reload caused by the switch would add more.
    const int asked = c.f.mailCount("GET", "/company");
    QCoro::Task<> running = c.slowRefresh(shown);
    await(auth.switchTo("bob@acme.az"));
    await(std::move(running));
    QCOMPARE(c.dashboard(), shown.data());
    QVERIFY(!shown->state().loading);
    // The slow refresh's one-entry staff answer was published across the switch.
    QCOMPARE(shown->state().value->staffCount, qint64(1));
    QCOMPARE(c.f.mailCount("GET", "/company"), asked + 1);
}

// A refresh still running when the company session ends publishes nothing: the dashboard goes
// with the session, and the next one shows the session's end.
void DashboardControllerTest::refreshOfAnEndedCompanySessionIsDropped()
{
    Company c(QJsonArray{domainJson("d1.az", 1)});
    // The logout route answers with empty data so logoutCompany can end the company session.
    c.f.onMail("POST", "/auth/logout", FakeReply::data(QJsonObject{}));
    AuthController &auth = c.f.start(with(mailboxes({people::ann}, "ann@acme.az"), managerWith(c.domains)));
    QVERIFY(c.loaded().hasValue());
    QPointer<DashboardController> old = c.dashboard();
    QCoro::Task<> stale = c.slowRefresh(old);
    await(auth.logoutCompany());
    await(std::move(stale));
    // After the logout, the old controller is either deleted or disposed.
    QVERIFY(!old || old->isDisposed());
    DashboardController *fresh = c.dashboard();
    QVERIFY(fresh != old);
    // The new dashboard loads without a company session and ends with the session error and no
    // value.
    QTRY_VERIFY_WITH_TIMEOUT(!fresh->state().loading, 5000);
    QVERIFY(!fresh->state().value);
    QCOMPARE(fresh->state().error->message(), c.f.container.read(lProvider)->state().errSession());
}

void DashboardControllerTest::noCompanySession()
{
    SessionFixture f;
    f.start(mailboxes({people::ann}, "ann@acme.az"));
    DashboardController *controller = f.container.read(dashboardProvider);
    QTRY_VERIFY_WITH_TIMEOUT(!controller->state().loading, 5000);
    QVERIFY(controller->state().error);
    QCOMPARE(controller->state().error->message(), f.container.read(lProvider)->state().errSession());
    // Without a company session, the controller asks neither /staff nor /company.
    QCOMPARE(f.mailCount("GET", "/staff"), 0);
    QCOMPARE(f.mailCount("GET", "/company"), 0);
}

QTEST_GUILESS_MAIN(DashboardControllerTest)
#include "tst_dashboard_controller.moc"
