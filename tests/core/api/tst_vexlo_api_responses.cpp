/*
 * Checks how VexloApi turns each server answer into a result. readsTheAnswer_data builds a table
 * in which each row pairs a ResultCall coroutine with the expected method and path, a faked status
 * and body, and the text the result should render to, or shapeFailure. readsTheAnswer hands each
 * row to checkAnswerRow. The rows cover list results that keep objects in server order, paged
 * lists with optional meta, single objects, tolerant results that turn odd shapes into empty
 * values, calls that ignore the body, and errors. bytesComeBackUnchanged checks that a binary
 * download returns its body byte for byte.
 */
#include "core/api/VexloApi.h"
#include "core/api/models/ParseRules.h"
#include "support/ApiExpectations.h"
#include "support/ApiFixture.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Joins each object's "id" in list order through parse::textForm, so numeric and text ids compare
// as plain text; the empty paged row expects an empty list to give an empty string here.
QString ids(const QList<QJsonObject> &objects)
{
    return joined(objects, [](const QJsonObject &o) { return parse::textForm(o.value(u"id")); });
}

// QJsonObject keeps its keys sorted, so {"used":5,"quota":10} renders as {"quota":10,"used":5},
// which is what the stats row expects.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A missing meta reads "no meta", and a meta without folder_id reads "none" for that field; the
// search row expects {"page":1} to render as "page 1 of 1, folder id none".
QString pageText(const std::optional<PageMeta> &meta)
{
    if (!meta)
        return QStringLiteral("no meta");
    return QStringLiteral("page %1 of %2, folder id %3")
        .arg(meta->page())
        .arg(meta->lastPage())
        .arg(meta->folderId().value_or(QStringLiteral("none")));
}

} // namespace

class VexloApiResponseTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheAnswer_data();
    void readsTheAnswer();
    void bytesComeBackUnchanged();
};

