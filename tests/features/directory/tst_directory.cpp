/*
 * Checks the colleague directory: DirectoryModel::groupsOf over parsed staff, DirectoryNotifier
 * loading /staff from the fake service with the session's identity, and DirectoryModel presenting
 * rows, a manager row and row actions through an AppFacade. Directory registers the /staff handler
 * in its constructor but does not start the session, so each test starts it with the vault it
 * needs. Every model here is used in the same order: setApp, then componentComplete, and only then
 * are its properties read. linesOf flattens the model's group maps into strings, so a whole layout
 * is compared in one QCOMPARE.
 */
#include "features/directory/DirectoryModel.h"
#include "features/directory/DirectoryNotifier.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

QJsonObject memberJson(const QString &email, const QJsonValue &name = {}, const QJsonValue &position = {})
{
    QJsonObject member{{"email", email}, {"domain", email.section('@', 1)}};
    if (!name.isNull())
        member.insert("name", name);
    if (!position.isNull())
        member.insert("position", position);
    return member;
}

// Parses each element with StaffMember::parse. A non-object element becomes an empty object, so
// the count always matches the array.
QList<StaffMember> staffOf(const QJsonArray &array)
{
    QList<StaffMember> list;
    for (const QJsonValue &value : array)
        list.append(StaffMember::parse(value.toObject()));
    return list;
}

// "domain: title (subtitle)[own]" per member, a "#domain" line per shown header.
QStringList linesOf(const QVariantList &groups)
{
    // A header line is added only when the group's "header" flag is true. Each member line is
    // prefixed with its group's domain, so a misplaced member shows up in the comparison.
    QStringList lines;
    for (const QVariant &group : groups) {
        const QVariantMap g = group.toMap();
        if (g.value("header").toBool())
            lines.append("#" + g.value("domain").toString());
        for (const QVariant &member : g.value("members").toList()) {
            const QVariantMap m = member.toMap();
            lines.append(g.value("domain").toString() + ": " + m.value("title").toString() + " ("
                         + m.value("subtitle").toString() + ")" + (m.value("own").toBool() ? "[own]" : ""));
        }
    }
    return lines;
}

// The fake service's staff list, answered with `staff` (or `status`) after `delay`.
struct Directory {
    // The reply reads `staff`, `status` and `delay` when each request arrives, so a test can
    // change them between refreshes.
    Directory()
    {
        f.onMail("GET", "/staff", [this](const RecordedRequest &) {
            FakeReply reply = status == 200 ? FakeReply::data(staff)
                                            : FakeReply::json(status, QJsonObject{{"message", "Directory is down"}});
            reply.delay = delay;
            return reply;
        });
    }

    // Waits up to five seconds for loading to end. A timeout only warns and leaves the failure to
    // the test's checks.
    DirectoryNotifier *loaded()
    {
        DirectoryNotifier *directory = f.container.read(directoryProvider);
        if (!QTest::qWaitFor([directory] { return !directory->state().loading; }, 5000))
            qWarning("the list is still loading");
        return directory;
    }

    SessionFixture f;
    // The second member has a position, so the default list covers subtitles both with and without
    // a position.
    QJsonArray staff{memberJson("ann@acme.az", "Ann"), memberJson("nur@acme.az", "Nur", "Designer")};
    int status = 200;
    std::chrono::milliseconds delay{0};
};

} // namespace

// The colleague directory: what it asks for, when, and how it groups and marks the staff.
class DirectoryTest : public QObject {
    Q_OBJECT
private slots:
    void grouping_data();
    void grouping();
    void askedForTheSessionsIdentity_data();
    void askedForTheSessionsIdentity();
    void sessionStateChangesAskNothing();
    void refreshKeepsRowsUntilTheAnswer();
    void failures_data();
    void failures();
    void managerRowOnlyWithCompanySession_data();
    void managerRowOnlyWithCompanySession();
    void ownRowOfTheActiveMailbox();
    void rowActionsGoThroughTheNavigator();
};

