/*
 * Checks the mail watermark: its outline polygons fill a unit box, its drawing aspect, where it
 * sits inside an area, and its tint. Each slot calls static functions of AzMap or AzMapOutline, so
 * the slots share no state.
 */
#include "features/mail/AzMap.h"
#include "features/mail/AzMapOutline.h"

#include <QtTest>

#include <cmath>

using namespace vexlo;

// The map watermark's outline data and where it is drawn.
class AzMapTest : public QObject {
    Q_OBJECT
private slots:
    void outlineIsNormalisedToItsBox();
    void aspectMatchesTheMercatorSpan();
    void placement_data();
    void placement();
    void tintIsTheAccentAtFivePercent();
};

// The bounds of all polygons together must equal exactly (0,0,1,1), so the outline touches all
// four edges of its box, and every single point must lie inside it.
void AzMapTest::outlineIsNormalisedToItsBox()
{
    const QList<QPolygonF> &polygons = AzMapOutline::polygons();
    QCOMPARE(polygons.size(), 6);
    QVERIFY2(polygons.first().size() > 80, "the mainland comes first, in detail");
    QRectF box;
    for (const QPolygonF &polygon : polygons) {
        QVERIFY(polygon.size() >= 3);
        for (const QPointF &point : polygon) {
            QVERIFY(point.x() >= 0 && point.x() <= 1);
            QVERIFY(point.y() >= 0 && point.y() <= 1);
        }
        // The first polygon's bounds seed the box; every later polygon's bounds are united into
        // it.
        box = box.isNull() ? polygon.boundingRect() : box.united(polygon.boundingRect());
    }
    QCOMPARE(box, QRectF(0, 0, 1, 1));
    // The northern edge is reached on the mainland, near its Georgian border.
    bool north = false;
    for (const QPointF &point : polygons.first())
        north = north || (point.y() == 0 && std::abs(point.x() - 0.2831) < 0.002);
    QVERIFY(north);
    // Nakhchivan lies south-west of the mainland, wholly in the lower half.
    const QRectF exclave = polygons.at(2).boundingRect();
    // Polygon index 2 must start below the middle and reach within 0.1 of the left edge.
    QVERIFY(exclave.top() > 0.5 && exclave.left() < 0.1);
}

void AzMapTest::aspectMatchesTheMercatorSpan()
{
    QVERIFY(std::abs(AzMap::aspect() - 1.2783) < 0.0005);
}

void AzMapTest::placement_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QRectF>("expected");
    const double a = AzMap::aspect();
    // Here 78 % of the height 200 is 156, and the width is 156 × aspect, about 199.4, centred at x
    // ≈ (2000 − 199.4) / 2 ≈ 900.3. The top is (200 − 156) / 2 = 22.
    QTest::newRow("wide and short: 78 % of the height")
        << QSizeF(2000, 200) << QRectF((2000 - 156 * a) / 2, 22, 156 * a, 156);
    // Here 78 % of the width 300 is 234, so x = (300 − 234) / 2 = 33, and the height is 234 /
    // aspect, about 183.1.
    QTest::newRow("narrow: 78 % of the width")
        << QSizeF(300, 600) << QRectF(33, (600 - 234 / a) / 2, 234, 234 / a);
    // 78 % of 1200 would be 936, but the width is capped at 360, which gives x = (1200 − 360) / 2
    // = 420.
    QTest::newRow("large: at most 360 wide")
        << QSizeF(1200, 1200) << QRectF(420, (1200 - 360 / a) / 2, 360, 360 / a);
    QTest::newRow("zero width draws nothing") << QSizeF(0, 500) << QRectF();
    QTest::newRow("zero height draws nothing") << QSizeF(500, 0) << QRectF();
}

void AzMapTest::placement()
{
    QFETCH(QSizeF, area);
    QFETCH(QRectF, expected);
    const QRectF rect = AzMap::outlineRect(area.width(), area.height());
    // A default QRectF is empty, so the zero-size rows only require outlineRect to return some
    // empty rectangle; they check no coordinates.
    QCOMPARE(rect.isEmpty(), expected.isEmpty());
    if (expected.isEmpty())
        return;
    QVERIFY(std::abs(rect.x() - expected.x()) < 1e-9);
    QVERIFY(std::abs(rect.y() - expected.y()) < 1e-9);
    QVERIFY(std::abs(rect.width() - expected.width()) < 1e-9);
    QVERIFY(std::abs(rect.height() - expected.height()) < 1e-9);
    QVERIFY(rect.width() <= 360);
}

void AzMapTest::tintIsTheAccentAtFivePercent()
{
    const QColor tint = AzMap::tint(QColor(0x12, 0x34, 0x56));
    // rgb() ignores alpha, so this checks that the accent's colour channels are kept unchanged and
    // only the alpha changes.
    QCOMPARE(tint.rgb(), QColor(0x12, 0x34, 0x56).rgb());
    QVERIFY(std::abs(tint.alphaF() - 0.05) < 0.005);
}

QTEST_MAIN(AzMapTest)
#include "tst_az_map.moc"