void VexloApiResponseTest::readsTheAnswer_data()
{
    // Sets up the columns that checkAnswerRow reads: name, call, method, path, status, body and
    // expected text, in the order each row below passes them.
    addAnswerColumns();
    const auto row = &addAnswerRow;

    // List results: object elements in server order, everything else skipped; no list fails.
    const ResultCall foldersRaw = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return ids(co_await api.foldersRaw());
    };
    // The data mixes a number, a text, null and a nested list among the objects. Only the two
    // top-level objects survive, b before a as sent, so the nested {"id":"d"} is never reached.
    row("list keeps server order, skips other elements", foldersRaw, "GET", "/folders", 200,
        R"({"data":[{"id":"b"},5,{"id":"a"},"c",null,[{"id":"d"}]]})", "b,a");
    // A list call fails when there is no JSON array under data: null, a missing key, an object and
    // a bodyless 204 each give shapeFailure.
    row("list: null data fails", foldersRaw, "GET", "/folders", 200, R"({"data":null})", shapeFailure);
    row("list: absent data fails", foldersRaw, "GET", "/folders", 200, R"({"meta":{}})", shapeFailure);
    row("list: an object fails", foldersRaw, "GET", "/folders", 200, R"({"data":{"id":"a"}})",
        shapeFailure);
    row("list: 204 fails", foldersRaw, "GET", "/folders", 204, "", shapeFailure);
    // Typed lists follow the same rule: the 7 between the two contacts is dropped, and the emails
    // keep server order.
    row("list of models skips a number",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return joined(co_await api.contacts(), [](const Contact &c) { return c.email(); });
        },
        "GET", "/contacts", 200, R"({"data":[{"email":"z@vexlo.az"},7,{"email":"a@vexlo.az"}]})",
        "z@vexlo.az,a@vexlo.az");
    // The token override changes only the request's credentials; the answer is read like any other
    // folder list.
    row("list with a token",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return joined(co_await api.foldersWithToken("acct-2"),
                             [](const Folder &f) { return f.id(); });
        },
        "GET", "/folders", 200, R"({"data":[{"id":"INBOX"},{"id":"Sent"}]})", "INBOX,Sent");

    // Paged lists.
    const ResultCall messages = [](VexloApi &api) -> QCoro::Task<QString> {
        // The request asks for page 1 of 50, yet the first row expects "page 2 of 3", so the page
        // text comes from the answer's meta and not from the request.
        const Paged<QJsonObject> page = co_await api.messagesRaw("INBOX", 1, 50);
        co_return ids(page.items) + QLatin1Char(';') + pageText(page.meta);
    };
    row("paged raw objects with meta", messages, "GET", "/messages", 200,
        R"({"data":[{"id":1},{"id":2}],"meta":{"page":2,"last_page":3,"folder_id":"inbox-1"}})",
        "1,2;page 2 of 3, folder id inbox-1");
    row("paged without meta has no page meta", messages, "GET", "/messages", 200,
        R"({"data":[{"id":1}]})", "1;no meta");
    // A meta that is not an object is treated as absent rather than as a failure, while a meta
    // object with a wrongly typed field, such as folder_id as a number, fails the whole call.
    row("paged with meta that is not an object", messages, "GET", "/messages", 200,
        R"({"data":[],"meta":[1]})", ";no meta");
    row("paged: a meta field of the wrong type fails", messages, "GET", "/messages", 200,
        R"({"data":[],"meta":{"folder_id":5}})", shapeFailure);
    row("search gives summaries and meta",
        [](VexloApi &api) -> QCoro::Task<QString> {
            const Paged<MessageSummary> page =
                co_await api.search("x", "", false, false, false, "all", 1);
            // The text "x" between the summaries is skipped, and the uids come out as 9 then 4, in
            // server order.
            co_return joined(page.items, [](const MessageSummary &m) { return QString::number(m.uid()); })
                + QLatin1Char(';') + pageText(page.meta);
        },
        "GET", "/search", 200, R"({"data":[{"uid":9},"x",{"uid":4}],"meta":{"page":1}})",
        "9,4;page 1 of 1, folder id none");

    // Object results.
    const ResultCall draft = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return QString::number((co_await api.draft(12)).uid());
    };
    // draft reads data as one object; a list, null or an empty body all fail in the rows below.
    row("object parsed", draft, "GET", "/drafts/12", 200, R"({"data":{"uid":12}})", "12");
    row("object: a list fails", draft, "GET", "/drafts/12", 200, R"({"data":[{"uid":12}]})",
        shapeFailure);
    row("object: null fails", draft, "GET", "/drafts/12", 200, R"({"data":null})", shapeFailure);
    row("object: empty body fails", draft, "GET", "/drafts/12", 200, "", shapeFailure);
    const ResultCall stats = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return compact(co_await api.stats());
    };
    // stats hands back the data object as sent; the compact form only reorders its keys.
    row("map as sent", stats, "GET", "/stats", 200, R"({"data":{"used":5,"quota":10}})",
        R"({"quota":10,"used":5})");
    row("map: a text fails", stats, "GET", "/stats", 200, R"({"data":"full"})", shapeFailure);
    const ResultCall upload = [](VexloApi &api) -> QCoro::Task<QString> {
        // The result is an optional address. A null or absent avatar_url gives no value, which
        // renders as "none", while a number or a bodyless 204 fails.
        const std::optional<QString> url = co_await api.uploadAvatar(MultipartForm());
        co_return url.value_or(QStringLiteral("none"));
    };
    row("upload gives the address", upload, "POST", "/me/avatar", 200,
        R"({"data":{"avatar_url":"https://vexlo.az/a.png"}})", "https://vexlo.az/a.png");
    row("upload: null address is none", upload, "POST", "/me/avatar", 200,
        R"({"data":{"avatar_url":null}})", "none");
    row("upload: absent address is none", upload, "POST", "/me/avatar", 200, R"({"data":{}})", "none");
    row("upload: a number fails", upload, "POST", "/me/avatar", 200, R"({"data":{"avatar_url":5}})",
        shapeFailure);
    row("upload: no object fails", upload, "POST", "/me/avatar", 204, "", shapeFailure);
    // avatar_url is present as well, but uploadLogo reads only logo_url, giving "l".
    row("logo upload reads its own key",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return (co_await api.uploadLogo(MultipartForm())).value_or(QStringLiteral("none"));
        },
        "POST", "/me/logo", 200, R"({"data":{"avatar_url":"a","logo_url":"l"}})", "l");
    const ResultCall send = [](VexloApi &api) -> QCoro::Task<QString> {
        // Only meta.schedule_cancelled makes a send "cancelled"; an answer without it, whether a
        // 204, a bare true or a text with 201, counts as sent.
        co_return (co_await api.send(MultipartForm())).scheduleCancelled() ? QStringLiteral("cancelled")
                                                                           : QStringLiteral("sent");
    };
    row("send reads the meta", send, "POST", "/messages", 200,
        R"({"data":null,"meta":{"schedule_cancelled":true}})", "cancelled");
    row("send answered 204", send, "POST", "/messages", 204, "", "sent");
    row("send answered true", send, "POST", "/messages", 200, "true", "sent");
    row("send answered a text", send, "POST", "/messages", 201, R"("ok")", "sent");

    // Tolerant results.
    const ResultCall scheduled = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return joined(co_await api.scheduled(),
                         [](const ScheduledMessage &m) { return QString::number(m.id()); });
    };
    // The number 1 between the objects is skipped. Unlike foldersRaw, null or absent data gives an
    // empty list here, but an object under data still fails.
    row("scheduled list", scheduled, "GET", "/scheduled", 200, R"({"data":[{"id":3},1,{"id":2}]})", "3,2");
    row("scheduled: null data is empty", scheduled, "GET", "/scheduled", 200, R"({"data":null})", "");
    row("scheduled: absent data is empty", scheduled, "GET", "/scheduled", 200, "{}", "");
    row("scheduled: an object fails", scheduled, "GET", "/scheduled", 200, R"({"data":{}})", shapeFailure);

    const ResultCall settings = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return compact(co_await api.settings());
    };
    // settings unwraps data.payload when it is an object. Otherwise it returns the data object
    // itself; a list gives an empty map, and so does a 204.
    row("settings unwrapped from payload", settings, "GET", "/settings", 200,
        R"({"data":{"payload":{"undo_send_seconds":5}}})", R"({"undo_send_seconds":5})");
    row("settings: a list is an empty map", settings, "GET", "/settings", 200,
        R"({"data":[{"payload":{}}]})", "{}");
    row("settings: no payload gives data", settings, "GET", "/settings", 200,
        R"({"data":{"iface":{"blockImages":true}}})", R"({"iface":{"blockImages":true}})");
    row("settings: payload not an object gives data", settings, "GET", "/settings", 200,
        R"({"data":{"payload":"x"}})", R"({"payload":"x"})");
    row("settings answered 204", settings, "GET", "/settings", 204, "", "{}");

    const ResultCall move = [](VexloApi &api) -> QCoro::Task<QString> {
        const QList<qint64> uids{1};
        const std::optional<QJsonObject> moved = co_await api.move("INBOX", uids, "Archive");
        // move gives the data object when there is one, and no value for a list, a 204 or a bare
        // null; none of these rows fails.
        co_return moved ? compact(*moved) : QStringLiteral("none");
    };
    row("move gives the data object", move, "POST", "/messages/move", 200,
        R"({"data":{"uids":{"1":88}}})", R"({"uids":{"1":88}})");
    row("move: a list is none", move, "POST", "/messages/move", 200, R"({"data":[1]})", "none");
    row("move answered 204", move, "POST", "/messages/move", 204, "", "none");
    row("move answered null", move, "POST", "/messages/move", 200, "null", "none");

    const ResultCall deleteAccount = [](VexloApi &api) -> QCoro::Task<QString> {
        // The result is true only when data is an object whose corvane_account is the JSON boolean
        // true. The text "true", a bare true or 1, non-object data and a 204 all give false.
        co_return (co_await api.deleteAccount()) ? QStringLiteral("true") : QStringLiteral("false");
    };
    row("deleteAccount: provider account tied", deleteAccount, "DELETE", "/me", 200,
        R"({"data":{"corvane_account":true}})", "true");
    row("deleteAccount: 204 is false", deleteAccount, "DELETE", "/me", 204, "", "false");
    row("deleteAccount: the text true is false", deleteAccount, "DELETE", "/me", 200,
        R"({"data":{"corvane_account":"true"}})", "false");
    row("deleteAccount: data not an object", deleteAccount, "DELETE", "/me", 200,
        R"({"data":true})", "false");
    row("deleteAccount answered true", deleteAccount, "DELETE", "/me", 200, "true", "false");
    row("deleteAccount answered a number", deleteAccount, "DELETE", "/me", 200, "1", "false");

    const ResultCall avatars = [](VexloApi &api) -> QCoro::Task<QString> {
        const QStringList emails{"a@vexlo.az"};
        const QMap<QString, QString> versions = co_await api.peopleAvatars(emails, "t");
        QStringList pairs;
        // QMap iterates in key order, so the joined pairs do not depend on the order the server
        // used.
        for (auto it = versions.cbegin(); it != versions.cend(); ++it)
            pairs.append(it.key() + QLatin1Char('=') + it.value());
        co_return pairs.join(QLatin1Char(','));
    };
    row("people photos: lower-cased, last wins, non-texts skipped", avatars, "POST",
        "/people/avatars", 200,
        R"({"data":[{"email":"Ann@Vexlo.az","v":"3"},{"email":"bob@vexlo.az","v":4},)"
        R"({"email":5,"v":"1"},"cem@vexlo.az",{"email":"ann@vexlo.az","v":"9"}]})",
        "ann@vexlo.az=9");
    // Null data gives an empty map, while an object in place of the list fails.
    row("people photos: null data is empty", avatars, "POST", "/people/avatars", 200,
        R"({"data":null})", "");
    row("people photos: an object fails", avatars, "POST", "/people/avatars", 200,
        R"({"data":{"email":"a@vexlo.az","v":"1"}})", shapeFailure);

    const ResultCall peers = [](VexloApi &api) -> QCoro::Task<QString> {
        const ChatPeerList list = co_await api.chatPeers("t");
        // The number 3 in the data is skipped. unread_total 3.9 becomes 3, while a text, a value
        // as large as 1e300 or a missing meta each give 0; the peer list itself must be present.
        co_return joined(list.peers, [](const ChatPeer &p) { return p.email(); }) + QLatin1Char(';')
            + QString::number(list.unreadTotal);
    };
    row("chat peers: unread total truncated", peers, "GET", "/chat", 200,
        R"({"data":[{"email":"a@vexlo.az"},3],"meta":{"unread_total":3.9}})", "a@vexlo.az;3");
    row("chat peers: no meta is 0", peers, "GET", "/chat", 200, R"({"data":[]})", ";0");
    row("chat peers: a text total is 0", peers, "GET", "/chat", 200,
        R"({"data":[],"meta":{"unread_total":"7"}})", ";0");
    row("chat peers: a huge total is 0", peers, "GET", "/chat", 200,
        R"({"data":[],"meta":{"unread_total":1e300}})", ";0");
    row("chat peers: no list fails", peers, "GET", "/chat", 200,
        R"({"data":null,"meta":{"unread_total":2}})", shapeFailure);

    const ResultCall chat = [](VexloApi &api) -> QCoro::Task<QString> {
        const ChatHistory history = co_await api.chat("a@vexlo.az", "t");
        // history.me comes from meta.me. A missing meta or a null value gives an empty text, so
        // those rows end with ";".
        co_return joined(history.messages, [](const ChatMessage &m) { return QString::number(m.id()); })
            + QLatin1Char(';') + history.me;
    };
    row("chat: messages in server order and own address", chat, "GET", "/chat/a@vexlo.az", 200,
        R"({"data":[{"id":5},{"id":2}],"meta":{"me":"me@vexlo.az"}})", "5,2;me@vexlo.az");
    row("chat: no meta gives an empty own address", chat, "GET", "/chat/a@vexlo.az", 200,
        R"({"data":[{"id":5}]})", "5;");
    row("chat: null own address is empty", chat, "GET", "/chat/a@vexlo.az", 200,
        R"({"data":[],"meta":{"me":null}})", ";");

    const ResultCall autocomplete = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return joined(co_await api.autocomplete("a"), [](const MailAddress &a) { return a.email(); });
    };
    // Both bare address texts and objects carrying an email are accepted. The blank text, the
    // number and the object without an email are dropped, leaving ann then bob.
    row("autocomplete: objects and texts, no address dropped", autocomplete, "GET",
        "/contacts/autocomplete", 200,
        R"({"data":["ann@vexlo.az",{"email":"bob@vexlo.az","name":"Bob"},"  ",5,{"name":"Nobody"}]})",
        "ann@vexlo.az,bob@vexlo.az");
    row("autocomplete: no list fails", autocomplete, "GET", "/contacts/autocomplete", 200,
        R"({"data":null})", shapeFailure);

    // None: the envelope is ignored.
    const ResultCall deleteDraft = [](VexloApi &api) -> QCoro::Task<QString> {
        // The call's result is unused, so the row passes as long as the call completes, whatever
        // the status or body.
        co_await api.deleteDraft(12);
        co_return QStringLiteral("done");
    };
    row("none: 204", deleteDraft, "DELETE", "/drafts/12", 204, "", "done");
    row("none: empty 200", deleteDraft, "DELETE", "/drafts/12", 200, "", "done");
    row("none: any data", deleteDraft, "DELETE", "/drafts/12", 200, R"({"data":"gone"})", "done");

    // Errors pass through unchanged.
    row("ApiError passes through", draft, "GET", "/drafts/12", 422,
        R"({"message":"Bad draft","errors":{"uid":["invalid"]}})", "ApiError 422 Bad draft uid=invalid");
    // The 404 body's "No such part" is not used; the byte download's error is built from the
    // status, rendered as "Not found. " with a trailing space.
    row("byte download: status mapped from an empty body",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return QString::fromUtf8(co_await api.attachment(1, "2", "INBOX"));
        },
        "GET", "/attachments/1/2", 404, R"({"message":"No such part"})", "ApiError 404 Not found. ");
}

