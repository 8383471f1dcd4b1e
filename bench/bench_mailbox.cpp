// Times the message list of a large folder, the way a user meets it: opening a folder whose
// cache holds 10,000 rows until the first rows are in the list model, merging a further page of
// 40 rows into a list of 10,000, and applying a poll that changes flags in that list. The server
// is the fake mail service on 127.0.0.1, so every figure with a request includes one local HTTP
// round trip. Each figure is the median of several repetitions, measured on the event loop
// until the list model shows the result.
#include "BenchRows.h"
#include "BenchTiming.h"
#include "core/api/VexloApi.h"
#include "core/cache/MailStore.h"
#include "core/networking/ApiClient.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/MailListModel.h"
#include "features/mail/MailServices.h"
#include "features/mail/MailboxController.h"
#include "support/FakeService.h"
#include "support/TestPlatform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::bench::print;
using vexlo::bench::time;
using vexlo::test::FakeReply;
using vexlo::test::FakeService;
using vexlo::test::RecordedRequest;

namespace {

const QString account = QStringLiteral("bench@vexlo.app");
const QString folder = QStringLiteral("INBOX");
constexpr int bigList = 10000;

QJsonObject row(qint64 uid) { return bench::mailRow(uid, folder, false); }

// Rows from `newest` down, newest first.
QJsonArray rowsDown(qint64 newest, int count)
{
    QJsonArray rows;
    for (qint64 uid = newest; uid > newest - count; --uid)
        rows.append(row(uid));
    return rows;
}

FakeReply page(const QJsonArray &rows, int number, int lastPage)
{
    return FakeReply::data(rows, QJsonObject{{"page", number},
                                             {"per_page", 40},
                                             {"total", lastPage * 40},
                                             {"last_page", lastPage},
                                             {"folder_id", folder}});
}

// Runs the event loop until `done` holds.
void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void settle(QCoro::Task<> task)
{
    bool finished = false;
    auto run = [](QCoro::Task<> running, bool *flag) -> QCoro::Task<> {
        co_await std::move(running);
        *flag = true;
    };
    run(std::move(task), &finished);
    spinUntil([&] { return finished; });
}

struct Bench {
    Bench()
        : client([] {}, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("bench-token"); },
                 [] { return L(LEn()); }, ApiClient::Config{service.origin()})
    {
    }

    MailServices services(bool withCache)
    {
        MailServices services;
        services.api = [this]() -> VexloApi * { return &api; };
        services.account = [withCache]() -> std::optional<QString> {
            return withCache ? std::optional<QString>(account) : std::nullopt;
        };
        services.store = [this] { return QtFuture::makeReadyFuture(static_cast<MailStore *>(store)); };
        services.remoteImages = []() -> QCoro::Task<bool> { co_return false; };
        services.strings = [] { return L(LEn()); };
        services.generation = [this] { return container.sessionGeneration(); };
        services.folders = [] { return QList<Folder>(); };
        services.foldersChanged = [] {};
        return services;
    }

    test::TestPlatform platform;
    ProviderContainer container{platform.services()};
    FakeService service;
    ApiClient client;
    VexloApi api{client};
    MailStore *store = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Bench bench;
    auto opening = [](QFuture<MailStore *> future) -> QCoro::Task<MailStore *> { co_return co_await future; };
    bench.store = QCoro::waitFor(opening(MailStore::openFile(dir.filePath(MailStore::fileName))));
    if (!bench.store) {
        QTextStream(stderr) << "cannot open the cache in " << dir.path() << "\n";
        return 1;
    }
    QList<QJsonObject> cached;
    for (const QJsonValue &value : rowsDown(bigList, bigList))
        cached.append(value.toObject());
    QCoro::waitFor(bench.store->putMessages(account, folder, cached));

