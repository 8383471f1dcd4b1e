/*
 * Drives the manager's mailbox administration on the demo server through DemoClient: creating a
 * mailbox, opening it as the manager, changing its password, signing it out, renaming it, deleting
 * it, validation refusals, domain analytics, the reads the manager's shell makes, and the
 * manager's own settings. memberNamed() lists the demo domain's members and picks one by email. It
 * returns an empty object when none matches, so tests use it both to read fields and to show that
 * a mailbox is gone. init() gives each test a fresh DemoClient; manager requests use
 * managerToken(), and a plain mailbox token is used to show the 403 refusals.
 */
#include "DemoClient.h"
#include "DevServer.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace vexlo::dev;
using namespace vexlo::dev::test;

namespace {

// Base path of the member endpoints; per-mailbox paths append the address with @ encoded as %40.
const QString members = QStringLiteral("/api/v1/company/members");

} // namespace

// The demo manager administers the demo domain's mailboxes: create one, open it after its
// first sign-in, change its password, sign it out, rename it and delete it.
class DemoMembersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_demo.reset(); }
    void createdMailboxSignsInAndOpens();
    void passwordSignOutRenameAndDelete();
    void refusals_data();
    void refusals();
    void analyticsOfADomain();
    void managersShellReadsAnswer_data();
    void managersShellReadsAnswer();
    void managersOwnSettingsAndPassword();

private:
    QJsonObject memberNamed(const QString &email, const QString &token);

    std::unique_ptr<DemoClient> m_demo;
};

void DemoMembersTest::init()
{
    m_demo = std::make_unique<DemoClient>();
    QVERIFY(m_demo->isListening());
}

QJsonObject DemoMembersTest::memberNamed(const QString &email, const QString &token)
{
    // Lists only the demo.vexlo.test domain; an answer whose data is not an array gives an empty
    // array, and so an empty result.
    for (const QJsonValue &member : m_demo->send("GET", members + QStringLiteral("?domain=demo.vexlo.test"), {}, token).data().toArray()) {
        if (member[QStringLiteral("email")].toString() == email)
            return member.toObject();
    }
    return {};
}

void DemoMembersTest::createdMailboxSignsInAndOpens()
{
    const QString token = m_demo->managerToken();
    QVERIFY(!token.isEmpty());
    // name and quota_mb are optional fields, and the listing checked below echoes them back.
    const Answer created = m_demo->send("POST", members,
                                        {{"domain", "demo.vexlo.test"}, {"local_part", "nigar"}, {"password", "Secret-123"},
                                         {"name", "Nigar Sales"}, {"quota_mb", 2048}},
                                        token);
    QCOMPARE(created.status, 200);
    const QJsonObject listed = memberNamed("nigar@demo.vexlo.test", token);
    QCOMPARE(listed.value("name").toString(), "Nigar Sales");
    QCOMPARE(listed.value("quota_mb").toInt(), 2048);
    // A newly created mailbox has no sessions yet.
    QCOMPARE(listed.value("sessions").toInt(), 0);

    // Never signed in: nothing to open in manager view until the password has been used.
    const QString open = members + QStringLiteral("/nigar%40demo.vexlo.test/open");
    // Opening a mailbox that was never used is refused; after one login with its password, the
    // same request returns a token.
    const Answer refused = m_demo->send("POST", open, {}, token);
    QCOMPARE(refused.status, 404);
    QCOMPARE(refused.json.value("error").toString(), "not_in_vexlo");
    const Answer signedIn = m_demo->send("POST", QStringLiteral("/api/v1/auth/login"),
                                         {{"email", "nigar@demo.vexlo.test"}, {"password", "Secret-123"}, {"device_name", "test"}});
    QCOMPARE(signedIn.status, 200);
    const Answer opened = m_demo->send("POST", open, {}, token);
    QCOMPARE(opened.status, 200);
    QVERIFY(!opened.data()[QStringLiteral("token")].toString().isEmpty());
}

