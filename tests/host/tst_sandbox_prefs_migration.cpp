/*
 * Tests the one-time copy of preferences that a sandboxed build left in its container into the
 * standard preferences store. Each test makes a temporary home and may write the old property list
 * at the path SandboxPrefsMigration::oldPreferencesFile gives. It then calls
 * SandboxPrefsMigration::run on a FakePreferences or SettingsPreferences store and compares the
 * store's contents and the paths read with the expected ones. CountingReader wraps the XML reader
 * so a test can tell whether a run opened the file at all. The runs on one store stand in for
 * successive starts: a file that is missing or unreadable leaves the migrated flag unset, so the
 * next run looks again.
 */
#include "SandboxPrefsMigration.h"
#include "XmlPropertyListReader.h"

#include "plugins/LinuxPlatform.h"
#include "support/PropertyLists.h"
#include "support/TestPlatform.h"
#include "support/VariantText.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexlo;
using vexlo::test::FakePreferences;
using vexlo::test::variantText;

namespace {

// Key of the marker that the migration has run; the rows below set it as a boolean and as the text
// "true" to check both count as set.
const QString flag = QString::fromLatin1(SandboxPrefsMigration::migratedFlag);
// Used both to place the old file and to build the path the reader is expected to open.
const QString bundleId = QString::fromUtf8(build::bundleIdentifier);

// A key as the preferences service stores the application's `key`.
QString stored(const char *key) { return QString::fromUtf8(build::preferencesKeyPrefix) + QLatin1String(key); }

// The XML reader, counting the files it was asked to read.
class CountingReader : public PropertyListReader {
public:
    // The path is recorded before delegating, so a missing or unreadable file still counts as one
    // read; that is why the "no file" and "broken XML" rows expect 1.
    std::optional<QVariantMap> readDictionary(const QString &path) const override
    {
        paths.append(path);
        return XmlPropertyListReader().readDictionary(path);
    }
    // Mutable because readDictionary is a const override but must still record each call.
    mutable QStringList paths;
};

// Wraps a body in the full XML property list document built by the shared test helper.
QByteArray plist(const QByteArray &body) { return test::xmlPropertyList(body); }

// One entry of the old file, under the stored form of `key`.
QByteArray entry(const char *key, const QByteArray &value)
{
    // The value is raw XML, so a row can give any property list type.
    return "\t<key>" + stored(key).toUtf8() + "</key>" + value + "\n";
}

// What the sandboxed build typically left: the application's theme and language, and the
// system's own entries without the prefix.
QByteArray typicalOldFile()
{
    // Only the first two entries carry the prefix; the window-frame entry has none and must never
    // reach the store.
    return plist("<dict>\n" + entry("vexlo.themeMode", "<string>light</string>")
                 + entry("vexlo.locale", "<string>ru</string>")
                 + "\t<key>NSWindow Frame MainWindow</key><string>0 0 1280 840</string>\n"
                   "</dict>");
}

// QVariantHash::insert replaces, so a key listed twice keeps its last value.
QVariantHash hashOf(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantHash hash;
    for (const auto &[key, value] : entries)
        hash.insert(key, value);
    return hash;
}

} // namespace

class SandboxPrefsMigrationTest : public QObject {
    Q_OBJECT
private slots:
    void copiesTheOldEntriesOnce_data();
    void copiesTheOldEntriesOnce();
    void aMissingFileIsLookedForAtTheNextStart();
    void copiedValuesReachTheSettingsFile();
};

