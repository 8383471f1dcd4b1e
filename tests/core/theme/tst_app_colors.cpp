/*
 * Checks the two built-in colour palettes against a table of expected ARGB numbers, reading each
 * token by name through the AppColors gadget's meta-object. tokens_data feeds one row per table
 * entry to tokens, while everyTokenIsInTheTable walks the meta-object the other way so that no
 * colour property goes without a row. The remaining slots cover the dark flag and palette
 * singletons, the call-to-action gradient, the badge colour picked from a file extension, the card
 * shadow built by AppElevation, and the AppTheme derived from each palette.
 */
#include "core/theme/AppColors.h"
#include "core/theme/AppElevation.h"
#include "core/theme/AppTheme.h"

#include <QMetaProperty>
#include <QtTest>

using namespace vexlo;

class AppColorsTest : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void everyTokenIsInTheTable();
    void brightnessFlag();
    void ctaGradientIsTheSameDiagonalInBothPalettes();
    void fileBadge_data();
    void fileBadge();
    void cardShadow();
    void materialThemeFollowsThePalette_data();
    void materialThemeFollowsThePalette();
};

namespace {

// Looks the token up as a property name and reads it from the given palette instance. A misspelt
// name returns a default-constructed QColor, so the comparison fails instead of reading a wrong
// property.
QColor tokenOf(const AppColors &palette, const char *token)
{
    const QMetaObject &meta = AppColors::staticMetaObject;
    const int index = meta.indexOfProperty(token);
    if (index < 0)
        return {};
    return meta.property(index).readOnGadget(&palette).value<QColor>();
}

// Expected colour of one token, written as 0xAARRGGBB numbers to match QColor::rgba(), once for
// the light palette and once for the dark one.
struct TokenRow {
    const char *token;
    quint32 light;
    quint32 dark;
};

// Names must match AppColors property names exactly. The number of rows must stay equal to the 29
// colour properties counted in everyTokenIsInTheTable. Rows whose top byte is below FF are
// translucent tokens, and rgba() compares their alpha too.
const TokenRow tokenTable[] = {
    {"background", 0xFFFFFFFF, 0xFF1B1B1D},
    {"surface", 0xFFFFFFFF, 0xFF232325},
    {"surfaceRaised", 0xFFFFFFFF, 0xFF2C2C2F},
    {"fill", 0xFFF4F7F5, 0xFF151517},
    {"hover", 0x0A0B1F17, 0x0FFFFFFF},
    {"pressed", 0x140B1F17, 0x1AFFFFFF},
    {"divider", 0xFFE3EBE7, 0xFF2E2E32},
    {"border", 0xFFCBD5D0, 0xFF3D3D42},
    {"text", 0xFF0B1F17, 0xFFF2F2F4},
    {"textSecondary", 0xFF5A6D65, 0xFFA9A9B1},
    {"textTertiary", 0xFF94A3B8, 0xFF7F7F88},
    {"accent", 0xFF16A45F, 0xFF2DD07F},
    {"accentStrong", 0xFF12864E, 0xFF16A45F},
    {"onAccent", 0xFFFFFFFF, 0xFF0A1616},
    {"accentSoft", 0x1416A45F, 0x1F2DD07F},
    {"success", 0xFF16A45F, 0xFF2DD07F},
    {"warning", 0xFF9A6B0F, 0xFFFBBF24},
    {"danger", 0xFFD13A31, 0xFFF2635A},
    {"dangerSoft", 0x14D13A31, 0x1FF2635A},
    {"shadow", 0xFF08291F, 0xFF000000},
    {"ctaStart", 0xFF46FDAE, 0xFF46FDAE},
    {"ctaEnd", 0xFFC6FB4B, 0xFFC6FB4B},
    {"onCta", 0xFF0A1616, 0xFF0A1616},
    {"badgeNeutral", 0xFFE8EDEA, 0xFF3A3A3F},
    {"onBadgeNeutral", 0xFF3D5449, 0xFFE6E6EA},
    {"bubbleOut", 0xFFD9FDD3, 0xFF115740},
    {"onBubble", 0xFF0B1F17, 0xFFEAFBF2},
    {"bubbleIn", 0xFFFFFFFF, 0xFF26262A},
    {"readTick", 0xFF34B7F1, 0xFF53BDEB},
};

} // namespace

