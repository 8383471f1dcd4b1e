/*
 * Checks the text styles made by AppTypography. Each named style is checked for size, weight,
 * letter spacing, line height and colour token. The tests also show that colours follow the
 * palette passed in, that TextStyle::font() carries the style into a QFont, how the mono style
 * behaves, and which TextTheme slot receives which style. Style makers are wrapped in a
 * std::function, StyleOf, so one data table can hold plain functions and lambdas for the variants
 * that take a flag; the metatype declaration lets QFETCH carry them.
 */
#include "core/theme/AppTypography.h"

#include <QMetaProperty>
#include <QtTest>

#include <functional>

using namespace vexlo;

class AppTypographyTest : public QObject {
    Q_OBJECT
private slots:
    void styles_data();
    void styles();
    void stylesFollowThePalette();
    void fontCarriesTheStyle();
    void mono();
    void textThemeSlots_data();
    void textThemeSlots();
};

namespace {

using StyleOf = std::function<TextStyle(const AppColors &)>;

// Reads the named colour property from the given palette through the AppColors meta-object; the
// token is expected to exist.
QColor tokenOf(const AppColors &palette, const QByteArray &token)
{
    const QMetaObject &meta = AppColors::staticMetaObject;
    return meta.property(meta.indexOfProperty(token)).readOnGadget(&palette).value<QColor>();
}

} // namespace

// Registers StyleOf so it can serve as a QTest data column type.
Q_DECLARE_METATYPE(StyleOf)

void AppTypographyTest::styles_data()
{
    QTest::addColumn<StyleOf>("styleOf");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<qreal>("letterSpacing");
    QTest::addColumn<qreal>("lineHeight");
    QTest::addColumn<QByteArray>("token");
    // Builds one row per style: the function making it, then size, weight, letter spacing,
    // line-height factor, and the AppColors property its colour must equal.
    const auto row = [](const char *name, StyleOf of, qreal size, int weight, qreal spacing,
                        qreal height, const char *token) {
        QTest::newRow(name) << of << size << weight << spacing << height << QByteArray(token);
    };
    row("screenTitle", &AppTypography::screenTitle, 28, 700, -0.5, 1.16, "text");
    row("sectionTitle", &AppTypography::sectionTitle, 20, 600, -0.3, 1.25, "text");
    row("navTitle", &AppTypography::navTitle, 17, 600, -0.2, 1.25, "text");
    row("rowTitle", &AppTypography::rowTitle, 15.5, 500, -0.1, 1.3, "text");
    row("rowSubtitle", &AppTypography::rowSubtitle, 13, 500, 0, 1.35, "textTertiary");
    row("body", &AppTypography::body, 15.5, 400, 0, 1.5, "text");
    row("bodyMuted", &AppTypography::bodyMuted, 14.5, 400, 0, 1.45, "textSecondary");
    row("meta", &AppTypography::meta, 12.5, 600, 0, 1.2, "textTertiary");
    row("preview", &AppTypography::preview, 12.5, 500, 0, 1.35, "textTertiary");
    row("groupLabel", &AppTypography::groupLabel, 12, 600, 0.5, 1.3, "textTertiary");
    row("dayHeader", &AppTypography::dayHeader, 15, 400, -0.2, 1.2, "textTertiary");
    // Styles that take a flag are wrapped in lambdas that fix it. A selected menu row is weight
    // 600 in the accent colour; an unselected one is weight 400 in text.
    row("menuRow selected", [](const AppColors &c) { return AppTypography::menuRow(c, true); },
        15, 600, -0.2, 1.25, "accent");
    row("menuRow", [](const AppColors &c) { return AppTypography::menuRow(c, false); },
        15, 400, -0.2, 1.25, "text");
    row("listSender unread", [](const AppColors &c) { return AppTypography::listSender(c, true); },
        16, 700, -0.2, 1.2, "text");
    row("listSender read", [](const AppColors &c) { return AppTypography::listSender(c, false); },
        16, 500, -0.2, 1.2, "text");
    row("listSubject unread", [](const AppColors &c) { return AppTypography::listSubject(c, true); },
        15, 700, -0.15, 1.25, "text");
    row("listSubject read", [](const AppColors &c) { return AppTypography::listSubject(c, false); },
        15, 500, -0.15, 1.25, "text");
    row("listSnippet", &AppTypography::listSnippet, 14, 400, 0, 1.3, "textSecondary");
    row("listTime", &AppTypography::listTime, 13, 400, 0, 1.2, "textSecondary");
    row("sender unread", [](const AppColors &c) { return AppTypography::sender(c, true); },
        15.5, 700, -0.15, 1.25, "text");
    row("sender read", [](const AppColors &c) { return AppTypography::sender(c, false); },
        15.5, 600, -0.15, 1.25, "text");
}

void AppTypographyTest::styles()
{
    QFETCH(StyleOf, styleOf);
    QFETCH(qreal, size);
    QFETCH(int, weight);
    QFETCH(qreal, letterSpacing);
    QFETCH(qreal, lineHeight);
    QFETCH(QByteArray, token);
    // Each row is checked against the light palette only; stylesFollowThePalette covers dark.
    const TextStyle style = styleOf(AppColors::light());
    QCOMPARE(style.size, size);
    QCOMPARE(style.weight, weight);
    QCOMPARE(style.letterSpacing, letterSpacing);
    QCOMPARE(style.lineHeight, lineHeight);
    QCOMPARE(style.color, tokenOf(AppColors::light(), token));
    // An empty family means the style keeps the inherited font; mono is the only style that sets
    // one.
    QVERIFY2(style.family.isEmpty(), "only mono names a font");
}