void DirectoryTest::grouping_data()
{
    QTest::addColumn<QJsonArray>("staff");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("lines");

    // With a single domain no header is shown. The subtitle is "position · address", or the
    // address alone when there is no position.
    QTest::newRow("one domain: no headers")
        << QJsonArray{memberJson("ann@acme.az", "Ann"), memberJson("nur@acme.az", "Nur", "Designer")} << ""
        << QStringList{"acme.az: Ann (ann@acme.az)", "acme.az: Nur (Designer · nur@acme.az)"};
    // Groups follow the first appearance of their domain (beta before acme), and members keep
    // their list order within a group. Headers appear once there is more than one group.
    QTest::newRow("interleaved domains: groups in first-seen order, members in theirs")
        << QJsonArray{memberJson("b@beta.az", "B"), memberJson("a@acme.az", "A"), memberJson("c@beta.az", "C"),
                      memberJson("d@acme.az", "D")}
        << "" << QStringList{"#beta.az", "beta.az: B (b@beta.az)", "beta.az: C (c@beta.az)", "#acme.az",
                             "acme.az: A (a@acme.az)", "acme.az: D (d@acme.az)"};
    // Domains that differ only in case form separate groups, so there are two groups and both get
    // headers.
    QTest::newRow("domains compared exactly")
        << QJsonArray{memberJson("a@acme.az", "A"), memberJson("b@ACME.az", "B")} << ""
        << QStringList{"#acme.az", "acme.az: A (a@acme.az)", "#ACME.az", "ACME.az: B (b@ACME.az)"};
    // A missing or blank name falls back to the address as title. A blank position is dropped, and
    // " Chief " is trimmed to "Chief".
    QTest::newRow("no name: the address; spaces as position: the address alone")
        << QJsonArray{memberJson("x@acme.az", QJsonValue(), "   "), memberJson("y@acme.az", "  ", " Chief ")} << ""
        << QStringList{"acme.az: x@acme.az (x@acme.az)", "acme.az: y@acme.az (Chief · y@acme.az)"};
    // The own row is matched ignoring case, while the title and subtitle keep the member's own
    // spelling.
    QTest::newRow("own row in any letter case")
        << QJsonArray{memberJson("ANN@acme.az", "Ann"), memberJson("nur@acme.az", "Nur")} << "ann@ACME.AZ"
        << QStringList{"acme.az: Ann (ANN@acme.az)[own]", "acme.az: Nur (nur@acme.az)"};
    QTest::newRow("empty list") << QJsonArray{} << "" << QStringList{};
}

void DirectoryTest::grouping()
{
    QFETCH(QJsonArray, staff);
    QFETCH(QString, own);
    // An empty column value stands for no own address and is passed as nullopt.
    const std::optional<QString> ownAddress = own.isEmpty() ? std::nullopt : std::optional<QString>(own);
    QTEST(linesOf(DirectoryModel::groupsOf(staffOf(staff), ownAddress)), "lines");
}

void DirectoryTest::askedForTheSessionsIdentity_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QByteArray>("token"); // empty: no request
    // An active mailbox uses its own token even when a manager session is also present. Only
    // without a mailbox is the company token used.
    QTest::newRow("active mailbox: its own token")
        << with(mailboxes({people::ann}, "ann@acme.az"), people::manager()) << QByteArray("Bearer token-ann");
    QTest::newRow("manager view only: the company token")
        << with(QJsonObject{}, people::manager()) << QByteArray("Bearer company-token");
    QTest::newRow("neither: empty, nothing asked") << QJsonObject{} << QByteArray();
}

void DirectoryTest::askedForTheSessionsIdentity()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QByteArray, token);
    Directory d;
    d.f.start(vault);
    DirectoryNotifier *directory = d.loaded();
    QCOMPARE(d.f.mailCount("GET", "/staff"), token.isEmpty() ? 0 : 1);
    // With no identity the value is an empty list, not unset, and there is no error.
    if (token.isEmpty()) {
        QVERIFY(directory->state().value->isEmpty());
        QVERIFY(!directory->state().error);
    } else {
        QCOMPARE(d.f.service.last().header("authorization"), token);
        QCOMPARE(directory->state().value->size(), 2);
    }
}

