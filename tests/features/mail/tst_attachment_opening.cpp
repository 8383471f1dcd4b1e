/*
 * Tests for opening mail attachments. They check how AttachmentFolder names and writes files with
 * owner-only permissions in a folder per mailbox, how AttachmentOpener downloads, writes, marks
 * and opens each part through the fake service and fake desktop, and how the folders are removed
 * along with accounts and sessions. OpeningFixture signs Ann and Bob in with Ann active, and
 * builds openers that share one OpeningAttachments set; the set is keyed by folder, uid and part,
 * so a second tap on a part already opening does nothing. Failures reach the user as single
 * notices through the SnackHost, which ShownNotices records.
 */
#include "core/cache/AttachmentFolder.h"
#include "features/mail/AttachmentOpener.h"
#include "features/mail/OpeningAttachments.h"
#include "support/AuthFixture.h"
#include "support/ShownNotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Files are read and write for the owner alone; folders also need the execute bit, without which
// the owner cannot enter them.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Only the owner's bits of a file or folder, as the system keeps them.
QFile::Permissions ownBits(const QString &path)
{
    const QFile::Permissions all = QFileInfo(path).permissions();
    return all & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                  | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file yields an empty array, which fails any comparison with
    // nonempty expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Attachment attachment(const QString &id, const QString &name)
{
    // An attachment is built from JSON holding only an id and a name.
    return Attachment::parse(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
}

// A signed-in mailbox whose attachments open through the fake service and the fake desktop.
struct OpeningFixture {
    OpeningFixture()
    {
        // Ann's email is the active one, so folder() and every opener write under Ann's folder.
        f.start(mailboxes({people::ann, people::bob}, people::ann.email()));
        // With quarantine on, each opened file is first passed to a marking process, which
        // downloadsWritesMarksAndOpens counts.
        f.platform.services().quarantinesDownloads = true;
    }

    AttachmentFolder folder() const
    {
        // This is built from the same application-support path and active email that the opener
        // receives, so tests can find where it wrote.
        return AttachmentFolder(f.platform.paths.appSupport(), f.state().activeEmail());
    }

    AttachmentOpener opener()
    {
        // The two lambdas read the strings and the session generation at each call rather than
        // once, so a session that changes mid-download is seen when the answer arrives.
        return AttachmentOpener(AttachmentOpener::Services{
            &opening,
            f.api.get(),
            FileOpener(f.platform.services()),
            folder(),
            [this] { return f.strings(); },
            [this] { return f.container.sessionGeneration(); },
        });
    }

    // Opens part by part within message uid 481 of INBOX and waits until the whole open, including
    // any notice, has finished.
    void open(const Attachment &part) { await(opener().open(part, QStringLiteral("INBOX"), 481)); }

    AuthFixture f;
    SnackHost host;
    // Declared after host so that host is constructed first; members are initialised in
    // declaration order.
    OpeningAttachments opening{&host};
};

} // namespace

class AttachmentOpeningTest : public QObject {
    Q_OBJECT
private slots:
    void fileName_data();
    void fileName();
    void openingSet();

    void writesPrivateFilesUnderUniqueNames();
    void neverWritesThroughALink();
    void linkedFolderIsRefused();

    void downloadsWritesMarksAndOpens();
    void sameAttachmentTwiceDownloadsOnce();
    void failures_data();
    void failures();
    void answerAfterTheSessionChangedIsDropped();

    void folderGoesWithTheAccountsCache();
    void filesWithoutAMailboxGoWithTheCompanySession_data();
    void filesWithoutAMailboxGoWithTheCompanySession();
};

void AttachmentOpeningTest::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The name becomes the uid, an underscore, then the name with slash, backslash, colon, the
    // reserved characters and control characters each replaced by one underscore. Dots survive,
    // but no separator is left, so "../../.bashrc" is a single name.
    QTest::newRow("path and colon") << "a/b:c.txt" << "481_a_b_c.txt";
    QTest::newRow("no name") << "" << "481_";
    QTest::newRow("parent segment with backslash") << "..\\x" << "481_.._x";
    QTest::newRow("parent segment with slash") << "../../.bashrc" << "481_.._.._.bashrc";
    QTest::newRow("dot alone") << "." << "481_.";
    QTest::newRow("every reserved character") << "*?\"<>|" << "481_______";
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x7f") << "481_a_b_c_";
    QTest::newRow("cyrillic kept") << QStringLiteral("отчёт.pdf") << QStringLiteral("481_отчёт.pdf");
}

