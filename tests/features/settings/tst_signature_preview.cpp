/*
 * Loads the SignaturePreview QML component into a QuickScene and gives it fields, a style and,
 * optionally, photo and logo bytes through its properties. It then finds the inner items by
 * objectName to check which are visible, where they sit, how large they are and what colour
 * reaches the screen. preview() is the usual way to create a preview, and collect, child and
 * visibleChildren walk the item tree. WarningLog is installed once, cleared before each test and
 * checked after it, so a warning logged during a test fails that test. Geometry checks wait
 * through QTRY_* or qWaitForPolish because the layout settles after properties change.
 */
#include "core/widgets/RoundPhoto.h"
#include "features/settings/SignatureFields.h"
#include "features/settings/SignatureStyle.h"
#include "support/Pictures.h"
#include "support/QuickScene.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A made-up portrait: a warm gradient with a head and shoulders.
QByteArray photo()
{
    // 240 by 240 with an opaque gradient; the second ellipse is centred below the bottom edge (250
    // > 240), so only its upper part shows as shoulders.
    QImage image(240, 240, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor("#F6D7B0"));
    sky.setColorAt(1, QColor("#E59A6B"));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#5B3A29"));
    p.drawEllipse(QPointF(120, 100), 52, 60);
    p.setBrush(QColor("#2F4858"));
    p.drawEllipse(QPointF(120, 250), 100, 80);
    return encoded(image);
}

// A made-up company logo, three times as wide as high.
QByteArray logo()
{
    // 300 by 100 on a transparent fill; leftColumn relies on this three-to-one ratio when it
    // checks the logo's height.
    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#0B1F17"));
    p.drawRoundedRect(QRectF(0, 10, 80, 80), 18, 18);
    p.setBrush(QColor("#16A45F"));
    p.drawEllipse(QPointF(40, 50), 22, 22);
    QFont font;
    font.setPixelSize(54);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor("#0B1F17"));
    p.drawText(QRectF(92, 0, 208, 100), Qt::AlignVCenter | Qt::AlignLeft, "vexlo");
    return encoded(image);
}

// Every text field is set and both photo and logo are switched on, so each layout shows all of its
// parts.
SignatureFields rich()
{
    SignatureFields f;
    f.name = "Aysel Məmmədova";
    f.title = "Baş mühasib";
    f.company = "Harbourlight Trading";
    f.phone = "+994 50 123 45 67";
    f.email = "aysel@harbourlight.az";
    f.web = "harbourlight.az";
    f.address = "Bakı, Nizami küç. 5";
    f.linkedin = "linkedin.com/in/aysel";
    f.instagram = "instagram.com/harbourlight";
    f.youtube = "youtube.com/@harbourlight";
    f.facebook = "facebook.com/harbourlight";
    f.photo = true;
    f.logo = true;
    return f;
}

// The items below `root` (itself included) of that object name, in tree order.
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    // Visits a parent before its children, so child() returns the first match in tree order, which
    // may be root itself.
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *item : root->childItems())
        collect(item, name, found);
}

QQuickItem *child(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    collect(root, name, found);
    // value(0) gives nullptr when nothing matched, so callers can test the result.
    return found.value(0);
}

QList<QQuickItem *> visibleChildren(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    collect(root, name, found);
    QList<QQuickItem *> shown;
    for (QQuickItem *item : found) {
        // isVisible reports effective visibility, false when any ancestor is hidden, so items
        // inside a hidden column are left out.
        if (item->isVisible())
            shown.append(item);
    }
    return shown;
}

} // namespace

class SignaturePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void init() { WarningLog::clear(); }
    // Fails the test and prints the log text if any warning was recorded during it; init clears
    // the log so each test sees only its own warnings.
    void cleanup() { QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData()); }

    void fivePreviewsRender();
    void blankNameKeepsItsLine();
    void leftColumn_data();
    void leftColumn();
    void photoShapeAtEverySize_data();
    void photoShapeAtEverySize();
    void proContactGrid();
    void compactWithNameAlone();
    void narrowWidthWraps();
    void fieldsAsAMapFromQml();

