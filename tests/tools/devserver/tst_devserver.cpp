/*
 * Starts a DevServer in-process and checks its JSON routes over real HTTP through a
 * QNetworkAccessManager. Before each test slot, init builds a fresh server with 60 messages per
 * mailbox, and cleanup destroys it, so no server state outlives a test. send resolves each path
 * against the server's origin, waits for the reply and collects status, body and lower-cased
 * headers into an Answer. sendJson and signIn add JSON encoding and a password sign-in on top of
 * send. Most tests sign in first for a bearer token, then call routes with it and compare the
 * parts of the answers they care about.
 */
#include "DevServer.h"
#include "features/settings/SignatureHtml.h"
#include "features/settings/SignatureMeta.h"

#include <QImage>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vexlo::dev;

namespace {

// The parts of one HTTP reply that the tests compare, filled in by send.
struct Answer {
    int status = 0;
    QByteArray body;
    // Look-ups must use lower-case keys such as "content-type" or "allow", because send
    // lower-cases every header name before storing it.
    QHash<QByteArray, QByteArray> headers; // names in lower case

    // A body that is not valid JSON, or a top-level array, gives an empty object here, so value
    // look-ups return undefined rather than failing the test.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Answers from the /api/v1 routes wrap their payload under "data". The /api/mobile answers are
    // read through json() directly.
    QJsonValue data() const { return json().value(QStringLiteral("data")); }
};

} // namespace

// The stand-in service in-process on a free port, driven over real HTTP.
class DevServerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test slot. A failed QVERIFY here skips that test.
    void init();
    // Resetting the pointer destroys the server after every test, so the next init starts from the
    // initial demo data.
    void cleanup() { m_server.reset(); }

    // QtTest runs badRequestsGetJsonErrors once for each row added here.
    void badRequestsGetJsonErrors_data();
    void badRequestsGetJsonErrors();
    void signInThenReadFolders();
    void secondStepAsksForTheDemoCode();
    void pagesOfAFolderCoverItExactlyOnce();
    void flagsAndMovesStick();
    void messageShowsInlineImagesAndServesAttachments();
    void someSendersHavePhotos();
    void searchFiltersBySubjectAndFlag();
    void settingsMergeAndStay();
    void scheduledMessageIsSentOnDemand();
    void managerSignsInThroughTheProvider();
    void providerFillsTheManagerDashboard();
    void manifestOffersNothingByDefault();
    void accountLogoStatisticsAndSignatures();
    void devicesCanBeSignedOut();
    void twoStepsTurnOnAndOff();

private:
    // Type is only sent as Content-Type when body is non-empty. Token becomes a Bearer
    // Authorization header when it is non-empty.
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                const QString &token = {}, const QByteArray &type = "application/json");
    // Even an empty object encodes to "{}", which is non-empty, so JSON requests always carry a
    // Content-Type header.
    Answer sendJson(const QByteArray &method, const QString &path, const QJsonObject &body, const QString &token = {})
    {
        return send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }
    // Returns an empty string when the sign-in fails or asks for a second step, since neither
    // answer has a token under data.
    QString signIn(const QString &email);

    // Null between cleanup and the next init. Every request helper dereferences it, so it may only
    // be used inside a test slot.
    std::unique_ptr<DevServer> m_server;
    // One manager serves every test and lives as long as the test object.
    QNetworkAccessManager m_network;
};

void DevServerTest::init()
{
    DemoOptions options;
    options.port = 0;
    options.messagesPerMailbox = 60;
    m_server = std::make_unique<DevServer>(options);
    QVERIFY(m_server->isListening());
}

Answer DevServerTest::send(const QByteArray &method, const QString &path, const QByteArray &body, const QString &token,
                           const QByteArray &type)
{
    // A path that begins with a slash replaces any path on the origin and keeps its own query
    // string, so callers pass routes such as /api/v1/folders?limit=5.
    QNetworkRequest request(m_server->origin().resolved(QUrl(path)));
    // Bodiless GET, DELETE and POST requests go without a Content-Type header.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // sendCustomRequest carries any verb, including PATCH and DELETE, with or without a body.
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    // The spy is attached before checking isFinished, so a finish that happens during the wait is
    // not missed. A reply that has already finished skips the wait. The wait runs the event loop
    // for up to ten seconds.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    Answer answer;
    // A reply with no HTTP status, such as a timeout or a refused connection, gives an invalid
    // attribute, so status becomes 0 and every status comparison fails.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // Raw header pairs keep the server's spelling of each name, so the names are lower-cased to
    // make look-ups independent of case.
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    // The reply is freed on a later event-loop pass, after its body and headers have been copied
    // out.
    reply->deleteLater();
    return answer;
}