void SandboxPrefsMigrationTest::copiesTheOldEntriesOnce_data()
{
    QTest::addColumn<QString>("homeBelow");    // the home folder, below the temporary folder
    QTest::addColumn<QByteArray>("oldFile");   // empty: no file
    QTest::addColumn<QVariantHash>("before");  // the standard preferences before the run
    QTest::addColumn<int>("reads");            // files the migration asked to read
    QTest::addColumn<QVariantHash>("after");   // the standard preferences after it

    // An empty hash serves both as an empty store before the run and as an untouched store after
    // it.
    const QVariantHash nothing;
    // The result of copying typicalOldFile into an empty store: its two prefixed entries plus the
    // flag.
    const QVariantHash copied = hashOf({{stored("vexlo.themeMode"), QStringLiteral("light")},
                                        {stored("vexlo.locale"), QStringLiteral("ru")},
                                        {flag, true}});

    // With the home below a container data folder, the run neither reads the file nor sets the
    // flag, although the file exists.
    QTest::newRow("home inside a container: nothing read, flag unset")
        << "Library/Containers/com.example.shell/Data" << typicalOldFile() << nothing << 0
        << nothing;
    QTest::newRow("flag already set: nothing read")
        << "home" << typicalOldFile() << hashOf({{flag, true}}) << 0 << hashOf({{flag, true}});
    // A settings file returns a stored boolean as text, so "true" must also stop the copy.
    QTest::newRow("flag set as the settings file gives it back: nothing read")
        << "home" << typicalOldFile() << hashOf({{flag, QStringLiteral("true")}}) << 0
        << hashOf({{flag, QStringLiteral("true")}});
    // A false flag is treated as unset: the file is read and copied.
    QTest::newRow("flag false: copied")
        << "home" << typicalOldFile() << hashOf({{flag, false}}) << 1 << copied;
    QTest::newRow("typical old file: prefixed entries copied, flag set")
        << "home" << typicalOldFile() << nothing << 1 << copied;
    // The read is attempted and fails, and the flag stays unset so a later start can still copy.
    QTest::newRow("no file: nothing copied, flag unset")
        << "home" << QByteArray() << nothing << 1 << nothing;
    // A binary property list header followed by zero bytes is not XML, so the XML reader refuses
    // it and nothing is marked done.
    QTest::newRow("binary list: unreadable, flag unset")
        << "home" << QByteArray("bplist00\xd1\x01\x02", 11) + QByteArray(32, '\0') << nothing << 1
        << nothing;
    // The file parses, but its root is not a dictionary, so the run counts it as unread.
    QTest::newRow("array at the root: flag unset")
        << "home" << plist("<array><string>light</string></array>") << nothing << 1 << nothing;
    // chopped(12) drops the last twelve bytes, cutting the closing tags so the document is not
    // well-formed.
    QTest::newRow("broken XML: flag unset")
        << "home" << typicalOldFile().chopped(12) << nothing << 1 << nothing;
    // Values already in the store are kept rather than overwritten; the flag is still set because
    // the file was read.
    QTest::newRow("every entry present already: nothing copied, flag set")
        << "home" << typicalOldFile()
        << hashOf({{stored("vexlo.themeMode"), QStringLiteral("dark")},
                   {stored("vexlo.locale"), QStringLiteral("az")}})
        << 1
        << hashOf({{stored("vexlo.themeMode"), QStringLiteral("dark")},
                   {stored("vexlo.locale"), QStringLiteral("az")},
                   {flag, true}});
    // An integer 0 already under the theme key blocks the string "light" from the file, while the
    // absent locale is still copied.
    QTest::newRow("an existing value wins, whatever its type; the others are copied")
        << "home" << typicalOldFile() << hashOf({{stored("vexlo.themeMode"), 0}}) << 1
        << hashOf({{stored("vexlo.themeMode"), 0},
                   {stored("vexlo.locale"), QStringLiteral("ru")},
                   {flag, true}});
    // The prefix must start the key: the bare key, the key with an "x" before the prefix and the
    // system entry are all skipped, but the flag is set since the dictionary was read.
    QTest::newRow("keys without the prefix are never copied")
        << "home"
        << plist("<dict><key>vexlo.themeMode</key><string>light</string>"
                 "<key>x" + stored("vexlo.locale").toUtf8() + "</key><string>ru</string>"
                 "<key>AppleLanguages</key><array><string>ru</string></array></dict>")
        << nothing << 1 << hashOf({{flag, true}});
    QTest::newRow("empty dictionary: flag set")
        << "home" << plist("<dict/>") << nothing << 1 << hashOf({{flag, true}});
    // Integers come back as qlonglong, and an array keeps the type of each element.
    QTest::newRow("booleans, integers, reals, texts and arrays keep their types")
        << "home"
        << plist("<dict>\n" + entry("vexlo.notify.enabled", "<true/>")
                 + entry("vexlo.notify.sound", "<false/>")
                 + entry("vexlo.notify.seen.a@b.az", "<integer>1042</integer>")
                 + entry("vexlo.textScale", "<real>1.25</real>")
                 + entry("vexlo.tasks.boardMode", "<string>kanban</string>")
                 + entry("vexlo.recent", "<array><string>a</string><integer>2</integer><true/></array>")
                 + "</dict>")
        << nothing << 1
        << hashOf({{stored("vexlo.notify.enabled"), true},
                   {stored("vexlo.notify.sound"), false},
                   {stored("vexlo.notify.seen.a@b.az"), qlonglong(1042)},
                   {stored("vexlo.textScale"), 1.25},
                   {stored("vexlo.tasks.boardMode"), QStringLiteral("kanban")},
                   {stored("vexlo.recent"),
                    QVariantList{QStringLiteral("a"), qlonglong(2), true}},
                   {flag, true}});
}

