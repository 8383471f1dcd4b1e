/*
 * Tests UpdateInstallController, which downloads an offered disk image into a private folder it
 * makes inside the temporary folder. It then either prepares an in-place swap and hands off before
 * quitting, or opens the image for the user and quits. InstallRig replaces its services with
 * recorders: prepareSwap and handOff are coroutines that log events and can be told to fail, quit
 * only logs its code, and each stateChanged appends the state to states. Tests call run() with a
 * DesktopUpdate pointing at the fake service or a raw socket server. They then check the event
 * order, the reported stages and progress, and that failures leave the temporary folder empty.
 */
#include "core/update/UpdateInstallController.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/RawHttpServer.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace vexlo;
using test::FakeReply;
using test::RawHttpServer;

namespace {

// URL path of the image on the fake service and also its file name inside the run folder, which
// downloaded() relies on.
const QString imagePath = QStringLiteral("/Vexlo-2.0.dmg");

// 256 KiB of bytes cycling through 0 to 250. Because 251 is prime, the pattern does not repeat on
// power-of-two boundaries.
QByteArray imageBytes()
{
    QByteArray bytes(256 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The controller with its outside world played by the fake service and recorders.
struct InstallRig {
    // How the fake prepareSwap ends: swap gives started, manual gives manualInstall, rejected
    // gives rejected, and fails throws. none only selects withoutSwap, which installs no
    // prepareSwap at all.
    enum class Prepare { swap, manual, rejected, fails, none };

    test::FakeService service;
    test::FakePaths paths;
    test::FakeUrlOpener urls;
    Prepare prepare = Prepare::swap;
    bool handOffFails = false;
    QStringList events; // "prepare <image> <build>", "handOff", "quit <code>"
    QString workFolder; // as given to the preparation
    // Whether the image file existed when prepareSwap was called, which shows the download
    // finished before preparation.
    bool imageThereToCheck = false;
    QList<UpdateInstallState> states;
    std::unique_ptr<UpdateInstallController> controller;

    explicit InstallRig(std::chrono::milliseconds stallLimit = 60s)
    {
        UpdateInstallController::Services services;
        services.paths = &paths;
        services.urls = &urls;
        // Records the call first, so even a throwing preparation shows up in events, then maps
        // prepare to an outcome.
        services.prepareSwap = [this](QString folder, QString image, qint64 build) -> QCoro::Task<SwapPreparation> {
            events.append(QStringLiteral("prepare %1 %2").arg(image).arg(build));
            workFolder = folder;
            imageThereToCheck = QFile::exists(image);
            if (prepare == Prepare::fails)
                throw std::runtime_error("hdiutil could not be started");
            const SwapPreparation outcome = prepare == Prepare::swap     ? SwapPreparation::started
                                            : prepare == Prepare::manual ? SwapPreparation::manualInstall
                                                                         : SwapPreparation::rejected;
            co_return outcome;
        };
        // Records the call before throwing, so failedHandOffStillQuits can still see it.
        services.handOff = [this]() -> QCoro::Task<> {
            events.append(QStringLiteral("handOff"));
            if (handOffFails)
                throw std::runtime_error("keychain locked");
            co_return;
        };
        services.quit = [this](int code) { events.append(QStringLiteral("quit %1").arg(code)); };
        services.exitDelay = 50ms;
        services.stallLimit = stallLimit;
        controller = std::make_unique<UpdateInstallController>(std::move(services));
        // Uses the controller as context, so the connection ends with that controller. The
        // controller made by withoutSwap has no such connection and records no states.
        QObject::connect(controller.get(), &Notifier::stateChanged, controller.get(),
                         [this] { states.append(controller->state()); });
    }

    // Without a way to swap in place, as on Linux.
    void withoutSwap()
    {
        // No prepareSwap, handOff or stallLimit are set, and no state recorder is connected.
        UpdateInstallController::Services services;
        services.paths = &paths;
        services.urls = &urls;
        services.quit = [this](int code) { events.append(QStringLiteral("quit %1").arg(code)); };
        services.exitDelay = 50ms;
        controller = std::make_unique<UpdateInstallController>(std::move(services));
    }

    // Build 42 and version 2.0. An empty url points the image at imagePath on the fake service.
    DesktopUpdate update(const QString &url = QString()) const
    {
        DesktopUpdate offered;
        offered.version = QStringLiteral("2.0");
        offered.build = 42;
        offered.macUrl = url.isEmpty() ? service.origin().toString() + imagePath : url;
        return offered;
    }

    // Everything in the temporary folder.
    QStringList temporaryEntries() const
    {
        // Hidden and System are included, so dot-entries and dangling symlinks count. An empty
        // list means the run removed everything it made.
        return QDir(paths.temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }
    // The run's private folder: the one folder the controller made in the temporary folder.
    QString runFolder() const
    {
        // Empty when no folder, or more than one, matches the prefix, so a leftover folder makes
        // the path checks fail.
        const QStringList made = QDir(paths.temporary())
                                     .entryList({UpdateInstallController::folderPrefix + QLatin1Char('*')},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        return made.size() == 1 ? QDir(paths.temporary()).filePath(made.first()) : QString();
    }
    QString downloaded() const { return runFolder() + imagePath; }
    UpdateStage stage() const { return controller->state().stage; }
    // Only an exit with code 0 counts.
    bool quit() const { return events.contains(QStringLiteral("quit 0")); }
};

// QFileInfo's user bits describe the current user, so they are masked out, leaving owner, group
// and other. A 0700 folder therefore compares equal to the three owner flags.
QFile::Permissions modeOf(const QString &path)
{
    const QFile::Permissions forUser = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    return QFileInfo(path).permissions() & ~forUser;
}

FakeReply image(int status = 200)
{
    FakeReply reply;
    reply.status = status;
    reply.body = imageBytes();
    reply.headers = {{"Content-Type", "application/x-apple-diskimage"}};
    return reply;
}

} // namespace

class UpdateInstallTest : public QObject {
    Q_OBJECT
private slots:
    void swapPathHandsOffThenQuits();
    void manualPathOpensTheImageWithoutHandOff_data();
    void manualPathOpensTheImageWithoutHandOff();
    void imageThatFailsItsChecksIsDeletedNeverOpened_data();
    void imageThatFailsItsChecksIsDeletedNeverOpened();
    void failedHandOffStillQuits();
    void imageThatCannotBeOpenedEndsInFailed();
    void downloadFailures_data();
    void downloadFailures();
    void unknownSizeShowsMinusOne();
    void secondRunWhileDownloadingDoesNothingRetryAfterFailureStartsOver();
};

// A symlink at the image's name in the shared temporary folder points at a file outside it. The
// download must go into the run folder and leave the link's target untouched.
void UpdateInstallTest::swapPathHandsOffThenQuits()
{
    InstallRig rig;
    // Whatever waits at the image's name in the shared temporary folder is not used.
    const QString elsewhere = rig.paths.home() + QStringLiteral("/elsewhere");
    QFile planted(elsewhere);
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("not to be overwritten");
    planted.close();
    QVERIFY(QFile::link(elsewhere, rig.paths.temporary() + imagePath));
    rig.service.on("GET", imagePath, image());

    rig.controller->run(rig.update());
    // run() enters downloading at once, before any reply has arrived.
    QCOMPARE(rig.stage(), UpdateStage::downloading);
    QTRY_VERIFY_WITH_TIMEOUT(rig.quit(), 10000);

    // The preparation gets the downloaded path and build 42, then handOff follows, then quit 0.
    QCOMPARE(rig.events, (QStringList{QStringLiteral("prepare %1 42").arg(rig.downloaded()),
                                      QStringLiteral("handOff"), QStringLiteral("quit 0")}));
    QCOMPARE(readFile(rig.downloaded()), imageBytes());
    QCOMPARE(readFile(elsewhere), QByteArray("not to be overwritten"));
    QVERIFY(rig.urls.openedFiles.isEmpty());
    QVERIFY(!rig.service.last().hasHeader("authorization"));

    // The image, and the swap's own files, live in a folder made for this run: only the owner
    // may enter it.
    QCOMPARE(rig.workFolder, rig.runFolder());
    QVERIFY(QFileInfo(rig.workFolder).fileName().startsWith(QLatin1String("vexlo-update-")));
    QVERIFY(!QFileInfo(rig.workFolder).isSymLink());
    // Group and others get no access at all.
    QCOMPARE(modeOf(rig.workFolder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // (downloading, 0), then fractions rising to 1, then (installing, 0): never launching.
    QVERIFY(rig.states.size() >= 3);
    QCOMPARE(rig.states.first().stage, UpdateStage::downloading);
    QCOMPARE(rig.states.first().progress, 0.0);
    // Progress never falls and reaches exactly 1 before the last state switches to installing.
    double last = 0;
    for (qsizetype i = 0; i + 1 < rig.states.size(); ++i) {
        QCOMPARE(rig.states[i].stage, UpdateStage::downloading);
        QVERIFY(rig.states[i].progress >= last && rig.states[i].progress <= 1);
        last = rig.states[i].progress;
    }
    QCOMPARE(last, 1.0);
    QCOMPARE(rig.states.last().stage, UpdateStage::installing);
    QCOMPARE(rig.states.last().progress, 0.0);
}

// Both rows end in opening the image: in one, prepareSwap asks for a manual install; in the other,
// no prepareSwap exists.
void UpdateInstallTest::manualPathOpensTheImageWithoutHandOff_data()
{
    QTest::addColumn<int>("prepare");
    QTest::newRow("checked image, bundle not replaceable in place") << int(InstallRig::Prepare::manual);
    QTest::newRow("host without in-place swaps") << int(InstallRig::Prepare::none);
}

void UpdateInstallTest::manualPathOpensTheImageWithoutHandOff()
{
    QFETCH(int, prepare);
    InstallRig rig;
    rig.prepare = InstallRig::Prepare(prepare);
    if (rig.prepare == InstallRig::Prepare::none)
        rig.withoutSwap();
    rig.service.on("GET", imagePath, image());

    rig.controller->run(rig.update());
    QTRY_VERIFY_WITH_TIMEOUT(rig.quit(), 10000);

    // The stage stays launching after quit, and the image is opened through the URL opener rather
    // than deleted.
    QCOMPARE(rig.stage(), UpdateStage::launching);
    QCOMPARE(rig.urls.openedFiles, QStringList{rig.downloaded()});
    QCOMPARE(readFile(rig.downloaded()), imageBytes()); // left for the user's install
    QVERIFY(!rig.events.contains(QStringLiteral("handOff")));
    QCOMPARE(rig.events.last(), QStringLiteral("quit 0"));
}

// One row has the preparation reject the image; the other has it throw.
void UpdateInstallTest::imageThatFailsItsChecksIsDeletedNeverOpened_data()
{
    QTest::addColumn<int>("prepare");
    QTest::newRow("a check fails") << int(InstallRig::Prepare::rejected);
    QTest::newRow("the checks cannot run") << int(InstallRig::Prepare::fails);
}

void UpdateInstallTest::imageThatFailsItsChecksIsDeletedNeverOpened()
{
    QFETCH(int, prepare);
    InstallRig rig;
    rig.prepare = InstallRig::Prepare(prepare);
    if (rig.prepare == InstallRig::Prepare::fails)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be checked"));
    rig.service.on("GET", imagePath, image());

    rig.controller->run(rig.update());
    QTRY_COMPARE_WITH_TIMEOUT(rig.stage(), UpdateStage::failed, 10000);

    // The image was present when checked, so its removal came afterwards.
    QVERIFY(rig.imageThereToCheck);
    QVERIFY(rig.urls.openedFiles.isEmpty());
    QCOMPARE(rig.events.size(), 1); // the preparation only: no hand-over, no exit
    QVERIFY(!rig.controller->state().error.value_or(QString()).isEmpty());
    QVERIFY(std::none_of(rig.states.cbegin(), rig.states.cend(),
                         [](const UpdateInstallState &s) { return s.stage == UpdateStage::launching; }));
    // The image went with the run's folder.
    QVERIFY(!QFileInfo::exists(rig.workFolder));
    QCOMPARE(rig.temporaryEntries(), QStringList());
}

// A throwing handOff does not stop the exit: after the preparation, the events are still handOff,
// then quit 0.
void UpdateInstallTest::failedHandOffStillQuits()
{
    InstallRig rig;
    rig.handOffFails = true;
    rig.service.on("GET", imagePath, image());
    rig.controller->run(rig.update());
    QTRY_VERIFY_WITH_TIMEOUT(rig.quit(), 10000);
    QCOMPARE(rig.events.mid(1), (QStringList{QStringLiteral("handOff"), QStringLiteral("quit 0")}));
}

// With urls.succeed false, opening the image fails. The state goes to failed with an error and
// progress 0, quit is never called, and the run folder is gone.
void UpdateInstallTest::imageThatCannotBeOpenedEndsInFailed()
{
    InstallRig rig;
    rig.prepare = InstallRig::Prepare::manual;
    rig.urls.succeed = false;
    rig.service.on("GET", imagePath, image());

    rig.controller->run(rig.update());
    QTRY_COMPARE_WITH_TIMEOUT(rig.stage(), UpdateStage::failed, 10000);
    QVERIFY(rig.controller->state().error.has_value());
    QCOMPARE(rig.controller->state().progress, 0.0);
    QVERIFY(!rig.quit());
    QCOMPARE(rig.temporaryEntries(), QStringList());
}

void UpdateInstallTest::downloadFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("HTTP 404") << QStringLiteral("404");
    QTest::newRow("HTTP 500 with a body") << QStringLiteral("500");
    QTest::newRow("body cut short") << QStringLiteral("cut");
    QTest::newRow("body stops coming") << QStringLiteral("stalled");
    QTest::newRow("nobody listening") << QStringLiteral("closed port");
    QTest::newRow("plain http to another host") << QStringLiteral("http host");
    QTest::newRow("no temporary folder") << QStringLiteral("no temp");
}

void UpdateInstallTest::downloadFailures()
{
    QFETCH(QString, fault);
    // A short pause limit stands in for the minute the client waits for more data.
    InstallRig rig(fault == QLatin1String("stalled") ? 300ms : 60s);
    // Announces 100000 bytes, sends seven, then closes, so the body ends short.
    RawHttpServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\npartial");
    // Same announcement without Connection: close. The socket stays open, so the download just
    // waits until the stall limit.
    RawHttpServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial", RawHttpServer::Then::stayOpen);
    DesktopUpdate update = rig.update();
    if (fault == QLatin1String("404")) {
        rig.service.on("GET", imagePath, FakeReply::json(404, QJsonObject{{"message", "gone"}}));
    } else if (fault == QLatin1String("500")) {
        rig.service.on("GET", imagePath, image(500));
    } else if (fault == QLatin1String("cut")) {
        update = rig.update(cut.url(imagePath));
    } else if (fault == QLatin1String("stalled")) {
        update = rig.update(stalled.url(imagePath));
    } else if (fault == QLatin1String("closed port")) {
        // Listens only to obtain a free port, then closes it so the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        update = rig.update(QStringLiteral("http://127.0.0.1:%1/V.dmg").arg(closed.serverPort()));
        closed.close();
    } else if (fault == QLatin1String("http host")) {
        // A plain-http URL to a host other than the fake service must also end in failed.
        update = rig.update(QStringLiteral("http://dl.vexlo.app/Vexlo-2.0.dmg"));
    } else if (fault == QLatin1String("no temp")) {
        // A controller with no paths service, so there is no temporary folder to download into.
        UpdateInstallController::Services services;
        services.urls = &rig.urls;
        services.quit = [&](int) { rig.events.append(QStringLiteral("quit 0")); };
        rig.controller = std::make_unique<UpdateInstallController>(std::move(services));
    }

    rig.controller->run(update);
    QTRY_COMPARE_WITH_TIMEOUT(rig.stage(), UpdateStage::failed, 10000);
    const QString error = rig.controller->state().error.value_or(QString());
    QVERIFY(!error.isEmpty());
    if (fault == QLatin1String("stalled")) {
        QCOMPARE(error, QStringLiteral("the download stalled"));
        // Exactly one request reached the stalled server, so the download was not retried.
        QCOMPARE(stalled.answered(), 1);
    }
    QVERIFY(rig.events.isEmpty()); // nothing prepared, no hand-over, no exit
    QVERIFY(rig.urls.openedFiles.isEmpty());
    QCOMPARE(rig.temporaryEntries(), QStringList());
}

// Without Content-Length the size is unknown: the first downloading state reports 0, and each
// later one reports -1.
void UpdateInstallTest::unknownSizeShowsMinusOne()
{
    InstallRig rig;
    rig.prepare = InstallRig::Prepare::manual;
    // With no length given, the server closing the connection marks the end of the body.
    RawHttpServer unsized("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + imageBytes());

    rig.controller->run(rig.update(unsized.url(imagePath)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.quit(), 10000);

    QCOMPARE(readFile(rig.downloaded()), imageBytes());
    QList<double> reported;
    for (const UpdateInstallState &state : std::as_const(rig.states)) {
        if (state.stage == UpdateStage::downloading)
            reported.append(state.progress);
    }
    QVERIFY(reported.size() >= 2);
    QCOMPARE(reported.first(), 0.0); // as the download starts
    for (qsizetype i = 1; i < reported.size(); ++i)
        QCOMPARE(reported[i], -1.0);
}

// A run() while the first is still downloading is ignored: the stage stays downloading and only
// one request reaches the service. After the delayed 503 fails the run, a new run() starts over,
// clearing the error and downloading again.
void UpdateInstallTest::secondRunWhileDownloadingDoesNothingRetryAfterFailureStartsOver()
{
    InstallRig rig;
    FakeReply late = FakeReply::empty(503);
    late.delay = 300ms;
    rig.service.on("GET", imagePath, late);
    QSignalSpy received(&rig.service, &test::FakeService::requestReceived);

    rig.controller->run(rig.update());
    QVERIFY(received.wait(5000));
    DesktopUpdate other = rig.update();
    // Build 43 tells the ignored call apart from the first run.
    other.build = 43;
    rig.controller->run(other);
    QCOMPARE(rig.stage(), UpdateStage::downloading);
    QTRY_COMPARE_WITH_TIMEOUT(rig.stage(), UpdateStage::failed, 10000);
    QCOMPARE(rig.service.requests().size(), 1);

    rig.service.on("GET", imagePath, image());
    rig.controller->run(rig.update());
    QCOMPARE(rig.stage(), UpdateStage::downloading);
    QCOMPARE(rig.controller->state().error, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(rig.quit(), 10000);
    QCOMPARE(rig.service.requests().size(), 2);
    // The preparation received build 42, so nothing from the ignored call with 43 took effect.
    QCOMPARE(rig.events.first(), QStringLiteral("prepare %1 42").arg(rig.downloaded()));
}

QTEST_GUILESS_MAIN(UpdateInstallTest)
#include "tst_update_install.moc"