QString DevServerTest::signIn(const QString &email)
{
    // The device name "test" is what devicesCanBeSignedOut expects to see on the current session.
    const Answer answer = sendJson("POST", QStringLiteral("/api/v1/auth/login"),
                                   {{"email", email}, {"password", DemoOptions::defaultPassword}, {"device_name", "test"}});
    // Indexing a non-object QJsonValue yields undefined, and toString then gives an empty string.
    return answer.data()[QStringLiteral("token")].toString();
}

// Each row gives the method, path and raw body, whether to sign in first, the expected status, and
// the expected error code. An empty code skips the code check, as the two 422 validation rows do.
void DevServerTest::badRequestsGetJsonErrors_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // A body cut off mid-object must be rejected as malformed_json.
    QTest::newRow("broken JSON body") << QByteArray("POST") << "/api/v1/auth/login" << QByteArray("{\"email\": ")
                                      << false << 400 << "malformed_json";
    // Well-formed JSON of the wrong shape gets the same malformed_json code as broken JSON.
    QTest::newRow("JSON array where an object belongs")
        << QByteArray("PUT") << "/api/v1/settings" << QByteArray("[1,2]") << true << 400 << "malformed_json";
    QTest::newRow("unknown route") << QByteArray("GET") << "/api/v1/no-such-thing" << QByteArray() << true << 404
                                   << "not_found";
    // A path under no API prefix still gets a JSON 404, not a plain-text one.
    QTest::newRow("path outside every API") << QByteArray("GET") << "/etc/passwd" << QByteArray() << false << 404
                                            << "not_found";
    // Sending DELETE to a read-only route gives 405, and the test also requires an Allow header of
    // exactly GET.
    QTest::newRow("wrong method") << QByteArray("DELETE") << "/api/v1/folders" << QByteArray() << true << 405
                                  << "method_not_allowed";
    QTest::newRow("no token") << QByteArray("GET") << "/api/v1/folders" << QByteArray() << false << 401
                              << "unauthenticated";
    // A non-numeric uid is reported as a missing message, not as a validation error.
    QTest::newRow("uid that is no number") << QByteArray("GET") << "/api/v1/messages/abc?folder=inbox"
                                           << QByteArray() << true << 404 << "message_not_found";
    QTest::newRow("unknown folder") << QByteArray("GET") << "/api/v1/messages?folder=Nowhere" << QByteArray()
                                    << true << 404 << "folder_not_found";
    // The last two rows expect 422 validation failures whose error code is not checked.
    QTest::newRow("page that is no number") << QByteArray("GET") << "/api/v1/messages?folder=inbox&page=x"
                                            << QByteArray() << true << 422 << QString();
    QTest::newRow("uids that are no numbers")
        << QByteArray("POST") << "/api/v1/messages/move"
        << QByteArray(R"({"folder":"INBOX","uids":["a"],"target":"Archive"})") << true << 422 << QString();
}

// Checks that every bad request still gets a JSON error answer and that the server keeps answering
// afterwards.
void DevServerTest::badRequestsGetJsonErrors()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, withToken);
    QFETCH(int, status);
    QFETCH(QString, code);

    // Only rows that need a token sign in, so the "no token" row reaches the route unauthenticated
    // and must get 401.
    const QString token = withToken ? signIn(QStringLiteral("ayla@demo.vexlo.test")) : QString();
    const Answer answer = send(method, path, body, token);
    QCOMPARE(answer.status, status);
    // On failure, the actual Content-Type is printed.
    QVERIFY2(answer.headers.value("content-type").startsWith("application/json"), answer.headers.value("content-type").constData());
    // Every error answer, whatever its status, must carry a non-empty human-readable message.
    QVERIFY2(!answer.json().value(QStringLiteral("message")).toString().isEmpty(), answer.body.constData());
    if (!code.isEmpty())
        QCOMPARE(answer.json().value(QStringLiteral("error")).toString(), code);
    // Only the 405 row checks the Allow header.
    if (status == 405)
        QCOMPARE(answer.headers.value("allow"), QByteArray("GET"));
    // The server is still there.
    QCOMPARE(send("GET", QStringLiteral("/desktop/version.json")).status, 200);
}

