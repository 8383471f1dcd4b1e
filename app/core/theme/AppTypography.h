#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/TextTheme.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The named text styles. Each call builds a fresh style from the palette it is given, so
// a binding such as `AppTypography.rowTitle(App.c)` follows a change of appearance.
// Only `mono` names a font; every other style uses the system's default font.
class AppTypography : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // DM Mono's medium face, shipped with the application (assets/fonts, with its licence).
    static constexpr const char *monoFamily = "DM Mono Medium";
    // The colour emoji font the set-up installs; the fallback for emoji in every text.
    static constexpr const char *emojiFamily = "Noto Color Emoji";
    // Makes the shipped fonts known to the application and puts the colour emoji font behind
    // the interface font; false when a shipped font could not be loaded.
    // Needs the GUI application object.
    static bool registerFonts();

    Q_INVOKABLE static vexlo::TextStyle screenTitle(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle sectionTitle(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle navTitle(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle rowTitle(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle rowSubtitle(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle body(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle bodyMuted(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle meta(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle preview(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle groupLabel(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle dayHeader(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle menuRow(const vexlo::AppColors &c, bool selected);
    Q_INVOKABLE static vexlo::TextStyle listSender(const vexlo::AppColors &c, bool unread);
    Q_INVOKABLE static vexlo::TextStyle listSubject(const vexlo::AppColors &c, bool unread);
    Q_INVOKABLE static vexlo::TextStyle listSnippet(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle listTime(const vexlo::AppColors &c);
    Q_INVOKABLE static vexlo::TextStyle sender(const vexlo::AppColors &c, bool unread);
    // Fixed-width text (codes, passwords); without a colour it takes the surrounding one.
    Q_INVOKABLE static vexlo::TextStyle mono(qreal size, const QColor &color = QColor());
    // The text of every button, in the button's colour.
    Q_INVOKABLE static vexlo::TextStyle button(const QColor &color);

    // The toolkit's default type scale in its dark-background (white) or light-background
    // (black) set, and the application's text theme built over it.
    Q_INVOKABLE static vexlo::TextTheme base(bool dark);
    Q_INVOKABLE static vexlo::TextTheme theme(const vexlo::AppColors &c, bool dark);
};

} // namespace vexlo
