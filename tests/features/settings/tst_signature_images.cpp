/*
 * Tests the signature image pipeline. resizeImage, awaited synchronously, turns uploaded bytes
 * into a PNG that is either cut to a 192-pixel square from the centre or fitted within 192 pixels,
 * and gives nothing for bytes it can't decode or refuses to. The preview photo and
 * decodeImageBytes must likewise refuse a picture whose declared size is enormous. Painted icons
 * are checked pixel by pixel for a theme-coloured disc with a white mark inside it. The icon
 * widget is checked to emit change signals only when a value really changes.
 */
#include "core/widgets/ImageBytes.h"
#include "core/widgets/RoundPhoto.h"
#include "features/settings/SignatureIconWidget.h"
#include "features/settings/SignatureImages.h"
#include "features/settings/SignatureTheme.h"
#include "support/Await.h"
#include "support/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// Lets SignatureIcon values go in QTest data columns.
Q_DECLARE_METATYPE(vexlo::SignatureIcon)

namespace {

// A picture of four coloured quarters (red, green / blue, yellow), encoded in `format`.
QByteArray quarters(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // width - width / 2 gives the right half the extra column when the width is odd, so the four
    // rectangles cover every pixel.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    painter.end();
    return encoded(image, format);
}

// The header of a 24-bit BMP that claims `width` by `height` pixels, with a few bytes of
// pixels: a picture that would take gigabytes once decoded.
QByteArray hugeBmp(quint32 width, quint32 height)
{
    // A 54-byte header followed by only 16 pixel bytes; 40000 by 40000 at 24 bits would need about
    // 4.8 GB once decoded, so a refusal must come from the declared size alone.
    QByteArray bytes(54, '\0');
    auto put32 = [&bytes](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    auto put16 = [&bytes](int at, quint16 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    bytes.append(QByteArray(16, '\x7f'));
    return bytes;
}

QImage decodedPng(const std::optional<QByteArray> &bytes)
{
    // Only bytes starting with the PNG signature are decoded, so the resizer's output must be PNG
    // even for a JPEG input; anything else becomes a null image.
    if (!bytes || !bytes->startsWith("\x89PNG"))
        return QImage();
    return QImage::fromData(*bytes, "PNG");
}

bool near(QRgb a, QRgb b, int tolerance = 24)
{
    // Each channel, alpha included, may differ by the tolerance (24 by default), which absorbs
    // JPEG noise and smoothing near colour borders.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

QImage iconImage(SignatureIcon icon, QColor colour, int s)
{
    // Painted premultiplied on a transparent square, then converted to straight ARGB32 so pixel()
    // can be compared with the opaque theme colour.
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSignatureIcon(&painter, icon, colour, s);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class SignatureImagesTest : public QObject {
    Q_OBJECT
private slots:
    void resizedSizes_data();
    void resizedSizes();
    void squareIsCutFromTheCentre();
    void unreadableBytesGiveNone_data();
    void unreadableBytesGiveNone();
    void previewRefusesAPictureTooLargeToDecode();
    void iconDiscAndWhiteMark_data();
    void iconDiscAndWhiteMark();
    void drawnMarks();
    void iconWidgetRepaintsOnlyOnChange();
};

void SignatureImagesTest::resizedSizes_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("square");
    QTest::addColumn<QSize>("expected");
    // Square output is always 192 by 192, even from a smaller source; fitted output scales the
    // longer side down to 192 and keeps the ratio, so 400 by 300 at 0.48 gives 192 by 144, but it
    // never scales up.
    QTest::newRow("landscape, square: 192 by 192") << QSize(400, 300) << true << QSize(192, 192);
    QTest::newRow("portrait, square") << QSize(300, 500) << true << QSize(192, 192);
    QTest::newRow("small, square: scaled up") << QSize(100, 50) << true << QSize(192, 192);
    QTest::newRow("landscape fitted: 192 by 144") << QSize(400, 300) << false << QSize(192, 144);
    QTest::newRow("portrait fitted") << QSize(300, 600) << false << QSize(96, 192);
    QTest::newRow("small kept at its size") << QSize(100, 50) << false << QSize(100, 50);
    QTest::newRow("exactly 192 kept") << QSize(192, 120) << false << QSize(192, 120);
    QTest::newRow("one side over 192") << QSize(193, 20) << false << QSize(192, 20);
}

void SignatureImagesTest::resizedSizes()
{
    QFETCH(QSize, source);
    QFETCH(bool, square);
    // PNG and JPEG inputs must both come back as PNG of the expected size.
    for (const char *format : {"PNG", "JPEG"}) {
        const QImage result = decodedPng(await(resizeImage(quarters(source.width(), source.height(), format), square)));
        QVERIFY2(!result.isNull(), format);
        QTEST(result.size(), "expected");
    }
}

void SignatureImagesTest::squareIsCutFromTheCentre()
{
    // 400 by 300 becomes 256 by 192, of which the middle 192 columns are kept: the quarters
    // meet in the centre and each corner keeps its colour.
    const QImage result = decodedPng(await(resizeImage(quarters(400, 300), true)));
    QCOMPARE(result.size(), QSize(192, 192));
    // Points 4 pixels in from each corner stay clear of smoothing at the edges.
    QVERIFY(near(result.pixel(4, 4), qRgb(255, 0, 0)));
    QVERIFY(near(result.pixel(187, 4), qRgb(0, 255, 0)));
    QVERIFY(near(result.pixel(4, 187), qRgb(0, 0, 255)));
    QVERIFY(near(result.pixel(187, 187), qRgb(255, 255, 0)));
    // A side that is cut, not squeezed: the colour border stays at the centre.
    QVERIFY(near(result.pixel(92, 50), qRgb(255, 0, 0)));
    QVERIFY(near(result.pixel(100, 50), qRgb(0, 255, 0)));
    // Fitted, the whole picture is kept.
    const QImage fitted = decodedPng(await(resizeImage(quarters(400, 300))));
    // Fitted, 400 by 300 gives 192 by 144, so (189, 141) lies in the yellow bottom-right quarter.
    QVERIFY(near(fitted.pixel(2, 2), qRgb(255, 0, 0)));
    QVERIFY(near(fitted.pixel(189, 141), qRgb(255, 255, 0)));
}

void SignatureImagesTest::unreadableBytesGiveNone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row must give nothing in both square and fitted mode: empty, non-image, truncated to 40
    // bytes, vector and oversized input.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("cut PNG") << quarters(40, 40).left(40);
    QTest::newRow("vector picture") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
    QTest::newRow("picture too large to decode") << hugeBmp(40000, 40000);
}

void SignatureImagesTest::unreadableBytesGiveNone()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!await(resizeImage(bytes, true)));
    QVERIFY(!await(resizeImage(bytes, false)));
}

void SignatureImagesTest::previewRefusesAPictureTooLargeToDecode()
{
    // After refusing the oversized bytes, the same photo must accept valid ones and report their
    // real size.
    RoundPhoto photo;
    photo.setBytes(hugeBmp(40000, 40000));
    QVERIFY(!photo.isValid());
    photo.setBytes(quarters(30, 20));
    QVERIFY(photo.isValid());
    QCOMPARE(photo.imageSize(), QSize(30, 20));
    QVERIFY(decodeImageBytes(hugeBmp(40000, 40000)).isNull());
}

void SignatureImagesTest::iconDiscAndWhiteMark_data()
{
    QTest::addColumn<SignatureIcon>("icon");
    for (const SignatureIcon icon : signature::allOf<SignatureIcon>())
        QTest::newRow(qPrintable(signature::nameOf(icon))) << icon;
}

void SignatureImagesTest::iconDiscAndWhiteMark()
{
    QFETCH(SignatureIcon, icon);
    const QRgb theme = SignatureTheme::byId(u"coral").color();
    for (const int s : {28, 56}) {
        const QImage image = iconImage(icon, QColor::fromRgba(theme), s);
        // Outside the disc nothing is painted; near its rim the disc has the theme colour.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(s - 1, s - 1)), 0);
        // Rim points lie 7% of the size inside the edge, 2 pixels at 28 and 4 at 56, which keeps
        // them on the disc and away from the smoothing at its edge.
        const int rim = qRound(s * 0.07);
        for (const QPoint p : {QPoint(s / 2, rim), QPoint(s / 2, s - 1 - rim), QPoint(rim, s / 2), QPoint(s - 1 - rim, s / 2)})
            QVERIFY2(near(image.pixel(p), theme), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // The mark is white and lies within the middle of the disc.
        int white = 0;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                if (!near(image.pixel(x, y), qRgb(255, 255, 255), 12))
                    continue;
                ++white;
                QVERIFY2(std::hypot(x + 0.5 - s / 2.0, y + 0.5 - s / 2.0) < s * 0.42,
                         qPrintable(QString("white at %1,%2").arg(x).arg(y)));
            }
        }
        QVERIFY2(white > s * s / 40, qPrintable(QString::number(white)));
    }
}

