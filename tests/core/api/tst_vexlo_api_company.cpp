/*
 * Tests the company endpoints of VexloApi against a recording fake service, using Qt Test's data
 * tables. sendsTheRequest checks what each call puts on the wire: method, path, query, body, the
 * company bearer header and the separate provider-token header. aPageInPlaceOfTheAnswerIsNoSuccess
 * reuses that same table. providerTokenHeader checks, for each call that could carry a provider
 * token, when that header is sent. readsTheAnswer feeds canned replies and compares each parsed
 * result, flattened to a string, with the expected text or with shapeFailure.
 */
#include "core/api/VexloApi.h"
#include "support/ApiExpectations.h"
#include "support/ApiFixture.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>
#include <optional>

using namespace vexlo;
using namespace vexlo::test;

// One operation of the API given the hosting provider's token.
using ProviderCall = std::function<QCoro::Task<void>(VexloApi &, QString)>;
// QTest columns and QFETCH store values in QVariant, so the std::function call type and the
// optional header both need to be declared metatypes.
Q_DECLARE_METATYPE(ProviderCall)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// This is the exact Authorization value each company call must send: "Bearer " followed by
// companyToken.
const QByteArray company = "Bearer company-token";
const QString companyToken = QStringLiteral("company-token");
const QString providerToken = QStringLiteral("provider-jwt");
// An empty optional means the header is absent. This differs from a present header with empty
// bytes.
const std::optional<QByteArray> noHeader;

// Returns nullopt only when the header is missing, and otherwise its bytes, which may be empty.
// This lets the tests tell an omitted provider token apart from an empty one that was still sent.
std::optional<QByteArray> providerHeaderOf(const RecordedRequest &request)
{
    if (!request.hasHeader("x-corvane-token"))
        return std::nullopt;
    return request.header("x-corvane-token");
}

// Serialises compactly, so that an object answer can be compared as text. QJsonObject keeps its
// keys sorted, so {"token":…,"user":…} always comes out in the same order.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

class VexloApiCompanyTest : public QObject {
    Q_OBJECT
private slots:
    void sendsTheRequest_data();
    void sendsTheRequest();
    // Runs every row of the request table a second time, so each company operation is also tried
    // against a non-API page.
    void aPageInPlaceOfTheAnswerIsNoSuccess_data() { sendsTheRequest_data(); }
    void aPageInPlaceOfTheAnswerIsNoSuccess();
    void providerTokenHeader_data();
    void providerTokenHeader();
    void readsTheAnswer_data();
    void readsTheAnswer();
};

