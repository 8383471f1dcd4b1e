// Times the mail cache on a temporary file: storing a page of rows, reading the first screen
// of a large folder, and pruning. Each figure is the median of several repetitions, measured
// from the call on the main thread until its result is back on the event loop.
#include "BenchRows.h"
#include "BenchTiming.h"
#include "core/cache/MailStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>


using namespace vexlo;
using vexlo::bench::Figures;
using vexlo::bench::print;
using vexlo::bench::time;

namespace {

const QString account = QStringLiteral("bench@vexlo.app");
const QString folder = QStringLiteral("INBOX");

QList<QJsonObject> rows(qint64 first, int count)
{
    QList<QJsonObject> list;
    for (qint64 uid = first; uid < first + count; ++uid)
        list.append(bench::mailRow(uid, folder, uid % 3 == 0));
    return list;
}

template <class T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void wait(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto opening = [](QFuture<MailStore *> future) -> QCoro::Task<MailStore *> { co_return co_await future; };
    MailStore *store = wait(opening(MailStore::openFile(dir.filePath(MailStore::fileName))));
    if (!store) {
        QTextStream(stderr) << "cannot open the cache in " << dir.path() << "\n";
        return 1;
    }

    // 1. Storing one page of 40 rows into a folder that grows page by page.
    {
        constexpr int repetitions = 30;
        qint64 next = 1;
        const Figures figures = time(repetitions, [&] {
            wait(store->putMessages(account, QStringLiteral("Pages"), rows(next, 40)));
            next += 40;
        });
        print(QStringLiteral("write a 40-row page"), repetitions, figures);
    }

    // 2. The first screen (120 rows) of a folder holding 10,000.
    wait(store->putMessages(account, folder, rows(1, 10000)));
    {
        constexpr int repetitions = 30;
        int read = 0;
        const Figures figures = time(repetitions, [&] { read = int(wait(store->messages(account, folder, 120)).size()); });
        if (read != 120)
            return 1;
        print(QStringLiteral("read 120 rows of a folder of 10,000"), repetitions, figures);
    }

    // 3. Pruning a folder of 10,000 rows down to 1,000, and pruning when there is nothing to do.
    {
        constexpr int repetitions = 7;
        const Figures figures = time(
            repetitions, [&] { wait(store->prune(account, folder)); },
            [&] { wait(store->putMessages(account, folder, rows(1, 10000))); });
        print(QStringLiteral("prune 10,000 rows to 1,000"), repetitions, figures);
    }
    {
        constexpr int repetitions = 30;
        const Figures figures = time(repetitions, [&] { wait(store->prune(account, folder)); });
        print(QStringLiteral("prune 1,000 rows (nothing to delete)"), repetitions, figures);
    }
    return 0;
}
