/*
 * Scans every .h, .cpp and .qml file under the application root and records, for each area, which
 * other areas it reaches, through which file and what reference. A first pass indexes the relative
 * paths, the QML type names (from QML file names and from registration macros in headers), headers
 * by file name, and the root headers holding QML_SINGLETON, which count as core. A second pass
 * follows C++ includes and quoted QML resource paths, and in QML capitalised identifiers and
 * strings ending in .qml. Only the first use per pair of areas is kept. cycleThrough then searches
 * those uses breadth first for a shortest way back to an area.
 */
#include "tst_folder_layout_uses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace layout {

namespace {

// One file read under the application root.
struct Source {
    QString path; // relative to the application root
    QString text;
};

// Files that fail to open are skipped without notice.
QList<Source> readSources(const QString &appRoot)
{
    QList<Source> sources;
    QDirIterator it(appRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.append({QDir(appRoot).relativeFilePath(path), QString::fromUtf8(file.readAll())});
    }
    // Sorting by relative path fixes the order in which uses are found, so the use kept for each
    // pair of areas is the same from run to run.
    std::sort(sources.begin(), sources.end(), [](const Source &a, const Source &b) { return a.path < b.path; });
    return sources;
}

bool isCpp(const QString &path) { return !path.endsWith(QLatin1String(".qml")); }

// completeBaseName drops only the last suffix: "features/mail/Foo.qml" gives "Foo".
QString baseName(const QString &path) { return QFileInfo(path).completeBaseName(); }

// The names under which a header registers QML types: a class's own name for QML_ELEMENT and
// QML_SINGLETON, the given one for QML_NAMED_ELEMENT.
QStringList registeredTypes(const QString &header)
{
    // A "{" must follow before any ";", so a forward declaration such as "class Foo;" opens no
    // region; an upper-case *_EXPORT macro between the keyword and the name is skipped.
    static const QRegularExpression declaration(
        QStringLiteral("\\b(?:class|struct)\\s+(?:[A-Z_]+_EXPORT\\s+)?(\\w+)[^;{]*\\{"));
    static const QRegularExpression named(QStringLiteral("\\bQML_NAMED_ELEMENT\\((\\w+)\\)"));
    static const QRegularExpression plain(QStringLiteral("\\bQML_(?:ELEMENT|SINGLETON)\\b"));
    QStringList types;
    QList<QRegularExpressionMatch> classes;
    for (auto it = declaration.globalMatch(header); it.hasNext();)
        classes.append(it.next());
    for (qsizetype i = 0; i < classes.size(); ++i) {
        // A class's region runs from the end of its match to the start of the next class match, or
        // to the end of the file. Each macro is therefore credited to the nearest class declared
        // above it, and a nested class cuts its outer class's region short.
        const qsizetype end = i + 1 < classes.size() ? classes[i + 1].capturedStart() : header.size();
        const QString body = header.mid(classes[i].capturedEnd(), end - classes[i].capturedEnd());
        // A QML_NAMED_ELEMENT name wins over a plain macro in the same region, so each region
        // gives at most one type name.
        const QRegularExpressionMatch name = named.match(body);
        if (name.hasMatch())
            types.append(name.captured(1));
        else if (plain.match(body).hasMatch())
            types.append(classes[i].captured(1));
    }
    return types;
}

// A QML file's code with comments and string literals blanked out, and its string literals.
struct QmlText {
    QString code;
    QStringList strings;
};

// Single pass, one character at a time. A line comment is dropped up to its newline. A block
// comment becomes one space, so tokens on either side stay apart; an unclosed one runs to the end.
// A literal in ", ' or ` quotes is collected, with a backslash taking the next character as it is,
// and stands as "" in the code. For example, source: "A.qml" gives the code source: "" and the
// strings ["A.qml"].
QmlText splitQml(const QString &text)
{
    QmlText out;
    out.code.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < text.size() && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
            out.code += QLatin1Char(' ');
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            QString literal;
            ++i;
            while (i < text.size() && text[i] != c) {
                if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
                    ++i;
                literal += text[i++];
            }
            // Steps over the closing quote; for an unclosed literal i passes the end, which still
            // ends the loop.
            ++i;
            out.strings.append(literal);
            out.code += QLatin1String("\"\"");
        } else {
            out.code += c;
            ++i;
        }
    }
    // Import lines go after blanking, so module names in imports are never taken as type uses.
    static const QRegularExpression imports(QStringLiteral("^\\s*import\\s[^\\n]*"), QRegularExpression::MultilineOption);
    out.code.replace(imports, QString());
    return out;
}