private:
    QQuickItem *preview(QuickScene &scene, const QString &templateName, const SignatureFields &fields,
                        const SignatureStyle &style = SignatureStyle(), bool images = false);
};

QQuickItem *SignaturePreviewTest::preview(QuickScene &scene, const QString &templateName,
                                          const SignatureFields &fields, const SignatureStyle &style, bool images)
{
    // The template is fixed in the QML source, while fields and style are set afterwards as C++
    // values wrapped in QVariant.
    QQuickItem *item = scene.load("SignaturePreview { template: \"" + templateName.toUtf8() + "\" }");
    if (!item)
        return nullptr;
    item->setProperty("fields", QVariant::fromValue(fields));
    item->setProperty("style", QVariant::fromValue(style));
    // Without images the preview gets no photo or logo bytes, so those parts can stay hidden even
    // when the fields switch them on, as leftColumn shows.
    if (images) {
        item->setProperty("photoImage", photo());
        item->setProperty("logoImage", logo());
    }
    return item;
}

void SignaturePreviewTest::fivePreviewsRender()
{
    // The width fits two 524-wide cards with their margins and gap: 24 + 524 + 24 + 524 = 1096.
    QuickScene scene(QSize(1120, 760));
    QVERIFY(scene.isExposed());
    // Each card is 524 wide and its preview is at most 484, which leaves 20 on each side to match
    // x: 20.
    QQuickItem *root = scene.load(R"(
        Rectangle {
            anchors.fill: parent
            color: "#EEF2F0"
            Grid {
                x: 24; y: 24
                columns: 2
                columnSpacing: 24
                rowSpacing: 24
                Repeater {
                    model: ["pro", "classic", "card", "minimal", "compact"]
                    Rectangle {
                        required property string modelData
                        width: 524
                        height: body.height + 40
                        radius: 12
                        color: "white"
                        border.color: "#E6EAE8"
                        SignaturePreview {
                            id: body
                            objectName: "preview-" + modelData
                            x: 20; y: 20
                            width: Math.min(implicitWidth, 484)
                            template: modelData
                        }
                    }
                }
            }
        }
    )");
    QVERIFY(root);
    const QStringList names{"pro", "classic", "card", "minimal", "compact"};
    // Themes, fonts and shapes are indexed in step with names, so the card layout gets maroon,
    // which the pixel check below expects.
    const QStringList themes{"green", "blue", "maroon", "steel", "gold"};
    const SignatureFont fonts[] = {SignatureFont::sans, SignatureFont::serif, SignatureFont::sans,
                                   SignatureFont::modern, SignatureFont::sans};
    const PhotoShape shapes[] = {PhotoShape::rounded, PhotoShape::circle, PhotoShape::circle, PhotoShape::rounded,
                                 PhotoShape::rounded};
    for (int i = 0; i < names.size(); ++i) {
        QQuickItem *item = child(root, "preview-" + names.at(i));
        QVERIFY(item);
        item->setProperty("fields", QVariant::fromValue(rich()));
        item->setProperty("style", QVariant::fromValue(SignatureStyle{themes.at(i), SignatureSize::medium, fonts[i], shapes[i]}));
        item->setProperty("photoImage", photo());
        item->setProperty("logoImage", logo());
    }
    for (const QString &name : names) {
        QQuickItem *item = child(root, "preview-" + name);
        // Waits until each preview has a real size, and names the layout and its size if one never
        // gets there.
        QTRY_VERIFY2(item->width() > 100 && item->height() > 20,
                     qPrintable(name + QString(" %1x%2").arg(item->width()).arg(item->height())));
    }
    // Visibility and pixels are read only after pending polishes have run, so the layout is final.
    QVERIFY(QQuickTest::qWaitForPolish(&scene.view()));
    // Photos show where the layout has them, never in minimal and compact.
    QCOMPARE(visibleChildren(child(root, "preview-pro"), "signaturePhoto").size(), 1);
    QCOMPARE(visibleChildren(child(root, "preview-minimal"), "signaturePhoto").size(), 0);
    QCOMPARE(visibleChildren(child(root, "preview-compact"), "signaturePhoto").size(), 0);
    QCOMPARE(visibleChildren(child(root, "preview-compact"), "signatureLogo").size(), 1);
    const QImage shot = scene.view().grabWindow();
    QVERIFY(!shot.isNull());
    // savePicture must report success; the grab keeps all five layouts in one picture.
    QVERIFY(test::savePicture(shot, "signature-previews.png"));
    // The accent colour reaches the screen: the card's company pill in maroon.
    QQuickItem *pill = child(child(root, "preview-card"), "companyPill");
    QVERIFY(pill);
    // Samples 4 px in from the pill's left edge at half its height, mapped to scene coordinates to
    // index the grab.
    const QPointF centre = pill->mapToScene(QPointF(4, pill->height() / 2));
    // #7B1E1E is the colour themes() expects for maroon, so the style's accent reaches the screen
    // exactly.
    QCOMPARE(shot.pixelColor(centre.toPoint()), QColor("#7B1E1E"));
}