void SignatureImagesTest::drawnMarks()
{
    const int s = 100;
    const QRgb theme = SignatureTheme::byId(u"blue").color();
    // A 100-pixel icon, so each probe point reads as a percentage of the icon: white parts of the
    // mark against spots where the disc shows through.
    const QImage youtube = iconImage(SignatureIcon::youtube, QColor::fromRgba(theme), s);
    // The triangle in the theme colour on the white rectangle.
    QVERIFY(near(youtube.pixel(50, 50), theme));
    QVERIFY(near(youtube.pixel(28, 50), qRgb(255, 255, 255)));
    QVERIFY(near(youtube.pixel(74, 34), qRgb(255, 255, 255)));
    QVERIFY(near(youtube.pixel(50, 25), theme)); // above the rectangle
    const QImage instagram = iconImage(SignatureIcon::instagram, QColor::fromRgba(theme), s);
    // Outlines of the square and the circle, the centre left empty, the dot at the top right.
    QVERIFY(near(instagram.pixel(24, 50), qRgb(255, 255, 255)));
    QVERIFY(near(instagram.pixel(50, 37), qRgb(255, 255, 255)));
    QVERIFY(near(instagram.pixel(50, 50), theme));
    QVERIFY(near(instagram.pixel(66, 34), qRgb(255, 255, 255)));
    QVERIFY(near(instagram.pixel(50, 30), theme)); // between the circle and the square
}

void SignatureImagesTest::iconWidgetRepaintsOnlyOnChange()
{
    SignatureIconWidget widget;
    QSignalSpy icon(&widget, &SignatureIconWidget::iconChanged);
    QSignalSpy colour(&widget, &SignatureIconWidget::colorChanged);
    // Setting the same icon or colour twice must emit only one signal for each.
    widget.setIconName("linkedin");
    widget.setIconName("linkedin");
    widget.setColor(QColor("#2F80ED"));
    widget.setColor(QColor("#2F80ED"));
    QCOMPARE(icon.count(), 1);
    QCOMPARE(colour.count(), 1);
    // An unknown name clears the icon name rather than keeping the previous one.
    widget.setIconName("nothing");
    QCOMPARE(widget.iconName(), QString());
    // The size sets both implicit dimensions.
    widget.setSize(28);
    QCOMPARE(widget.implicitWidth(), 28.0);
    QCOMPARE(widget.implicitHeight(), 28.0);
}

// Unlike the HTML tests, this one starts a full application for the photo and icon widgets.
QTEST_MAIN(SignatureImagesTest)
#include "tst_signature_images.moc"
