// Times the client's start the way a user meets it: from the start of the process to the first
// frame that shows rows of the inbox, signed in, against vexlo-devserver, with the mail cache
// filled by an earlier run; and, in the same run, from the start of the process to the first
// frame of a bare Qt Quick window built the same way (same executable, same application object,
// same platform plug-in). For scale, a third figure times a window of the same kind that holds
// only Qt Quick Controls in the Material style: a folder column and a list of 40 three-line rows,
// what any mail window draws at least. Each figure is the median of several alternating runs.
//
// Each run also gives its memory, read from /proc/self/status: the resident memory and the
// anonymous part of it (the heaps, the JavaScript heap, the graphics stack's buffers; what is
// not a mapped file) at the first frame counted and 2 s later, when the client's start has
// settled; and the client's difference to each of the other windows.
//
// Run it with a display (or QT_QPA_PLATFORM=offscreen) and a keychain of its own, for example
//   sh tests/e2e/with-display.sh sh tests/support/with-keyring.sh build/bench/bench_start
// The keychain and the data folders are then private to the run: a first, untimed run of the
// client signs in and fills the cache.
#include "AppDelegate.h"
#include "AppFacade.h"
#include "MainWindow.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/state/Detached.h"
#include "main.h"
#include "plugins/LinuxPlatform.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace vexlo;

namespace {

const QString demoAddress = QStringLiteral("ayla@demo.vexlo.test");
const QString demoPassword = QStringLiteral("demo-pass");
constexpr int repetitions = 7;

// The monotonic clock shared by every process of the machine, in milliseconds.
qint64 now()
{
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    return qint64(clock.tv_sec) * 1000 + clock.tv_nsec / 1000000;
}

// The process's resident memory and the anonymous part of it, in KiB.
struct Resident {
    qint64 total = -1;
    qint64 anonymous = -1;
};

Resident residentNow()
{
    Resident resident;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return resident;
    const auto kib = [](const QByteArray &line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    };
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            resident.total = kib(line);
        else if (line.startsWith("RssAnon:"))
            resident.anonymous = kib(line);
    }
    return resident;
}

QQuickItem *visibleItemNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name && item->width() > 0)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = visibleItemNamed(child, name))
            return found;
    }
    return nullptr;
}

constexpr int settleMs = 2000;

// Prints the moment of the first frame that `shown` accepts and the memory then, and the memory
// `settleMs` later; then ends the process.
void reportFirstFrame(QQuickWindow &window, std::function<bool()> shown)
{
    auto reported = std::make_shared<bool>(false);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [shown, reported] {
        if (*reported || !shown())
            return;
        const qint64 at = now();
        *reported = true;
        const Resident first = residentNow();
        std::printf("first-frame %lld %lld %lld\n", static_cast<long long>(at),
                    static_cast<long long>(first.total), static_cast<long long>(first.anonymous));
        std::fflush(stdout);
        QTimer::singleShot(settleMs, [] {
            const Resident later = residentNow();
            std::printf("settled %lld %lld\n", static_cast<long long>(later.total),
                        static_cast<long long>(later.anonymous));
            std::fflush(stdout);
            std::_Exit(0); // the teardown is not part of any figure
        });
    });
}

// The client as the host starts it, against `origin`; `prepare` signs in first and lets the
// cache fill before it ends.
int runClient(int argc, char *argv[], const QUrl &origin, bool prepare)
{
    AppDelegate app(argc, argv);
    if (!Env::useServiceOrigins(origin, origin))
        return 2;
    LinuxPlatform platform;
    MainWindow window;
    if (vexlo::main(window, platform.services()) != 0)
        return 1;
    if (prepare) {
        AppFacade *facade = AppFacade::create(nullptr, nullptr);
        QObject::connect(facade, &AppFacade::startedChanged, facade, [facade] {
            AuthController *auth = facade->auth();
            QObject::connect(auth, &Notifier::stateChanged, auth, [auth] {
                static bool asked = false;
                if (asked || auth->state().stage() != AuthStage::loggedOut)
                    return;
                asked = true;
                QPointer<AuthController> guard(auth);
                detached([guard]() -> QCoro::Task<> {
                    if (guard)
                        co_await guard->login(demoAddress, demoPassword, QStringLiteral("bench"));
                }, lcAuth, "bench: sign-in failed:");
            });
        });
        // Rows shown, then time for the cache to be written.
        QTimer *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
            if (!visibleItemNamed(window.rootObject(), QStringLiteral("mailRowButton")))
                return;
            poll->stop();
            QTimer::singleShot(3000, &window, [] { QCoreApplication::exit(0); });
        });
        poll->start(100);
    } else {
        reportFirstFrame(window, [&window] {
            return visibleItemNamed(window.rootObject(), QStringLiteral("mailRowButton")) != nullptr;
        });
    }
    window.present();
    return app.exec();
}

