/*
 * Builds one Material theme per palette, caches each on first use, and picks between them by the
 * palette's isDark alone.
 */
#include "core/theme/AppTheme.h"

#include "core/theme/AppTypography.h"

namespace vexlo {

AppTheme AppTheme::build(const AppColors &palette)
{
    AppTheme theme;
    theme.isDark = palette.isDark;
    theme.primary = palette.accent;
    theme.accent = palette.accent;
    theme.background = palette.background;
    theme.foreground = palette.text;
    theme.textTheme = AppTypography::theme(palette, palette.isDark);
    theme.disabledButtonFill = palette.isDark ? palette.surfaceRaised : palette.fill;
    // In light the snack bar takes fixed colours that no palette token holds; in dark it takes
    // palette tokens.
    theme.snackBarBackground = palette.isDark ? palette.surfaceRaised : QColor::fromRgba(0xFF232935);
    theme.snackBarAction = palette.isDark ? palette.accent : QColor::fromRgba(0xFFB4A8FF);
    return theme;
}

const AppTheme &AppTheme::light()
{
    static const AppTheme theme = build(AppColors::light());
    return theme;
}

const AppTheme &AppTheme::dark()
{
    static const AppTheme theme = build(AppColors::dark());
    return theme;
}

const AppTheme &AppTheme::of(const AppColors &palette) { return palette.isDark ? dark() : light(); }

} // namespace vexlo