// Covers password sign-in, reading folders, reading a nested folder's uids, and sign-out
// invalidating the token.
void DevServerTest::signInThenReadFolders()
{
    // A wrong password is answered with 422 and invalid_credentials, not 401.
    const Answer wrong = sendJson("POST", QStringLiteral("/api/v1/auth/login"),
                                  {{"email", "ayla@demo.vexlo.test"}, {"password", "not-it"}});
    QCOMPARE(wrong.status, 422);
    QCOMPARE(wrong.json().value(QStringLiteral("error")).toString(), QStringLiteral("invalid_credentials"));

    // The address is sent with a capital letter. Sign-in must still succeed, and the account comes
    // back with the lower-case address.
    const Answer login = sendJson("POST", QStringLiteral("/api/v1/auth/login"),
                                  {{"email", "Ayla@demo.vexlo.test"}, {"password", DemoOptions::defaultPassword}});
    QCOMPARE(login.status, 200);
    const QString token = login.data()[QStringLiteral("token")].toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(login.data()[QStringLiteral("account")][QStringLiteral("email")].toString(), "ayla@demo.vexlo.test");

    const Answer folders = send("GET", QStringLiteral("/api/v1/folders"), {}, token);
    QCOMPARE(folders.status, 200);
    QStringList slugs;
    for (const QJsonValue &folder : folders.data().toArray())
        slugs.append(folder[QStringLiteral("slug")].toString());
    // Six built-in slugs come in a fixed order, followed by a folder that has an empty slug.
    QCOMPARE(slugs, QStringList({"inbox", "sent", "drafts", "spam", "trash", "archive", ""}));

    // A folder path with a slash travels as one encoded segment.
    const Answer uids = send("GET", QStringLiteral("/api/v1/folders/Projects%2FHarbour%20Launch/uids?limit=5"), {}, token);
    // limit=5 caps the list: it must be non-empty and hold at most five uids.
    QCOMPARE(uids.status, 200);
    QVERIFY(!uids.data().toArray().isEmpty());
    QVERIFY(uids.data().toArray().size() <= 5);

    // Sign-out answers 204, and the same token is refused with 401 afterwards.
    QCOMPARE(send("POST", QStringLiteral("/api/v1/auth/logout"), {}, token).status, 204);
    QCOMPARE(send("GET", QStringLiteral("/api/v1/folders"), {}, token).status, 401);
}

// This mailbox has the second step turned on, so the password alone yields a challenge instead of
// a token.
void DevServerTest::secondStepAsksForTheDemoCode()
{
    const Answer first = sendJson("POST", QStringLiteral("/api/v1/auth/login"),
                                  {{"email", "tomas@demo.vexlo.test"}, {"password", DemoOptions::defaultPassword},
                                   {"device_name", "Mac · K7Q2ZD"}});
    // The first answer must set two_factor_required and withhold the token until the code is
    // given.
    QCOMPARE(first.data()[QStringLiteral("two_factor_required")].toBool(), true);
    QVERIFY(!first.data().toObject().contains(QStringLiteral("token")));
    const QString challenge = first.data()[QStringLiteral("challenge_token")].toString();

    // A wrong code is refused with 422 but does not use up the challenge, since the right code is
    // accepted with the same challenge below.
    const Answer wrong = sendJson("POST", QStringLiteral("/api/v1/2fa/challenge"),
                                  {{"challenge_token", challenge}, {"code", "000000"}});
    QCOMPARE(wrong.status, 422);
    QCOMPARE(wrong.json().value(QStringLiteral("error")).toString(), QStringLiteral("two_factor_code_invalid"));

    const Answer right = sendJson("POST", QStringLiteral("/api/v1/2fa/challenge"),
                                  {{"challenge_token", challenge}, {"code", DemoOptions::defaultTwoFactorCode}});
    QCOMPARE(right.status, 200);
    const QString token = right.data()[QStringLiteral("token")].toString();
    QVERIFY(!token.isEmpty());
    // The session names the device the sign-in named, as one without a second step does.
    bool named = false;
    // Only the session marked current is checked. If none is marked current, named stays false and
    // the test fails.
    for (const QJsonValue &session : send("GET", QStringLiteral("/api/v1/sessions"), {}, token).data().toArray()) {
        if (session[QStringLiteral("is_current")].toBool())
            named = session[QStringLiteral("device")].toString() == QStringLiteral("Mac · K7Q2ZD");
    }
    QVERIFY(named);

    // A challenge is used once.
    const Answer again = sendJson("POST", QStringLiteral("/api/v1/2fa/challenge"),
                                  {{"challenge_token", challenge}, {"code", DemoOptions::defaultTwoFactorCode}});
    // Reusing a challenge that has already succeeded must fail with two_factor_challenge_invalid.
    // Only the error code is checked, not the status.
    QCOMPARE(again.json().value(QStringLiteral("error")).toString(), QStringLiteral("two_factor_challenge_invalid"));
}

// Walks the inbox page by page with 20 per page, and checks that no uid repeats and that together
// the pages hold exactly meta.total messages.
void DevServerTest::pagesOfAFolderCoverItExactlyOnce()
{
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    QSet<qint64> seen;
    // Starting lastPage at 1 guarantees the first request. Each answer then updates it from meta,
    // so the loop stops after the server's last page. For example, a total of 45 would give
    // last_page 3 and pages of 20, 20 and 5.
    qint64 lastPage = 1;
    qint64 total = 0;
    for (qint64 page = 1; page <= lastPage; ++page) {
        const Answer answer =
            send("GET", QStringLiteral("/api/v1/messages?folder=inbox&page=%1&per_page=20").arg(page), {}, token);
        QCOMPARE(answer.status, 200);
        const QJsonObject meta = answer.json().value(QStringLiteral("meta")).toObject();
        lastPage = meta.value(QStringLiteral("last_page")).toInteger();
        total = meta.value(QStringLiteral("total")).toInteger();
        // The query names the folder by its slug "inbox", but meta reports the folder id "INBOX".
        QCOMPARE(meta.value(QStringLiteral("folder_id")).toString(), QStringLiteral("INBOX"));
        for (const QJsonValue &message : answer.data().toArray()) {
            const qint64 uid = message[QStringLiteral("uid")].toInteger();
            // A uid seen before means two pages overlap.
            QVERIFY2(!seen.contains(uid), "a message on two pages");
            seen.insert(uid);
        }
    }
    // More than 20 messages means at least two pages were walked.
    QVERIFY(total > 20);
    // The union of pages matching the total shows there are no gaps, because duplicates were
    // already ruled out above.
    QCOMPARE(qint64(seen.size()), total);
}

