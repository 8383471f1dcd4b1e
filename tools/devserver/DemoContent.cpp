/*
 * Produces the invented content of the demo. Fixed lists of senders, subjects, sentences and
 * colours feed message(), which picks from them with the caller's random generator and uses the
 * message index n to choose extras. Images are painted with QPainter onto a QImage and encoded as
 * PNG bytes through an in-memory QBuffer. Contacts and chat threads come out as JSON arrays. Given
 * the same generator state and n, message() returns the same text and files.
 */
#include "DemoContent.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QJsonObject>

namespace vexlo::dev {

namespace {

// Each list is a function-local static built on the first call and returned by reference. The
// order matters: contacts() numbers ids in this order, and message() picks entries by index.
const QList<DemoPerson> &senders()
{
    // Addresses ending in "@demo.vexlo.test" become shared contacts in contacts().
    static const QList<DemoPerson> people{
        {QStringLiteral("Orla Fenwick"), QStringLiteral("orla@partners.example")},
        {QStringLiteral("Dario Velloso"), QStringLiteral("dario@supplies.example")},
        {QStringLiteral("Kemal Arditi"), QStringLiteral("kemal@demo.vexlo.test")},
        {QStringLiteral("Lena Stroud"), QStringLiteral("lena.stroud@example.org")},
        {QStringLiteral("Harbour Freight Desk"), QStringLiteral("desk@freight.example")},
        {QStringLiteral("Nadia Pellworth"), QStringLiteral("nadia@example.com")},
        {QStringLiteral("Yusuf Brennagh"), QStringLiteral("yusuf@demo.vexlo.test")},
        {QStringLiteral("Invoices Bot"), QStringLiteral("billing@accounts.example")},
    };
    return people;
}

const QStringList &topics()
{
    static const QStringList list{
        QStringLiteral("Quarterly stock count"), QStringLiteral("Harbour launch checklist"),
        QStringLiteral("Invoice 2041 for October"), QStringLiteral("New shelf labels"),
        QStringLiteral("Team lunch on Friday"), QStringLiteral("Shipping delay on order 88-417"),
        QStringLiteral("Draft price list"), QStringLiteral("Photos from the showroom"),
        QStringLiteral("Contract renewal"), QStringLiteral("Warehouse access cards"),
        QStringLiteral("Supplier meeting notes"), QStringLiteral("Holiday opening hours"),
    };
    return list;
}

const QStringList &sentences()
{
    static const QStringList list{
        QStringLiteral("Thanks for the quick reply yesterday."),
        QStringLiteral("I have attached the latest figures so you can check them before the meeting."),
        QStringLiteral("The courier confirmed pick-up between nine and eleven."),
        QStringLiteral("Could you look over the numbers in the second column?"),
        QStringLiteral("We moved the review to Thursday afternoon."),
        QStringLiteral("Let me know if anything is missing from the list."),
        QStringLiteral("The new labels arrived and look much better than the old ones."),
        QStringLiteral("Please keep this one between the two of us until it is final."),
        QStringLiteral("I will be out of the office on Monday."),
        QStringLiteral("All orders placed before noon still ship today."),
    };
    return list;
}

const QList<QColor> &colours()
{
    // Four colours; message() picks one with n % 4.
    static const QList<QColor> list{QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0xef, 0x6c, 0x00),
                                    QColor(0x6a, 0x1b, 0x9a)};
    return list;
}

QByteArray minimalPdf(const QString &title)
{
    // A one-page document with one line of text; offsets are not checked by common readers.
    const QByteArray text = title.toLatin1();
    // The stream Length is the title's byte count plus 30, the fixed characters around it: 23 in
    // "BT /F1 14 Tf 24 72 Td (" and 7 in ") Tj ET". A 10-byte title therefore gives Length 40.
    return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 144]/Contents 4 0 R"
           "/Resources<</Font<</F1 5 0 R>>>>>>endobj\n"
           "4 0 obj<</Length " + QByteArray::number(text.size() + 30) + ">>stream\n"
           "BT /F1 14 Tf 24 72 Td (" + text + ") Tj ET\nendstream endobj\n"
           "5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
           "trailer<</Root 1 0 R>>\n%%EOF\n";
}

} // namespace

