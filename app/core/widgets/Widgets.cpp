/*
 * Gives the shared components' QML one singleton of static invokable functions, each a thin
 * forward to the avatar, badge, colour, balanced-text or maker-note helpers. QML can call this
 * logic by name without holding any instance. Two functions use the locale name of the strings
 * passed in, so their results follow the language shown.
 */
#include "core/widgets/Widgets.h"

#include "core/theme/AppColors.h"
#include "core/widgets/Avatar.h"
#include "core/widgets/BalancedText.h"
#include "core/widgets/MadeByNote.h"
#include "core/widgets/UnreadBadge.h"

#include <QLocale>

namespace vexlo {

QString Widgets::initialsOf(const L &l, const QString &name)
{
    // The locale is built from the strings' locale name, so the initials follow the language shown
    // rather than the system's.
    return Avatar::initialsOf(name, QLocale(l.localeName()));
}

QColor Widgets::colorFor(const QString &seed) { return Avatar::colorFor(seed); }

QString Widgets::badgeText(qint64 count) { return UnreadBadge::text(count); }

QColor Widgets::fileBadge(const QString &extension) { return AppColors::fileBadge(extension); }

QString Widgets::errorStateTitle(const L &l, const QString &kind)
{
    // Only the exact kind "network" picks the no-connection title; every other kind, empty
    // included, gets the generic failure title.
    return kind == QLatin1String("network") ? l.errorStateNoConnection() : l.errorStateFailed();
}

QString Widgets::upperCase(const L &l, const QString &text)
{
    // QLocale::toUpper applies that language's case rules, which a plain QString::toUpper would
    // not.
    return QLocale(l.localeName()).toUpper(text);
}

qreal Widgets::balancedWidth(const QString &text, const QFont &font, qreal available, qreal limit)
{
    return BalancedText::width(text, font, available, limit);
}

QString Widgets::makerSpan(const L &l, const QColor &nameColor)
{
    return MadeByNote::span(l, nameColor);
}

QString Widgets::versionLine(const L &l, const QString &version)
{
    return MadeByNote::versionLine(l, version);
}

bool Widgets::isBusyStage(const QString &stage) { return MadeByNote::isBusyStage(stage); }

QString Widgets::updateLabel(const L &l, const QString &stage, double progress,
                             const QString &version)
{
    return MadeByNote::updateLabel(l, stage, progress, version);
}

} // namespace vexlo
