#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/TextTheme.h"

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The theme of the Material style built from one palette: what the root sets as
// `Material.theme`, `Material.primary`, `Material.accent`, `Material.background` and
// `Material.foreground`, the text theme, and the component colours no single token names.
class AppTheme {
    Q_GADGET
    QML_VALUE_TYPE(appTheme)
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)
    Q_PROPERTY(int materialTheme READ materialTheme CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(vexlo::TextTheme textTheme MEMBER textTheme CONSTANT)
    Q_PROPERTY(QColor disabledButtonFill MEMBER disabledButtonFill CONSTANT)
    Q_PROPERTY(QColor snackBarBackground MEMBER snackBarBackground CONSTANT)
    Q_PROPERTY(QColor snackBarAction MEMBER snackBarAction CONSTANT)
public:
    bool isDark = false;
    QColor primary;
    QColor accent;
    QColor background;
    QColor foreground;
    TextTheme textTheme;
    QColor disabledButtonFill; // filled buttons and skeleton bars at rest
    QColor snackBarBackground;
    QColor snackBarAction;

    // Material.Light (0) or Material.Dark (1).
    int materialTheme() const { return isDark ? 1 : 0; }

    static const AppTheme &light();
    static const AppTheme &dark();
    static const AppTheme &of(const AppColors &palette);

private:
    static AppTheme build(const AppColors &palette);
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::AppTheme)