    // 1. Opening a folder whose cache holds 10,000 rows: the first rows (the newest 120) come
    //    from the cache into the model while the server's first page is still on its way.
    {
        constexpr int repetitions = 15;
        bench.service.on("GET", "/api/v1/messages", [](const RecordedRequest &) {
            FakeReply later = page(rowsDown(bigList, 40), 1, 250);
            later.delay = 300ms;
            return later;
        });
        std::unique_ptr<MailboxController> controller;
        std::unique_ptr<MailListModel> model;
        // Untimed: the previous repetition's page arrives before the next one starts.
        auto finish = [&] {
            if (!controller)
                return;
            spinUntil([&] { return !controller->state().loading && !controller->state().fromCache; });
            controller->dispose();
            model.reset();
            controller.reset();
        };
        const auto figures = time(
            repetitions,
            [&] {
                controller = std::make_unique<MailboxController>(folder, bench.services(true));
                model = std::make_unique<MailListModel>();
                model->setController(controller.get());
                spinUntil([&] { return model->count() > 0; });
            },
            finish);
        finish();
        print(QStringLiteral("open folder of 10,000 cached rows: first rows shown"), repetitions, figures);
    }

    // A list of 10,000 rows: a first answer of 9,960 rows, then pages of 40.
    bench.service.on("GET", "/api/v1/messages", [](const RecordedRequest &request) {
        const int number = request.query.queryItemValue("page").toInt();
        if (number <= 1)
            return page(rowsDown(100000, bigList - 40), 1, 1000);
        return page(rowsDown(100000 - (bigList - 40) - (number - 2) * 40, 40), number, 1000);
    });
    bench.service.on("GET", "/api/v1/folders/INBOX/uids", [](const RecordedRequest &) {
        static int round = 0;
        ++round;
        QJsonArray entries;
        for (qint64 uid = 100000; uid > 100000 - 60; --uid) {
            // Every poll flips the read mark of 6 of the 60 newest rows.
            const bool unread = uid % 10 == 0 ? round % 2 == 1 : false;
            entries.append(QJsonObject{{"uid", uid}, {"is_unread", unread}, {"is_starred", false}});
        }
        return FakeReply::data(entries);
    });
    MailboxController controller(folder, bench.services(false));
    MailListModel model;
    model.setController(&controller);
    spinUntil([&] { return model.count() == bigList - 40; });

    // 2. A further page of 40 rows merged into a list of 10,000 (request, parse, merge, model).
    {
        constexpr int repetitions = 15;
        const auto figures = time(repetitions, [&] {
            const int before = model.count();
            QCoro::Task<> more = controller.loadMore();
            spinUntil([&] { return model.count() == before + 40; });
            settle(std::move(more));
        });
        print(QStringLiteral("merge a 40-row page into 10,000 rows"), repetitions, figures);
    }

    // 3. A poll of a list of 10,000 rows whose answer changes 6 rows (request, merge, model).
    {
        constexpr int repetitions = 15;
        int changed = 0;
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
        const auto figures = time(repetitions, [&] {
            changed = 0;
            settle(controller.poll());
            if (changed == 0)
                qFatal("the poll changed nothing");
        });
        print(QStringLiteral("apply a poll to 10,000 rows (6 rows change)"), repetitions, figures);
    }

    // 4. The model alone: a list of 10,000 rows applied again with 40 more, and with 6 flags
    //    changed, as a page or a poll hands it over (no request; the lists are built untimed).
    {
        constexpr int repetitions = 30;
        QList<MessageSummary> next = controller.state().items; // what the model shows
        MailListModel alone;
        alone.apply(next, {});
        int round = 0;
        const auto merged = time(
            repetitions, [&] { alone.apply(next, {}); },
            [&] {
                for (int i = 0; i < 40; ++i)
                    next.append(MessageSummary::parse(row(50000 - round * 40 - i)));
                ++round;
            });
        print(QStringLiteral("model only: 40 rows appended to 10,000"), repetitions, merged);
        const auto flipped = time(
            repetitions, [&] { alone.apply(next, {}); },
            [&] {
                for (int i = 0; i < 60; i += 10)
                    next[i] = next.at(i).copyWith(!next.at(i).isUnread());
            });
        print(QStringLiteral("model only: 6 flags changed in 10,000 rows"), repetitions, flipped);
    }
    controller.dispose();
    return 0;
}