void AttachmentOpeningTest::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString file = AttachmentFolder::fileName(481, name);
    QCOMPARE(file, expected);
    // With no slash left, the name cannot point outside the folder it is joined to.
    QVERIFY(!file.contains(u'/'));
}

void AttachmentOpeningTest::openingSet()
{
    // The key is the folder, uid and part id joined by colons.
    QCOMPARE(attachmentKey(QStringLiteral("INBOX"), 481, QStringLiteral("2")), QStringLiteral("INBOX:481:2"));

    SnackHost host;
    OpeningAttachments opening(&host);
    QSignalSpy changes(&opening, &Notifier::stateChanged);
    // start accepts a key once, and only that first start emits stateChanged. After done removes
    // the key, the same key can start again.
    QVERIFY(opening.start(QStringLiteral("INBOX:481:2")));
    QVERIFY(!opening.start(QStringLiteral("INBOX:481:2")));
    QVERIFY(opening.contains(QStringLiteral("INBOX:481:2")));
    QCOMPARE(changes.size(), 1);
    opening.done(QStringLiteral("INBOX:481:2"));
    QVERIFY(opening.state().isEmpty());
    QVERIFY(opening.start(QStringLiteral("INBOX:481:2"))); // a new tap after the first ended
}

void AttachmentOpeningTest::writesPrivateFilesUnderUniqueNames()
{
    TestPlatform platform;
    const AttachmentFolder folder(platform.paths.appSupport(), QStringLiteral("ann@acme.az"));

    // A clash inserts " (2)" before the extension: report.pdf becomes "481_report (2).pdf", and a
    // blank name becomes "481_ (2)".
    const std::optional<QString> first = folder.write(481, QStringLiteral("report.pdf"), "one");
    const std::optional<QString> second = folder.write(481, QStringLiteral("report.pdf"), "two");
    const std::optional<QString> bare = folder.write(481, QString(), "three");
    const std::optional<QString> bareAgain = folder.write(481, QString(), "four");
    QVERIFY(first && second && bare && bareAgain);

    QCOMPARE(QFileInfo(*first).fileName(), QStringLiteral("481_report.pdf"));
    QCOMPARE(QFileInfo(*second).fileName(), QStringLiteral("481_report (2).pdf"));
    QCOMPARE(QFileInfo(*bare).fileName(), QStringLiteral("481_"));
    QCOMPARE(QFileInfo(*bareAgain).fileName(), QStringLiteral("481_ (2)"));
    QCOMPARE(contents(*first), QByteArray("one"));
    QCOMPARE(contents(*second), QByteArray("two"));

    for (const QString &file : {*first, *second, *bare})
        QCOMPARE(ownBits(file), ownerOnly);
    // Every file lands directly in the mailbox folder, whose parent is the attachments folder
    // under application support.
    QCOMPARE(QFileInfo(*first).absolutePath(), QDir(folder.path()).absolutePath());
    QCOMPARE(ownBits(folder.path()), ownerFolder);
    QCOMPARE(ownBits(QFileInfo(folder.path()).absolutePath()), ownerFolder); // ".../attachments"
    QVERIFY(QFileInfo(folder.path()).absolutePath().startsWith(platform.paths.appSupport()));

    // Another mailbox has a folder of its own.
    const AttachmentFolder other(platform.paths.appSupport(), QStringLiteral("bob@acme.az"));
    QVERIFY(other.path() != folder.path());

    // The backslashes become underscores, so even this name is written inside the folder.
    const std::optional<QString> escaping = folder.write(481, QStringLiteral("..\\..\\x"), "x");
    QVERIFY(escaping);
    QCOMPARE(QFileInfo(*escaping).absolutePath(), QDir(folder.path()).absolutePath());
}

