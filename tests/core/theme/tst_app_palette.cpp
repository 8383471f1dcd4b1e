/*
 * Checks that the QPalette built from each AppColors palette by qtPaletteOf keeps text readable.
 * For six text/background role pairs, in both light and dark, both colours must be opaque and
 * their contrast ratio at least 4.5. The Text role must also carry the palette's own text token.
 * The two helpers compute relative luminance and the ratio between two luminances.
 */
#include "core/theme/AppPalette.h"

#include <QtTest>

#include <cmath>

using namespace vexlo;

namespace {

double luminance(const QColor &color)
{
    // Linearises one sRGB component in 0..1: values at or below 0.03928 are divided by 12.92,
    // larger ones go through the power curve. White gives 1 in every channel, so its luminance is
    // 1; black gives 0.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Argument order does not matter because of max and min. White on black gives (1 + 0.05) / (0
    // + 0.05) = 21; a colour on itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// What Qt draws in the window's palette (the fallback file dialog) reads in both palettes: its
// selected row once was white on pale blue.
class AppPaletteTest : public QObject {
    Q_OBJECT
private slots:
    void pairsRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("behind");
        // Each entry is a row name, the role drawn in front and the role behind it. Light and
        // Midlight are the backgrounds of the fallback file dialog's bars, rows and pressed row.
        const QList<std::tuple<const char *, QPalette::ColorRole, QPalette::ColorRole>> pairs{
            {"selected row", QPalette::HighlightedText, QPalette::Highlight},
            {"list text", QPalette::Text, QPalette::Base},
            {"window text", QPalette::WindowText, QPalette::Window},
            {"button text", QPalette::ButtonText, QPalette::Button},
            {"file dialog's bars and rows", QPalette::WindowText, QPalette::Light},
            {"file dialog's pressed row", QPalette::Text, QPalette::Midlight},
        };
        // Roles travel as ints in the data columns. Rows are named like "dark, list text".
        for (const bool dark : {false, true}) {
            for (const auto &[name, text, behind] : pairs) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(dark ? "dark" : "light", name)))
                    << dark << int(text) << int(behind);
            }
        }
    }
    void pairsRead()
    {
        QFETCH(bool, dark);
        QFETCH(int, text);
        QFETCH(int, behind);
        const AppColors colors = dark ? AppColors::dark() : AppColors::light();
        // Only the Active colour group is read and checked.
        const QPalette palette = qtPaletteOf(colors);
        const QColor front = palette.color(QPalette::Active, QPalette::ColorRole(text));
        const QColor back = palette.color(QPalette::Active, QPalette::ColorRole(behind));
        // Qt draws these as they are: a translucent one would show whatever lies below.
        QCOMPARE(front.alpha(), 255);
        QCOMPARE(back.alpha(), 255);
        // On failure the message shows both colours by name, for example "#ffffff on #16a45f".
        QVERIFY2(contrast(front, back) >= 4.5, qPrintable(front.name() + " on " + back.name()));
        // In either mode, the Text role must equal the palette's text token.
        QCOMPARE(palette.color(QPalette::Active, QPalette::Text), colors.text);
    }
};

QTEST_GUILESS_MAIN(AppPaletteTest)
#include "tst_app_palette.moc"
