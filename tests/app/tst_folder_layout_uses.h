#pragma once

#include <QMap>
#include <QString>

namespace layout {

// One use of another area: the file that makes it and what it uses, as a reader would say it
// ("uses SendTimePanel", "includes features/mail/ListDates.h", "opens features/chat/X.qml").
struct Use {
    QString file;
    QString what;
};

// Area -> each other area it uses -> the first such use, in the order of the files' paths.
using Uses = QMap<QString, QMap<QString, Use>>;

// Every use between the areas of the application sources under `appRoot`: C++ includes, QML
// types used by name (QML files by file name, C++ types by the name they are registered
// under) and QML files named by path in strings. The areas are each feature folder by its
// name, "core" (core, l10n and the facade at the root) and "root" (the rest of the root).
Uses usesBetweenAreas(const QString &appRoot);

// The shortest way from `area` back to itself, as "a -> b (file what) -> a (file what)";
// empty when `area` lies on no cycle.
QString cycleThrough(const Uses &uses, const QString &area);

// "from -> to (file what)".
QString describe(const QString &from, const QString &to, const Use &use);

} // namespace layout