void AttachmentOpeningTest::neverWritesThroughALink()
{
    TestPlatform platform;
    const AttachmentFolder folder(platform.paths.appSupport(), QStringLiteral("ann@acme.az"));
    // The seed write creates the folder so that the link below can be placed in it.
    QVERIFY(folder.write(1, QStringLiteral("seed"), "seed"));
    const QString victim = QDir(platform.paths.home()).filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    // The link sits exactly at the name that the next write of notes.txt for uid 481 would take.
    QVERIFY(QFile::link(victim, QDir(folder.path()).filePath(QStringLiteral("481_notes.txt"))));

    const std::optional<QString> written = folder.write(481, QStringLiteral("notes.txt"), "attachment");
    QVERIFY(written);
    // The taken name is treated as a clash, so the write picks the next unique name and the linked
    // file keeps its contents.
    QCOMPARE(QFileInfo(*written).fileName(), QStringLiteral("481_notes (2).txt"));
    QCOMPARE(contents(victim), QByteArray("precious"));
}

void AttachmentOpeningTest::linkedFolderIsRefused()
{
    TestPlatform platform;
    const QString elsewhere = QDir(platform.paths.home()).filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(platform.paths.appSupport()));
    // The attachments folder itself is replaced by a link to a folder in the home directory.
    QVERIFY(QFile::link(elsewhere, QDir(platform.paths.appSupport()).filePath(AttachmentFolder::folderName)));

    const AttachmentFolder folder(platform.paths.appSupport(), QStringLiteral("ann@acme.az"));
    // The write fails as a whole, returning nullopt, and nothing reaches the link's target.
    QCOMPARE(folder.write(481, QStringLiteral("a.txt"), "x"), std::nullopt);
    QVERIFY(QDir(elsewhere).isEmpty());
}

void AttachmentOpeningTest::downloadsWritesMarksAndOpens()
{
    OpeningFixture o;
    o.f.onMail("GET", QStringLiteral("/attachments/481/2"), FakeReply::raw(200, "%PDF-1.4"));
    ShownNotices notices(o.host);

    o.open(attachment(QStringLiteral("2"), QStringLiteral("Quarterly report.pdf")));

    // The download request names the message's folder in its query.
    QCOMPARE(o.f.service.last().query.queryItemValue(QStringLiteral("folder")), QStringLiteral("INBOX"));
    QCOMPARE(o.f.platform.urls.openedUrls.size(), 1);
    const QString path = o.f.platform.urls.openedUrls.first().toLocalFile();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("481_Quarterly report.pdf"));
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(o.folder().path()).absolutePath());
    QCOMPARE(contents(path), QByteArray("%PDF-1.4"));
    QCOMPARE(ownBits(path), ownerOnly);

    // The marking process receives the file path as its final argument.
    QCOMPARE(o.f.platform.processes.calls.size(), 1); // the quarantine mark, path as one argument
    QCOMPARE(o.f.platform.processes.calls.first().arguments.last(), path);
    QVERIFY(o.opening.state().isEmpty());
    QCOMPARE(notices.size(), 0);
}

