/*
 * Tests that VexloApi turns each call into the HTTP request the server expects, and that it
 * handles the replies correctly. Each test builds an ApiFixture, which holds a fake service that
 * records requests, a client and a counter of session expiries. The test then runs one call
 * through await and checks the recorded request or the raised ApiError. Data tables list the calls
 * as ApiCall lambdas, and several tests share one table, so a row added to sendsTheRequest_data is
 * also checked against a page sent in place of a JSON answer. The token rules are checked as well:
 * whose token goes in the Authorization header, and which refusals end the vault session.
 */
#include "core/networking/PathSegment.h"
#include "core/api/VexloApi.h"
#include "support/ApiExpectations.h"
#include "support/ApiFailure.h"
#include "support/ApiFixture.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The Authorization value expected when a call is given no token of its own and falls back to the
// vault's. The rows below compare the recorded header against it.
const QByteArray vault = "Bearer vault-token";
const QByteArray none; // no "Authorization" header

// Builds a new form with one text field and then one file part. passesMultipartFormsThrough
// expects exactly these two parts in this order, so any change here must be matched by the checks
// there.
MultipartForm sampleForm()
{
    MultipartForm form;
    form.addField(QStringLiteral("to"), QStringLiteral("ann@vexlo.az"));
    // The content is given with its length so every one of the seven bytes is kept, including
    // those after the zero byte, and the later comparison checks that the file's bytes arrive
    // unchanged.
    form.addFile(QStringLiteral("attachments[]"), QStringLiteral("plan.pdf"),
                 QByteArray("%PDF\0\x01\xff", 7), "application/pdf");
    return form;
}

} // namespace

// QtTest runs each slot once for every row of its matching _data table. The _data slots only add
// columns and rows and send nothing.
class VexloApiRequestTest : public QObject {
    Q_OBJECT
private slots:
    void pathSegment_data();
    void pathSegment();
    void sendsTheRequest_data();
    void sendsTheRequest();
    void passesMultipartFormsThrough_data();
    void passesMultipartFormsThrough();
    // Reuses every row of sendsTheRequest_data, so each operation listed there is also run against
    // a page in place of its answer. The test slot reads only the call, method and path columns.
    void aPageInPlaceOfTheAnswerIsNoSuccess_data() { sendsTheRequest_data(); }
    void aPageInPlaceOfTheAnswerIsNoSuccess();
    // Reuses the form rows in the same way, and the test slot fixes the method to POST because
    // every form call posts.
    void aPageInPlaceOfAFormsAnswerIsNoSuccess_data() { passesMultipartFormsThrough_data(); }
    void aPageInPlaceOfAFormsAnswerIsNoSuccess();
    void blankAutocompleteMakesNoRequest_data();
    void blankAutocompleteMakesNoRequest();
    void dotSegmentsNeverReachAnotherPath_data();
    void dotSegmentsNeverReachAnotherPath();
    void refusalEndsOnlyTheVaultSession_data();
    void refusalEndsOnlyTheVaultSession();
    void anOwnersApiCarriesTheOwnersToken_data();
    void anOwnersApiCarriesTheOwnersToken();
};

// Expected encoding of one path segment. A slash becomes %2F and a space %20, so "a/b c" cannot
// split into two segments. "." and ".." are fully encoded because they are dot segments, while
// "..." and "a..b" are ordinary names and stay as typed.
void VexloApiRequestTest::pathSegment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "INBOX" << "INBOX";
    QTest::newRow("slash and space") << "a/b c" << "a%2Fb%20c";
    QTest::newRow("marks that stay") << "-_.!~*'()" << "-_.!~*'()";
    QTest::newRow("address") << "ann+1@vexlo.az" << "ann%2B1%40vexlo.az";
    QTest::newRow("percent, query and fragment") << "50%?a#b" << "50%25%3Fa%23b";
    // Non-ASCII text is encoded as its UTF-8 bytes, each byte written as a percent escape.
    QTest::newRow("non-ASCII as UTF-8") << "Gələnlər" << "G%C9%99l%C9%99nl%C9%99r";
    QTest::newRow("dot") << "." << "%2E";
    QTest::newRow("dot dot") << ".." << "%2E%2E";
    QTest::newRow("three dots stay") << "..." << "...";
    QTest::newRow("dots inside a name stay") << "a..b" << "a..b";
}

