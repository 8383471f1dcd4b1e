/*
 * Tests MacSandboxMigration, which moves the app's data out of a sandbox container's Application
 * Support folder into the one in HOME. First, /usr/bin/ditto copies the old folder into a staging
 * folder beside the new one. Then each top-level entry whose name the new folder lacks is renamed
 * in, with the database last, and the old and staging folders are deleted. Real trees are built in
 * temporary folders and read back, with the copy tool scripted to copy on disk.
 */
#include "core/platform/MacSandboxMigration.h"

#include "support/FileTree.h"
#include "support/TestPlatform.h"

#include "BuildConfig.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace vexlo;
using namespace vexlo::test;

namespace {

// moveOrder puts only this exact name last.
const QString db = QStringLiteral("vexlo_mail_cache.db");

QString bundleId() { return QString::fromUtf8(build::bundleIdentifier); }

// The three folders of the migration for one HOME.
struct Layout {
    // old is the container's folder, fresh is the folder under HOME, and staging is fresh's path
    // with ".migrating" appended.
    explicit Layout(const QString &home)
        : old(home + "/Library/Containers/" + bundleId() + "/Data/Library/Application Support/"
              + bundleId()),
          fresh(home + "/Library/Application Support/" + bundleId()),
          staging(fresh + ".migrating")
    {
    }
    QString old;
    QString fresh;
    QString staging;
};

// What a sandboxed build typically leaves behind.
Tree oldContents()
{
    // Tree keys are relative paths, and values are "dir", "file:" plus content, or "link:" plus a
    // target. This set includes a hidden file, a nested folder, the database and its -wal file.
    return {
        {"settings.json", "file:{\"zoom\":1}"},
        {".hidden", "file:h"},
        {"attachments", "dir"},
        {"attachments/12", "dir"},
        {"attachments/12/a.bin", "file:AAA"},
        {db, "file:old-db"},
        {db + "-wal", "file:old-wal"},
    };
}

// The old contents as they should end up next to `existing`: a top-level name that is taken
// in the new folder keeps the new folder's entry, whole.
Tree mergedInto(const Tree &existing, const Tree &old = oldContents())
{
    // For example, when existing holds "attachments" as a file, every old "attachments/..." key
    // has the top-level name "attachments" and is skipped, while settings.json and the database
    // are added.
    Tree result = existing;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        // The top-level name is the part before the first slash, so "attachments/12/a.bin" gives
        // "attachments".
        const QString top = it.key().section('/', 0, 0);
        if (!existing.contains(top))
            result.insert(it.key(), it.value());
    }
    return result;
}

ProcessResult exited(int code)
{
    ProcessResult result;
    result.started = true;
    result.exitCode = code;
    return result;
}

// The copy tool as the system has it: copies the first folder's contents into the second.
ProcessResult ditto(const QString &, const QStringList &arguments)
{
    // Anything but a source and a destination exits 64 without copying.
    if (arguments.size() != 2)
        return exited(64);
    // The exit code is 0 only when copyTree copied everything.
    return exited(copyTree(arguments.at(0), arguments.at(1)) ? 0 : 1);
}

// A HOME chosen by the test, for values the temporary HOME cannot take.
class HomePaths : public Paths {
public:
    explicit HomePaths(QString home) : m_home(std::move(home)) {}
    QString home() const override { return m_home; }
    QString appSupport() const override { return m_home; }
    QString temporary() const override { return m_home; }

private:
    QString m_home;
};

// A temporary HOME, the runner with the copy tool, and the folders of the migration.
struct Fixture {
    // The layout comes from the temporary HOME of FakePaths. By default the runner copies for
    // real, and tests replace the script to make it fail.
    Fixture() : at(paths.home()) { runner.script = ditto; }
    // Each call runs a new migration to completion, so two calls model two starts of the app.
    void migrate() { QCoro::waitFor(MacSandboxMigration(paths, runner).migrateFromMacSandbox()); }
    bool exists(const QString &path) const
    {
        // A dangling link reports false from exists(), so isSymLink is checked as well.
        return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    }

    FakePaths paths;
    ScriptedProcessRunner runner;
    Layout at;
};

} // namespace