void VexloApiCompanyTest::sendsTheRequest_data()
{
    // The providerHeader column must be added after the shared request columns, because each row
    // appends its value last with <<.
    addRequestColumns();
    QTest::addColumn<std::optional<QByteArray>>("providerHeader"); // "X-Corvane-Token"

    // The fake answer must match the shape the call parses: a list for the list endpoints and an
    // object for the rest. This keeps the call from failing before its request is checked.
    const QJsonValue list = QJsonArray();
    const QJsonValue object = QJsonObject();
    // This is the expected value of the provider header: the raw UTF-8 of providerToken, with no
    // "Bearer" prefix.
    const std::optional<QByteArray> provider = providerToken.toUtf8();
    // Every company request carries the company session's token, never the provider's.
    const auto row = [](const char *name, ApiCall call, const char *method, const char *rawPath,
                        const char *query, const char *body,
                        const std::optional<QByteArray> &providerHeader, const QJsonValue &answer) {
        // Every row expects the company bearer value in Authorization, whatever provider header it
        // expects.
        addRequestRow(name, call, method, rawPath, query, body, company, answer) << providerHeader;
    };

    // With sync set to true, the call adds sync=1. With false (next row) it sends no query string
    // at all.
    row("companyDomains synchronised",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.companyDomains(true, companyToken); },
        "GET", "/company", "sync=1", "", noHeader, object);
    row("companyDomains: no sync, no query",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.companyDomains(false, companyToken); },
        "GET", "/company", "", "", noHeader, object);
    row("companyMembers",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyMembers("firm.az", providerToken, companyToken);
        },
        "GET", "/company/members", "domain=firm.az", "", provider, list);
    // All six fields are set here, including a positive quota, so quota_mb and the optional name
    // and position keys all appear.
    row("createMember with every field",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.createMember("firm.az", "ann", "S3cret!", "Ann", "Designer", 2048,
                                      providerToken, companyToken);
        },
        "POST", "/company/members", "",
        R"({"domain":"firm.az","local_part":"ann","password":"S3cret!","quota_mb":2048,)"
        R"("name":"Ann","position":"Designer"})",
        provider, object);
    // A quota of 0 leaves quota_mb out of the body, and an empty name leaves name out.
    row("createMember: quota 0 and an empty name not sent",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.createMember("firm.az", "ann", "S3cret!", "", "Lead", 0, providerToken,
                                      companyToken);
        },
        "POST", "/company/members", "",
        R"({"domain":"firm.az","local_part":"ann","password":"S3cret!","position":"Lead"})",
        provider, object);
    // A negative quota is also omitted, just like 0. An empty position drops the position key.
    row("createMember: a negative quota and an empty position not sent",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.createMember("firm.az", "ann", "S3cret!", "Ann", "", -1, providerToken,
                                      companyToken);
        },
        "POST", "/company/members", "",
        R"({"domain":"firm.az","local_part":"ann","password":"S3cret!","name":"Ann"})",
        provider, object);
    row("removeMember: address is one segment",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.removeMember("ann+1@firm.az", providerToken, companyToken);
        },
        "DELETE", "/company/members/ann%2B1%40firm.az", "", "", provider, object);
    row("memberPassword",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.memberPassword("ann@firm.az", "N3w!pass", providerToken, companyToken);
        },
        "POST", "/company/members/ann%40firm.az/password", "", R"({"password":"N3w!pass"})",
        provider, object);
    // This call sends an empty body and no provider header, even though its path is the same kind
    // as memberPassword's.
    row("memberSignOut: no body",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.memberSignOut("ann@firm.az", companyToken); },
        "POST", "/company/members/ann%40firm.az/sign-out", "", "", noHeader, object);
    row("openMemberMailbox: a slash stays in the segment",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.openMemberMailbox("a/b c@firm.az", companyToken);
        },
        "POST", "/company/members/a%2Fb%20c%40firm.az/open", "", "", noHeader, object);
    // Unlike createMember, upsertStaff always sends position, even when it is an empty string.
    row("upsertStaff: an empty position is sent",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.upsertStaff("firm.az", "ann@firm.az", "Ann", "", companyToken);
        },
        "POST", "/staff", "",
        R"({"domain":"firm.az","email":"ann@firm.az","name":"Ann","position":""})", noHeader,
        object);
    // The query order is domain, days, then fresh=1. fresh is added only when it is true.
    row("companyAnalytics fresh",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyAnalytics("firm.az", 30, true, companyToken);
        },
        "GET", "/company/analytics", "domain=firm.az&days=30&fresh=1", "", noHeader, object);
    row("companyAnalytics: fresh not sent as 0",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyAnalytics("firm.az", 7, false, companyToken);
        },
        "GET", "/company/analytics", "domain=firm.az&days=7", "", noHeader, object);
    row("companyChats",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.companyChats("firm.az", companyToken); },
        "GET", "/company/chats", "domain=firm.az", "", noHeader, list);
    // limit=80 is always sent. Passing std::nullopt leaves before out, which asks for the newest
    // page.
    row("companyThread: the newest send no before",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyThread("ann@firm.az", "bob@firm.az", std::nullopt, "firm.az",
                                       companyToken);
        },
        "GET", "/company/chats/thread", "domain=firm.az&a=ann@firm.az&b=bob@firm.az&limit=80", "",
        noHeader, list);
    // A value for before (here 120) is appended after limit, for paging to older messages.
    row("companyThread: older ones",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyThread("ann@firm.az", "bob@firm.az", 120, "firm.az", companyToken);
        },
        "GET", "/company/chats/thread",
        "domain=firm.az&a=ann@firm.az&b=bob@firm.az&limit=80&before=120", "", noHeader, list);
    row("companyChatFile",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.companyChatFile(77, companyToken); },
        "GET", "/company/chat-file/77", "", "", noHeader, object);
    // status and assignee follow domain in the query. The assignee address is sent with its '@' as
    // is.
    row("companyTasks of one person",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyTasks("firm.az", "overdue", "ann@firm.az", companyToken);
        },
        "GET", "/company/tasks", "domain=firm.az&status=overdue&assignee=ann@firm.az", "",
        noHeader, list);
    // An empty assignee is omitted from the query, not sent as assignee=.
    row("companyTasks: an empty assignee not sent",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.companyTasks("firm.az", "all", "", companyToken);
        },
        "GET", "/company/tasks", "domain=firm.az&status=all", "", noHeader, list);
}