void SignaturePreviewTest::blankNameKeepsItsLine()
{
    QuickScene scene;
    SignatureFields named;
    named.name = "Ann";
    for (const char *layout : {"pro", "classic", "minimal", "card", "compact"}) {
        // Both previews are loaded into the same scene and deleted at the end of each pass.
        QQuickItem *blank = preview(scene, layout, SignatureFields());
        QVERIFY(blank);
        QQuickItem *blankLine = child(blank, "nameLine");
        // A blank name is shown as a single space, which gives the line the height of one line of
        // text.
        QCOMPARE(blankLine->property("text").toString(), QString(" "));
        QQuickItem *withName = preview(scene, layout, named);
        QVERIFY(blankLine->height() > 10);
        // The blank line must be as tall as one holding a name, so content below it does not move
        // when the name is cleared.
        QCOMPARE(blankLine->height(), child(withName, "nameLine")->height());
        delete blank;
        delete withName;
    }
}

void SignaturePreviewTest::leftColumn_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("photoOn");
    QTest::addColumn<bool>("logoOn");
    // photoOn is the field's flag and photoBytes says whether photo bytes are supplied; a photo
    // shows only with both.
    QTest::addColumn<bool>("photoBytes");
    QTest::addColumn<bool>("photoShown");
    QTest::addColumn<bool>("logoShown");
    QTest::addColumn<double>("textX"); // where the texts start, at medium size
    // With the photo flag on but no bytes, the texts start at 20, the same as with no column at
    // all, so neither the column nor its gap takes space.
    QTest::newRow("pro, photo switched on without bytes: no column, no gap")
        << "pro" << true << false << false << false << false << 20.0;
    // The 96 matches the photo height that the logo offset check below uses.
    QTest::newRow("pro, photo and logo") << "pro" << true << true << true << true << true << 20.0 + 96 + 18;
    QTest::newRow("classic, logo alone at the top") << "classic" << false << true << true << false << true << 56.0 + 14 + 3 + 14;
    QTest::newRow("classic, photo without bytes") << "classic" << true << false << false << false << false << 17.0;
    QTest::newRow("card, photo switched off") << "card" << false << false << true << false << false << 16.0;
    QTest::newRow("card, photo") << "card" << true << false << true << true << false << 16.0 + 64 + 14;
}