// Checks that flag changes persist, that a move keeps flags and uid, and that a bulk archive lands
// in the Archive folder.
void DevServerTest::flagsAndMovesStick()
{
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    const Answer list = send("GET", QStringLiteral("/api/v1/messages?folder=inbox&per_page=1"), {}, token);
    // Takes the uid of the first inbox message from a one-item page.
    const qint64 uid = list.data()[0][QStringLiteral("uid")].toInteger();
    const QString path = QStringLiteral("/api/v1/messages/%1").arg(uid);

    // The folder id INBOX goes in the PATCH body, while later GETs pass it as a query parameter.
    QCOMPARE(sendJson("PATCH", path, {{"folder", "INBOX"}, {"is_starred", true}, {"is_unread", false}}, token).status, 200);
    Answer detail = send("GET", path + QStringLiteral("?folder=INBOX"), {}, token);
    QCOMPARE(detail.data()[QStringLiteral("is_starred")].toBool(), true);
    QCOMPARE(detail.data()[QStringLiteral("is_unread")].toBool(), false);

    // The target is a nested folder named by its full path, slash included.
    const Answer moved = sendJson("POST", QStringLiteral("/api/v1/messages/move"),
                                  {{"folder", "INBOX"}, {"uids", QJsonArray{uid}}, {"target", "Projects/Harbour Launch"}}, token);
    // One uid sent means one message moved.
    QCOMPARE(moved.data()[QStringLiteral("moved")].toInt(), 1);
    // The answer names the message's uid in the target, which Undo moves back by.
    QCOMPARE(moved.data()[QStringLiteral("uids")].toObject().value(QString::number(uid)).toInteger(), uid);
    // After the move, the message is gone from its old folder and gives 404 there.
    QCOMPARE(send("GET", path + QStringLiteral("?folder=INBOX"), {}, token).status, 404);
    // Here the folder path travels percent-encoded in the query. The star set before the move must
    // still be on.
    detail = send("GET", path + QStringLiteral("?folder=Projects%2FHarbour%20Launch"), {}, token);
    QCOMPARE(detail.status, 200);
    QCOMPARE(detail.data()[QStringLiteral("is_starred")].toBool(), true);

    // Archiving in bulk goes to the archive folder.
    const Answer archived = sendJson("POST", QStringLiteral("/api/v1/messages/bulk"),
                                     {{"folder", "Projects/Harbour Launch"}, {"uids", QJsonArray{uid}}, {"action", "archive"}}, token);
    // The bulk answer names the folder it archived into, and the next line finds the message there
    // by the slug archive.
    QCOMPARE(archived.data()[QStringLiteral("target")].toString(), QStringLiteral("Archive"));
    QCOMPARE(send("GET", path + QStringLiteral("?folder=archive"), {}, token).status, 200);
}

// Finds a message with an inline image, then checks both forms of its HTML and fetches one
// attachment.
void DevServerTest::messageShowsInlineImagesAndServesAttachments()
{
    const QString token = signIn(QStringLiteral("mira@demo.vexlo.test"));
    // The first generated message carries an inline image; find where it lies.
    const Answer hits = send("GET", QStringLiteral("/api/v1/search?attachments=1&page=1&per_page=30"), {}, token);
    QJsonObject withImage;
    for (const QJsonValue &message : hits.data().toArray()) {
        for (const QJsonValue &file : message[QStringLiteral("attachments")].toArray()) {
            if (!file[QStringLiteral("content_id")].toString().isEmpty())
                withImage = message.toObject();
        }
    }
    QVERIFY(!withImage.isEmpty());
    // The folder name is percent-encoded because a folder path may hold slashes or spaces.
    const QString path = QStringLiteral("/api/v1/messages/%1?folder=%2")
                             .arg(withImage.value(QStringLiteral("uid")).toInteger())
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(withImage.value(QStringLiteral("folder")).toString())));
    const QString plainHtml = send("GET", path, {}, token).data()[QStringLiteral("body_html")].toString();
    // Without inline=1, the HTML still refers to the image by cid.
    QVERIFY(plainHtml.contains(QLatin1String("src=\"cid:")));
    // With inline=1, every cid reference must be replaced by a base64 PNG data URI.
    const QString inlined = send("GET", path + QStringLiteral("&inline=1"), {}, token).data()[QStringLiteral("body_html")].toString();
    QVERIFY(!inlined.contains(QLatin1String("cid:")));
    QVERIFY(inlined.contains(QLatin1String("src=\"data:image/png;base64,")));

    // The attachment route is addressed by uid and attachment number, with the folder given by its
    // folder_id rather than its name.
    const Answer file = send("GET", QStringLiteral("/api/v1/attachments/%1/2?folder=%2")
                                        .arg(withImage.value(QStringLiteral("uid")).toInteger())
                                        .arg(withImage.value(QStringLiteral("folder_id")).toString()),
                             {}, token);
    QCOMPARE(file.status, 200);
    // The body must begin with the PNG file signature.
    QVERIFY(file.body.startsWith("\x89PNG"));
    // An attachment number the message does not have gives 404.
    QCOMPARE(send("GET", QStringLiteral("/api/v1/attachments/%1/99?folder=inbox").arg(withImage.value(QStringLiteral("uid")).toInteger()), {}, token).status, 404);
}