void AttachmentOpeningTest::sameAttachmentTwiceDownloadsOnce()
{
    OpeningFixture o;
    // The 200 ms delay keeps the first download in flight while the second tap arrives.
    FakeReply slow = FakeReply::raw(200, "bytes");
    slow.delay = 200ms;
    o.f.onMail("GET", QStringLiteral("/attachments/481/2"), slow);
    const AttachmentOpener opener = o.opener();

    QCoro::Task<> first = opener.open(attachment(QStringLiteral("2"), QStringLiteral("a.txt")), QStringLiteral("INBOX"), 481);
    // The key is already in the set before the first task is awaited, so the part is registered
    // before the download suspends.
    QVERIFY(o.opening.contains(QStringLiteral("INBOX:481:2")));
    QCoro::Task<> second = opener.open(attachment(QStringLiteral("2"), QStringLiteral("a.txt")), QStringLiteral("INBOX"), 481);
    // The second open finds the key taken and ends without a request of its own.
    await(std::move(second));
    await(std::move(first));
    QCOMPARE(o.f.mailCount("GET", QStringLiteral("/attachments/481/2")), 1);
    QCOMPARE(o.f.platform.urls.openedUrls.size(), 1);
    QVERIFY(o.opening.state().isEmpty());

    o.open(attachment(QStringLiteral("2"), QStringLiteral("a.txt"))); // again once the first ended
    QCOMPARE(o.f.mailCount("GET", QStringLiteral("/attachments/481/2")), 2);
    QCOMPARE(o.f.platform.urls.openedUrls.size(), 2);
    // The later open writes the part again under a new unique name, so the two opened URLs differ.
    QVERIFY(o.f.platform.urls.openedUrls.at(0) != o.f.platform.urls.openedUrls.at(1));
}

void AttachmentOpeningTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("appFound");
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<QString>("notice");

    // A 404 is shown as the client's not-found text, a desktop that opens nothing as
    // attachmentNoApp, and a folder that cannot be written as attachmentDownloadFailed.
    QTest::newRow("not found: the client's own text") << 404 << true << false << "errNotFound";
    QTest::newRow("no application") << 200 << false << false << "attachmentNoApp";
    QTest::newRow("file not writable") << 200 << true << true << "attachmentDownloadFailed";
}