// Calls the encoder directly and makes no request.
void VexloApiRequestTest::pathSegment()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(vexlo::pathSegment(text), encoded);
}

// Each row gives a name, the call, the HTTP method, the path, the query, the JSON body, the
// Authorization header and a reply value. The reply is an empty array for calls that read lists
// and an empty object for the others.
void VexloApiRequestTest::sendsTheRequest_data()
{
    // Sets up the columns that addRequestRow fills. row is only a short alias for that function,
    // to keep the long table readable.
    addRequestColumns();
    const QJsonValue list = QJsonArray();
    const QJsonValue object = QJsonObject();
    const auto row = &addRequestRow;

    // Mail
    row("messagesRaw with a filter",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.messagesRaw("INBOX", 2, 50, "unread"); },
        "GET", "/messages", "folder=INBOX&page=2&per_page=50&filter=unread", "", vault, list);
    // An empty filter adds no filter key. The folder goes in the query rather than the path, so it
    // is not encoded as a single path segment the way folderUids does it.
    row("messagesRaw: empty filter not sent",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.messagesRaw("Work/Q1 plans", 1, 50, ""); },
        "GET", "/messages", "folder=Work/Q1 plans&page=1&per_page=50", "", vault, list);
    // inboxHead fixes the folder to inbox, page 1 and 10 per page, and sends the token it is given
    // as a Bearer value in place of the vault's.
    row("inboxHead with an account's token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.inboxHead("acct-2"); },
        "GET", "/messages", "folder=inbox&page=1&per_page=10", "", "Bearer acct-2", list);
    // With both inline and isolated set to true, only isolated=1 appears in the query and inline
    // is dropped.
    row("messageRaw: inline and isolated send isolated only",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.messageRaw(42, "INBOX", true, true, false); },
        "GET", "/messages/42", "folder=INBOX&isolated=1", "", vault, object);
    // With inline and remote images both set, the query lists remote_images=1 before inline=1.
    row("messageRaw: inline with remote images",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.messageRaw(42, "INBOX", true, false, true); },
        "GET", "/messages/42", "folder=INBOX&remote_images=1&inline=1", "", vault, object);
    // When all three options are false, no option key appears and only the folder is sent.
    row("messageRaw: no options sent as 0",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.messageRaw(42, "INBOX", false, false, false); },
        "GET", "/messages/42", "folder=INBOX", "", vault, object);
    // A flag left as std::nullopt is left out of the body, so only is_starred goes with the
    // folder.
    row("setFlags: starred only",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.setFlags(7, "INBOX", std::nullopt, true); },
        "PATCH", "/messages/7", "", R"({"folder":"INBOX","is_starred":true})", vault, object);
    // An explicit false is still sent, which sets the message as read. Only std::nullopt leaves
    // the key out.
    row("setFlags: read is sent as false",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.setFlags(7, "INBOX", false); },
        "PATCH", "/messages/7", "", R"({"folder":"INBOX","is_unread":false})", vault, object);
    // The uids go as a JSON array of numbers, between the source folder and the target folder.
    row("move",
        [](VexloApi &api) -> QCoro::Task<> {
            const QList<qint64> uids{3, 4};
            co_await api.move("INBOX", uids, "Archive");
        },
        "POST", "/messages/move", "", R"({"folder":"INBOX","uids":[3,4],"target":"Archive"})",
        vault, object);
    row("bulk archive",
        [](VexloApi &api) -> QCoro::Task<> {
            const QList<qint64> uids{5};
            co_await api.bulk("INBOX", uids, "archive");
        },
        "POST", "/messages/bulk", "", R"({"folder":"INBOX","uids":[5],"action":"archive"})",
        vault, object);
    // The part id is encoded as one segment: "1.2 a/b" becomes "1.2%20a%2Fb". The dot stays as it
    // is, while the space and the slash are escaped.
    row("attachment: part id is one segment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.attachment(9, "1.2 a/b", "Sent Items"); },
        "GET", "/attachments/9/1.2%20a%2Fb", "folder=Sent Items", "", vault, object);
    row("foldersRaw", [](VexloApi &api) -> QCoro::Task<> { co_await api.foldersRaw(); },
        "GET", "/folders", "", "", vault, list);
    row("foldersWithToken",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.foldersWithToken("acct-2"); },
        "GET", "/folders", "", "", "Bearer acct-2", list);
    // Without a limit argument, folderUids sends limit=1000.
    row("folderUids: slash and space in one segment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.folderUids("Work/Q1 plans"); },
        "GET", "/folders/Work%2FQ1%20plans/uids", "limit=1000", "", vault, list);
    row("folderUids with a limit",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.folderUids("INBOX", 200); },
        "GET", "/folders/INBOX/uids", "limit=200", "", vault, list);
    row("clearFolder: slash and space in one segment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.clearFolder("Work/Q1 plans"); },
        "POST", "/folders/Work%2FQ1%20plans/clear", "", "", vault, object);
    // The slash is escaped, and the non-ASCII letter is percent-encoded as UTF-8.
    row("clearFolder: non-ASCII name",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.clearFolder("Zibil qutusu/ç"); },
        "POST", "/folders/Zibil%20qutusu%2F%C3%A7/clear", "", "", vault, object);
    // Three dots are sent unescaped, whereas "." or ".." in the same place is refused before
    // sending (see dotSegmentsNeverReachAnotherPath).
    row("clearFolder: three dots are a name",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.clearFolder("..."); },
        "POST", "/folders/.../clear", "", "", vault, object);
    row("draft", [](VexloApi &api) -> QCoro::Task<> { co_await api.draft(12); },
        "GET", "/drafts/12", "", "", vault, object);
    row("deleteDraft", [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteDraft(12); },
        "DELETE", "/drafts/12", "", "", vault, object);
    row("scheduled", [](VexloApi &api) -> QCoro::Task<> { co_await api.scheduled(); },
        "GET", "/scheduled", "", "", vault, list);
    row("sendScheduledNow", [](VexloApi &api) -> QCoro::Task<> { co_await api.sendScheduledNow(5); },
        "POST", "/scheduled/5/send", "", "", vault, object);
    row("cancelScheduled", [](VexloApi &api) -> QCoro::Task<> { co_await api.cancelScheduled(5); },
        "DELETE", "/scheduled/5", "", "", vault, object);
    row("reschedule",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.reschedule(5, "2024-03-08T10:00:00+04:00"); },
        "PATCH", "/scheduled/5", "", R"({"send_at":"2024-03-08T10:00:00+04:00"})", vault, object);
    row("settings", [](VexloApi &api) -> QCoro::Task<> { co_await api.settings(); },
        "GET", "/settings", "", "", vault, object);
    // The settings object is nested under a payload key rather than sent at the top level.
    row("saveSettings wraps the map in payload",
        [](VexloApi &api) -> QCoro::Task<> {
            const QJsonObject settings{{"undo_send_seconds", 5}};
            co_await api.saveSettings(settings);
        },
        "PUT", "/settings", "", R"({"payload":{"undo_send_seconds":5}})", vault, object);
    // Each true boolean becomes =1, and per_page is always 30 whatever the caller passes.
    row("search: every condition",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.search("invoice", "INBOX", true, true, true, "all", 2);
        },
        "GET", "/search",
        "q=invoice&folder=INBOX&attachments=1&unread=1&starred=1&scope=all&page=2&per_page=30", "",
        vault, list);
    // Empty strings and false flags add no keys, but page and per_page are always sent.
    row("search: nothing optional",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.search("", "", false, false, false, "", 1); },
        "GET", "/search", "page=1&per_page=30", "", vault, list);
    // Text that is not blank is sent untrimmed, with a limit of 8. Blank text sends nothing at
    // all, as blankAutocompleteMakesNoRequest checks.
    row("autocomplete: the text as typed",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.autocomplete(" ann "); },
        "GET", "/contacts/autocomplete", "q= ann &limit=8", "", vault, list);

    // Sign-in and account
    row("login carries no token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.login("ann@vexlo.az", "pw", "Mac"); },
        "POST", "/auth/login", "", R"({"email":"ann@vexlo.az","password":"pw","device_name":"Mac"})",
        none, object);
    // Like login, this carries no Authorization header, because the caller has no session yet.
    row("corvaneLogin carries no token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.corvaneLogin("provider-jwt", "Mac"); },
        "POST", "/auth/corvane", "", R"({"jwt":"provider-jwt","device_name":"Mac"})", none, object);
    // An empty recovery code is left out of the body, so only the challenge token and the code are
    // sent.
    row("twoFactorChallenge: code only, no token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.twoFactorChallenge("ch-1", "123456", ""); },
        "POST", "/2fa/challenge", "", R"({"challenge_token":"ch-1","code":"123456"})", none, object);
    // An empty code is left out the same way, leaving the recovery code.
    row("twoFactorChallenge: recovery code only",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.twoFactorChallenge("ch-1", "", "rc-7"); },
        "POST", "/2fa/challenge", "", R"({"challenge_token":"ch-1","recovery_code":"rc-7"})", none,
        object);
    row("me", [](VexloApi &api) -> QCoro::Task<> { co_await api.me(); },
        "GET", "/auth/me", "", "", vault, object);
    // A token passed to logout replaces the vault's token in the header.
    row("logout with a token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.logout("acct-2"); },
        "POST", "/auth/logout", "", "", "Bearer acct-2", object);
    // With no token argument, logout falls back to the vault's token.
    row("logout without a token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.logout(); },
        "POST", "/auth/logout", "", "", vault, object);
    // Deleting the account always sends confirm: true, using the token passed in.
    row("deleteAccount with a token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteAccount("company-token"); },
        "DELETE", "/me", "", R"({"confirm":true})", "Bearer company-token", object);
    // The map is sent as it is, keys and values unchanged.
    row("changePassword sends the map unchanged",
        [](VexloApi &api) -> QCoro::Task<> {
            const QJsonObject fields{{"current_password", "a"},
                                     {"new_password", "b"},
                                     {"new_password_confirmation", "b"}};
            co_await api.changePassword(fields);
        },
        "POST", "/password", "",
        R"({"current_password":"a","new_password":"b","new_password_confirmation":"b"})", vault,
        object);
    row("twoFactor", [](VexloApi &api) -> QCoro::Task<> { co_await api.twoFactor(); },
        "GET", "/2fa", "", "", vault, object);
    row("enroll2fa", [](VexloApi &api) -> QCoro::Task<> { co_await api.enroll2fa(); },
        "POST", "/2fa/enroll", "", "", vault, object);
    row("confirm2fa", [](VexloApi &api) -> QCoro::Task<> { co_await api.confirm2fa("123456"); },
        "POST", "/2fa/confirm", "", R"({"code":"123456"})", vault, object);
    row("disable2fa with a password",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.disable2fa("pw"); },
        "POST", "/2fa/disable", "", R"({"password":"pw"})", vault, object);
    // An empty password still posts a body, an empty JSON object, rather than no body.
    row("disable2fa: empty password posts an empty object",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.disable2fa(""); },
        "POST", "/2fa/disable", "", "{}", vault, object);
    row("sessions", [](VexloApi &api) -> QCoro::Task<> { co_await api.sessions(); },
        "GET", "/sessions", "", "", vault, list);
    // The session id is escaped to one segment, so its slash cannot add a path level.
    row("revokeSession: id is one segment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.revokeSession("s/1 2"); },
        "DELETE", "/sessions/s%2F1%202", "", "", vault, object);
    row("revokeOtherSessions",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.revokeOtherSessions(); },
        "POST", "/sessions/revoke-others", "", "", vault, object);
    row("stats", [](VexloApi &api) -> QCoro::Task<> { co_await api.stats(); },
        "GET", "/stats", "", "", vault, object);

    // Photo, logo and signatures
    row("avatarBytes with a token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.avatarBytes("acct-2"); },
        "GET", "/me/avatar", "", "", "Bearer acct-2", object);
    // Deleting the photo uses the vault's token and sends no body.
    row("deleteAvatar", [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteAvatar(); },
        "DELETE", "/me/avatar", "", "", vault, object);
    row("logoBytes", [](VexloApi &api) -> QCoro::Task<> { co_await api.logoBytes(); },
        "GET", "/me/logo", "", "", vault, object);
    row("deleteLogo", [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteLogo(); },
        "DELETE", "/me/logo", "", "", vault, object);
    row("signatures", [](VexloApi &api) -> QCoro::Task<> { co_await api.signatures(); },
        "GET", "/signatures", "", "", vault, list);
    // With no id the body holds only the signature text. Both a new signature and an edit are
    // POSTs to the same path.
    row("saveSignature: a new one sends only the body",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.saveSignature("<p>Hi</p>"); },
        "POST", "/signatures", "", R"({"body":"<p>Hi</p>"})", vault, object);
    // Passing an id adds it before the body, which makes the request an edit.
    row("saveSignature: an edit sends the id",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.saveSignature("<p>Hi</p>", 3); },
        "POST", "/signatures", "", R"({"id":3,"body":"<p>Hi</p>"})", vault, object);
    row("deleteSignature", [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteSignature(3); },
        "DELETE", "/signatures/3", "", "", vault, object);

    // Contacts, people and directory
    row("contacts", [](VexloApi &api) -> QCoro::Task<> { co_await api.contacts(); },
        "GET", "/contacts", "", "", vault, list);
    // An empty phone string is kept in the body and not dropped like the empty options above.
    row("createContact keeps an empty phone",
        [](VexloApi &api) -> QCoro::Task<> {
            const QJsonObject fields{{"name", "Ann"}, {"email", "ann@vexlo.az"}, {"phone", ""}};
            co_await api.createContact(fields);
        },
        "POST", "/contacts", "", R"({"name":"Ann","email":"ann@vexlo.az","phone":""})", vault,
        object);
    row("updateContact",
        [](VexloApi &api) -> QCoro::Task<> {
            const QJsonObject fields{{"name", "Ann B"}};
            co_await api.updateContact(4, fields);
        },
        "PATCH", "/contacts/4", "", R"({"name":"Ann B"})", vault, object);
    row("deleteContact", [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteContact(4); },
        "DELETE", "/contacts/4", "", "", vault, object);
    row("staff with a token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.staff("company-token"); },
        "GET", "/staff", "", "", "Bearer company-token", list);
    // An empty token here means no Authorization header at all, not the vault's token. This
    // differs from calls that are simply given no token argument.
    row("staff with an empty token sends none",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.staff(""); },
        "GET", "/staff", "", "", none, list);
    // The addresses are sent as given, with their case unchanged, in the order listed.
    row("peopleAvatars",
        [](VexloApi &api) -> QCoro::Task<> {
            const QStringList emails{"Ann@vexlo.az", "bob@vexlo.az"};
            co_await api.peopleAvatars(emails, "acct-2");
        },
        "POST", "/people/avatars", "", R"({"emails":["Ann@vexlo.az","bob@vexlo.az"]})",
        "Bearer acct-2", list);
    // The address is escaped into one segment ('+' becomes %2B and '@' becomes %40), and the
    // version goes in the query as v.
    row("personAvatar: address is one segment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.personAvatar("ann+1@vexlo.az", "v7", "acct-2"); },
        "GET", "/people/ann%2B1%40vexlo.az/avatar", "v=v7", "", "Bearer acct-2", object);

    // Chat
    row("chatPeers", [](VexloApi &api) -> QCoro::Task<> { co_await api.chatPeers("acct-2"); },
        "GET", "/chat", "", "", "Bearer acct-2", list);
    // With no token argument, chatPeers uses the vault's token.
    row("chatPeers without a token", [](VexloApi &api) -> QCoro::Task<> { co_await api.chatPeers(); },
        "GET", "/chat", "", "", vault, list);
    row("chat: address is one segment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.chat("ann@vexlo.az", "acct-2"); },
        "GET", "/chat/ann%40vexlo.az", "", "", "Bearer acct-2", list);
    row("sendChat",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.sendChat("ann@vexlo.az", "Salam", "acct-2"); },
        "POST", "/chat/ann%40vexlo.az", "", R"({"body":"Salam"})", "Bearer acct-2", object);
    // The chat file id goes in the path, and the given token replaces the vault's.
    row("chatFile", [](VexloApi &api) -> QCoro::Task<> { co_await api.chatFile(77, "acct-2"); },
        "GET", "/chat-file/77", "", "", "Bearer acct-2", object);
}