// Some outside senders of the demo mail have a photo, so the lists show photos beside initials.
void DevServerTest::someSendersHavePhotos()
{
    // One address is asked for in mixed case. The answer lists only senders that have a photo,
    // with the address lower-cased, so one of the two comes back.
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    const Answer listed = sendJson("POST", QStringLiteral("/api/v1/people/avatars"),
                                   QJsonObject{{QStringLiteral("emails"), QJsonArray{QStringLiteral("Dario@Supplies.example"),
                                                                                     QStringLiteral("desk@freight.example")}}},
                                   token);
    QCOMPARE(listed.status, 200);
    const QJsonArray found = listed.data().toArray();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()[QStringLiteral("email")].toString(), QStringLiteral("dario@supplies.example"));
    // The address travels as one path segment, with @ encoded as %40.
    const Answer photo = send("GET", QStringLiteral("/api/v1/people/dario%40supplies.example/avatar"), {}, token);
    QCOMPARE(photo.status, 200);
    QVERIFY(photo.body.startsWith("\x89PNG"));
    // A sender without a photo gives 404.
    QCOMPARE(send("GET", QStringLiteral("/api/v1/people/desk%40freight.example/avatar"), {}, token).status, 404);
}

// Checks a text search against subjects, the starred filter, and an empty result set.
void DevServerTest::searchFiltersBySubjectAndFlag()
{
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    // Every hit for "stock count" across all folders must contain the phrase in its subject,
    // ignoring case.
    const Answer all = send("GET", QStringLiteral("/api/v1/search?q=stock%20count&scope=all&page=1&per_page=30"), {}, token);
    QCOMPARE(all.status, 200);
    const QJsonArray found = all.data().toArray();
    QVERIFY(!found.isEmpty());
    for (const QJsonValue &message : found)
        QVERIFY(message[QStringLiteral("subject")].toString().contains(QLatin1String("stock count"), Qt::CaseInsensitive));

    // Every message the starred filter returns must carry the star.
    const Answer starred = send("GET", QStringLiteral("/api/v1/search?starred=1&page=1&per_page=30"), {}, token);
    for (const QJsonValue &message : starred.data().toArray())
        QVERIFY(message[QStringLiteral("is_starred")].toBool());
    // A query with no match gives an empty array, not an error.
    QCOMPARE(send("GET", QStringLiteral("/api/v1/search?q=zzzz-nothing&page=1&per_page=30"), {}, token).data().toArray().size(), 0);
}

// A PUT that sends only undo_send_seconds must merge into the stored settings: the default
// iface.blockImages survives alongside the new value.
void DevServerTest::settingsMergeAndStay()
{
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    QCOMPARE(send("GET", QStringLiteral("/api/v1/settings"), {}, token).data()[QStringLiteral("payload")][QStringLiteral("iface")][QStringLiteral("blockImages")].toBool(), true);
    QCOMPARE(sendJson("PUT", QStringLiteral("/api/v1/settings"), {{"payload", QJsonObject{{"undo_send_seconds", 10}}}}, token).status, 200);
    const QJsonValue payload = send("GET", QStringLiteral("/api/v1/settings"), {}, token).data()[QStringLiteral("payload")];
    QCOMPARE(payload[QStringLiteral("undo_send_seconds")].toInt(), 10);
    QCOMPARE(payload[QStringLiteral("iface")][QStringLiteral("blockImages")].toBool(), true);
}

