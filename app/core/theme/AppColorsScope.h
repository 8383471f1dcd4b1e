#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

class SystemAppearance;
class ThemeController;

// The palette in force for every screen: dark when the appearance choice is dark, or is
// "system" while the desktop prefers dark or says nothing; light otherwise. Screens read it as
// `App.c` (the palette) and `App.appTheme` (the Material settings built from it).
// colorsChanged fires only when the palette really changes, so switching between two
// choices that land on the same palette repaints nothing.
class AppColorsScope : public Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.c")
    Q_PROPERTY(vexlo::AppColors c READ c NOTIFY colorsChanged)
    Q_PROPERTY(vexlo::AppTheme theme READ theme NOTIFY colorsChanged)
public:
    // `appearance` may be null: the desktop then says nothing about its scheme.
    AppColorsScope(ThemeController &mode, SystemAppearance *appearance, QObject *parent = nullptr);

    const AppColors &c() const { return AppColors::forDark(m_dark); }
    const AppTheme &theme() const { return AppTheme::of(c()); }

signals:
    void colorsChanged();

private:
    void recompute();
    bool wantsDark() const;

    ThemeController &m_mode;
    QPointer<SystemAppearance> m_appearance;
    bool m_dark = true;
};

extern const Provider<AppColorsScope> appColorsScopeProvider;

} // namespace vexlo