void AppTypographyTest::stylesFollowThePalette()
{
    QCOMPARE(AppTypography::body(AppColors::dark()).color, AppColors::dark().text);
    QCOMPARE(AppTypography::menuRow(AppColors::dark(), true).color, AppColors::dark().accent);
    // The body colour must differ between the palettes, so it cannot be a fixed colour.
    QVERIFY(AppTypography::body(AppColors::dark()).color != AppTypography::body(AppColors::light()).color);
}

void AppTypographyTest::fontCarriesTheStyle()
{
    const QFont font = AppTypography::rowTitle(AppColors::light()).font();
    // Weight 500 in the style maps to QFont::Medium.
    QCOMPARE(font.weight(), QFont::Medium);
    // QFont keeps spacing in 64ths of a pixel.
    QVERIFY(qAbs(font.letterSpacing() - -0.1) <= 1.0 / 64);
    // Absolute spacing means the -0.1 is in pixels, not a percentage of the font size.
    QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
    // 15.5 pixels at 96 dots per inch; the half pixel survives.
    QCOMPARE(font.pointSizeF(), 15.5 * 0.75);
    // lineHeightPx multiplies size by the line-height factor: 28 × 1.16 = 32.48.
    QCOMPARE(AppTypography::screenTitle(AppColors::light()).lineHeightPx(), 28 * 1.16);
}

void AppTypographyTest::mono()
{
    // With only a size, mono sets no colour and a line height of 0, leaving both to be inherited.
    const TextStyle inherited = AppTypography::mono(18);
    QCOMPARE(inherited.family, QStringLiteral("DM Mono Medium"));
    QCOMPARE(inherited.weight, 500);
    QCOMPARE(inherited.size, 18.0);
    QVERIFY(!inherited.hasColor());
    QCOMPARE(inherited.lineHeight, 0.0);
    QCOMPARE(inherited.font().families(), QStringList{QStringLiteral("DM Mono Medium")});
    // The Monospace style hint lets Qt substitute another fixed-width font when the named one is
    // missing.
    QCOMPARE(inherited.font().styleHint(), QFont::Monospace);

    // The optional second argument gives the style a colour.
    const TextStyle coloured = AppTypography::mono(14, AppColors::dark().accent);
    QVERIFY(coloured.hasColor());
    QCOMPARE(coloured.color, AppColors::dark().accent);
}

void AppTypographyTest::textThemeSlots_data()
{
    // Expected styles are built from the dark palette to match theme(dark, true). The rows whose
    // names end in "kept" must come through unchanged from base(true).
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<TextStyle>("expected");
    const AppColors &c = AppColors::dark();
    const TextTheme base = AppTypography::base(true);
    QTest::newRow("displaySmall") << QByteArray("displaySmall") << AppTypography::screenTitle(c);
    // headlineSmall reuses screenTitle at size 24. titleSmall starts from the base slot, with size
    // 14, weight 600 and the text colour.
    QTest::newRow("headlineSmall") << QByteArray("headlineSmall") << AppTypography::screenTitle(c).withSize(24);
    QTest::newRow("titleLarge") << QByteArray("titleLarge") << AppTypography::sectionTitle(c);
    QTest::newRow("titleMedium") << QByteArray("titleMedium") << AppTypography::navTitle(c);
    QTest::newRow("titleSmall") << QByteArray("titleSmall")
                                << base.titleSmall.withSize(14).withWeight(600).withColor(c.text);
    QTest::newRow("bodyLarge") << QByteArray("bodyLarge") << AppTypography::body(c);
    QTest::newRow("bodyMedium") << QByteArray("bodyMedium") << AppTypography::bodyMuted(c);
    QTest::newRow("bodySmall") << QByteArray("bodySmall") << AppTypography::rowSubtitle(c);
    QTest::newRow("labelLarge") << QByteArray("labelLarge") << AppTypography::button(c.text);
    QTest::newRow("labelMedium") << QByteArray("labelMedium") << AppTypography::meta(c);
    QTest::newRow("labelSmall") << QByteArray("labelSmall") << AppTypography::groupLabel(c);
    QTest::newRow("displayLarge kept") << QByteArray("displayLarge") << base.displayLarge;
    QTest::newRow("displayMedium kept") << QByteArray("displayMedium") << base.displayMedium;
    QTest::newRow("headlineLarge kept") << QByteArray("headlineLarge") << base.headlineLarge;
    QTest::newRow("headlineMedium kept") << QByteArray("headlineMedium") << base.headlineMedium;
}

void AppTypographyTest::textThemeSlots()
{
    QFETCH(QByteArray, slot);
    QFETCH(TextStyle, expected);
    // The flag passed here matches the one given to base in textThemeSlots_data, so the "kept"
    // rows compare like with like.
    const TextTheme theme = AppTypography::theme(AppColors::dark(), true);
    const QMetaObject &meta = TextTheme::staticMetaObject;
    const int index = meta.indexOfProperty(slot);
    // The slot name must be a property of TextTheme; otherwise the read below would have no
    // property.
    QVERIFY(index >= 0);
    QCOMPARE(meta.property(index).readOnGadget(&theme).value<TextStyle>(), expected);
}

QTEST_GUILESS_MAIN(AppTypographyTest)
#include "tst_app_typography.moc"