// Each row is checked by checkRequestRow, which reads the columns set up by addRequestColumns.
void VexloApiRequestTest::sendsTheRequest() { checkRequestRow(); }

// Rows for the calls that post a multipart form. The method is not a column because every one of
// these calls is a POST.
void VexloApiRequestTest::passesMultipartFormsThrough_data()
{
    using FormCall = std::function<QCoro::Task<void>(VexloApi &, MultipartForm)>;
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QByteArray>("rawPath");
    QTest::addColumn<QByteArray>("authorization");

    // Wraps a two-argument form call into an ApiCall that builds a new sampleForm each time it
    // runs. This gives the column the same type as the other tables, and each run gets its own
    // form.
    const auto row = [](const char *name, FormCall call, const char *rawPath,
                        const QByteArray &authorization) {
        const ApiCall withForm = [call](VexloApi &api) { return call(api, sampleForm()); };
        QTest::newRow(name) << withForm << QByteArray(rawPath) << authorization;
    };
    // rawPath is given without the /api/v1 prefix, which the test adds when it compares.
    row("send", [](VexloApi &api, MultipartForm form) -> QCoro::Task<> { co_await api.send(form); },
        "/messages", vault);
    row("saveDraft",
        [](VexloApi &api, MultipartForm form) -> QCoro::Task<> { co_await api.saveDraft(form); },
        "/messages/draft", vault);
    row("storeDraft",
        [](VexloApi &api, MultipartForm form) -> QCoro::Task<> { co_await api.storeDraft(form); },
        "/drafts", vault);
    row("scheduleMessage",
        [](VexloApi &api, MultipartForm form) -> QCoro::Task<> { co_await api.scheduleMessage(form); },
        "/messages/schedule", vault);
    row("uploadAvatar",
        [](VexloApi &api, MultipartForm form) -> QCoro::Task<> { co_await api.uploadAvatar(form); },
        "/me/avatar", vault);
    row("uploadLogo",
        [](VexloApi &api, MultipartForm form) -> QCoro::Task<> { co_await api.uploadLogo(form); },
        "/me/logo", vault);
    // The address is escaped in the path before /voice, and the given token is used in place of
    // the vault's.
    row("sendVoice with a token",
        [](VexloApi &api, MultipartForm form) -> QCoro::Task<> {
            co_await api.sendVoice("ann@vexlo.az", form, "acct-2");
        },
        "/chat/ann%40vexlo.az/voice", "Bearer acct-2");
}