void AppColorsTest::tokens_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<quint32>("light");
    QTest::addColumn<quint32>("dark");
    // Each row is named after its token, so a failure reports which token differs.
    for (const TokenRow &row : tokenTable)
        QTest::newRow(row.token) << QByteArray(row.token) << row.light << row.dark;
}

void AppColorsTest::tokens()
{
    QFETCH(QByteArray, token);
    QFETCH(quint32, light);
    QFETCH(quint32, dark);
    // Compared as ARGB numbers so a failure prints the value that differs.
    QCOMPARE(tokenOf(AppColors::light(), token).rgba(), light);
    QCOMPARE(tokenOf(AppColors::dark(), token).rgba(), dark);
}

void AppColorsTest::everyTokenIsInTheTable()
{
    // A token added to the palette without a row above would go unchecked.
    QSet<QByteArray> listed;
    for (const TokenRow &row : tokenTable)
        listed.insert(row.token);
    const QMetaObject &meta = AppColors::staticMetaObject;
    int colours = 0;
    // Starting at propertyOffset counts only the properties AppColors declares itself, not any
    // from a base.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // Non-colour properties are skipped, so only QColor tokens are counted and required in the
        // table.
        if (property.metaType() != QMetaType::fromType<QColor>())
            continue;
        ++colours;
        QVERIFY2(listed.contains(property.name()), property.name());
    }
    // Pins the palette at 29 colours, which is the row count of tokenTable. Together with the
    // contains check, a token added to the palette without a row fails here.
    QCOMPARE(colours, 29);
}

void AppColorsTest::brightnessFlag()
{
    QVERIFY(!AppColors::light().isDark);
    QVERIFY(AppColors::dark().isDark);
    // The two palettes must not compare equal.
    QVERIFY(!(AppColors::light() == AppColors::dark()));
    // forDark hands back one of the two shared palettes, so their addresses are compared rather
    // than their values.
    QCOMPARE(&AppColors::forDark(true), &AppColors::dark());
    QCOMPARE(&AppColors::forDark(false), &AppColors::light());
}

void AppColorsTest::ctaGradientIsTheSameDiagonalInBothPalettes()
{
    for (const AppColors *palette : {&AppColors::light(), &AppColors::dark()}) {
        const QLinearGradient gradient = palette->ctaGradient();
        // ObjectBoundingMode with stops at (0,0) and (1,1) makes the gradient run from the
        // top-left to the bottom-right corner of whatever shape it fills.
        QCOMPARE(gradient.coordinateMode(), QGradient::ObjectBoundingMode);
        QCOMPARE(gradient.start(), QPointF(0, 0));
        QCOMPARE(gradient.finalStop(), QPointF(1, 1));
        const QGradientStops stops = gradient.stops();
        QCOMPARE(stops.size(), 2);
        // The two stops are the ctaStart and ctaEnd values from the table, which are identical in
        // both palettes.
        QCOMPARE(stops.first().second.rgba(), 0xFF46FDAEu);
        QCOMPARE(stops.last().second.rgba(), 0xFFC6FB4Bu);
    }
}

void AppColorsTest::fileBadge_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<quint32>("colour");
    // Matching ignores case and uses the whole string. Anything unmatched, including the empty
    // string, gets 0xFF7E8FA8.
    QTest::newRow("pdf") << "pdf" << 0xFFE5484Du;
    QTest::newRow("PDF is pdf") << "PDF" << 0xFFE5484Du;
    // Every extension in one family shares a single colour. addRow builds each row name from the
    // family and the extension.
    for (const char *e : {"doc", "docx", "rtf", "odt", "pages"})
        QTest::addRow("document %s", e) << QString::fromLatin1(e) << 0xFF3B82F6u;
    for (const char *e : {"xls", "xlsx", "csv", "ods", "numbers"})
        QTest::addRow("sheet %s", e) << QString::fromLatin1(e) << 0xFF2F9E5Bu;
    for (const char *e : {"ppt", "pptx", "odp", "key"})
        QTest::addRow("slides %s", e) << QString::fromLatin1(e) << 0xFFF0803Cu;
    for (const char *e : {"jpg", "jpeg", "png", "gif", "webp", "heic", "svg"})
        QTest::addRow("image %s", e) << QString::fromLatin1(e) << 0xFF8A63E6u;
    for (const char *e : {"mp3", "m4a", "wav", "ogg", "mp4", "mov"})
        QTest::addRow("media %s", e) << QString::fromLatin1(e) << 0xFF2FBFA6u;
    QTest::newRow("Docx mixed case") << "Docx" << 0xFF3B82F6u;
    QTest::newRow("empty") << "" << 0xFF7E8FA8u;
    QTest::newRow("tar") << "tar" << 0xFF7E8FA8u;
    // "pdfx", ".pdf" and "tar.gz" all fall back, so callers must pass the bare extension without a
    // dot or a second suffix.
    QTest::newRow("compared whole: pdfx") << "pdfx" << 0xFF7E8FA8u;
    QTest::newRow("compared whole: .pdf") << ".pdf" << 0xFF7E8FA8u;
    QTest::newRow("compared whole: tar.gz") << "tar.gz" << 0xFF7E8FA8u;
}