// The demo data starts with exactly one pending scheduled message, backed by a draft in the drafts
// folder.
void DevServerTest::scheduledMessageIsSentOnDemand()
{
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    const QJsonArray waiting = send("GET", QStringLiteral("/api/v1/scheduled"), {}, token).data().toArray();
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting[0][QStringLiteral("status")].toString(), QStringLiteral("pending"));
    const qint64 id = waiting[0][QStringLiteral("id")].toInteger();
    const qint64 draft = waiting[0][QStringLiteral("draft_uid")].toInteger();
    QCOMPARE(send("GET", QStringLiteral("/api/v1/messages/%1?folder=drafts").arg(draft), {}, token).status, 200);

    // A send_at value that is not a time is rejected with 422.
    QCOMPARE(sendJson("PATCH", QStringLiteral("/api/v1/scheduled/%1").arg(id), {{"send_at", "tomorrow"}}, token).status, 422);
    // Sending on demand marks the message sent and removes it from the scheduled list. The draft's
    // uid then appears in sent, no longer marked as a draft.
    const Answer sent = send("POST", QStringLiteral("/api/v1/scheduled/%1/send").arg(id), {}, token);
    QCOMPARE(sent.data()[QStringLiteral("status")].toString(), QStringLiteral("sent"));
    QCOMPARE(send("GET", QStringLiteral("/api/v1/scheduled"), {}, token).data().toArray().size(), 0);
    const Answer inSent = send("GET", QStringLiteral("/api/v1/messages/%1?folder=sent").arg(draft), {}, token);
    QCOMPARE(inSent.status, 200);
    QCOMPARE(inSent.data()[QStringLiteral("is_draft")].toBool(), false);
    // Once sent, the schedule no longer exists, so deleting it gives 404.
    QCOMPARE(send("DELETE", QStringLiteral("/api/v1/scheduled/%1").arg(id), {}, token).status, 404);
}

// The provider's login is a separate route. It answers a wrong password with 401 and puts its JWT
// at the top level, not under data.
void DevServerTest::managerSignsInThroughTheProvider()
{
    const Answer wrong = sendJson("POST", QStringLiteral("/api/mobile/login"), {{"email", "owner@demo.vexlo.test"}, {"password", "x"}});
    QCOMPARE(wrong.status, 401);
    const Answer login = sendJson("POST", QStringLiteral("/api/mobile/login"),
                                  {{"email", "owner@demo.vexlo.test"}, {"password", DemoOptions::defaultManagerPassword}});
    QCOMPARE(login.status, 200);
    const QString jwt = login.json().value(QStringLiteral("token")).toString();
    QVERIFY(!jwt.isEmpty());

    // The provider JWT is exchanged for an ordinary API token, whose answer lists the company's
    // domains.
    const Answer opened = sendJson("POST", QStringLiteral("/api/v1/auth/corvane"), {{"jwt", jwt}, {"device_name", "test"}});
    QCOMPARE(opened.status, 200);
    const QString token = opened.data()[QStringLiteral("token")].toString();
    QCOMPARE(opened.data()[QStringLiteral("company")][QStringLiteral("domains")][0][QStringLiteral("domain")].toString(),
             QStringLiteral("demo.vexlo.test"));
    // The member list for the demo domain holds three mailboxes.
    const Answer members = send("GET", QStringLiteral("/api/v1/company/members?domain=demo.vexlo.test"), {}, token);
    QCOMPARE(members.data().toArray().size(), 3);
    // The manager has no mailbox of their own; a plain mailbox sees no company.
    QCOMPARE(send("GET", QStringLiteral("/api/v1/folders"), {}, token).status, 401);
    QCOMPARE(send("GET", QStringLiteral("/api/v1/company"), {}, signIn(QStringLiteral("ayla@demo.vexlo.test"))).status, 403);
}

// The manager's dashboard has something to show: a balance, unpaid invoices, and per hosting
// service its disk use and mailboxes.
void DevServerTest::providerFillsTheManagerDashboard()
{
    // The JWT from the provider login is sent as the bearer token to the /api/mobile routes
    // directly.
    const Answer login = sendJson("POST", QStringLiteral("/api/mobile/login"),
                                  {{"email", "owner@demo.vexlo.test"}, {"password", DemoOptions::defaultManagerPassword}});
    const QString jwt = login.json().value(QStringLiteral("token")).toString();
    QVERIFY(!jwt.isEmpty());

    // The account balance must be positive.
    QVERIFY(send("GET", QStringLiteral("/api/mobile/me"), {}, jwt).json().value(QStringLiteral("balance")).toDouble() > 0);
    const QJsonArray invoices = send("GET", QStringLiteral("/api/mobile/invoices"), {}, jwt).json().value(QStringLiteral("invoices")).toArray();
    // There must be more than four invoices, and the first must be unpaid and fetchable by its id.
    // Invoice 1 does not exist and gives 404.
    QVERIFY(invoices.size() > 4);
    const qint64 first = invoices.first().toObject().value(QStringLiteral("id")).toInteger();
    QCOMPARE(invoices.first().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("unpaid"));
    QCOMPARE(send("GET", QStringLiteral("/api/mobile/invoices/%1").arg(first), {}, jwt)
                 .json().value(QStringLiteral("invoice")).toObject().value(QStringLiteral("id")).toInteger(), first);
    QCOMPARE(send("GET", QStringLiteral("/api/mobile/invoices/1"), {}, jwt).status, 404);

    const QJsonObject usage = send("GET", QStringLiteral("/api/mobile/services/7002/usage"), {}, jwt).json().value(QStringLiteral("usage")).toObject();
    // Service 7002 must be using at least 90 percent of its disk limit. For example, a 1000 MB
    // limit needs at least 900 MB used.
    QVERIFY(usage.value(QStringLiteral("disk_used_mb")).toDouble() >= 0.9 * usage.value(QStringLiteral("disk_limit_mb")).toDouble());
    // Service 7003 lists three mailboxes, while an unknown service id gives 404.
    QCOMPARE(send("GET", QStringLiteral("/api/mobile/services/7003/emails"), {}, jwt).json().value(QStringLiteral("emails")).toArray().size(), 3);
    QCOMPARE(send("GET", QStringLiteral("/api/mobile/services/9999/usage"), {}, jwt).status, 404);
    // The mobile routes refuse a request with no token.
    QCOMPARE(send("GET", QStringLiteral("/api/mobile/me")).status, 401);
}