void VexloApiCompanyTest::sendsTheRequest()
{
    // The provider header column is read here. The shared columns are read by checkRequestRow.
    QFETCH(std::optional<QByteArray>, providerHeader);
    RecordedRequest request;
    checkRequestRow(&request);
    // A failing check inside checkRequestRow only returns from that helper. Stopping here avoids
    // comparing a header on a request that may not have been recorded.
    if (QTest::currentTestFailed())
        return;
    // nullopt and an empty QByteArray compare unequal, so a row expecting no header fails if an
    // empty header is sent.
    QCOMPARE(providerHeaderOf(request), providerHeader);
}

void VexloApiCompanyTest::providerTokenHeader_data()
{
    QTest::addColumn<ProviderCall>("call");
    QTest::addColumn<QString>("token");
    // sent tells whether the x-corvane-token header must appear. When it is true, its value must
    // equal token.
    QTest::addColumn<bool>("sent");

    // Each operation with a provider token and with an empty one.
    const auto rows = [](const char *name, ProviderCall call, bool sentWhenEmpty,
                         bool sentWhenGiven) {
        // QString() is a null, empty token. Some calls still send the header (empty), while
        // companyMembers leaves it out.
        QTest::addRow("%s, empty token", name) << call << QString() << sentWhenEmpty;
        // With a real token every provider-aware call must send it. The last two calls never do.
        QTest::addRow("%s, a token", name) << call << providerToken << sentWhenGiven;
    };
    rows("companyMembers",
         [](VexloApi &api, QString token) -> QCoro::Task<> {
             co_await api.companyMembers("firm.az", token, companyToken);
         },
         false, true);
    // createMember, removeMember and memberPassword send the header even when the token is empty.
    rows("createMember",
         [](VexloApi &api, QString token) -> QCoro::Task<> {
             co_await api.createMember("firm.az", "ann", "pw", "", "", 0, token, companyToken);
         },
         true, true);
    rows("removeMember",
         [](VexloApi &api, QString token) -> QCoro::Task<> {
             co_await api.removeMember("ann@firm.az", token, companyToken);
         },
         true, true);
    rows("memberPassword",
         [](VexloApi &api, QString token) -> QCoro::Task<> {
             co_await api.memberPassword("ann@firm.az", "pw", token, companyToken);
         },
         true, true);
    // These two take no provider token at all.
    rows("memberSignOut",
         [](VexloApi &api, QString) -> QCoro::Task<> {
             co_await api.memberSignOut("ann@firm.az", companyToken);
         },
         false, false);
    rows("openMemberMailbox",
         [](VexloApi &api, QString) -> QCoro::Task<> {
             co_await api.openMemberMailbox("ann@firm.az", companyToken);
         },
         false, false);
}

// The provider's token rides in its own header, exactly as given, also when it is empty where
// the server always expects it; it never takes the place of the mail-service token.
void VexloApiCompanyTest::providerTokenHeader()
{
    QFETCH(ProviderCall, call);
    QFETCH(QString, token);
    QFETCH(bool, sent);

    ApiFixture fixture;
    // Any request is answered with an empty list for GET (companyMembers reads a list) and an
    // empty object otherwise. This way each call completes and its request is recorded.
    fixture.service.otherwise([](const RecordedRequest &request) {
        return FakeReply::data(request.method == "GET" ? QJsonValue(QJsonArray()) : QJsonObject());
    });
    // await runs the coroutine to completion before the recorded request is inspected.
    await(call(fixture.api, token));

    // Each call issues one request, so the last one recorded is the request under test.
    const RecordedRequest request = fixture.service.last();
    QCOMPARE(providerHeaderOf(request),
             sent ? std::optional<QByteArray>(token.toUtf8()) : noHeader);
    // Passing a provider token must leave Authorization as the company bearer value.
    QCOMPARE(request.header("authorization"), company);
}

