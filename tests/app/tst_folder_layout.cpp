// The folders of the application depend on each other in one direction only: `core` includes
// no feature, and no two feature folders include each other, directly or through others.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Feature folder -> the other feature folders its sources include, with one file for each.
using Edges = QMap<QString, QMap<QString, QString>>;

// "core" for every core folder, else the feature's name.
QString areaOf(const QString &relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.size() > 2 && parts[0] == QLatin1String("features"))
        return parts[1];
    return parts[0] == QLatin1String("core") ? QStringLiteral("core") : QString();
}

Edges includesBetweenAreas()
{
    const QString root = QStringLiteral(VEXLO_APP_SOURCES);
    static const QRegularExpression include(QStringLiteral("^#include \"features/([a-z]+)/"),
                                            QRegularExpression::MultilineOption);
    Edges edges;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QString from = areaOf(relative);
        if (from.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString to = match.next().captured(1);
            if (to != from)
                edges[from].insert(to, relative);
        }
    }
    return edges;
}

// A path of includes from `from` back to `target`, empty when there is none.
QStringList pathBack(const Edges &edges, const QString &from, const QString &target,
                     QSet<QString> &seen)
{
    for (auto it = edges.value(from).cbegin(); it != edges.value(from).cend(); ++it) {
        const QString step = QStringLiteral("%1 (%2)").arg(it.key(), it.value());
        if (it.key() == target)
            return {step};
        if (seen.contains(it.key()))
            continue;
        seen.insert(it.key());
        const QStringList rest = pathBack(edges, it.key(), target, seen);
        if (!rest.isEmpty())
            return QStringList{step} + rest;
    }
    return {};
}

} // namespace

class FolderLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void coreIncludesNoFeature()
    {
        const Edges edges = includesBetweenAreas();
        QVERIFY(!edges.isEmpty()); // the sources were found
        const QMap<QString, QString> fromCore = edges.value(QStringLiteral("core"));
        QVERIFY2(fromCore.isEmpty(),
                 qPrintable(fromCore.isEmpty() ? QString() : fromCore.first() + QStringLiteral(" includes a feature")));
    }

    void featuresIncludeEachOtherInOneDirectionOnly()
    {
        const Edges edges = includesBetweenAreas();
        for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
            QSet<QString> seen;
            const QStringList cycle = pathBack(edges, it.key(), it.key(), seen);
            QVERIFY2(cycle.isEmpty(),
                     qPrintable(it.key() + QStringLiteral(" -> ") + cycle.join(QStringLiteral(" -> "))));
        }
    }
};

QTEST_GUILESS_MAIN(FolderLayoutTest)
#include "tst_folder_layout.moc"