// A bare Qt Quick window.
const char bareWindow[] = "import QtQuick\nRectangle { color: \"#101114\" }\n";

// Qt Quick Controls alone: two lists of Material rows with text.
const char controlsWindow[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

Pane {
    Material.theme: Material.Dark
    padding: 0

    RowLayout {
        anchors.fill: parent

        ListView {
            Layout.preferredWidth: 264
            Layout.fillHeight: true
            model: 12
            delegate: ItemDelegate { width: 264; text: "Folder " + index }
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: 40
            delegate: ItemDelegate {
                width: ListView.view.width
                height: 72
                contentItem: ColumnLayout {
                    Label { text: "Sender " + index; font.bold: true }
                    Label { text: "A subject of a fair length, number " + index }
                    Label {
                        Layout.fillWidth: true
                        text: "The first words of the message, cut where the row ends"
                        elide: Text.ElideRight
                        opacity: 0.7
                    }
                }
            }
        }
    }
}
)";

// A window made the way the host makes its own, showing `content`.
int runWindow(int argc, char *argv[], const char *content)
{
    AppDelegate app(argc, argv);
    MainWindow window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(window.engine());
    component.setData(content, QUrl());
    window.setContent(QUrl(), &component, component.create());
    reportFirstFrame(window, [] { return true; });
    window.present();
    return app.exec();
}

// What one run of a window gave: milliseconds from its start to the frame it reported, and its
// memory (KiB) then and `settleMs` later.
struct Run {
    double ms = -1;
    Resident first;
    Resident settled;
};

