#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// One palette: the colour tokens every screen paints with. There are exactly two, light()
// and dark(); screens read the one in force as `App.c` and rebind when it changes.
class AppColors {
    Q_GADGET
    QML_VALUE_TYPE(appColors)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor surfaceRaised MEMBER surfaceRaised CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT)
    Q_PROPERTY(QColor pressed MEMBER pressed CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentStrong MEMBER accentStrong CONSTANT)
    Q_PROPERTY(QColor onAccent MEMBER onAccent CONSTANT)
    Q_PROPERTY(QColor accentSoft MEMBER accentSoft CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor dangerSoft MEMBER dangerSoft CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor ctaStart MEMBER ctaStart CONSTANT)
    Q_PROPERTY(QColor ctaEnd MEMBER ctaEnd CONSTANT)
    Q_PROPERTY(QColor onCta MEMBER onCta CONSTANT)
    Q_PROPERTY(QColor badgeNeutral MEMBER badgeNeutral CONSTANT)
    Q_PROPERTY(QColor onBadgeNeutral MEMBER onBadgeNeutral CONSTANT)
    Q_PROPERTY(QColor bubbleOut MEMBER bubbleOut CONSTANT)
    Q_PROPERTY(QColor onBubble MEMBER onBubble CONSTANT)
    Q_PROPERTY(QColor bubbleIn MEMBER bubbleIn CONSTANT)
    Q_PROPERTY(QColor readTick MEMBER readTick CONSTANT)
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)
public:
    QColor background;
    QColor surface;
    QColor surfaceRaised;
    QColor fill;
    QColor hover;
    QColor pressed;
    QColor divider;
    QColor border;
    QColor text;
    QColor textSecondary;
    QColor textTertiary;
    QColor accent;
    QColor accentStrong;
    QColor onAccent;
    QColor accentSoft;
    QColor success;
    QColor warning;
    QColor danger;
    QColor dangerSoft;
    QColor shadow;
    QColor ctaStart;
    QColor ctaEnd;
    QColor onCta;
    QColor badgeNeutral;
    QColor onBadgeNeutral;
    QColor bubbleOut;
    QColor onBubble;
    QColor bubbleIn;
    QColor readTick;
    bool isDark = false;

    static const AppColors &light();
    static const AppColors &dark();
    static const AppColors &forDark(bool dark) { return dark ? AppColors::dark() : light(); }

    // The call-to-action fill: from the top-left corner to the bottom-right corner, from
    // ctaStart to ctaEnd, in the coordinates of the box it fills.
    QLinearGradient ctaGradient() const;

    // The badge colour of a file type, by its extension compared whole and case-blind.
    Q_INVOKABLE static QColor fileBadge(const QString &extension);

    // Two palettes are the same palette when they are the same brightness: only two exist.
    bool operator==(const AppColors &other) const { return isDark == other.isDark; }
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::AppColors)