void AttachmentOpeningTest::failures()
{
    QFETCH(int, status);
    QFETCH(bool, appFound);
    QFETCH(bool, folderBlocked);
    QFETCH(QString, notice);

    OpeningFixture o;
    o.f.onMail("GET", QStringLiteral("/attachments/481/2"), FakeReply::raw(status, "bytes"));
    o.f.platform.urls.succeed = appFound;
    // An ordinary file placed where the attachments folder would go stops the folder from being
    // created.
    if (folderBlocked) {
        QVERIFY(QDir().mkpath(o.f.platform.paths.appSupport()));
        QFile blocker(QDir(o.f.platform.paths.appSupport()).filePath(AttachmentFolder::folderName));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    ShownNotices notices(o.host);

    o.open(attachment(QStringLiteral("2"), QStringLiteral("a.txt")));
    QCOMPARE(notices.size(), 1);
    // The expected text is looked up by the same key in the fixture's strings.
    QCOMPARE(notices.texts.first(), o.f.strings().text(notice));
    // After every failure, the key is still released from the opening set.
    QVERIFY(o.opening.state().isEmpty());
}

void AttachmentOpeningTest::answerAfterTheSessionChangedIsDropped()
{
    OpeningFixture o;
    // The handler bumps the session key while it answers, so the reply arrives under a different
    // session generation than the one the open began with.
    o.f.service.on("GET", QStringLiteral("/api/v1/attachments/481/2"), [&o](const RecordedRequest &) {
        o.f.container.setSessionKey(o.f.container.sessionKey() + 1);
        return FakeReply::raw(200, "bytes");
    });
    ShownNotices notices(o.host);

    o.open(attachment(QStringLiteral("2"), QStringLiteral("a.txt")));
    QVERIFY(o.f.platform.urls.openedUrls.isEmpty());
    // The dropped answer writes nothing, and the mailbox folder is never even created.
    QVERIFY(!QFileInfo::exists(o.folder().path()));
    QCOMPARE(notices.size(), 0);
    QVERIFY(o.opening.state().isEmpty());
}

void AttachmentOpeningTest::folderGoesWithTheAccountsCache()
{
    OpeningFixture o;
    const AttachmentFolder ann = o.folder();
    const AttachmentFolder bob(o.f.platform.paths.appSupport(), people::bob.email());
    QVERIFY(ann.write(481, QStringLiteral("a.txt"), "a"));
    QVERIFY(bob.write(7, QStringLiteral("b.txt"), "b"));

    // Removing Bob deletes Bob's folder and leaves Ann's in place.
    o.f.run(o.f.auth->removeAccount(people::bob.email()));
    QVERIFY(!QFileInfo::exists(bob.path()));
    QVERIFY(QFileInfo::exists(ann.path()));

    o.f.onMail("POST", QStringLiteral("/auth/logout"), FakeReply::data(QJsonObject()));
    // Signing out of the active mailbox deletes Ann's folder as well.
    o.f.run(o.f.auth->logout()); // the active mailbox
    QVERIFY(!QFileInfo::exists(ann.path()));
}

// Files opened in a manager's own session, where no mailbox is active, are kept in the folder of
// no account: they go when that session ends, however it ends, and a mailbox's files stay.
void AttachmentOpeningTest::filesWithoutAMailboxGoWithTheCompanySession_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("gone");

    // A vault holding only a manager's session, with no mailbox, has no active email.
    QTest::newRow("signed out") << with({}, people::manager()) << "sign-out" << true;
    QTest::newRow("expired") << with({}, people::manager()) << "expiry" << true;
    QTest::newRow("deleted") << with({}, people::manager()) << "deletion" << true;
    // Here Ann's mailbox is present alongside the manager's session; her folder must survive the
    // company sign-out.
    QTest::newRow("signed out, a mailbox stays") << with(mailboxes({people::ann}, people::ann.email()), people::manager())
                                                 << "sign-out" << true;
    // Only a refused deletion leaves the company session, and with it the folder, in place.
    QTest::newRow("the company's deletion refused: kept") << with({}, people::manager()) << "refused deletion" << false;
}

void AttachmentOpeningTest::filesWithoutAMailboxGoWithTheCompanySession()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QString, end);
    QFETCH(bool, gone);

    AuthFixture f;
    f.start(vault);
    // A nullopt email selects the folder of no account.
    const AttachmentFolder company(f.platform.paths.appSupport(), std::nullopt);
    const AttachmentFolder ann(f.platform.paths.appSupport(), people::ann.email());
    // This write takes a string id, "task10", in place of a message uid.
    QVERIFY(company.write(QStringLiteral("task10"), QStringLiteral("plan.pdf"), "%PDF"));
    QVERIFY(ann.write(481, QStringLiteral("a.txt"), "a"));

    if (end == "sign-out") {
        f.run(f.auth->logoutCompany());
    } else if (end == "expiry") {
        f.run(f.auth->sessionExpired());
    } else {
        const bool refused = end == "refused deletion";
        // A refused deletion answers 403, and deleteAccount then throws ApiError; otherwise the
        // service answers with a success body.
        f.onMail("DELETE", QStringLiteral("/me"),
                 refused ? FakeReply::json(403, QJsonObject{{"message", "Refused."}})
                         : FakeReply::data(QJsonObject{{"corvane_account", true}}));
        try {
            f.run(f.auth->deleteAccount(true));
            QVERIFY(!refused);
        } catch (const ApiError &) {
            QVERIFY(refused);
        }
    }
    // The folder disappears exactly when the company session does.
    QCOMPARE(f.state().company().has_value(), !gone);
    QCOMPARE(QFileInfo::exists(company.path()), !gone);
    // Ann's folder survives every way the company session can end.
    QVERIFY(QFileInfo::exists(ann.path()));
}

QTEST_MAIN(AttachmentOpeningTest)
#include "tst_attachment_opening.moc"
