// Measures sending a message with 25 MB of attachments (five local files of 5 MiB): how much
// the client's memory grows while the form is built and posted, and how long building the form
// takes. The files are streamed from the disk, so the growth should stay at a few MB, not the
// size of the files; for comparison the same send is made once with the files read whole into
// the form. The fake mail service runs in a child process (this program started with
// "--serve"), so the bodies it receives are not counted in the client's memory.
#include "BenchTiming.h"
#include "core/api/VexloApi.h"
#include "core/networking/ApiClient.h"
#include "features/compose/ComposeController.h"
#include "features/compose/ComposeForm.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/TestPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace vexlo;
using vexlo::bench::print;
using vexlo::bench::time;

namespace {

constexpr int fileCount = 5;
constexpr qint64 fileBytes = 5 * 1024 * 1024;
constexpr int repetitions = 5;

int serve()
{
    test::FakeService service;
    service.setRecording(false);
    service.on("POST", QStringLiteral("/api/v1/messages"), test::FakeReply::data(QJsonObject{{"uid", 1}}));
    QTextStream(stdout) << service.port() << Qt::endl;
    return QCoreApplication::exec();
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKib(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts counting the peak resident size again from the present size.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The peak growth of resident memory, in MiB, while `step` runs.
double peakGrowthMib(const std::function<void()> &step)
{
    if (!resetPeak())
        return -1;
    const qint64 before = statusKib("VmRSS");
    step();
    return double(statusKib("VmHWM") - before) / 1024.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int measure()
{
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000)) {
        qCritical("the fake service did not start");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();

    QTemporaryDir dir;
    ComposeState state;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = dir.filePath(QStringLiteral("part-%1.bin").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray block(1024 * 1024, char('a' + i));
        for (qint64 written = 0; written < fileBytes; written += block.size())
            file.write(block);
        state.attachments.append(ComposeAttachment{file.fileName().section('/', -1), path, fileBytes, std::nullopt});
    }

    ApiClient client([] {}, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("bench-token"); },
                     [] { return L(LEn()); },
                     ApiClient::Config{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))});
    VexloApi api(client);
    test::FakeClock clock;

    const auto newController = [&] {
        ComposeArgs args;
        args.restored = std::make_shared<const ComposeState>(state);
        auto controller = std::make_unique<ComposeController>(
            args, ComposeController::Services{[&api] { return &api; }, clock, [] { return L(LEn()); },
                                              [] { return quint64(0); }});
        controller->addRecipient(QStringLiteral("to"), QStringLiteral("team@firma.az"));
        controller->setSubject(QStringLiteral("Figures"));
        controller->setText(QStringLiteral("The files are attached."));
        return controller;
    };

    // Warm up the connection and the code paths once.
    if (!test::await(newController()->send())) {
        qCritical("the warm-up send failed");
        return 1;
    }

    const auto form = time(repetitions, [&] {
        test::await(composeform::build(state, ComposeTarget::send, &api));
    });
    print(QStringLiteral("build the form (5 files, 25 MiB, streamed)"), repetitions, form);

    std::vector<double> streamed;
    std::vector<double> whole;
    for (int i = 0; i < repetitions; ++i) {
        auto controller = newController();
        streamed.push_back(peakGrowthMib([&] { test::await(controller->send()); }));
        whole.push_back(peakGrowthMib([&] {
            MultipartForm inMemory;
            inMemory.addField(QStringLiteral("to[]"), QStringLiteral("team@firma.az"));
            for (const ComposeAttachment &attachment : state.attachments) {
                QFile file(attachment.path);
                if (file.open(QIODevice::ReadOnly))
                    inMemory.addFile(QStringLiteral("attachments[]"), attachment.name, file.readAll());
            }
            test::await(api.send(std::move(inMemory)));
        }));
    }
    QTextStream out(stdout);
    out << QStringLiteral("peak memory growth during the send, streamed           median %1 MiB   (max %2)\n")
               .arg(median(streamed), 0, 'f', 1)
               .arg(*std::max_element(streamed.begin(), streamed.end()), 0, 'f', 1);
    out << QStringLiteral("the same files read whole into the form (comparison)   median %1 MiB   (max %2)\n")
               .arg(median(whole), 0, 'f', 1)
               .arg(*std::max_element(whole.begin(), whole.end()), 0, 'f', 1);
    server.kill();
    server.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();
    return measure();
}