void DemoMembersTest::passwordSignOutRenameAndDelete()
{
    const QString token = m_demo->managerToken();
    const QString ayla = QStringLiteral("ayla@demo.vexlo.test");
    // The number of the mailbox's signed-in devices before the change; the password change must
    // close exactly that many.
    const qint64 devices = memberNamed(ayla, token).value("sessions").toInteger();
    QVERIFY(devices > 0);

    const Answer changed = m_demo->send("POST", members + QStringLiteral("/ayla%40demo.vexlo.test/password"),
                                        {{"password", "New-pass-99"}}, token);
    QCOMPARE(changed.data()[QStringLiteral("sessions_closed")].toInteger(), devices);
    // Logging in with the new password opens one fresh session, which the sign-out below closes,
    // hence the expected count of 1.
    QCOMPARE(m_demo->send("POST", QStringLiteral("/api/v1/auth/login"),
                          {{"email", ayla}, {"password", "New-pass-99"}, {"device_name", "test"}}).status, 200);
    const Answer out = m_demo->send("POST", members + QStringLiteral("/ayla%40demo.vexlo.test/sign-out"), {}, token);
    QCOMPARE(out.data()[QStringLiteral("sessions_closed")].toInteger(), 1);

    // The rename goes through the staff endpoint, which also sets the position that the members
    // listing then reports.
    QCOMPARE(m_demo->send("POST", QStringLiteral("/api/v1/staff"),
                          {{"domain", "demo.vexlo.test"}, {"email", ayla}, {"name", "Ayla B."}, {"position", "Lead"}}, token).status, 200);
    QCOMPARE(memberNamed(ayla, token).value("position").toString(), "Lead");

    const Answer deleted = m_demo->send("DELETE", members + QStringLiteral("/ayla%40demo.vexlo.test"), {}, token);
    QCOMPARE(deleted.data()[QStringLiteral("mailbox_deleted")].toBool(), true);
    // After deletion the member is missing from the listing, and a second delete of the same
    // address finds nothing and gets 404.
    QVERIFY(memberNamed(ayla, token).isEmpty());
    QCOMPARE(m_demo->send("DELETE", members + QStringLiteral("/ayla%40demo.vexlo.test"), {}, token).status, 404);
}

void DemoMembersTest::refusals_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");

    // Each row holds one invalid create body and the field that the 422 errors object must name.
    QTest::newRow("taken address") << QJsonObject{{"domain", "demo.vexlo.test"}, {"local_part", "ayla"}, {"password", "Secret-123"}} << "local_part";
    QTest::newRow("bad address") << QJsonObject{{"domain", "demo.vexlo.test"}, {"local_part", "a b"}, {"password", "Secret-123"}} << "local_part";
    QTest::newRow("short password") << QJsonObject{{"domain", "demo.vexlo.test"}, {"local_part", "new"}, {"password", "short"}} << "password";
    QTest::newRow("foreign domain") << QJsonObject{{"domain", "other.az"}, {"local_part", "new"}, {"password", "Secret-123"}} << "domain";
}

void DemoMembersTest::refusals()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    const Answer refused = m_demo->send("POST", members, body, m_demo->managerToken());
    QCOMPARE(refused.status, 422);
    QVERIFY(refused.json.value("errors").toObject().contains(field));
    // A plain mailbox administers nothing.
    const QString mailbox = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    // The same body sent from a plain mailbox gets 403 rather than the 422 above, so the role
    // check comes before validation.
    QCOMPARE(m_demo->send("POST", members, body, mailbox).status, 403);
}