// `named` read from the folder of `fromFile`.
QString besideFile(const QString &named, const QString &fromFile)
{
    // cleanPath resolves "..": "../chat/X.qml" named from "features/mail/A.qml" gives
    // "features/chat/X.qml", and a root file's "." folder vanishes.
    return QDir::cleanPath(QFileInfo(fromFile).path() + QLatin1Char('/') + named);
}

// The application file a QML path names: "qrc:/Vexlo/x.qml" and ":/Vexlo/x.qml" from the
// root, anything else from the folder of the file that names it. Empty when there is none.
QString qmlFileNamed(const QString &named, const QString &fromFile, const QSet<QString> &files)
{
    static const QRegularExpression fromRoot(QStringLiteral("^(?:qrc)?:/Vexlo/"));
    // A resource-prefixed path loses its prefix and is read from the root; any other path is read
    // beside the naming file. Either way, the result counts only if it is a scanned file.
    const QString path = named.contains(fromRoot) ? QDir::cleanPath(QString(named).remove(fromRoot))
                                                  : besideFile(named, fromFile);
    return files.contains(path) ? path : QString();
}

// The application header an include names: from the root, from the including file's folder,
// or by file name alone when one header has it (the library's include path holds every
// folder with headers).
QString headerIncluded(const QString &named, const QString &fromFile, const QSet<QString> &files,
                       const QHash<QString, QStringList> &headersByName)
{
    // Lookup order is the root first, then beside the including file, then the file name alone. A
    // file name shared by two headers, or a header outside the application, yields empty and is
    // ignored.
    if (files.contains(named))
        return named;
    const QString beside = besideFile(named, fromFile);
    if (files.contains(beside))
        return beside;
    const QStringList byName = headersByName.value(named);
    return byName.size() == 1 ? byName.first() : QString();
}

// "to (file what)": one step from an area to another.
QString step(const QString &to, const Use &use)
{
    return QStringLiteral("%1 (%2 %3)").arg(to, use.file, use.what);
}

} // namespace

