/*
 * Drives MailBodyDocument with a fake API and a fake remote service, and checks which picture ends
 * up in each image slot of the QTextDocument and which requests were made. Fixture connects the
 * document, an attachment loader through VexloApi and a RemoteImageFetcher, then loads a message
 * with one inline logo part. show() sets HTML and waits until pendingImages drops to zero.
 * Attachment and remote requests go to the same fake service, so one list of requests records both
 * kinds. Pictures are solid PNGs of distinct sizes, so a slot's size tells where its picture came
 * from, and 1x1 is the placeholder.
 */
#include "core/api/models/MessageDetail.h"
#include "features/mail/BodySanitizer.h"
#include "features/mail/MailBodyDocument.h"
#include "features/mail/RemoteImageFetcher.h"
#include "support/ApiFixture.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

using namespace vexlo;

// The pictures of a message body: where each comes from, and that a blocked remote picture
// never leaves the machine.
class MailBodyDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void blockedRemoteImageMakesNoRequest();
    void remoteImageGoesWithoutCookiesOrToken();
    void oversizedRemoteImageIsDropped();
    void lateImageOfAnEarlierBodyIsDropped();

private:
    struct Fixture;
};

namespace {

// Encodes a solid red image of the given size as PNG bytes.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds message uid 7 in folder INBOX. Only attachment 2 has a content id, so cid:logo@mail
// resolves to /attachments/7/2, and the PDF can never be matched by a cid.
MessageDetail messageWithInlineLogo()
{
    QJsonObject logo{{"id", "2"}, {"name", "logo.png"}, {"mime", "image/png"},
                     {"content_id", "<logo@mail>"}};
    QJsonObject file{{"id", "3"}, {"name", "report.pdf"}, {"mime", "application/pdf"}};
    return MessageDetail::parse(QJsonObject{{"uid", 7}, {"folder_id", "INBOX"},
                                            {"attachments", QJsonArray{logo, file}}});
}

// Reads the image registered under the sanitizer's name for that index, which matches the
// vexlo-image placeholders in the cleaned HTML.
QSize shownSize(const QTextDocument &document, qsizetype index)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource,
                                                QUrl(BodySanitizer::imageName(index)));
    return resource.value<QImage>().size();
}

} // namespace

// Builds the fixture in this order: the document is attached, the loader and fetcher are set, and
// then the message detail is set. Routes are registered afterwards and only answer requests that
// are made later.
struct MailBodyDocumentTest::Fixture {
    test::ApiFixture api;
    RemoteImageFetcher fetcher;
    QTextDocument document;
    MailBodyDocument body;

    Fixture()
    {
        body.setTextDocument(&document);
        // The loader passes the uid, the part id and the folder straight to the API's attachment
        // call.
        QPointer<VexloApi> typed(&api.api);
        body.setServices(
            [typed](qint64 uid, QString part, QString folder) {
                return typed->attachment(uid, std::move(part), std::move(folder));
            },
            &fetcher);
        body.setMessageDetail(messageWithInlineLogo());
        // The route is given relative to the API, but it is recorded with the /api/v1 prefix, as
        // the pictures rows show.
        api.on("GET", "/attachments/7/2", test::FakeReply::raw(200, png(12, 8)));
        api.service.on("GET", "/pixel.png", test::FakeReply::raw(200, png(5, 4)));
    }

    QString remote(const QString &path) const { return api.service.origin().toString() + path; }

    // Shows the body and waits until every picture it asked for has arrived.
    bool show(const QString &html)
    {
        body.setHtml(html);
        if (body.pendingImages() > 0) {
            // Waits up to five seconds; a timeout returns false, which the callers' QVERIFY turns
            // into a failure.
            if (!QTest::qWaitFor([&] { return body.pendingImages() == 0; }, 5000))
                return false;
            QTest::qWait(0); // the refill that follows the last picture
        }
        return true;
    }
};

void MailBodyDocumentTest::pictures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("remoteOn");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QStringList>("requests"); // paths the fake service saw

    // A 3x2 PNG carried inline as base64, so it needs no request.
    const QString dataPng = "data:image/png;base64," + QString::fromLatin1(png(3, 2).toBase64());
    QTest::newRow("inline part by content id")
        << "cid:logo@mail" << false << QSize(12, 8) << QStringList{"/api/v1/attachments/7/2"};
    QTest::newRow("unknown content id") << "cid:other@mail" << false << QSize(1, 1) << QStringList{};
    QTest::newRow("data picture") << dataPng << false << QSize(3, 2) << QStringList{};
    QTest::newRow("data svg is refused")
        << "data:image/svg+xml;base64,PHN2Zy8+" << false << QSize(1, 1) << QStringList{};
    QTest::newRow("data that is no picture")
        << "data:text/html;base64,PGI+eDwvYj4=" << false << QSize(1, 1) << QStringList{};
    // REMOTE is replaced by the fake service's origin in pictures().
    QTest::newRow("remote while blocked") << "REMOTE/pixel.png" << false << QSize(1, 1)
                                          << QStringList{};
    QTest::newRow("remote while allowed") << "REMOTE/pixel.png" << true << QSize(5, 4)
                                          << QStringList{"/pixel.png"};
    // A file or relative address gets the placeholder and makes no request, even with remote
    // pictures allowed.
    QTest::newRow("local file") << "file:///etc/hosts" << true << QSize(1, 1) << QStringList{};
    QTest::newRow("relative address") << "logo.png" << true << QSize(1, 1) << QStringList{};
}

