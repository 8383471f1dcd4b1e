#pragma once

#include "l10n/L.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The logic of the shared components, for their QML (`Widgets.initialsOf(App.l, name)`).
class Widgets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString initialsOf(const vexlo::L &l, const QString &name);
    Q_INVOKABLE static QColor colorFor(const QString &seed);
    Q_INVOKABLE static QString badgeText(qint64 count);
    Q_INVOKABLE static QColor fileBadge(const QString &extension);
    // The title of an error state: "No connection" for the kind "network", else "Failed".
    Q_INVOKABLE static QString errorStateTitle(const vexlo::L &l, const QString &kind);
    // The text in capitals by the rules of the language shown ("i" becomes "İ" in az and tr).
    Q_INVOKABLE static QString upperCase(const vexlo::L &l, const QString &text);
    // The width of a balanced text (BalancedText) in the available width, at most `limit`.
    Q_INVOKABLE static qreal balancedWidth(const QString &text, const QFont &font, qreal available, qreal limit);
    Q_INVOKABLE static QString makerSpan(const vexlo::L &l, const QColor &nameColor);
    Q_INVOKABLE static QString versionLine(const vexlo::L &l, const QString &version);
    Q_INVOKABLE static bool isBusyStage(const QString &stage);
    Q_INVOKABLE static QString updateLabel(const vexlo::L &l, const QString &stage, double progress,
                                           const QString &version);
};

} // namespace vexlo