void DevServerTest::manifestOffersNothingByDefault()
{
    // The version manifest needs no token. Build 0 and no mac_url mean no update is offered.
    const Answer manifest = send("GET", QStringLiteral("/desktop/version.json"));
    QCOMPARE(manifest.status, 200);
    QCOMPARE(manifest.json().value(QStringLiteral("build")).toInt(), 0);
    QVERIFY(!manifest.json().contains(QStringLiteral("mac_url")));
}

// Checks the account record's logo, the storage quota, and two kinds of stored signature.
void DevServerTest::accountLogoStatisticsAndSignatures()
{
    const QString ayla = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    // The record names the logo; the logo is a picture.
    const QJsonObject user = send("GET", QStringLiteral("/api/v1/auth/me"), {}, ayla).data()[QStringLiteral("user")].toObject();
    QVERIFY(user.contains(QStringLiteral("logo_url")));
    QVERIFY(!user.contains(QStringLiteral("avatar_url")));
    const Answer logo = send("GET", QStringLiteral("/api/v1/me/logo"), {}, ayla);
    QCOMPARE(logo.status, 200);
    // The logo body must decode as an image.
    QVERIFY(!QImage::fromData(logo.body).isNull());
    // Storage figures under "quota".
    const QJsonObject quota = send("GET", QStringLiteral("/api/v1/stats"), {}, ayla).data()[QStringLiteral("quota")].toObject();
    QCOMPARE(quota.value(QStringLiteral("is_unlimited")), QJsonValue(false));
    QVERIFY(quota.value(QStringLiteral("used_bytes")).toDouble() > 0);
    // The limit is 5 GiB: 5 × 1024 × 1024 × 1024 = 5,368,709,120 bytes.
    QCOMPARE(quota.value(QStringLiteral("limit_bytes")).toDouble(), 5.0 * 1024 * 1024 * 1024);
    // Ayla's signature is a template signature, stored exactly as the designer stores it.
    const QString body = send("GET", QStringLiteral("/api/v1/signatures"), {}, ayla).data().toArray().at(0)[QStringLiteral("body")].toString();
    // A template signature decodes back to its template id, fields and style.
    const std::optional<vexlo::TemplateSignature> signature = vexlo::tryDecodeSignature(body);
    QVERIFY(signature);
    QCOMPARE(signature->templateId, vexlo::SignatureTemplateId::pro);
    QVERIFY(signature->fields.logo && !signature->fields.photo);
    // Rebuilding the HTML from the decoded parts, with the fields given the mailbox address, must
    // reproduce the stored body exactly. Any change to the builder's output breaks this equality.
    const QString stored = vexlo::buildSignatureHtml(signature->templateId,
                                                     signature->fields.copyWith(QStringLiteral("ayla@demo.vexlo.test")),
                                                     signature->style);
    QCOMPARE(body, stored);
    // Another mailbox keeps a plain-text signature, which compose puts into the body as it is,
    // and has no logo.
    const QString mira = signIn(QStringLiteral("mira@demo.vexlo.test"));
    const QString plain = send("GET", QStringLiteral("/api/v1/signatures"), {}, mira).data().toArray().at(0)[QStringLiteral("body")].toString();
    // A plain-text body does not decode as a template signature.
    QVERIFY(!vexlo::tryDecodeSignature(plain));
    QCOMPARE(plain, QStringLiteral("Mira Okonwe-Lind\nHarbourlight Trading"));
    // A mailbox without a logo gives 404 for it.
    QCOMPARE(send("GET", QStringLiteral("/api/v1/me/logo"), {}, mira).status, 404);
}

