/*
 * Turns size, weight, spacing, line height and a palette colour into text styles, registers the
 * shipped mono font once, and assembles the text theme. The theme starts from the toolkit's type
 * scale and replaces most roles with the application's named styles.
 */
#include "core/theme/AppTypography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace vexlo {

namespace {

// Sizes are in logical pixels: TextStyle::font multiplies by 0.75, so 28 becomes a 21-point font.
TextStyle style(qreal size, int weight, qreal letterSpacing, qreal lineHeight, const QColor &color)
{
    TextStyle s;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = letterSpacing;
    s.lineHeight = lineHeight;
    s.color = color;
    return s;
}

} // namespace

TextStyle AppTypography::screenTitle(const AppColors &c) { return style(28, 700, -0.5, 1.16, c.text); }
TextStyle AppTypography::sectionTitle(const AppColors &c) { return style(20, 600, -0.3, 1.25, c.text); }
TextStyle AppTypography::navTitle(const AppColors &c) { return style(17, 600, -0.2, 1.25, c.text); }
TextStyle AppTypography::rowTitle(const AppColors &c) { return style(15.5, 500, -0.1, 1.3, c.text); }
TextStyle AppTypography::rowSubtitle(const AppColors &c) { return style(13, 500, 0, 1.35, c.textTertiary); }
TextStyle AppTypography::body(const AppColors &c) { return style(15.5, 400, 0, 1.5, c.text); }
TextStyle AppTypography::bodyMuted(const AppColors &c) { return style(14.5, 400, 0, 1.45, c.textSecondary); }
TextStyle AppTypography::meta(const AppColors &c) { return style(12.5, 600, 0, 1.2, c.textTertiary); }
TextStyle AppTypography::preview(const AppColors &c) { return style(12.5, 500, 0, 1.35, c.textTertiary); }
TextStyle AppTypography::groupLabel(const AppColors &c) { return style(12, 600, 0.5, 1.3, c.textTertiary); }
TextStyle AppTypography::dayHeader(const AppColors &c) { return style(15, 400, -0.2, 1.2, c.textTertiary); }

// A selected row is both heavier and accent-coloured; an unselected one takes the plain text
// colour.
TextStyle AppTypography::menuRow(const AppColors &c, bool selected)
{
    return style(15, selected ? 600 : 400, -0.2, 1.25, selected ? c.accent : c.text);
}

TextStyle AppTypography::listSender(const AppColors &c, bool unread)
{
    return style(16, unread ? 700 : 500, -0.2, 1.2, c.text);
}

TextStyle AppTypography::listSubject(const AppColors &c, bool unread)
{
    return style(15, unread ? 700 : 500, -0.15, 1.25, c.text);
}

TextStyle AppTypography::listSnippet(const AppColors &c) { return style(14, 400, 0, 1.3, c.textSecondary); }
TextStyle AppTypography::listTime(const AppColors &c) { return style(13, 400, 0, 1.2, c.textSecondary); }

TextStyle AppTypography::sender(const AppColors &c, bool unread)
{
    return style(15.5, unread ? 700 : 600, -0.15, 1.25, c.text);
}

// Only this style sets a family, and TextStyle::font then adds a monospace hint. The default
// colour is an invalid QColor.
TextStyle AppTypography::mono(qreal size, const QColor &color)
{
    TextStyle s = style(size, 500, 0, 0, color);
    s.family = QString::fromLatin1(monoFamily);
    return s;
}

TextStyle AppTypography::button(const QColor &color) { return style(15.5, 600, -0.1, 1.2, color); }

bool AppTypography::registerFonts()
{
    // Runs once; later calls return the first result even if the font failed to load, and loading
    // is never retried.
    static const bool registered = [] {
        const bool mono =
            QFontDatabase::addApplicationFont(QStringLiteral(":/Vexlo/assets/fonts/DMMono-Medium.ttf")) != -1;
        // Emoji in subjects and chat come from the colour emoji font before the system falls
        // back to a monochrome face that happens to hold a few of them. The shown family is
        // named as it resolved: a generic alias first in the list spaces words oddly.
        QFont font = QGuiApplication::font();
        // QFontInfo gives the family the interface font actually resolved to. The emoji family
        // comes second, so only glyphs missing from the first family fall back to it.
        font.setFamilies({QFontInfo(font).family(), QString::fromLatin1(emojiFamily)});
        QGuiApplication::setFont(font);
        // Only the mono font's load is reported; the emoji family is named here but not loaded.
        return mono;
    }();
    return registered;
}

TextTheme AppTypography::base(bool dark)
{
    // The Material 2021 type scale; on a dark background the white set, else the black set.
    const QColor strong = dark ? QColor::fromRgba(0xFFFFFFFF) : QColor::fromRgba(0xDD000000);
    // The top byte is alpha: 0x8A000000 is black at 138 of 255, about 54 %.
    const QColor soft = dark ? QColor::fromRgba(0xB3FFFFFF) : QColor::fromRgba(0x8A000000);
    const QColor full = dark ? QColor::fromRgba(0xFFFFFFFF) : QColor::fromRgba(0xFF000000);
    TextTheme t;
    t.displayLarge = style(57, 400, -0.25, 1.12, soft);
    t.displayMedium = style(45, 400, 0, 1.16, soft);
    t.displaySmall = style(36, 400, 0, 1.22, soft);
    t.headlineLarge = style(32, 400, 0, 1.25, soft);
    t.headlineMedium = style(28, 400, 0, 1.29, soft);
    t.headlineSmall = style(24, 400, 0, 1.33, strong);
    t.titleLarge = style(22, 400, 0, 1.27, strong);
    t.titleMedium = style(16, 500, 0.15, 1.5, strong);
    t.titleSmall = style(14, 500, 0.1, 1.43, full);
    t.bodyLarge = style(16, 400, 0.5, 1.5, strong);
    t.bodyMedium = style(14, 400, 0.25, 1.43, strong);
    t.bodySmall = style(12, 400, 0.4, 1.33, soft);
    t.labelLarge = style(14, 500, 0.1, 1.43, strong);
    t.labelMedium = style(12, 500, 0.5, 1.33, full);
    t.labelSmall = style(11, 500, 0.5, 1.45, full);
    return t;
}

// displayLarge, displayMedium, headlineLarge and headlineMedium keep the base styles. The dark
// flag picks only those base colours; every replaced role takes its colour from the palette.
TextTheme AppTypography::theme(const AppColors &c, bool dark)
{
    TextTheme t = base(dark);
    t.displaySmall = screenTitle(c);
    // The screen title kept at weight 700, spacing -0.5 and line height 1.16, only shrunk from 28
    // to 24.
    t.headlineSmall = screenTitle(c).withSize(24);
    t.titleLarge = sectionTitle(c);
    t.titleMedium = navTitle(c);
    // Keeps the base spacing of 0.1 and line height of 1.43; only the size, the weight (500 to
    // 600) and the colour change.
    t.titleSmall = t.titleSmall.withSize(14).withWeight(600).withColor(c.text);
    t.bodyLarge = body(c);
    t.bodyMedium = bodyMuted(c);
    t.bodySmall = rowSubtitle(c);
    t.labelLarge = button(c.text);
    t.labelMedium = meta(c);
    t.labelSmall = groupLabel(c);
    return t;
}

} // namespace vexlo
