// The folders of the application depend on each other in one direction only. A use is any of:
// a C++ include, a QML type used by name (a QML file by its file name, a C++ type by the name
// it is registered under with QML_ELEMENT, QML_NAMED_ELEMENT or QML_SINGLETON), or a QML file
// named by its path in a string (a loader's source, a pushed page, a root screen).
//
// The levels, from the bottom:
// - core: every folder under core/, l10n/, and the facade at the root of app/ (the C++ QML
//   singleton `App`, AppFacade). Every area reads the facade, and the facade reads core, so
//   they form one level: it includes no feature and names no feature type.
// - the features (features/<area>): each uses core and other features, never in a circle. A
//   piece that two features share lives in the one of them the other already uses, or in a
//   small area below both (as features/avatars, the round picture of a person, lies below the
//   lists of people and itself uses only core and the settings' notifier of the user's photo).
// - the window's composition: every other file at the root of app/ (VexloApp.qml, Root.qml,
//   the root's screen switch, NavigatorPage.qml that makes the pages the navigator pushes,
//   main). It may use any area; no area uses it.
#include "tst_folder_layout_uses.h"

#include "support/FileTree.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using layout::Uses;

namespace {

using Tree = QMap<QString, QString>; // path under app/ -> content

QStringList edgeNames(const Uses &uses)
{
    QStringList names;
    for (auto from = uses.cbegin(); from != uses.cend(); ++from) {
        for (auto to = from->cbegin(); to != from->cend(); ++to)
            names.append(from.key() + QStringLiteral(" -> ") + to.key());
    }
    return names;
}

// Every use made from `from` of an area other than those `allowed` returns true for.
template<typename Allowed>
QStringList usesOutside(const Uses &uses, const QString &from, Allowed allowed)
{
    QStringList found;
    const QMap<QString, layout::Use> fromArea = uses.value(from);
    for (auto it = fromArea.cbegin(); it != fromArea.cend(); ++it) {
        if (!allowed(it.key()))
            found.append(layout::describe(from, it.key(), *it));
    }
    return found;
}

// Writes a tree of application sources into `dir`; whether every file was written.
bool written(const Tree &tree, const QTemporaryDir &dir)
{
    vexlo::test::Tree files;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        files.insert(it.key(), QStringLiteral("file:") + *it);
    return vexlo::test::buildTree(dir.path(), files);
}

const QString appRoot = QStringLiteral(VEXLO_APP_SOURCES);

} // namespace

class FolderLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_app = layout::usesBetweenAreas(appRoot);
        QVERIFY(m_app.contains(QStringLiteral("root"))); // the sources were found
    }

    void coreUsesNoFeature()
    {
        const QStringList found = usesOutside(m_app, QStringLiteral("core"), [](const QString &) { return false; });
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void noAreaUsesTheWindowsComposition()
    {
        QStringList found;
        for (auto it = m_app.cbegin(); it != m_app.cend(); ++it) {
            if (it.key() != QLatin1String("root"))
                found += usesOutside(m_app, it.key(), [](const QString &to) { return to != QLatin1String("root"); });
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void featuresUseEachOtherInOneDirectionOnly()
    {
        // Core and the window's composition have checks of their own above.
        Uses uses = m_app;
        for (const QString &level : {QStringLiteral("core"), QStringLiteral("root")}) {
            uses.remove(level);
            for (auto &to : uses)
                to.remove(level);
        }
        QStringList cycles; // one for each feature on a cycle
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            const QString cycle = layout::cycleThrough(uses, it.key());
            if (!cycle.isEmpty()) {
                cycles.append(cycle);
                qWarning().noquote() << cycle;
            }
        }
        QVERIFY2(cycles.isEmpty(), qPrintable(QStringLiteral("%1 features lie on a cycle, as %2")
                                                  .arg(cycles.size()).arg(cycles.value(0))));
    }

    // The reading of uses, on small trees.
    void findsEachKindOfUse_data()
    {
        QTest::addColumn<Tree>("tree");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("a QML file by its file name")
            << Tree{{"features/a/A.qml", "Item { B {} }"}, {"features/b/B.qml", "Item {}"}}
            << QStringList{"a -> b"};
        QTest::newRow("C++ types by their registered names only")
            << Tree{{"features/b/Thing.h", "class Thing : public QObject {\n    Q_OBJECT\n    QML_ELEMENT\n"
                                           "    QML_UNCREATABLE(\"read it\")\n};\n"
                                           "class StageEnum {\n    Q_GADGET\n    QML_NAMED_ELEMENT(Stage)\n};\n"},
                    {"features/c/Plain.h", "class Plain : public QObject {\n    Q_OBJECT\n};\n"},
                    {"features/a/A.qml", "Item { property Thing thing; visible: thing.stage === Stage.done }"},
                    {"features/d/D.qml", "Item { property var s: StageEnum; property Plain p }"}}
            << QStringList{"a -> b"};
        QTest::newRow("the root's singleton lies with core, the rest of the root on top")
            << Tree{{"Facade.h", "#include \"features/b/B.h\"\n"
                                 "class Facade : public QObject {\n    Q_OBJECT\n    QML_NAMED_ELEMENT(App)\n"
                                 "    QML_SINGLETON\n};\n"},
                    {"Facade.cpp", "#include \"Facade.h\"\n#include \"Switch.h\"\n"},
                    {"Switch.h", "class Switch {};\n"},
                    {"Top.qml", "Item { B {} }"},
                    {"features/b/B.h", ""},
                    {"features/b/B.qml", "Item { x: App.x; Top {} }"},
                    {"core/widgets/W.qml", "Item { x: App.x }"}}
            << QStringList{"b -> core", "b -> root", "core -> b", "core -> root", "root -> b"};
        QTest::newRow("includes from the root, beside the file and by file name")
            << Tree{{"features/a/A.cpp", "#include \"features/b/B.h\"\n#include \"C.h\"\n#include <QObject>\n"
                                         "#include \"generated.h\"\n"},
                    {"features/a/A.h", "  #  include \"E.h\"\n"},
                    {"features/b/B.h", ""},
                    {"features/c/C.h", ""},
                    {"features/e/E.h", ""}}
            << QStringList{"a -> b", "a -> c", "a -> e"};
        QTest::newRow("QML files named by path")
            << Tree{{"core/x/Pages.cpp", "const auto u = QStringLiteral(\":/Vexlo/features/b/B.qml\");\n"},
                    {"features/a/A.qml", "Loader { source: Qt.resolvedUrl(\"../c/C.qml\") }"},
                    {"features/d/D.qml", "Loader { source: \"qrc:/Vexlo/features/b/B.qml\" }"},
                    {"features/b/B.qml", "Item {}"},
                    {"features/c/C.qml", "Item {}"}}
            << QStringList{"a -> c", "core -> b", "d -> b"};
        QTest::newRow("comments, strings, members and longer names are no use")
            << Tree{{"features/a/A.qml", "import B\n// B {}\n/* B { }\n*/\nItem {\n    property string s: \"B {}\"\n"
                                         "    property var t: root.B\n    BB {}\n    Text { text: 'it\\'s B' }\n}\n"},
                    {"features/a/A.cpp", "// #include \"features/b/B.h\"\n"},
                    {"features/a/BB.qml", "Item {}"},
                    {"features/b/B.h", ""},
                    {"features/b/B.qml", "Item {}"}}
            << QStringList{};
    }

    void findsEachKindOfUse()
    {
        QFETCH(Tree, tree);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(written(tree, dir));
        QCOMPARE(edgeNames(layout::usesBetweenAreas(dir.path())), expected);
    }

    void namesTheCycle()
    {
        const Tree tree{{"features/a/A.qml", "Item { B {} }"},
                        {"features/b/B.qml", "Item {}"},
                        {"features/b/B.cpp", "#include \"features/c/C.h\"\n"},
                        {"features/c/C.h", ""},
                        {"features/c/C.qml", "Loader { source: \"../a/A.qml\" }"},
                        {"features/d/D.qml", "Item { A {} }"}};
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(written(tree, dir));
        const Uses uses = layout::usesBetweenAreas(dir.path());
        QCOMPARE(layout::cycleThrough(uses, QStringLiteral("b")),
                 QStringLiteral("b -> c (features/b/B.cpp includes features/c/C.h)"
                                " -> a (features/c/C.qml opens features/a/A.qml)"
                                " -> b (features/a/A.qml uses B)"));
        QCOMPARE(layout::cycleThrough(uses, QStringLiteral("d")), QString());
    }

private:
    Uses m_app; // the uses between the areas of the application's sources
};

QTEST_GUILESS_MAIN(FolderLayoutTest)
#include "tst_folder_layout.moc"