void VexloApiCompanyTest::readsTheAnswer_data()
{
    addAnswerColumns();
    // This pointer to addAnswerRow keeps the rows below short. It adds one table row per call.
    const auto row = &addAnswerRow;

    // The domains are flattened into a comma-separated string, e.g. "firm.az,shop.az".
    const ResultCall domains = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return joined(co_await api.companyDomains(false, companyToken),
                         [](const CompanyDomain &d) { return d.domain(); });
    };
    // The non-object element 5 is dropped without error, and the two domains keep their server
    // order.
    row("domains in server order, other elements skipped", domains, "GET", "/company", 200,
        R"({"data":{"name":"Firm","domains":[{"domain":"firm.az"},5,{"domain":"shop.az"}]}})",
        "firm.az,shop.az");
    row("domains: null list is empty", domains, "GET", "/company", 200,
        R"({"data":{"domains":null}})", "");
    row("domains: absent list is empty", domains, "GET", "/company", 200, R"({"data":{}})", "");
    // A missing or null domains list gives an empty result. A data value that is not an object,
    // including null, is a shape failure.
    row("domains: data not an object fails", domains, "GET", "/company", 200,
        R"({"data":[{"domain":"firm.az"}]})", shapeFailure);
    row("domains: null data fails", domains, "GET", "/company", 200, R"({"data":null})",
        shapeFailure);

    // Members: addresses; listing state; mailbox count.
    const ResultCall members = [](VexloApi &api) -> QCoro::Task<QString> {
        // An empty provider token is passed here. The answer parsing does not depend on it.
        const CompanyMembers answer = co_await api.companyMembers("firm.az", "", companyToken);
        co_return joined(answer.members(), [](const CompanyMember &m) { return m.email(); })
            + QLatin1Char(';') + answer.mailboxes() + QLatin1Char(';')
            + QString::number(answer.mailboxCount());
    };
    row("members with their meta", members, "GET", "/company/members", 200,
        R"({"data":[{"email":"ann@firm.az"},3,{"email":"bob@firm.az"}],)"
        R"("meta":{"mailboxes":"ok","mailbox_count":12}})",
        "ann@firm.az,bob@firm.az;ok;12");
    // Without meta, mailboxes reads as "unavailable" and mailboxCount as 0. Null values do the
    // same, as the next row shows.
    row("members: no meta", members, "GET", "/company/members", 200, R"({"data":[]})",
        ";unavailable;0");
    row("members: null meta values", members, "GET", "/company/members", 200,
        R"({"data":[],"meta":{"mailboxes":null,"mailbox_count":null}})", ";unavailable;0");
    // A fractional count is truncated toward zero: 4.7 gives 4.
    row("members: count truncated", members, "GET", "/company/members", 200,
        R"({"data":[],"meta":{"mailboxes":"owner_session","mailbox_count":4.7}})",
        ";owner_session;4");
    // A count given as text or as a boolean is a shape failure, not converted.
    row("members: a count as text fails", members, "GET", "/company/members", 200,
        R"({"data":[],"meta":{"mailbox_count":"5"}})", shapeFailure);
    row("members: a count as flag fails", members, "GET", "/company/members", 200,
        R"({"data":[],"meta":{"mailbox_count":true}})", shapeFailure);
    row("members: no list fails", members, "GET", "/company/members", 200,
        R"({"data":null,"meta":{"mailboxes":"ok"}})", shapeFailure);

    // removeMember's bool is true only when data.mailbox_deleted is the JSON value true.
    const ResultCall remove = [](VexloApi &api) -> QCoro::Task<QString> {
        const bool deleted = co_await api.removeMember("ann@firm.az", providerToken, companyToken);
        co_return deleted ? QStringLiteral("deleted") : QStringLiteral("kept");
    };
    // These paths are written with a plain '@', unlike the encoded rawPath values in the request
    // table.
    const char *memberPath = "/company/members/ann@firm.az";
    row("removeMember: mailbox deleted", remove, "DELETE", memberPath, 200,
        R"({"data":{"mailbox_deleted":true}})", "deleted");
    // The string "true" is not accepted as the boolean, so the mailbox counts as kept.
    row("removeMember: the text true is not true", remove, "DELETE", memberPath, 200,
        R"({"data":{"mailbox_deleted":"true"}})", "kept");
    row("removeMember: no flag", remove, "DELETE", memberPath, 200, R"({"data":{}})", "kept");
    row("removeMember: null data", remove, "DELETE", memberPath, 200, R"({"data":null})", "kept");
    // A 204 with no body, null data or a missing flag each read as kept. Only a non-object data
    // value such as true fails.
    row("removeMember: 204", remove, "DELETE", memberPath, 204, "", "kept");
    row("removeMember: a flag as data fails", remove, "DELETE", memberPath, 200,
        R"({"data":true})", shapeFailure);

    const ResultCall signOut = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return QString::number(co_await api.memberSignOut("ann@firm.az", companyToken));
    };
    const char *signOutPath = "/company/members/ann@firm.az/sign-out";
    // sessions_closed is truncated: 2.9 gives 2.
    row("memberSignOut: count truncated", signOut, "POST", signOutPath, 200,
        R"({"data":{"sessions_closed":2.9}})", "2");
    // A 204, null data or a null count all give 0.
    row("memberSignOut: 204 is 0", signOut, "POST", signOutPath, 204, "", "0");
    row("memberSignOut: null data is 0", signOut, "POST", signOutPath, 200, R"({"data":null})", "0");
    row("memberSignOut: no count is 0", signOut, "POST", signOutPath, 200,
        R"({"data":{"sessions_closed":null}})", "0");
    // A text count, or data that is a string, is a shape failure.
    row("memberSignOut: a count as text fails", signOut, "POST", signOutPath, 200,
        R"({"data":{"sessions_closed":"3"}})", shapeFailure);
    row("memberSignOut: a text as data fails", signOut, "POST", signOutPath, 200,
        R"({"data":"x"})", shapeFailure);
    row("memberPassword gives the closed sessions",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return QString::number(
                co_await api.memberPassword("ann@firm.az", "pw", providerToken, companyToken));
        },
        "POST", "/company/members/ann@firm.az/password", 200, R"({"data":{"sessions_closed":3}})",
        "3");

    const ResultCall open = [](VexloApi &api) -> QCoro::Task<QString> {
        // The returned session object is compacted so it can be compared with the expected JSON
        // text.
        co_return compact(co_await api.openMemberMailbox("ann@firm.az", companyToken));
    };
    row("openMemberMailbox gives the session", open, "POST", "/company/members/ann@firm.az/open",
        200, R"({"data":{"token":"t-1","user":{"email":"ann@firm.az"}}})",
        R"({"token":"t-1","user":{"email":"ann@firm.az"}})");
    // A 422 reply is not parsed as a session. The API error, with its status and message, reaches
    // the caller as the result.
    row("openMemberMailbox: refused passes through", open, "POST",
        "/company/members/ann@firm.az/open", 422,
        R"({"message":"Not in Vexlo yet","code":"not_in_vexlo"})", "ApiError 422 Not in Vexlo yet ");
    // An empty 204 cannot supply the session object, so this call fails on shape, unlike the count
    // calls where 204 reads as 0.
    row("openMemberMailbox: no object fails", open, "POST", "/company/members/ann@firm.az/open",
        204, "", shapeFailure);

    row("upsertStaff gives the entry",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return (co_await api.upsertStaff("firm.az", "ann@firm.az", "Ann", "Lead",
                                                companyToken)).email();
        },
        "POST", "/staff", 200, R"({"data":{"email":"ann@firm.az","domain":"firm.az"}})",
        "ann@firm.az");

    const ResultCall analytics = [](VexloApi &api) -> QCoro::Task<QString> {
        const CompanyAnalytics answer = co_await api.companyAnalytics("firm.az", 30, false, companyToken);
        // The result is flattened to "days, today received/sent", e.g. "30 days, today 2/1".
        co_return QStringLiteral("%1 days, today %2/%3")
            .arg(answer.days())
            .arg(answer.today().received())
            .arg(answer.today().sent());
    };
    row("analytics parsed", analytics, "GET", "/company/analytics", 200,
        R"({"data":{"days":30,"totals":{"today":{"received":2,"sent":1}}}})", "30 days, today 2/1");
    // Analytics data that is a list rather than an object is a shape failure.
    row("analytics: a list fails", analytics, "GET", "/company/analytics", 200, R"({"data":[]})",
        shapeFailure);

    row("chats: pairs in server order",
        [](VexloApi &api) -> QCoro::Task<QString> {
            // Each pair is written as a.email+b.email. The non-object element 1 is skipped, and
            // the server order (b+c before a+d) is kept, not sorted.
            co_return joined(co_await api.companyChats("firm.az", companyToken),
                             [](const ChatPair &p) { return p.aEmail() + u'+' + p.bEmail(); });
        },
        "GET", "/company/chats", 200,
        R"({"data":[{"a":{"email":"b@firm.az"},"b":{"email":"c@firm.az"}},1,)"
        R"({"a":{"email":"a@firm.az"},"b":{"email":"d@firm.az"}}]})",
        "b@firm.az+c@firm.az,a@firm.az+d@firm.az");

    const ResultCall thread = [](VexloApi &api) -> QCoro::Task<QString> {
        const CompanyThread page =
            co_await api.companyThread("a@firm.az", "b@firm.az", std::nullopt, "firm.az", companyToken);
        // The message ids are joined, then ";more" or ";no more" is added from meta.has_more.
        co_return joined(page.messages, [](const ChatMessage &m) { return QString::number(m.id()); })
            + (page.hasMore ? QStringLiteral(";more") : QStringLiteral(";no more"));
    };
    row("thread with more", thread, "GET", "/company/chats/thread", 200,
        R"({"data":[{"id":5},{"id":4}],"meta":{"has_more":true}})", "5,4;more");
    // has_more is true only when it is the JSON boolean. The text "true" and a missing meta both
    // give no more.
    row("thread: the text true is no more", thread, "GET", "/company/chats/thread", 200,
        R"({"data":[{"id":5}],"meta":{"has_more":"true"}})", "5;no more");
    row("thread: no meta is no more", thread, "GET", "/company/chats/thread", 200,
        R"({"data":[]})", ";no more");
    // A null message list fails even when meta says there are more.
    row("thread: no list fails", thread, "GET", "/company/chats/thread", 200,
        R"({"data":null,"meta":{"has_more":true}})", shapeFailure);

    // The task overview: tasks; boards; people.
    const ResultCall tasks = [](VexloApi &api) -> QCoro::Task<QString> {
        const CompanyTaskOverview overview =
            co_await api.companyTasks("firm.az", "open", "", companyToken);
        co_return joined(overview.tasks, [](const TodoItem &t) { return QString::number(t.id()); })
            + QLatin1Char(';')
            + joined(overview.boards, [](const TaskBoard &b) { return b.name(); })
            + QLatin1Char(';')
            + joined(overview.people, [](const PersonLoad &p) {
                  // A person without an email is shown as "nobody", so {"open":1} gives nobody=1.
                  return p.email().value_or(QStringLiteral("nobody")) + u'=' + QString::number(p.open());
              });
    };
    // The non-object board 2 is skipped. The expected result is tasks 7,3, board Q1, and two
    // people.
    row("tasks with boards and people", tasks, "GET", "/company/tasks", 200,
        R"({"data":[{"id":7},{"id":3}],"meta":{"boards":[{"id":1,"name":"Q1"},2],)"
        R"("people":[{"email":"ann@firm.az","open":4},{"open":1}]}})",
        "7,3;Q1;ann@firm.az=4,nobody=1");
    // A missing meta, or null boards and people, leaves both lists empty. An empty list gives an
    // empty part, as in "7;;".
    row("tasks: no meta", tasks, "GET", "/company/tasks", 200, R"({"data":[{"id":7}]})", "7;;");
    row("tasks: null meta lists", tasks, "GET", "/company/tasks", 200,
        R"({"data":[],"meta":{"boards":null,"people":null}})", ";;");
    // Data that is not a list is a shape failure, even when the boards meta is present.
    row("tasks: no list fails", tasks, "GET", "/company/tasks", 200,
        R"({"data":null,"meta":{"boards":[]}})", shapeFailure);

    row("chat file bytes unchanged",
        [](VexloApi &api) -> QCoro::Task<QString> {
            // The body comes back as raw bytes, not JSON. Comparing the hex ("OggS" is 4f676753)
            // shows it is unchanged.
            co_return QString::fromLatin1((co_await api.companyChatFile(77, companyToken)).toHex());
        },
        "GET", "/company/chat-file/77", 200, "OggS", "4f676753");
}

// Each row's call, expected request and expected result are read and checked by checkAnswerRow.
void VexloApiCompanyTest::readsTheAnswer() { checkAnswerRow(); }

// Every operation of the table, answered with a captive portal's page: no write is reported
// done and no read is taken from it; downloads hand the bytes over.
void VexloApiCompanyTest::aPageInPlaceOfTheAnswerIsNoSuccess()
{
    // These columns come from sendsTheRequest_data. Only the call, method and raw path are needed
    // to build and check the page reply.
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, rawPath);
    checkPageInPlaceOfAnswer(call, method, rawPath);
}

// This runs the tests with a QCoreApplication and no GUI. The .moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(VexloApiCompanyTest)
#include "tst_vexlo_api_company.moc"