class MacSandboxMigrationTest : public QObject {
    Q_OBJECT
private slots:
    void moveOrder_data();
    void moveOrder();
    void nothingToDo_data();
    void nothingToDo();
    void movesTheOldFolderOnce();
    void keepsWhatTheNewFolderHas_data();
    void keepsWhatTheNewFolderHas();
    void databaseAlreadyMovedOnlyDeletesTheOldFolder();
    void failedCopyKeepsTheOldFolder_data();
    void failedCopyKeepsTheOldFolder();
    void failedMoveKeepsTheOldFolder();
    void deletingNeverFollowsLinks_data();
    void deletingNeverFollowsLinks();
    void oldFolderThatIsALinkKeepsItsTarget();
    void databaseIsMovedLast();
};

void MacSandboxMigrationTest::moveOrder_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("moved");
    // The database moves last, and the other names keep their listed order rather than being
    // sorted.
    QTest::newRow("database listed first")
        << QStringList{db, "b", "a"} << QStringList{"b", "a", db};
    QTest::newRow("database in the middle")
        << QStringList{"a", db, "b"} << QStringList{"a", "b", db};
    QTest::newRow("no database") << QStringList{"b", "a"} << QStringList{"b", "a"};
    QTest::newRow("only the database") << QStringList{db} << QStringList{db};
    // An empty listing gives an empty order.
    QTest::newRow("nothing") << QStringList{} << QStringList{};
    // Only an exact, case-sensitive match is the database, so the -wal, -shm, prefixed and
    // upper-case names keep their places.
    QTest::newRow("names like the database are ordinary entries")
        << QStringList{db + "-wal", db, "x" + db, db + "-shm", db.toUpper()}
        << QStringList{db + "-wal", "x" + db, db + "-shm", db.toUpper(), db};
}

void MacSandboxMigrationTest::moveOrder()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, moved);
    QCOMPARE(MacSandboxMigration::moveOrder(listed), moved);
}

void MacSandboxMigrationTest::nothingToDo_data()
{
    // The HOME the migration sees, inside the test's own folder ("{root}"), and where the
    // fixture's folders are built: where a HOME at `fixtureHome` would put them, with or
    // without the old folder. Without the checks, each row but the empty HOME would migrate.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("fixtureHome");
    QTest::addColumn<bool>("oldFolder");
    // The HOME the migration sees already lies inside the container.
    const QString sandboxed = "{root}/Users/me/Library/Containers/" + bundleId() + "/Data";
    QTest::newRow("inside a sandbox container") << sandboxed << sandboxed << true;
    QTest::newRow("no old folder") << "{root}/Users/me" << "{root}/Users/me" << false;
    // A relative HOME resolves against the root, which is made the working folder below, to where
    // the fixture builds. Only the relative-HOME check keeps it from migrating.
    QTest::newRow("relative HOME") << "Users/me" << "{root}/Users/me" << true;
    // An empty HOME resolves to the root itself.
    QTest::newRow("empty HOME") << "" << "{root}" << true;
}

void MacSandboxMigrationTest::nothingToDo()
{
    QFETCH(QString, home);
    QFETCH(QString, fixtureHome);
    QFETCH(bool, oldFolder);

    QTemporaryDir root;
    // replace changes fixtureHome in place and returns it.
    const Layout at(fixtureHome.replace("{root}", root.path()));
    // Everything built must lie under the temporary root, so the snapshot below covers it.
    QVERIFY(at.old.startsWith(root.path()));
    QVERIFY(buildTree(at.fresh, {{"settings.json", "file:mine"}}));
    if (oldFolder)
        QVERIFY(buildTree(at.old, oldContents()));
    else
        QVERIFY(QDir().mkpath(QFileInfo(at.old).path())); // the container, without the folder
    // The whole root is snapshotted, so any copy, move or deletion changes the comparison.
    const Tree before = readTree(root.path());

    // A relative HOME would be taken from the working folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    HomePaths paths(home.replace("{root}", root.path()));
    ScriptedProcessRunner runner;
    runner.script = ditto;
    QCoro::waitFor(MacSandboxMigration(paths, runner).migrateFromMacSandbox());
    // The working folder is restored before the checks, so a failed check does not leave it
    // changed.
    QDir::setCurrent(previous);

    // No call to the copy tool was made.
    QVERIFY(runner.calls.isEmpty());
    QCOMPARE(readTree(root.path()), before);
}