// Runs one table row through checkAnswerRow, which compares the rendered result with the row's
// expected text or failure.
void VexloApiResponseTest::readsTheAnswer() { checkAnswerRow(); }

void VexloApiResponseTest::bytesComeBackUnchanged()
{
    // The length 19 is passed explicitly so that the embedded zero byte and everything after it
    // stay in the array. The tail looks like a JSON envelope, and the comparison shows it is not
    // parsed.
    const QByteArray photo("\x89PNG\r\n\x1a\n\0\xff{\"data\":1}", 19);
    ApiFixture fixture;
    // The reply starts as an empty 200 with an image content type; its body is then replaced by
    // the raw bytes.
    FakeReply reply = FakeReply::empty(200).withHeader("Content-Type", "image/png");
    reply.body = photo;
    fixture.on("GET", "/people/ann@vexlo.az/avatar", reply);
    // await drives the coroutine to completion, and the returned array must equal the sent bytes
    // exactly.
    QCOMPARE(await(fixture.api.personAvatar("ann@vexlo.az", "3")), photo);
}

// Runs the tests with a QCoreApplication and no GUI; the .moc include builds the Q_OBJECT class
// declared in this .cpp.
QTEST_GUILESS_MAIN(VexloApiResponseTest)
#include "tst_vexlo_api_responses.moc"