// Runs one form call and checks the recorded request: method, raw path, token header, content type
// and each part.
void VexloApiRequestTest::passesMultipartFormsThrough()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, rawPath);
    QFETCH(QByteArray, authorization);

    ApiFixture fixture;
    // Every request gets an empty JSON object as its reply, so the call completes, and the test
    // only inspects what was sent.
    fixture.service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonObject()); });
    await(call(fixture.api));

    // Takes the most recent recorded request, the one this call made.
    const RecordedRequest request = fixture.service.last();
    QCOMPARE(request.method, QByteArray("POST"));
    // The raw path is compared as sent, so percent escapes such as %40 must match exactly rather
    // than after decoding.
    QCOMPARE(request.rawPath, "/api/v1" + rawPath);
    QCOMPARE(request.header("authorization"), authorization);
    // Only the start is checked, because the header goes on with a boundary parameter that can
    // vary.
    QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
    const QList<MultipartPart> parts = request.parts();
    // Exactly two parts: the form's field and its file, in the order sampleForm added them.
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].name, QStringLiteral("to"));
    QCOMPARE(parts[0].data, QByteArray("ann@vexlo.az"));
    QCOMPARE(parts[1].name, QStringLiteral("attachments[]"));
    QCOMPARE(parts[1].fileName, QStringLiteral("plan.pdf"));
    QCOMPARE(parts[1].contentType, QByteArray("application/pdf"));
    // Compared with the same length as sampleForm used, so any change to the bytes after the zero
    // byte is caught.
    QCOMPARE(parts[1].data, QByteArray("%PDF\0\x01\xff", 7));
}