void SandboxPrefsMigrationTest::copiesTheOldEntriesOnce()
{
    QFETCH(QString, homeBelow);
    QFETCH(QByteArray, oldFile);
    QFETCH(QVariantHash, before);
    QFETCH(int, reads);
    QFETCH(QVariantHash, after);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString home = temporary.filePath(homeBelow);
    QVERIFY(QDir().mkpath(home));
    // An empty oldFile column means no file is written at all.
    if (!oldFile.isEmpty())
        QVERIFY(test::writeFileAt(SandboxPrefsMigration::oldPreferencesFile(home, bundleId), oldFile));

    FakePreferences defaults;
    defaults.values = before;
    CountingReader reader;
    SandboxPrefsMigration::run(defaults, home, bundleId, reader);

    QCOMPARE(reader.paths.size(), reads);
    if (reads > 0) {
        // The expected path is spelled out, so a change in oldPreferencesFile or in the path that
        // run reads shows up here.
        QCOMPARE(reader.paths.first(),
                 home + "/Library/Containers/" + bundleId + "/Data/Library/Preferences/" + bundleId
                     + ".plist");
    }
    // Comparing through variantText shows the type of each value, so bool(true) and text("true")
    // differ.
    QCOMPARE(variantText(defaults.values), variantText(after));
}

void SandboxPrefsMigrationTest::aMissingFileIsLookedForAtTheNextStart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString oldFile = SandboxPrefsMigration::oldPreferencesFile(home.path(), bundleId);
    // One store and one reader are reused across the runs below, standing in for successive starts
    // of the application.
    FakePreferences defaults;
    CountingReader reader;

    // Every start looks again while there is no file.
    SandboxPrefsMigration::run(defaults, home.path(), bundleId, reader);
    SandboxPrefsMigration::run(defaults, home.path(), bundleId, reader);
    // Both runs tried the file and neither set the flag.
    QCOMPARE(reader.paths.size(), 2);
    QVERIFY(defaults.values.isEmpty());

    QVERIFY(test::writeFileAt(oldFile, typicalOldFile()));
    // Only now does a file exist, so this third run copies it and sets the flag.
    SandboxPrefsMigration::run(defaults, home.path(), bundleId, reader);
    QCOMPARE(reader.paths.size(), 3);
    QCOMPARE(defaults.value(stored("vexlo.themeMode")), QVariant(QStringLiteral("light")));
    QCOMPARE(defaults.value(flag), QVariant(true));

    // Once copied, a changed old file and a value removed meanwhile are left alone.
    QVERIFY(test::writeFileAt(oldFile, plist("<dict>" + entry("vexlo.themeMode", "<string>dark</string>")
                                     + entry("vexlo.compact", "<true/>") + "</dict>")));
    // Removing a copied value after the migration checks that a later run does not restore it.
    QVERIFY(defaults.remove(stored("vexlo.locale")));
    SandboxPrefsMigration::run(defaults, home.path(), bundleId, reader);
    // The count stays at 3 because the set flag stops the run before it reads: the new "dark"
    // theme and the compact entry are ignored, and the locale stays removed.
    QCOMPARE(reader.paths.size(), 3);
    QCOMPARE(variantText(defaults.values),
             variantText(hashOf({{stored("vexlo.themeMode"), QStringLiteral("light")}, {flag, true}})));
}

// The host's own store: the copied entries and the flag are in the user's settings file when
// the next start opens it.
void SandboxPrefsMigrationTest::copiedValuesReachTheSettingsFile()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(test::writeFileAt(SandboxPrefsMigration::oldPreferencesFile(home.path(), bundleId),
                      typicalOldFile()));
    const QString settingsFile = home.filePath(QStringLiteral("settings.conf"));
    {
        // The first store closes at the end of this scope before a second store opens the same
        // file, so reopened sees only what reached the file.
        SettingsPreferences defaults(settingsFile);
        // This overload is given no reader, so the real file reading is exercised.
        SandboxPrefsMigration::run(defaults, home.path(), bundleId);
    }
    SettingsPreferences reopened(settingsFile);
    QCOMPARE(reopened.value(stored("vexlo.themeMode")).toString(), QStringLiteral("light"));
    QCOMPARE(reopened.value(stored("vexlo.locale")).toString(), QStringLiteral("ru"));
    QVERIFY(reopened.value(flag).toBool());
    // The entry without the prefix from the old file is absent after reopening.
    QVERIFY(!reopened.value(QStringLiteral("NSWindow Frame MainWindow")).isValid());
}

QTEST_GUILESS_MAIN(SandboxPrefsMigrationTest)
#include "tst_sandbox_prefs_migration.moc"