void SignaturePreviewTest::leftColumn()
{
    QFETCH(QString, layout);
    QFETCH(bool, photoOn);
    QFETCH(bool, logoOn);
    QFETCH(bool, photoBytes);
    QuickScene scene;
    SignatureFields fields;
    fields.name = "Ann";
    fields.photo = photoOn;
    fields.logo = logoOn;
    QQuickItem *item = preview(scene, layout, fields);
    QVERIFY(item);
    if (photoBytes)
        item->setProperty("photoImage", photo());
    // Logo bytes are always supplied, so logoShown depends only on the logo flag and the layout.
    item->setProperty("logoImage", logo());
    QTEST(!visibleChildren(item, "signaturePhoto").isEmpty(), "photoShown");
    QTEST(!visibleChildren(item, "signatureLogo").isEmpty(), "logoShown");
    QFETCH(double, textX);
    // Polled because the column width changes after the image properties are set.
    QTRY_COMPARE(child(item, "texts")->x(), textX);
    if (QQuickItem *logoItem = visibleChildren(item, "signatureLogo").value(0)) {
        const bool photoShown = !visibleChildren(item, "signaturePhoto").isEmpty();
        // Below the photo with a gap of 10, or at the very top without one.
        QTRY_COMPARE(logoItem->y(), photoShown ? 96.0 + 10 : 0.0);
        // Its height follows its proportions (three to one).
        QCOMPARE(logoItem->height(), logoItem->width() / 3);
    }
}

void SignaturePreviewTest::photoShapeAtEverySize_data()
{
    QTest::addColumn<SignatureSize>("size");
    QTest::addColumn<PhotoShape>("shape");
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("radius"); // negative: a full circle
    // Sides scale the medium photo of 96: large 96 × 1.15 = 110.4 and small 96 × 0.88 = 84.48; a
    // rounded corner is an eighth of the side, 110.4 / 8 = 13.8 and 84.48 / 8 = 10.56.
    QTest::newRow("rounded, large") << SignatureSize::large << PhotoShape::rounded << 110.4 << 13.8;
    QTest::newRow("rounded, small") << SignatureSize::small << PhotoShape::rounded << 84.48 << 10.56;
    QTest::newRow("circle, large") << SignatureSize::large << PhotoShape::circle << 110.4 << -1.0;
    QTest::newRow("circle, small") << SignatureSize::small << PhotoShape::circle << 84.48 << -1.0;
}

void SignaturePreviewTest::photoShapeAtEverySize()
{
    QFETCH(SignatureSize, size);
    QFETCH(PhotoShape, shape);
    QuickScene scene;
    SignatureFields fields;
    fields.photo = true;
    SignatureStyle style;
    style.size = size;
    style.photoShape = shape;
    // Images are on, because the photo shows only when bytes are supplied.
    QQuickItem *item = preview(scene, "pro", fields, style, true);
    QVERIFY(item);
    // qobject_cast gives null if the item is not a RoundPhoto, which fails the QVERIFY instead of
    // dereferencing it.
    auto *picture = qobject_cast<RoundPhoto *>(child(item, "signaturePhoto"));
    QVERIFY(picture && picture->isVisible());
    QTEST(picture->width(), "side");
    QTEST(picture->height(), "side");
    // cornerRadius is -1 for a circle, matching the data rows.
    QTEST(picture->cornerRadius(), "radius");
}