void MacSandboxMigrationTest::movesTheOldFolderOnce()
{
    Fixture f;
    QVERIFY(buildTree(f.at.old, oldContents()));

    f.migrate();

    QCOMPARE(f.runner.calls.size(), 1);
    QCOMPARE(f.runner.calls.first().program, QStringLiteral("/usr/bin/ditto"));
    // The copy goes from the old folder into staging, never straight into the new folder.
    QCOMPARE(f.runner.calls.first().arguments, (QStringList{f.at.old, f.at.staging}));
    QVERIFY(!f.runner.calls.first().detached);
    // The new folder did not exist, so it ends with exactly the old contents, the hidden and -wal
    // files included.
    QCOMPARE(readTree(f.at.fresh), oldContents());
    QVERIFY(!f.exists(f.at.old));
    QVERIFY(!f.exists(f.at.staging));
    QVERIFY(QFileInfo(f.at.old).dir().exists()); // only the folder itself goes

    f.migrate(); // a later start finds nothing to do
    QCOMPARE(f.runner.calls.size(), 1);
    QCOMPARE(readTree(f.at.fresh), oldContents());
}

void MacSandboxMigrationTest::keepsWhatTheNewFolderHas_data()
{
    QTest::addColumn<Tree>("existing");
    QTest::newRow("file in both places: the new copy stays")
        << Tree{{"settings.json", "file:mine"}};
    QTest::newRow("folder in both places: the new folder stays whole")
        << Tree{{"attachments", "dir"},
                {"attachments/99", "dir"},
                {"attachments/99/b.bin", "file:BBB"}};
    // A dangling link still takes its name, so the old settings.json is not moved over it.
    QTest::newRow("dangling link in the new folder stays")
        << Tree{{"settings.json", "link:/nonexistent/settings.json"}};
    // The old folder's whole attachments subtree is dropped because a file holds that name.
    QTest::newRow("file where the old one has a folder")
        << Tree{{"attachments", "file:not a folder"}};
}

void MacSandboxMigrationTest::keepsWhatTheNewFolderHas()
{
    QFETCH(Tree, existing);
    Fixture f;
    QVERIFY(buildTree(f.at.old, oldContents()));
    QVERIFY(buildTree(f.at.fresh, existing));

    f.migrate();

    // The expected result is the existing entries plus every old top-level name they lack.
    QCOMPARE(readTree(f.at.fresh), mergedInto(existing));
    QVERIFY(!f.exists(f.at.old));
    QVERIFY(!f.exists(f.at.staging)); // the old copies went with it
}

void MacSandboxMigrationTest::databaseAlreadyMovedOnlyDeletesTheOldFolder()
{
    Fixture f;
    const Tree existing{{db, "file:new-db"}, {"notes", "dir"}};
    QVERIFY(buildTree(f.at.old, oldContents()));
    QVERIFY(buildTree(f.at.fresh, existing));

    f.migrate();

    // When the new folder already has the database, nothing is copied; the old folder is only
    // deleted.
    QVERIFY(f.runner.calls.isEmpty());
    QCOMPARE(readTree(f.at.fresh), existing); // no file of the old folder arrived
    QVERIFY(!f.exists(f.at.old));
    QVERIFY(!f.exists(f.at.staging));
}

void MacSandboxMigrationTest::failedCopyKeepsTheOldFolder_data()
{
    QTest::addColumn<QString>("failure");
    // In this row the script writes settings.json into staging and then exits 1.
    QTest::newRow("exit code 1 after copying part") << "partial";
    QTest::newRow("tool missing") << "missing";
    QTest::newRow("runner throws") << "throws";
    // In this row the copy reports exit 0 but leaves staging without contents.
    QTest::newRow("success reported, nothing copied") << "nothing";
}