void DirectoryTest::sessionStateChangesAskNothing()
{
    Directory d;
    d.f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    DirectoryNotifier *directory = d.loaded();
    QList<bool> loadingSeen;
    // Records the loading flag on every state change. The session toggling that follows must never
    // produce a loading state.
    connect(directory, &Notifier::stateChanged, this, [&] { loadingSeen.append(directory->state().loading); });
    AuthController *auth = d.f.container.read(authControllerProvider);
    auth->beginAddAccount(); // the session state changes, what the list is asked with does not
    auth->cancelAddAccount();
    QTest::qWait(50);
    QCOMPARE(d.f.mailCount("GET", "/staff"), 1);
    QVERIFY(!loadingSeen.contains(true));
    // Disconnected before the switch, because that reload does show loading and the lambda holds
    // the local list by reference.
    disconnect(directory, nullptr, this, nullptr);

    // Another mailbox is another identity: asked again with its token.
    await(auth->switchTo("bob@acme.az"));
    d.loaded();
    QCOMPARE(d.f.mailCount("GET", "/staff"), 2);
    QCOMPARE(d.f.service.last().header("authorization"), QByteArray("Bearer token-bob"));
}

void DirectoryTest::refreshKeepsRowsUntilTheAnswer()
{
    Directory d;
    d.f.start(mailboxes({people::ann}, "ann@acme.az"));
    DirectoryNotifier *directory = d.loaded();
    d.staff = QJsonArray{memberJson("kamal@acme.az", "Kamal")};
    d.delay = 200ms;
    // Not awaited at first, so loading is true while the two earlier rows stay. Awaiting it swaps
    // in the single new row.
    QCoro::Task<> refresh = directory->refresh();
    QVERIFY(directory->state().loading);
    QCOMPARE(directory->state().value->size(), 2);
    await(std::move(refresh));
    QCOMPARE(directory->state().value->size(), 1);
    QCOMPARE(directory->state().value->first().email(), QStringLiteral("kamal@acme.az"));
}

void DirectoryTest::failures_data()
{
    QTest::addColumn<bool>("wrongShape");
    QTest::addColumn<QString>("message");
    QTest::newRow("the service's message") << false << "Directory is down";
    // Here a wrong shape gives the generic unexpected-error text, unlike the contacts list, which
    // has its own load-failed text.
    QTest::newRow("an answer of the wrong shape") << true << L(LAz()).errUnexpected();
}

void DirectoryTest::failures()
{
    QFETCH(bool, wrongShape);
    Directory d;
    d.f.start(mailboxes({people::ann}, "ann@acme.az"));
    DirectoryNotifier *directory = d.loaded();
    if (wrongShape)
        d.f.onMail("GET", "/staff", FakeReply::data(QJsonObject{{"not", "a list"}}));
    else
        d.status = 500;
    await(directory->refresh());
    // The rows shown before go: the banner stands in their place.
    QVERIFY(!directory->state().value);
    QTEST(directory->state().error->message(), "message");

    // A model built after the failure reads the notifier's state: the body is "error", the message
    // is the same, and there are no groups.
    DirectoryModel model;
    AppFacade facade(d.f.container);
    model.setApp(&facade);
    model.componentComplete();
    QCOMPARE(model.body(), QStringLiteral("error"));
    QTEST(model.errorMessage(), "message");
    QVERIFY(model.groups().isEmpty());
}

void DirectoryTest::managerRowOnlyWithCompanySession_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("subtitle");
    // A mailbox alone shows no manager row. Any vault that includes the manager's or a
    // co-manager's session shows it, with the same subtitle in every case.
    QTest::newRow("mailbox only") << mailboxes({people::ann}, "ann@acme.az") << false << "";
    QTest::newRow("manager's own session") << with(QJsonObject{}, people::manager()) << true << "Acme";
    QTest::newRow("mailbox with its manager's session")
        << with(mailboxes({people::ann}, "ann@acme.az"), people::manager()) << true << "Acme";
    QTest::newRow("co-manager mailbox")
        << with(mailboxes({people::ann}, "ann@acme.az"), people::coManagerOf(people::ann)) << true << "Acme";
}