void SignaturePreviewTest::proContactGrid()
{
    QuickScene scene;
    SignatureFields fields;
    fields.name = "Ann";
    fields.phone = "+994 50 123 45 67";
    fields.email = "ann@acme.az";
    fields.address = "A very long postal address that goes on and on, street after street, district after district";
    QQuickItem *item = preview(scene, "pro", fields);
    QVERIFY(item);
    // At 420 wide the long address cannot fit on one line.
    item->setWidth(420);
    QQuickItem *grid = child(item, "contactGrid");
    QVERIFY(grid && grid->isVisible());
    QVERIFY(QQuickTest::qWaitForPolish(&scene.view()));
    // Three contacts: two rows, the second with a single cell.
    QList<qreal> rows;
    for (QQuickItem *cell : visibleChildren(grid, "contactCell")) {
        // Rows are counted as the distinct y positions of the cells within the grid.
        const qreal y = cell->mapToItem(grid, QPointF()).y();
        if (!rows.contains(y))
            rows.append(y);
    }
    QCOMPARE(visibleChildren(grid, "contactCell").size(), 3);
    QCOMPARE(rows.size(), 2);
    // The long address is cut with an ellipsis on one line, within the box.
    QQuickItem *longest = nullptr;
    for (QQuickItem *text : visibleChildren(grid, "contactText")) {
        if (text->property("text").toString().startsWith("A very"))
            longest = text;
    }
    QVERIFY(longest);
    // truncated is known only after text layout, so it is polled.
    QTRY_VERIFY(longest->property("truncated").toBool());
    QCOMPARE(longest->property("lineCount").toInt(), 1);
    // The text's right edge, mapped into the preview, must not pass the preview's width.
    QVERIFY(longest->mapToItem(item, QPointF(longest->width(), 0)).x() <= item->width());
}

void SignaturePreviewTest::compactWithNameAlone()
{
    QuickScene scene;
    SignatureFields fields;
    fields.name = "Ann";
    fields.linkedin = "in/ann"; // compact never shows social links
    QQuickItem *item = preview(scene, "compact", fields);
    QVERIFY(item);
    QVERIFY(!child(item, "compactRest")->isVisible());
    // With nothing after the name, the preview is exactly as wide as the name line.
    QCOMPARE(item->width(), child(item, "nameLine")->width());
    fields.title = "CEO";
    fields.phone = "+1";
    // Replacing the fields on the live item updates it without reloading, and the rest line
    // appears.
    item->setProperty("fields", QVariant::fromValue(fields));
    QVERIFY(child(item, "compactRest")->isVisible());
    // The title follows " — ", and the phone follows a '|' with three spaces on each side.
    QCOMPARE(child(item, "compactRest")->property("text").toString(), QString(" — CEO   |   +1"));
}

void SignaturePreviewTest::narrowWidthWraps()
{
    QuickScene scene;
    SignatureFields fields;
    fields.name = "Ann";
    fields.title = "Head of the department of very long job titles and even longer descriptions";
    QQuickItem *item = preview(scene, "classic", fields);
    QVERIFY(item);
    const qreal natural = item->implicitWidth();
    const qreal tall = item->implicitHeight();
    // An explicit width smaller than the natural one makes the long title wrap.
    item->setWidth(200);
    // implicitWidth keeps the unwrapped width, so a container can still read the natural size.
    QCOMPARE(item->implicitWidth(), natural);
    // The height grows as lines are added; it is polled because the relayout is not immediate.
    QTRY_VERIFY(item->implicitHeight() > tall);
}

void SignaturePreviewTest::fieldsAsAMapFromQml()
{
    QuickScene scene;
    // Fields and style are given as plain JavaScript objects, with the size given by name, and the
    // checks below show that each value takes effect.
    QQuickItem *item = scene.load(R"(
        SignaturePreview {
            template: "card"
            fields: ({ name: "Nur", company: "Acme", photo: true })
            style: ({ themeId: "gold", size: "large" })
        }
    )");
    QVERIFY(item);
    QCOMPARE(child(item, "nameLine")->property("text").toString(), QString("Nur"));
    QQuickItem *pill = child(item, "companyPill");
    QVERIFY(pill && pill->isVisible());
    // #D9A02F is the colour expected from the gold theme on the card's company pill.
    QCOMPARE(pill->property("color").value<QColor>(), QColor("#D9A02F"));
    QCOMPARE(child(item, "nameLine")->property("font").value<QFont>().pixelSize(), 17); // 15 at large
}

// QTEST_MAIN creates the GUI application that QQuickView needs.
QTEST_MAIN(SignaturePreviewTest)
#include "tst_signature_preview.moc"