QByteArray DemoContent::companyLogo()
{
    // The image starts fully transparent so the corners outside the rounded square stay clear.
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tower with a beam of light on a dark rounded square.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x0E, 0x3B, 0x4A));
    // The square is inset 6 px from each edge, 108 px wide, with a corner radius of 24.
    painter.drawRoundedRect(QRectF(6, 6, 108, 108), 24, 24);
    QPainterPath beam;
    // A triangle from the lamp point (60,40) to the right edge between y 22 and y 58.
    beam.moveTo(60, 40);
    beam.lineTo(108, 22);
    beam.lineTo(108, 58);
    beam.closeSubpath();
    painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
    painter.drawPath(beam);
    painter.setBrush(Qt::white);
    // The tower is a trapezoid 20 px wide at its base (x 50 to 70) and 12 px wide at its top (x 54
    // to 66).
    painter.drawPolygon(QPolygonF({QPointF(50, 96), QPointF(54, 44), QPointF(66, 44), QPointF(70, 96)}));
    painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
    // The lamp is drawn after the beam and the tower, so it covers their meeting point.
    painter.drawEllipse(QPointF(60, 38), 8, 8);
    // Waves at its foot (drawn without fonts: the stand-in runs without a display).
    painter.setBrush(QColor(0x4F, 0xB3, 0xBF));
    painter.drawRoundedRect(QRectF(22, 98, 76, 7), 3.5, 3.5);
    // The painter is ended before the image is encoded, so no painting is still pending on it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray DemoContent::png(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The shade rises from 100 at the top-left towards 200 at the bottom-right, and
            // lighter(100) keeps the colour unchanged. For a 240×120 image, pixel (0,0) gives 100
            // and pixel (239,119) gives 100 + 358*100/360 = 199, close to double the brightness.
            const int shade = 100 + (x + y) * 100 / (width + height);
            image.setPixel(x, y, colour.lighter(shade).rgb());
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray DemoContent::senderPhoto(const QString &address)
{
    // Some senders have a photo, the others show their initials.
    static const QHash<QString, QColor> backdrops{
        {QStringLiteral("dario@supplies.example"), QColor(0x3B, 0x82, 0xF6)},
        {QStringLiteral("orla@partners.example"), QColor(0xF0, 0x80, 0x3C)},
        {QStringLiteral("lena.stroud@example.org"), QColor(0x8A, 0x63, 0xE6)},
        {QStringLiteral("nadia@example.com"), QColor(0x2F, 0xBF, 0xA6)},
    };
    // The address is trimmed and lowercased before lookup, so spaces or capitals still match. An
    // address not in the table yields an invalid default QColor, and the result is an empty array.
    const QColor backdrop = backdrops.value(address.trimmed().toLower());
    if (!backdrop.isValid())
        return {};
    constexpr int size = 96;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(backdrop);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backdrop.lighter(170));
    // The sizes are fractions of 96. The shoulder ellipse starts at y 63.36 and is 57.6 high, so
    // it runs past the bottom edge and only its upper part shows.
    painter.drawEllipse(QRectF(size * 0.16, size * 0.66, size * 0.68, size * 0.6)); // shoulders
    painter.setBrush(QColor(0xF1, 0xC2, 0x9B));
    painter.drawEllipse(QRectF(size * 0.32, size * 0.2, size * 0.36, size * 0.42)); // face
    painter.setBrush(backdrop.darker(220));
    // drawChord takes angles in sixteenths of a degree; 0 to 180*16 is the upper half of the
    // ellipse, which sits as hair over the top of the face.
    painter.drawChord(QRectF(size * 0.3, size * 0.14, size * 0.4, size * 0.34), 0, 180 * 16); // hair
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString DemoContent::html(const DemoMessage &message, const QStringList &paragraphs, const QString &extra)
{
    QString body = QStringLiteral("<html><body style=\"font-family:sans-serif;font-size:14px;color:#222\">");
    // The greeting uses the first word of the first recipient's name. If `to` is empty, value(0)
    // gives an empty name. The names and paragraphs are HTML-escaped, while `extra` is appended as
    // markup.
    body += QStringLiteral("<p>Hello %1,</p>").arg(message.to.value(0).name.section(QLatin1Char(' '), 0, 0).toHtmlEscaped());
    for (const QString &paragraph : paragraphs)
        body += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
    body += extra;
    body += QStringLiteral("<p>Best regards,<br><b>%1</b></p></body></html>").arg(message.from.name.toHtmlEscaped());
    return body;
}