void DirectoryTest::managerRowOnlyWithCompanySession()
{
    QFETCH(QJsonObject, vault);
    Directory d;
    d.f.start(vault);
    // The model is read without waiting for the staff list. These expectations come only from
    // which sessions the vault holds.
    AppFacade facade(d.f.container);
    DirectoryModel model;
    model.setApp(&facade);
    model.componentComplete();
    QTEST(model.managerRow(), "shown");
    QTEST(model.managerSubtitle(), "subtitle");
}

void DirectoryTest::ownRowOfTheActiveMailbox()
{
    Directory d;
    // A mailbox and a manager session together: the active mailbox's row is the one marked own.
    d.f.start(with(mailboxes({people::ann}, "ann@acme.az"), people::manager()));
    d.loaded();
    AppFacade facade(d.f.container);
    DirectoryModel model;
    model.setApp(&facade);
    model.componentComplete();
    QCOMPARE(model.body(), QStringLiteral("list"));
    QCOMPARE(linesOf(model.groups()), (QStringList{"acme.az: Ann (ann@acme.az)[own]", "acme.az: Nur (Designer · nur@acme.az)"}));

    // A manager without an active mailbox has no own row.
    Directory m;
    m.f.start(with(QJsonObject{}, people::manager()));
    m.loaded();
    AppFacade managerFacade(m.f.container);
    DirectoryModel managerModel;
    managerModel.setApp(&managerFacade);
    managerModel.componentComplete();
    QCOMPARE(linesOf(managerModel.groups()), (QStringList{"acme.az: Ann (ann@acme.az)", "acme.az: Nur (Designer · nur@acme.az)"}));
}

void DirectoryTest::rowActionsGoThroughTheNavigator()
{
    Directory d;
    // Installed on the container before the session starts, so the model's actions are recorded in
    // its lists.
    RecordingNavigator &navigator = RecordingNavigator::install(d.f.container);
    d.f.start(mailboxes({people::ann}, "ann@acme.az"));
    d.loaded();
    AppFacade facade(d.f.container);
    DirectoryModel model;
    model.setApp(&facade);
    model.componentComplete();

    // The peer is built from the loaded staff row. Name and position come from the list, while the
    // manager flag, unread count and last-message fields stay at their empty defaults.
    model.chat("nur@acme.az");
    QCOMPARE(navigator.chats.size(), 1);
    const ChatPeer peer = navigator.chats.first();
    QCOMPARE(peer.email(), QStringLiteral("nur@acme.az"));
    QCOMPARE(peer.name(), std::optional<QString>("Nur"));
    QCOMPARE(peer.position(), std::optional<QString>("Designer"));
    QVERIFY(!peer.isManager());
    QCOMPARE(peer.unread(), 0);
    QVERIFY(!peer.lastMessage());
    QVERIFY(!peer.lastFromMe());
    // An address that is not in the loaded list opens no chat.
    model.chat("nobody@acme.az");
    QCOMPARE(navigator.chats.size(), 1);

    // write starts a fresh compose addressed to the member, with no source message.
    model.write("nur@acme.az");
    QCOMPARE(navigator.composed.size(), 1);
    QCOMPARE(navigator.composed.first().mode, ComposeMode::fresh);
    QCOMPARE(navigator.composed.first().initialTo, std::optional<QString>("nur@acme.az"));
    QVERIFY(!navigator.composed.first().source);

    // The manager panel is opened as a page by name.
    model.openManagerPanel();
    QCOMPARE(navigator.pages.size(), 1);
    QCOMPARE(navigator.pages.first().name, QStringLiteral("managerPanel"));
}

QTEST_GUILESS_MAIN(DirectoryTest)
#include "tst_directory.moc"