// Every operation of the table, answered with a captive portal's page: no write is reported
// done and no read is taken from it; downloads hand the bytes over.
void VexloApiRequestTest::aPageInPlaceOfTheAnswerIsNoSuccess()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, rawPath);
    // checkPageInPlaceOfAnswer runs the call against a page reply at that method and path. For the
    // reply value expected from each kind of call, see the comment above.
    checkPageInPlaceOfAnswer(call, method, rawPath);
}

// The same for the forms: a message is not sent, a draft not saved, a photo not stored.
void VexloApiRequestTest::aPageInPlaceOfAFormsAnswerIsNoSuccess()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, rawPath);
    // The forms table has no method column, so POST is passed directly.
    checkPageInPlaceOfAnswer(call, "POST", rawPath);
}

// Text that is empty or all whitespace, including a tab and a line break.
void VexloApiRequestTest::blankAutocompleteMakesNoRequest_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("tab and line break") << "\t\n";
}

void VexloApiRequestTest::blankAutocompleteMakesNoRequest()
{
    QFETCH(QString, text);
    ApiFixture fixture;
    // The call must return an empty result without a reply, and the fixture must have recorded no
    // request at all.
    QVERIFY(await(fixture.api.autocomplete(text)).isEmpty());
    QVERIFY(fixture.service.requests().isEmpty());
}