Uses usesBetweenAreas(const QString &appRoot)
{
    const QList<Source> sources = readSources(appRoot);

    QSet<QString> files;
    // QHash::insert replaces, so when two files give one type name, the file later in path order
    // wins.
    QHash<QString, QString> typeFiles; // QML type name -> the file declaring it
    QHash<QString, QStringList> headersByName;
    QSet<QString> facade; // the singletons at the root, which every screen reads
    for (const Source &source : sources) {
        files.insert(source.path);
        if (source.path.endsWith(QLatin1String(".qml"))) {
            typeFiles.insert(baseName(source.path), source.path);
        } else if (source.path.endsWith(QLatin1String(".h"))) {
            headersByName[QFileInfo(source.path).fileName()].append(source.path);
            for (const QString &type : registeredTypes(source.text))
                typeFiles.insert(type, source.path);
            // Only headers directly at the root (no "/") that mention QML_SINGLETON anywhere; the
            // base name then marks both the .h and the .cpp of that name as core.
            if (!source.path.contains(QLatin1Char('/')) && source.text.contains(QLatin1String("QML_SINGLETON")))
                facade.insert(baseName(source.path));
        }
    }
    // "Main.qml" gives "root", or "core" when it is facade. "features/mail/A.qml" gives "mail".
    // "features/X.h", with only two parts, and every other top folder give "core".
    const auto areaOf = [&facade](const QString &path) {
        const QStringList parts = path.split(QLatin1Char('/'));
        if (parts.size() == 1)
            return facade.contains(baseName(path)) ? QStringLiteral("core") : QStringLiteral("root");
        if (parts.size() > 2 && parts[0] == QLatin1String("features"))
            return parts[1];
        return QStringLiteral("core");
    };

    Uses uses;
    const auto note = [&](const Source &source, const QString &target, const QString &what) {
        const QString from = areaOf(source.path);
        const QString to = areaOf(target);
        // Uses within one area are ignored. A later use of an already recorded pair is dropped, so
        // the kept one is the first in path order and, within a file, in text order.
        if (from != to && !uses[from].contains(to))
            uses[from].insert(to, {source.path, what});
    };

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    // In C++, only whole string literals that are resource paths ending in .qml count.
    static const QRegularExpression cppQmlPath(QStringLiteral("\"((?:qrc)?:/Vexlo/[^\"]+\\.qml)\""));
    // A capitalised word not preceded by a word character or a dot: in "App.Foo" only "App"
    // matches.
    static const QRegularExpression identifier(QStringLiteral("(?<![\\w.])[A-Z]\\w*"));
    for (const Source &source : sources) {
        if (isCpp(source.path)) {
            for (auto it = include.globalMatch(source.text); it.hasNext();) {
                const QString header = headerIncluded(it.next().captured(1), source.path, files, headersByName);
                if (!header.isEmpty())
                    note(source, header, QStringLiteral("includes ") + header);
            }
            for (auto it = cppQmlPath.globalMatch(source.text); it.hasNext();) {
                const QString qml = qmlFileNamed(it.next().captured(1), source.path, files);
                if (!qml.isEmpty())
                    note(source, qml, QStringLiteral("opens ") + qml);
            }
            // C++ files skip the QML scanning below.
            continue;
        }
        const QmlText qml = splitQml(source.text);
        // A QML file naming its own type maps to itself, which is the same area and is dropped by
        // note.
        for (auto it = identifier.globalMatch(qml.code); it.hasNext();) {
            const QString name = it.next().captured();
            const auto type = typeFiles.constFind(name);
            if (type != typeFiles.cend())
                note(source, *type, QStringLiteral("uses ") + name);
        }
        for (const QString &string : qml.strings) {
            if (!string.endsWith(QLatin1String(".qml")))
                continue;
            const QString named = qmlFileNamed(string, source.path, files);
            if (!named.isEmpty())
                note(source, named, QStringLiteral("opens ") + named);
        }
    }
    return uses;
}

QString describe(const QString &from, const QString &to, const Use &use)
{
    return from + QStringLiteral(" -> ") + step(to, use);
}

// cameFrom maps each reached area to the area it was first reached from. The start area is never
// inserted, because an edge back to it returns first, so the walk back always stops there. For
// a→b, b→a: b is reached from a; then b's edge to a builds "a -> b (…) -> a (…)". Neighbours come
// in QMap key order, so among equally short cycles the one with alphabetically earlier areas is
// found first.
QString cycleThrough(const Uses &uses, const QString &area)
{
    // Breadth first, so that the cycle named is a shortest one.
    QHash<QString, QString> cameFrom;
    QQueue<QString> queue;
    queue.enqueue(area);
    while (!queue.isEmpty()) {
        const QString at = queue.dequeue();
        // value() gives an empty map for an area that uses nothing.
        const QMap<QString, Use> next = uses.value(at);
        for (auto it = next.cbegin(); it != next.cend(); ++it) {
            if (it.key() == area) {
                QStringList steps{step(it.key(), *it)};
                for (QString through = at; through != area; through = cameFrom.value(through))
                    steps.prepend(step(through, uses.value(cameFrom.value(through)).value(through)));
                return area + QStringLiteral(" -> ") + steps.join(QStringLiteral(" -> "));
            }
            if (!cameFrom.contains(it.key())) {
                cameFrom.insert(it.key(), at);
                queue.enqueue(it.key());
            }
        }
    }
    // No edge ever led back to the start area.
    return QString();
}

} // namespace layout