void MailBodyDocumentTest::pictures()
{
    QFETCH(QString, source);
    QFETCH(bool, remoteOn);
    QFETCH(QSize, shown);
    QFETCH(QStringList, requests);
    Fixture f;
    source.replace("REMOTE", f.api.service.origin().toString());
    f.body.setRemoteImages(remoteOn);
    // The img is the only picture, so its slot is index 0.
    QVERIFY(f.show("<p>Hi</p><img src=\"" + source + "\" alt=x>"));
    QCOMPARE(shownSize(f.document, 0), shown);
    QStringList seen;
    for (const test::RecordedRequest &request : f.api.service.requests())
        seen.append(request.path);
    QCOMPARE(seen, requests);
    QVERIFY(f.document.toPlainText().contains("Hi"));
}

void MailBodyDocumentTest::blockedRemoteImageMakesNoRequest()
{
    // The inline part is waited for; by then a request for the remote picture would have been
    // sent before it, on the same loop.
    Fixture f;
    // The script is removed, so the slots are 0 for the remote picture, 1 for "x" and 2 for the
    // cid logo. Neither the handler nor the style URL may fetch anything.
    QVERIFY(f.show("<img src=\"" + f.remote("/pixel.png") + "\"><script>fetch('" +
                   f.remote("/script") + "')</script><img src=x onerror=\"fetch('" +
                   f.remote("/onerror") + "')\"><div style=\"background:url(" +
                   f.remote("/style") + ")\">x</div><img src=\"cid:logo@mail\">"));
    QCOMPARE(shownSize(f.document, 2), QSize(12, 8));
    // This extra wait leaves time for any stray request to reach the service before the count is
    // checked.
    QTest::qWait(50);
    QCOMPARE(f.api.service.requests().size(), 1);
    QCOMPARE(f.api.service.last().path, QStringLiteral("/api/v1/attachments/7/2"));
    // The folder of the message travels as a query item of the attachment request.
    QCOMPARE(f.api.service.last().query.queryItemValue("folder"), QStringLiteral("INBOX"));

    // Allowing remote pictures fetches it.
    f.body.setRemoteImages(true);
    // Turning remote pictures on fetches the picture that was blocked before, with no new setHtml.
    QTRY_COMPARE(f.api.service.count("GET", "/pixel.png"), 1);
}

void MailBodyDocumentTest::remoteImageGoesWithoutCookiesOrToken()
{
    Fixture f;
    f.api.service.on("GET", "/pixel.png",
                     test::FakeReply::raw(200, png(5, 4))
                         .withHeader("Set-Cookie", "track=1; Path=/"));
    f.body.setRemoteImages(true);
    QVERIFY(f.show("<img src=\"" + f.remote("/pixel.png") + "\">"));
    // Rendering again fetches a second time, so the two requests together would show any cookie
    // the first reply set.
    f.body.render(); // a second fetch would carry a stored cookie
    QTRY_COMPARE(f.api.service.count("GET", "/pixel.png"), 2);
    for (const test::RecordedRequest &request : f.api.service.requests()) {
        QVERIFY(!request.hasHeader("cookie"));
        QVERIFY(!request.hasHeader("authorization"));
        QVERIFY(!request.hasHeader("referer"));
    }
}

void MailBodyDocumentTest::oversizedRemoteImageIsDropped()
{
    Fixture f;
    // A 64-byte limit that, as the assertions below show, the 5x4 PNG exceeds. The request is
    // still made, but its result is discarded and the slot keeps the placeholder.
    f.fetcher.setMaxBytes(64);
    f.body.setRemoteImages(true);
    QVERIFY(f.show("<img src=\"" + f.remote("/pixel.png") + "\">"));
    QCOMPARE(f.api.service.count("GET", "/pixel.png"), 1);
    QCOMPARE(shownSize(f.document, 0), QSize(1, 1));
}

void MailBodyDocumentTest::lateImageOfAnEarlierBodyIsDropped()
{
    Fixture f;
    // The logo reply is delayed 200 ms, so it arrives after the next body has already replaced
    // this one.
    test::FakeReply slow = test::FakeReply::raw(200, png(12, 8));
    slow.delay = std::chrono::milliseconds(200);
    f.api.on("GET", "/attachments/7/2", slow);
    f.body.setHtml("<img src=\"cid:logo@mail\">");
    // The first body is waiting only for its cid logo.
    QCOMPARE(f.body.pendingImages(), 1);
    QVERIFY(f.show("<p>next</p><img src=\"data:image/png;base64," +
                   QString::fromLatin1(png(3, 2).toBase64()) + "\">"));
    // The slow logo request has been sent, but its reply must not land in the new body.
    QTRY_COMPARE(f.api.service.requests().size(), 1);
    // Waits past the 200 ms delay so the late reply has arrived before slot 0 is checked. Slot 0
    // must still hold the new body's 3x2 data picture rather than the 12x8 logo.
    QTest::qWait(400);
    QCOMPARE(shownSize(f.document, 0), QSize(3, 2));
    QVERIFY(f.document.toPlainText().contains("next"));
}

QTEST_MAIN(MailBodyDocumentTest)
#include "tst_mail_body_document.moc"