// Each row puts "." or ".." into a path segment, through several methods, including one that
// downloads bytes.
void VexloApiRequestTest::dotSegmentsNeverReachAnotherPath_data()
{
    QTest::addColumn<ApiCall>("call");
    QTest::newRow("clearFolder \"..\"")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.clearFolder(".."); });
    QTest::newRow("folderUids \".\"")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.folderUids("."); });
    QTest::newRow("revokeSession \"..\"")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.revokeSession(".."); });
    QTest::newRow("attachment part \"..\" (bytes)")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.attachment(1, "..", "INBOX"); });
}

// "%2E" does not survive QUrl, and the request line resolves dot segments: "/folders/../clear"
// would go out as "/clear". Such a request fails before anything is sent.
void VexloApiRequestTest::dotSegmentsNeverReachAnotherPath()
{
    QFETCH(ApiCall, call);
    ApiFixture fixture;
    // A reply that would satisfy these calls is set up, so a request that got through would
    // succeed and reach QFAIL rather than fail for some other reason.
    fixture.service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray()); });
    try {
        await(call(fixture.api));
        QFAIL("the request was not refused");
    } catch (const ApiError &error) {
        // The refusal comes as an unknown-kind error whose message is LEn's errUnexpected text.
        QCOMPARE(error.kind(), ApiErrorKind::unknown);
        QCOMPARE(error.message(), LEn().errUnexpected());
    }
    // Nothing was sent and no session expiry was reported: the refusal happens entirely on the
    // client side.
    QVERIFY(fixture.service.requests().isEmpty());
    QCOMPARE(fixture.expiries, 0);
}