// Runs this program with `arguments`; `ms` stays -1 when it reported no frame.
Run runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = now();
    child.start();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("first-frame (\\d+) (-?\\d+) (-?\\d+)")).match(output);
    const QRegularExpressionMatch settled =
        QRegularExpression(QStringLiteral("settled (-?\\d+) (-?\\d+)")).match(output);
    if (!frame.hasMatch() || !settled.hasMatch())
        return {};
    Run run;
    run.ms = double(frame.captured(1).toLongLong() - started);
    run.first = {frame.captured(2).toLongLong(), frame.captured(3).toLongLong()};
    run.settled = {settled.captured(1).toLongLong(), settled.captured(2).toLongLong()};
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int drive(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QProcess server;
    server.setProgram(QStringLiteral(VEXLO_DEVSERVER));
    server.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--messages"), QStringLiteral("200")});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(20000)) {
        out << "bench_start: vexlo-devserver did not start\n";
        return 1;
    }
    const QRegularExpressionMatch ready = QRegularExpression(QStringLiteral("ready on (http://127\\.0\\.0\\.1:\\d+)"))
                                              .match(QString::fromUtf8(server.readLine()));
    if (!ready.hasMatch()) {
        out << "bench_start: vexlo-devserver did not name its origin\n";
        return 1;
    }
    const QString origin = ready.captured(1);

    // Signed in, with the inbox in the cache.
    QProcess prepare;
    prepare.setProcessChannelMode(QProcess::ForwardedChannels);
    prepare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--prepare"), origin});
    if (!prepare.waitForFinished(120000) || prepare.exitCode() != 0) {
        out << "bench_start: the sign-in run failed\n";
        return 1;
    }

    std::vector<Run> client;
    std::vector<Run> bare;
    std::vector<Run> controls;
    for (int i = 0; i < repetitions; ++i) {
        const Run withRows = runChild({QStringLiteral("--client"), origin});
        const Run window = runChild({QStringLiteral("--bare")});
        const Run rowsOfControls = runChild({QStringLiteral("--controls")});
        if (withRows.ms < 0 || window.ms < 0 || rowsOfControls.ms < 0) {
            out << "bench_start: a run showed no frame\n";
            return 1;
        }
        client.push_back(withRows);
        bare.push_back(window);
        controls.push_back(rowsOfControls);
    }
    server.terminate();
    server.waitForFinished(5000);

    const auto values = [](const std::vector<Run> &runs, const std::function<double(const Run &)> &of) {
        std::vector<double> list;
        for (const Run &run : runs)
            list.push_back(of(run));
        return list;
    };
    const auto times = [&values](const std::vector<Run> &runs) {
        return values(runs, [](const Run &run) { return run.ms; });
    };
    const double rows = median(times(client));
    const double plain = median(times(bare));
    const auto report = [&out](const QString &what, const std::vector<double> &times) {
        out << QStringLiteral("%1 median %2 ms   (min %3, max %4, n=%5)\n")
                   .arg(what.leftJustified(56))
                   .arg(median(times), 0, 'f', 0)
                   .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 0)
                   .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 0)
                   .arg(times.size());
    };
    report(QStringLiteral("process start to first frame with cached inbox rows"), times(client));
    report(QStringLiteral("process start to first frame of a bare window"), times(bare));
    report(QStringLiteral("for scale: first frame of Material rows alone"), times(controls));
    out << QStringLiteral("%1 %2x\n").arg(QStringLiteral("ratio").leftJustified(56)).arg(rows / plain, 0, 'f', 2);
    out << QStringLiteral("%1 %2x\n")
               .arg(QStringLiteral("for scale: Material rows alone to the bare window").leftJustified(56))
               .arg(median(times(controls)) / plain, 0, 'f', 2);

    // Memory in MiB, medians of the runs: resident (anonymous) at the first frame, and 2 s later.
    const auto mib = [](double kib) { return QString::number(kib / 1024.0, 'f', 1); };
    using Reading = std::function<double(const Run &)>;
    const Reading firstTotal = [](const Run &run) { return double(run.first.total); };
    const Reading firstAnonymous = [](const Run &run) { return double(run.first.anonymous); };
    const Reading settledTotal = [](const Run &run) { return double(run.settled.total); };
    const Reading settledAnonymous = [](const Run &run) { return double(run.settled.anonymous); };
    const auto memory = [&](const QString &what, const std::vector<Run> &runs) {
        out << QStringLiteral("%1 %2 MiB (anonymous %3) at first frame, %4 MiB (anonymous %5) %6 s later\n")
                   .arg(what.leftJustified(56))
                   .arg(mib(median(values(runs, firstTotal))), mib(median(values(runs, firstAnonymous))),
                        mib(median(values(runs, settledTotal))), mib(median(values(runs, settledAnonymous))))
                   .arg(settleMs / 1000);
    };
    const auto difference = [&](const QString &what, const std::vector<Run> &other) {
        const auto gap = [&](const Reading &reading) {
            return mib(median(values(client, reading)) - median(values(other, reading)));
        };
        out << QStringLiteral("%1 %2 MiB (anonymous %3) at first frame, %4 MiB (anonymous %5) %6 s later\n")
                   .arg(what.leftJustified(56))
                   .arg(gap(firstTotal), gap(firstAnonymous), gap(settledTotal), gap(settledAnonymous))
                   .arg(settleMs / 1000);
    };
    memory(QStringLiteral("resident memory of the client with cached inbox rows"), client);
    memory(QStringLiteral("resident memory of the bare window"), bare);
    memory(QStringLiteral("resident memory of Material rows alone"), controls);
    difference(QStringLiteral("the client minus the bare window"), bare);
    difference(QStringLiteral("the client minus Material rows alone"), controls);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (arguments.size() == 2 && (arguments[0] == QLatin1String("--client") || arguments[0] == QLatin1String("--prepare")))
        return runClient(argc, argv, QUrl(arguments[1]), arguments[0] == QLatin1String("--prepare"));
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--bare"))
        return runWindow(argc, argv, bareWindow);
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--controls"))
        return runWindow(argc, argv, controlsWindow);
    return drive(argc, argv);
}