// The analytics of a demo domain: one row per mailbox, the totals their sum, the period asked
// for, today's hours; a mailbox made here that never signed in is not counted.
void DemoMembersTest::analyticsOfADomain()
{
    const QString token = m_demo->managerToken();
    // A mailbox that never signs in is created so that the analytics have exactly one row left
    // uncounted.
    QCOMPARE(m_demo->send("POST", members, {{"domain", "demo.vexlo.test"}, {"local_part", "nigar"}, {"password", "Secret-123"}},
                  token).status, 200);
    const QString path = QStringLiteral("/api/v1/company/analytics?domain=demo.vexlo.test&days=14");
    const Answer answer = m_demo->send("GET", path, {}, token);
    QCOMPARE(answer.status, 200);
    const QJsonObject data = answer.data().toObject();
    QCOMPARE(data.value("days").toInt(), 14);
    const QJsonArray series = data.value("series").toArray();
    // One series entry per day asked for, the last one carrying today's ISO date.
    QCOMPARE(series.size(), 14);
    QCOMPARE(series.last()[QStringLiteral("date")].toString(), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(data.value("hours").toArray().size(), 24);

    const QJsonArray rows = data.value("members").toArray();
    const QJsonObject coverage = data.value("coverage").toObject();
    // total covers every row, while counted leaves out only the new mailbox.
    QCOMPARE(coverage.value("total").toInt(), rows.size());
    QCOMPARE(coverage.value("counted").toInt(), rows.size() - 1);
    qint64 received = 0;
    qint64 sentToday = 0;
    for (const QJsonValue &row : rows) {
        const bool created = row[QStringLiteral("email")].toString() == "nigar@demo.vexlo.test";
        // The new mailbox reports not_in_vexlo and every other row reports ok.
        QCOMPARE(row[QStringLiteral("status")].toString(), created ? "not_in_vexlo" : "ok");
        received += row[QStringLiteral("period")][QStringLiteral("received")].toInteger();
        sentToday += row[QStringLiteral("today")][QStringLiteral("sent")].toInteger();
    }
    const QJsonObject totals = data.value("totals").toObject();
    // The totals must equal the sums over the rows, and the received counts of the daily series
    // must add up to the same figure.
    QCOMPARE(totals.value("period")[QStringLiteral("received")].toInteger(), received);
    QCOMPARE(totals.value("today")[QStringLiteral("sent")].toInteger(), sentToday);
    qint64 seriesReceived = 0;
    for (const QJsonValue &day : series)
        seriesReceived += day[QStringLiteral("received")].toInteger();
    QCOMPARE(seriesReceived, received);
    QVERIFY(received > 0);
    // Counted again, the same numbers.
    QCOMPARE(m_demo->send("GET", path + QStringLiteral("&fresh=1"), {}, token).data()[QStringLiteral("totals")].toObject(), totals);

    // A domain outside the manager's company gives 404, and a mailbox token asking for the demo
    // domain gives 403.
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/company/analytics?domain=other.az&days=7"), {}, token).status, 404);
    const QString mailbox = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    QCOMPARE(m_demo->send("GET", path, {}, mailbox).status, 403);
}

// Every read the manager shell makes in the manager's own session (its profile's two-step
// status, its chat list, its tasks, the dashboard, and its settings page with the account
// card, the undo delay, the signature and the devices) answers: a refused read would end the
// manager's session in the client.
void DemoMembersTest::managersShellReadsAnswer_data()
{
    QTest::addColumn<QString>("path");
    // Each path becomes one data row, named by the path itself.
    for (const char *path : {"/api/v1/2fa", "/api/v1/chat", "/api/v1/boards", "/api/v1/todos", "/api/v1/company",
                             "/api/v1/staff", "/api/v1/auth/me", "/api/v1/stats", "/api/v1/settings",
                             "/api/v1/signatures", "/api/v1/sessions"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void DemoMembersTest::managersShellReadsAnswer()
{
    QFETCH(QString, path);
    const QString token = m_demo->managerToken();
    QVERIFY(!token.isEmpty());
    const Answer answer = m_demo->send("GET", path, {}, token);
    QCOMPARE(answer.status, 200);
    // Besides the 200, some paths get one more check each: two-step sign-in is off, the chat list
    // is empty, and /auth/me reports the manager's own email.
    if (path.endsWith(QLatin1String("/2fa")))
        QCOMPARE(answer.data()[QStringLiteral("enabled")].toBool(), false);
    if (path.endsWith(QLatin1String("/chat")))
        QCOMPARE(answer.data().toArray().size(), 0);
    if (path.endsWith(QLatin1String("/auth/me")))
        QCOMPARE(answer.data()[QStringLiteral("user")][QStringLiteral("email")].toString(), "owner@demo.vexlo.test");
    // No mail of its own: no storage figures, so no storage row.
    if (path.endsWith(QLatin1String("/stats")))
        QVERIFY(!answer.data().toObject().contains(QStringLiteral("quota")));
}

// The manager's settings are the manager's own: a changed undo delay and a new password hold
// for the manager and touch no mailbox.
void DemoMembersTest::managersOwnSettingsAndPassword()
{
    const QString token = m_demo->managerToken();
    // The setting is sent wrapped in a payload object and is read back under the same key.
    const Answer saved = m_demo->send("PUT", QStringLiteral("/api/v1/settings"),
                                      {{"payload", QJsonObject{{"undo_send_seconds", 20}}}}, token);
    QCOMPARE(saved.status, 200);
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/settings"), {}, token)
                 .data()[QStringLiteral("payload")][QStringLiteral("undo_send_seconds")].toInt(), 20);
    const QString aylaToken = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    // The mailbox keeps an undo delay of 5, untouched by the manager's change to 20.
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/settings"), {}, aylaToken)
                 .data()[QStringLiteral("payload")][QStringLiteral("undo_send_seconds")].toInt(), 5);

    const Answer changed = m_demo->send("POST", QStringLiteral("/api/v1/password"),
                                        {{"current_password", DemoOptions::defaultManagerPassword},
                                         {"new_password", "Manager-new-1"}, {"new_password_confirmation", "Manager-new-1"}},
                                        token);
    // The password change answers 204, with no body.
    QCOMPARE(changed.status, 204);
    // The manager signs in with the new password at the hosting provider.
    const auto providerLogin = [this](const char *password) {
        return m_demo->send("POST", QStringLiteral("/api/mobile/login"),
                            {{"email", "owner@demo.vexlo.test"}, {"password", password}}).status;
    };
    QCOMPARE(providerLogin("Manager-new-1"), 200);
    // The old password no longer works at the provider login, while the mailbox can still sign in
    // with its own password.
    QVERIFY(providerLogin(DemoOptions::defaultManagerPassword) != 200);
    QVERIFY(!m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test")).isEmpty());
}

QTEST_MAIN(DemoMembersTest)
#include "tst_demo_members.moc"