// expiries is how many session-expiry signals the fixture should count after the call gets a 401.
// It should be 1 only when the refused token is the vault's own.
void VexloApiRequestTest::refusalEndsOnlyTheVaultSession_data()
{
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expiries");

    // A 401 at sign-in means wrong credentials, not an expired session, so nothing expires.
    QTest::newRow("wrong password at sign-in")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.login("b@vexlo.az", "bad", "Mac"); })
        << QByteArray("POST") << "/auth/login" << 0;
    QTest::newRow("refused provider sign-in")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.corvaneLogin("jwt", "Mac"); })
        << QByteArray("POST") << "/auth/corvane" << 0;
    QTest::newRow("refused two-step code")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.twoFactorChallenge("ch", "1", ""); })
        << QByteArray("POST") << "/2fa/challenge" << 0;
    // A token passed in belongs to another account, so its refusal leaves the vault session alone.
    QTest::newRow("another account's token")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.logout("acct-2"); })
        << QByteArray("POST") << "/auth/logout" << 0;
    // With no token argument, logout uses the vault's token, so its 401 counts as one expiry.
    QTest::newRow("no token given: the vault's")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.logout(); })
        << QByteArray("POST") << "/auth/logout" << 1;
    QTest::newRow("vault-token call")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.me(); })
        << QByteArray("GET") << "/auth/me" << 1;
    // This uses the vault's token, yet a 401 on a byte download counts no expiry, unlike me() with
    // the same token.
    QTest::newRow("byte download with the vault's token")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.avatarBytes(); })
        << QByteArray("GET") << "/me/avatar" << 0;
    // A manager's calls carry the company session's token: its refusal is the screens' to show.
    QTest::newRow("a manager's task change")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> {
               // Only the title is set, through a designated initializer, so the change carries
               // one field.
               const TodoChanges changes{.title = "x"};
               co_await api.updateTodo(7, "company-token", changes);
           })
        << QByteArray("PATCH") << "/todos/7" << 0;
    QTest::newRow("a manager's member list")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> {
               co_await api.companyMembers("firm.az", "provider-jwt", "company-token");
           })
        << QByteArray("GET") << "/company/members" << 0;
    // With the vault's token, a 401 here ends the session once.
    QTest::newRow("the user's own tasks, with the vault's token")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.todos(); })
        << QByteArray("GET") << "/todos" << 1;
}