void AppColorsTest::fileBadge()
{
    QFETCH(QString, extension);
    QFETCH(quint32, colour);
    // fileBadge is static, so a badge has the same colour whichever palette is in force.
    QCOMPARE(AppColors::fileBadge(extension).rgba(), colour);
}

void AppColorsTest::cardShadow()
{
    // Expected: a single shadow layer with the given colour at alpha 0.05, offset by 0
    // horizontally and 1 down, with a blur of 2.
    const QList<BoxShadow> shadows = AppElevation::card(QColor::fromRgba(0xFF08291F));
    QCOMPARE(shadows.size(), 1);
    const BoxShadow &shadow = shadows.first();
    // Compares rgb() only, leaving alpha out; alpha is checked separately with a tolerance on the
    // next line.
    QCOMPARE(shadow.color.rgb(), QColor::fromRgba(0xFF08291F).rgb());
    QVERIFY(qAbs(shadow.color.alphaF() - 0.05f) < 0.001f); // alpha is kept in 16 bits
    QCOMPARE(shadow.offsetX, 0.0);
    QCOMPARE(shadow.offsetY, 1.0);
    QCOMPARE(shadow.blurRadius, 2.0);
}

void AppColorsTest::materialThemeFollowsThePalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("materialTheme");
    QTest::addColumn<quint32>("disabledButtonFill");
    QTest::addColumn<quint32>("snackBarBackground");
    QTest::addColumn<quint32>("snackBarAction");
    // Light maps to material theme 0 and dark to 1. In the light palette the disabled fill equals
    // the fill token 0xFFF4F7F5. In the dark palette it equals surfaceRaised 0xFF2C2C2F, as does
    // the snack bar background, and the snack bar action equals the dark accent 0xFF2DD07F.
    QTest::newRow("light") << false << 0 << 0xFFF4F7F5u << 0xFF232935u << 0xFFB4A8FFu;
    QTest::newRow("dark") << true << 1 << 0xFF2C2C2Fu << 0xFF2C2C2Fu << 0xFF2DD07Fu;
}

void AppColorsTest::materialThemeFollowsThePalette()
{
    QFETCH(bool, dark);
    QFETCH(int, materialTheme);
    QFETCH(quint32, disabledButtonFill);
    QFETCH(quint32, snackBarBackground);
    QFETCH(quint32, snackBarAction);
    const AppColors &palette = AppColors::forDark(dark);
    // primary and accent must both take the palette's accent, background its background, and
    // foreground its text colour.
    const AppTheme &theme = AppTheme::of(palette);
    QCOMPARE(theme.materialTheme(), materialTheme);
    QCOMPARE(theme.primary, palette.accent);
    QCOMPARE(theme.accent, palette.accent);
    QCOMPARE(theme.background, palette.background);
    QCOMPARE(theme.foreground, palette.text);
    QCOMPARE(theme.disabledButtonFill.rgba(), disabledButtonFill);
    QCOMPARE(theme.snackBarBackground.rgba(), snackBarBackground);
    QCOMPARE(theme.snackBarAction.rgba(), snackBarAction);
}

// Runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(AppColorsTest)
#include "tst_app_colors.moc"