void MacSandboxMigrationTest::failedCopyKeepsTheOldFolder()
{
    QFETCH(QString, failure);
    Fixture f;
    QVERIFY(buildTree(f.at.old, oldContents()));
    // A staging folder left by an earlier run must be removed, not merged into the new folder.
    QVERIFY(buildTree(f.at.staging, {{"left-over.txt", "file:stale"}})); // an earlier run's
    const Tree before = readTree(f.at.old);
    f.runner.script = [&](const QString &, const QStringList &arguments) {
        if (failure == QLatin1String("partial")) {
            buildTree(arguments.at(1), {{"settings.json", "file:{\"zoom\":1}"}});
            return exited(1);
        }
        if (failure == QLatin1String("throws"))
            throw std::runtime_error("cannot start");
        if (failure == QLatin1String("nothing"))
            return exited(0);
        // A default result, for the row where the tool is missing.
        return ProcessResult{}; // not started
    };

    f.migrate();

    QCOMPARE(f.runner.calls.size(), 1);
    QCOMPARE(f.runner.calls.first().arguments, (QStringList{f.at.old, f.at.staging}));
    // The old folder is untouched, the staging folder is gone, and the new folder was never
    // created.
    QCOMPARE(readTree(f.at.old), before);
    QVERIFY(!f.exists(f.at.staging));
    QVERIFY(!f.exists(f.at.fresh));
}

void MacSandboxMigrationTest::failedMoveKeepsTheOldFolder()
{
    // A new folder on another volume: no entry can be renamed into it.
    QTemporaryDir otherVolume(QStringLiteral("/dev/shm/vexlo-migration-XXXXXX"));
    Fixture f;
    QVERIFY(QDir().mkpath(QFileInfo(f.at.fresh).path()));
    // The test is skipped unless /dev/shm lies on a different device from the temporary HOME,
    // judged by comparing st_dev.
    struct stat home = {}, other = {};
    if (!otherVolume.isValid() || ::stat(QFile::encodeName(f.paths.home()).constData(), &home) != 0
        || ::stat(QFile::encodeName(otherVolume.path()).constData(), &other) != 0
        || home.st_dev == other.st_dev)
        QSKIP("needs a second volume at /dev/shm");
    // The new folder is a link into the other volume, so renaming entries from staging into it
    // fails.
    QVERIFY(QFile::link(otherVolume.path(), f.at.fresh));
    QVERIFY(buildTree(f.at.old, oldContents()));

    f.migrate();

    QCOMPARE(f.runner.calls.size(), 1);
    // After the failed moves the old folder keeps everything, staging is removed, and the database
    // did not arrive.
    QCOMPARE(readTree(f.at.old), oldContents());
    QVERIFY(!f.exists(f.at.staging));
    QVERIFY(!f.exists(f.at.fresh + '/' + db));
}

void MacSandboxMigrationTest::deletingNeverFollowsLinks_data()
{
    // "{outside}" stands for a folder outside every folder of the migration.
    QTest::addColumn<Tree>("old");
    QTest::addColumn<Tree>("existing");
    QTest::addColumn<Tree>("leftOver");
    QTest::addColumn<int>("copyExit");
    // There is a link to a folder outside the migration and a link to a file inside it.
    const Tree links{{"settings.json", "file:s"}, {"shared", "link:{outside}"},
                     {"photo.jpg", "link:{outside}/keep.txt"}};
    QTest::newRow("links moved with the folder") << links << Tree{} << Tree{} << 0;
    // The old folder holding the links is deleted without the deletion reaching their targets.
    QTest::newRow("old folder deleted, database already moved")
        << links << Tree{{db, "file:new-db"}} << Tree{} << 0;
    // These names are taken in the new folder, so the copied links stay in staging and are deleted
    // with it.
    QTest::newRow("old copies discarded with the staging folder")
        << links << Tree{{"shared", "file:mine"}, {"photo.jpg", "file:mine"}} << Tree{} << 0;
    // The left-over staging folder holds links at top level and in a subfolder.
    QTest::newRow("left-over staging folder deleted")
        << Tree{{"settings.json", "file:s"}} << Tree{}
        << Tree{{"shared", "link:{outside}"},
                {"sub", "dir"},
                {"sub/photo.jpg", "link:{outside}/keep.txt"}}
        << 0;
    // The copy exits 1 after copying everything, so staging with its links is deleted and nothing
    // moves.
    QTest::newRow("partial copy deleted") << links << Tree{} << Tree{} << 1;
}