DemoMessage DemoContent::message(const DemoPerson &owner, QRandomGenerator &random, int n)
{
    DemoMessage message;
    // bounded(n) returns 0 to n-1, so every pick is a valid index.
    message.from = senders().at(random.bounded(int(senders().size())));
    message.to = {owner};
    const QString topic = topics().at(random.bounded(int(topics().size())));
    // One message in four gets the "Re: " prefix.
    message.subject = random.bounded(4) == 0 ? QStringLiteral("Re: ") + topic : topic;

    QStringList paragraphs;
    // One to three paragraphs, each made of two sentences picked independently, so a sentence can
    // repeat.
    const int count = 1 + random.bounded(3);
    for (int i = 0; i < count; ++i) {
        QStringList lines;
        for (int j = 0; j < 2; ++j)
            lines.append(sentences().at(random.bounded(int(sentences().size()))));
        paragraphs.append(lines.join(QLatin1Char(' ')));
    }
    message.plain = QStringLiteral("Hello,\n\n") + paragraphs.join(QStringLiteral("\n\n"))
        + QStringLiteral("\n\nBest regards,\n") + message.from.name;

    QString extra;
    // Every seventh message (n = 0, 7, 14, …) gets an inline preview. Its content id "preview-n"
    // matches the cid: address in the HTML, which DemoMessage::detailJson can swap for a data
    // address. For n = 14 the colour index is 14 % 4 = 2.
    if (n % 7 == 0) {
        const QColor colour = colours().at(n % colours().size());
        message.attachments.append({QStringLiteral("2"), QStringLiteral("preview.png"), "image/png",
                                    png(colour, 240, 120), QStringLiteral("preview-%1").arg(n)});
        extra += QStringLiteral("<p><img src=\"cid:preview-%1\" alt=\"Preview\" width=\"240\" height=\"120\"></p>").arg(n);
    }
    // Matches n = 3, 14, 25, …; n = 14 gets both the inline preview and the remote banner.
    if (n % 11 == 3) {
        // A remote image on a reserved domain: shown only when the reader allows remote images.
        extra += QStringLiteral("<p><img src=\"https://images.demo.vexlo.test/banner-%1.png\" alt=\"Banner\"></p>").arg(n);
    }
    // Matches n = 1, 6, 11, …. The table numbers draw on the generator only for these messages, so
    // they shift every later random pick. The CSV and the PDF have no content id, so they count as
    // ordinary attachments with part ids 3 and 4.
    if (n % 5 == 1) {
        extra += QStringLiteral("<table border=\"1\" cellpadding=\"4\" style=\"border-collapse:collapse\">"
                                "<tr><th>Item</th><th>Qty</th></tr><tr><td>Shelf labels</td><td>%1</td></tr>"
                                "<tr><td>Boxes</td><td>%2</td></tr></table>")
                     .arg(10 + random.bounded(90))
                     .arg(1 + random.bounded(20));
        message.attachments.append({QStringLiteral("3"), QStringLiteral("figures-%1.csv").arg(n), "text/csv",
                                    QByteArray("item,qty\nlabels,40\nboxes,12\n"), QString()});
        message.attachments.append({QStringLiteral("4"), QStringLiteral("summary-%1.pdf").arg(n), "application/pdf",
                                    minimalPdf(message.subject), QString()});
    }
    // The HTML is built last so that `extra` already holds every block added above.
    message.html = html(message, paragraphs, extra);
    return message;
}

QJsonArray DemoContent::contacts()
{
    QJsonArray list;
    // Ids start at 1 in sender order, so the eight contacts are numbered 1 to 8.
    int id = 1;
    for (const DemoPerson &person : senders()) {
        list.append(QJsonObject{
            {QStringLiteral("id"), id++},
            {QStringLiteral("name"), person.name},
            {QStringLiteral("email"), person.email},
            {QStringLiteral("phone"), QString()},
            {QStringLiteral("is_shared"), person.email.endsWith(QLatin1String("@demo.vexlo.test"))},
        });
    }
    return list;
}

QJsonArray DemoContent::chatThread(const DemoPerson &me, const DemoPerson &peer)
{
    const QStringList lines{
        QStringLiteral("Morning! Did the new labels arrive?"),
        QStringLiteral("Yes, this morning. They look great."),
        QStringLiteral("Can you send me the stock count later?"),
        QStringLiteral("Sure, after lunch."),
        QStringLiteral("Thanks! Got it."),
    };
    QJsonArray thread;
    // The thread starts four hours ago; its messages are 900 s apart, so the last is three hours
    // old.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-4 * 3600);
    // Message ids depend on both addresses so they differ between conversations.
    const qint64 base = qHash(qMin(me.email, peer.email) + qMax(me.email, peer.email)) % 100000 * 10;
    for (int i = 0; i < lines.size(); ++i) {
        // Even indexes come from the peer, so the peer opens the thread and also sends the last
        // line.
        const bool mine = i % 2 == 1;
        thread.append(QJsonObject{
            {QStringLiteral("id"), base + i},
            {QStringLiteral("from"), mine ? me.email : peer.email},
            {QStringLiteral("to"), mine ? peer.email : me.email},
            {QStringLiteral("body"), lines.at(i)},
            {QStringLiteral("kind"), QStringLiteral("text")},
            {QStringLiteral("created_at"), start.addSecs(i * 900).toString(Qt::ISODate)},
            {QStringLiteral("is_read"), i < lines.size() - 1},
        });
    }
    return thread;
}

} // namespace vexlo::dev