// Routes only the given method and path to a 401 JSON reply, then expects an unauthorized ApiError
// carrying status 401, and counts the expiries.
void VexloApiRequestTest::refusalEndsOnlyTheVaultSession()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, expiries);

    ApiFixture fixture;
    // The reply's message text is not checked. Only the error kind, the status and the expiry
    // count are.
    fixture.on(method, path, FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}}));
    try {
        await(call(fixture.api));
        // Reached only if the call returned normally despite the 401.
        QFAIL("a 401 was not raised");
    } catch (const ApiError &error) {
        QCOMPARE(error.kind(), ApiErrorKind::unauthorized);
        QCOMPARE(error.status(), std::optional<int>(401));
    }
    // Compares the expiry count with the row's value, separating the vault session's refusals from
    // all others.
    QCOMPARE(fixture.expiries, expiries);
}

// One row for each request shape, to show that the owner's token is set on all of them rather than
// only on some code paths.
void VexloApiRequestTest::anOwnersApiCarriesTheOwnersToken_data()
{
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("authorization");

    // Every shape of request: a plain read, a JSON body, a form, a PUT, a PATCH, a delete and
    // a byte download.
    QTest::newRow("read") << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.signatures(); })
                          << QByteArray("GET") << "/signatures" << QByteArray("Bearer owner-token");
    QTest::newRow("JSON body") << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.confirm2fa("123456"); })
                               << QByteArray("POST") << "/2fa/confirm" << QByteArray("Bearer owner-token");
    QTest::newRow("form") << ApiCall([](VexloApi &api) -> QCoro::Task<> {
                                 MultipartForm form;
                                 form.addField("subject", "Hi");
                                 co_await api.send(std::move(form));
                             })
                          << QByteArray("POST") << "/messages" << QByteArray("Bearer owner-token");
    QTest::newRow("PUT") << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.saveSettings({}); })
                         << QByteArray("PUT") << "/settings" << QByteArray("Bearer owner-token");
    QTest::newRow("PATCH") << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.setFlags(3, "INBOX", true); })
                           << QByteArray("PATCH") << "/messages/3" << QByteArray("Bearer owner-token");
    QTest::newRow("delete") << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.deleteDraft(4); })
                            << QByteArray("DELETE") << "/drafts/4" << QByteArray("Bearer owner-token");
    QTest::newRow("bytes") << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.logoBytes(); })
                           << QByteArray("GET") << "/me/logo" << QByteArray("Bearer owner-token");
    // A token passed to the call wins over the token the API was built with.
    QTest::newRow("a token given to the call wins")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.cancelScheduled(9, "other-token"); })
        << QByteArray("DELETE") << "/scheduled/9" << QByteArray("Bearer other-token");
    // Sign-in carries no header even on an API built with a token. The empty QByteArray marks that
    // no header is expected.
    QTest::newRow("a sign-in carries none")
        << ApiCall([](VexloApi &api) -> QCoro::Task<> { co_await api.login("b@vexlo.az", "pw", "Mac"); })
        << QByteArray("POST") << "/auth/login" << QByteArray();
}

// A page acts for the account that opened it: its API puts that account's token on every
// request, whatever the vault's active account is, and a refusal of it ends no session.
void VexloApiRequestTest::anOwnersApiCarriesTheOwnersToken()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, authorization);

    ApiFixture fixture;
    // A second VexloApi on the same client, built with the owner's token. The calls go through it
    // and not through fixture.api.
    VexloApi owners(fixture.client, QStringLiteral("owner-token"));
    fixture.on(method, path, FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}}));
    // Every route answers 401, so the call must fail. failureOf turns that failure into a value
    // QVERIFY can test.
    QVERIFY(failureOf(call(owners)));
    // Exactly one request: a refusal of the owner's token is not retried.
    QCOMPARE(fixture.service.requests().size(), 1);
    QCOMPARE(fixture.service.last().header("Authorization"), authorization);
    // Even though the call got a 401, no vault session expired, because the refused token was not
    // the vault's.
    QCOMPARE(fixture.expiries, 0);
}

// Runs the tests with a QCoreApplication and no GUI. The .moc include after it is needed because
// this class, with its Q_OBJECT, is declared in this .cpp file.
QTEST_GUILESS_MAIN(VexloApiRequestTest)
#include "tst_vexlo_api_requests.moc"