void MacSandboxMigrationTest::deletingNeverFollowsLinks()
{
    QFETCH(Tree, old);
    QFETCH(Tree, existing);
    QFETCH(Tree, leftOver);
    QFETCH(int, copyExit);

    QTemporaryDir outsideRoot;
    const QString outside = outsideRoot.path();
    QVERIFY(buildTree(outside, {{"keep.txt", "file:precious"}, {"deep", "dir"},
                                {"deep/keep.txt", "file:precious"}}));
    const Tree outsideBefore = readTree(outside);
    // The placeholder is replaced in the values, so link targets point into the real outside
    // folder.
    const auto place = [&](Tree tree) {
        for (auto it = tree.begin(); it != tree.end(); ++it)
            it.value().replace("{outside}", outside);
        return tree;
    };

    Fixture f;
    QVERIFY(buildTree(f.at.old, place(old)));
    QVERIFY(buildTree(f.at.fresh, existing));
    QVERIFY(buildTree(f.at.staging, place(leftOver)));
    f.runner.script = [&](const QString &program, const QStringList &arguments) {
        const ProcessResult copied = ditto(program, arguments);
        // The copy still runs, so staging holds real links even when failure is reported.
        return copyExit == 0 ? copied : exited(copyExit);
    };

    f.migrate();

    // Nothing outside the migration's folders may change through a link.
    QCOMPARE(readTree(outside), outsideBefore);
    QVERIFY(!f.exists(f.at.staging));
    // Entries move only when the copy succeeded and the new folder had no database.
    const bool moves = copyExit == 0 && !existing.contains(db);
    QCOMPARE(readTree(f.at.fresh), moves ? mergedInto(existing, place(old)) : existing);
}

void MacSandboxMigrationTest::oldFolderThatIsALinkKeepsItsTarget()
{
    QTemporaryDir elsewhere;
    QVERIFY(buildTree(elsewhere.path(), oldContents()));
    Fixture f;
    QVERIFY(QDir().mkpath(QFileInfo(f.at.old).path()));
    // The old folder is itself a link to a folder elsewhere.
    QVERIFY(QFile::link(elsewhere.path(), f.at.old));

    f.migrate();

    // The contents arrive through the link, the link is removed, and its target keeps its files.
    QCOMPARE(readTree(f.at.fresh), oldContents());
    QVERIFY(!f.exists(f.at.old));
    QCOMPARE(readTree(elsewhere.path()), oldContents());
}

void MacSandboxMigrationTest::databaseIsMovedLast()
{
#ifdef Q_OS_LINUX
    Fixture f;
    Tree old = oldContents();
    // Names sort before and after the database, and one is a prefix of it. With the five top-level
    // old names this makes nine entries.
    for (const char *name : {"a.txt", "z.txt", "vexlo_mail_cache", "zz"})
        old.insert(QString::fromLatin1(name), QStringLiteral("file:x"));
    QVERIFY(buildTree(f.at.old, old));
    QVERIFY(QDir().mkpath(f.at.fresh));

    // The kernel reports every entry arriving in the new folder, in the order it arrives.
    const int watcher = inotify_init1(IN_NONBLOCK);
    QVERIFY(watcher >= 0);
    // IN_MOVED_TO reports renames into the folder, so each top-level entry must arrive by a
    // rename, and nothing is reported for a copy.
    QVERIFY(inotify_add_watch(watcher, QFile::encodeName(f.at.fresh).constData(), IN_MOVED_TO)
            >= 0);

    f.migrate();

    QStringList arrived;
    // The buffer is aligned so it can be read as inotify_event records.
    alignas(inotify_event) char buffer[16384];
    ssize_t length = 0;
    while ((length = read(watcher, buffer, sizeof buffer)) > 0) {
        for (char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->len > 0)
                arrived.append(QFile::decodeName(event->name));
            // Each record is the event header followed by len bytes of name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);

    QStringList expected = QDir(f.at.fresh).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(expected.size(), 9);
    QCOMPARE(arrived.size(), expected.size()); // each entry moved once, as a whole
    // The database's rename is the last one seen.
    QCOMPARE(arrived.last(), db);
    arrived.sort();
    expected.sort();
    QCOMPARE(arrived, expected);
#else
    QSKIP("watches the new folder with inotify");
#endif
}

QTEST_GUILESS_MAIN(MacSandboxMigrationTest)
#include "tst_mac_sandbox_migration.moc"