// The sessions list names this device first, then the devices signed in before the run, each
// with its address and time of last use; closing them sticks.
void DevServerTest::devicesCanBeSignedOut()
{
    // Signing in adds one session, for four in total. The current one comes first and carries the
    // device name "test" that signIn sends.
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    const QJsonArray sessions = send("GET", QStringLiteral("/api/v1/sessions"), {}, token).data().toArray();
    QCOMPARE(sessions.size(), 4);
    const QJsonObject current = sessions.at(0).toObject();
    QCOMPARE(current.value("is_current"), QJsonValue(true));
    QCOMPARE(current.value("device").toString(), QStringLiteral("test"));
    for (const QJsonValue &entry : sessions) {
        const QJsonObject session = entry.toObject();
        QVERIFY(!session.value("id").toString().isEmpty());
        QVERIFY(!session.value("ip").toString().isEmpty());
        // last_used_at must parse as an ISO date and time.
        QVERIFY(QDateTime::fromString(session.value("last_used_at").toString(), Qt::ISODate).isValid());
    }

    const QString other = sessions.at(1).toObject().value("id").toString();
    // Closing a session answers 204. Closing it again gives 404, and the list shrinks by one.
    QCOMPARE(send("DELETE", QStringLiteral("/api/v1/sessions/") + other, {}, token).status, 204);
    QCOMPARE(send("DELETE", QStringLiteral("/api/v1/sessions/") + other, {}, token).status, 404);
    QCOMPARE(send("GET", QStringLiteral("/api/v1/sessions"), {}, token).data().toArray().size(), 3);

    // Revoking the others leaves only the current session.
    QCOMPARE(send("POST", QStringLiteral("/api/v1/sessions/revoke-others"), {}, token).status, 204);
    const QJsonArray left = send("GET", QStringLiteral("/api/v1/sessions"), {}, token).data().toArray();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0)[QStringLiteral("is_current")], QJsonValue(true));
}

// Walks the second step from off, through enrolment and confirmation, to on, and back to off with
// the password.
void DevServerTest::twoStepsTurnOnAndOff()
{
    const QString token = signIn(QStringLiteral("ayla@demo.vexlo.test"));
    // Re-reads the status on every call, so each comparison sees the server's state at that
    // moment.
    const auto status = [&] { return send("GET", QStringLiteral("/api/v1/2fa"), {}, token).data().toObject(); };
    QCOMPARE(status().value("enabled"), QJsonValue(false));
    // Confirming before any enrolment is refused, even with the demo code.
    QCOMPARE(sendJson("POST", QStringLiteral("/api/v1/2fa/confirm"), {{"code", DemoOptions::defaultTwoFactorCode}}, token).status, 422);

    const QJsonObject enrolment = send("POST", QStringLiteral("/api/v1/2fa/enroll"), {}, token).data().toObject();
    // Enrolment returns a 32-character secret and eight recovery codes, and leaves the status
    // pending.
    QCOMPARE(enrolment.value("secret").toString().size(), 32);
    QCOMPARE(enrolment.value("recovery_codes").toArray().size(), 8);
    QCOMPARE(status().value("pending"), QJsonValue(true));

    // A wrong code keeps it pending. The demo code confirms with 204.
    QCOMPARE(sendJson("POST", QStringLiteral("/api/v1/2fa/confirm"), {{"code", "000000"}}, token).status, 422);
    QCOMPARE(sendJson("POST", QStringLiteral("/api/v1/2fa/confirm"), {{"code", DemoOptions::defaultTwoFactorCode}}, token).status, 204);
    // The whole status object is compared, so any extra or missing key fails the test.
    QCOMPARE(status(), (QJsonObject{{"enabled", true}, {"pending", false}, {"recovery_codes_remaining", 8}}));
    // The next sign-in asks for the second step.
    const Answer login = sendJson("POST", QStringLiteral("/api/v1/auth/login"),
                                  {{"email", "ayla@demo.vexlo.test"}, {"password", DemoOptions::defaultPassword}});
    // A new sign-in for this mailbox now asks for the second step.
    QCOMPARE(login.data()[QStringLiteral("two_factor_required")].toBool(), true);

    // Turning the step off needs the account password. A wrong one is refused with 422, and the
    // step stays on.
    QCOMPARE(sendJson("POST", QStringLiteral("/api/v1/2fa/disable"), {{"password", "not-it"}}, token).status, 422);
    QCOMPARE(status().value("enabled"), QJsonValue(true));
    QCOMPARE(sendJson("POST", QStringLiteral("/api/v1/2fa/disable"), {{"password", DemoOptions::defaultPassword}}, token).status, 204);
    QCOMPARE(status().value("enabled"), QJsonValue(false));
}

// Runs the tests under a QCoreApplication, whose event loop the network replies and the spy's wait
// rely on.
QTEST_GUILESS_MAIN(DevServerTest)
#include "tst_devserver.moc"
