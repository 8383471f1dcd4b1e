#pragma once

#include "core/cache/MailStore.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/MailServices.h"
#include "features/mail/MailboxController.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace vexlo::test {

// One message row as the mail service sends it; newer uids carry newer dates.
inline QJsonObject mailRow(qint64 uid, const QString &folder = QStringLiteral("INBOX"), bool unread = false,
                           bool starred = false)
{
    const QDateTime date = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(uid * 60);
    return QJsonObject{
        {"uid", uid},
        {"folder_id", folder},
        {"folder", folder},
        {"subject", QStringLiteral("Subject %1").arg(uid)},
        {"snippet", QStringLiteral("Snippet %1").arg(uid)},
        {"from", QJsonObject{{"name", "Aylin"}, {"email", "aylin@example.az"}}},
        {"date", date.toString(Qt::ISODate)},
        {"is_unread", unread},
        {"is_starred", starred},
    };
}

inline QList<QJsonObject> mailRows(const QList<qint64> &uids, const QString &folder = QStringLiteral("INBOX"))
{
    QList<QJsonObject> rows;
    for (qint64 uid : uids)
        rows.append(mailRow(uid, folder));
    return rows;
}

inline QJsonArray jsonArray(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return array;
}

// The answer of "/messages": rows and a paging block.
inline FakeReply mailPage(const QList<QJsonObject> &rows, int page = 1, int lastPage = 1, int total = -1,
                          const QString &folderId = QStringLiteral("INBOX"), int perPage = 40)
{
    QJsonObject meta{{"page", page},
                     {"per_page", perPage},
                     {"total", total < 0 ? int(rows.size()) : total},
                     {"last_page", lastPage}};
    if (!folderId.isEmpty())
        meta.insert("folder_id", folderId);
    return FakeReply::data(jsonArray(rows), meta);
}

inline QList<qint64> uidsOf(const QList<MessageSummary> &rows)
{
    QList<qint64> uids;
    for (const MessageSummary &row : rows)
        uids.append(row.uid());
    return uids;
}

// A message list against the fake mail service, a temporary cache file and a container whose
// session key the test changes; everything else the list needs is a field the test sets.
struct MailboxFixture {
    MailboxFixture()
    {
        // One file per fixture in a folder kept to the end of the run: work a finished test
        // left in flight still finds its file.
        static QTemporaryDir root;
        static int files = 0;
        store = await(MailStore::openFile(root.filePath(QStringLiteral("cache-%1.db").arg(++files)), &platform.clock));
        if (!store)
            qFatal("cache file cannot be opened");
    }

    MailServices services()
    {
        MailServices services;
        services.api = [this]() -> VexloApi * { return unreachable ? &unreachable->api : &api.api; };
        services.account = [this] { return account; };
        services.store = [this]() -> QFuture<MailStore *> {
            if (heldStore)
                return heldStore->future();
            return QtFuture::makeReadyFuture(static_cast<MailStore *>(store));
        };
        services.remoteImages = [this]() -> QCoro::Task<bool> {
            const bool on = remoteImages;
            co_return on;
        };
        services.strings = [] { return L(LEn()); };
        services.generation = [this] { return container.sessionGeneration(); };
        services.folders = [this] { return folders; };
        services.foldersChanged = [this] { ++foldersChanged; };
        return services;
    }

    // A controller of the folder; it starts with the next turn of the event loop.
    std::unique_ptr<MailboxController> open(const QString &folder = QStringLiteral("INBOX"))
    {
        return std::make_unique<MailboxController>(folder, services());
    }

    // Opens the folder and waits until its first page is shown.
    std::unique_ptr<MailboxController> opened(const QString &folder = QStringLiteral("INBOX"))
    {
        auto controller = open(folder);
        if (!QTest::qWaitFor([&] { return !controller->state().loading && !controller->state().fromCache; }, 5000))
            qFatal("the first page never arrived");
        return controller;
    }

    // From now on every request is refused: nothing listens where the client sends it.
    void goOffline() { unreachable = std::make_unique<Unreachable>(); }

    // The cache is opened only when the test says so.
    void holdStore()
    {
        heldStore = std::make_unique<QPromise<MailStore *>>();
        heldStore->start();
    }
    void releaseStore()
    {
        heldStore->addResult(store);
        heldStore->finish();
    }

    void onPage(FakeReply reply) { api.on("GET", QStringLiteral("/messages"), std::move(reply)); }
    void onUids(const QString &folder, const QList<QJsonObject> &entries)
    {
        api.on("GET", QStringLiteral("/folders/%1/uids").arg(folder), FakeReply::data(jsonArray(entries)));
    }
    // The requests to a path under the API's base path, in order.
    QList<RecordedRequest> requests(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : api.service.requests()) {
            if (request.path == QStringLiteral("/api/v1") + path)
                found.append(request);
        }
        return found;
    }

    QList<qint64> cachedUids(const QString &folder = QStringLiteral("INBOX"))
    {
        QList<qint64> uids = await(store->uids(*account, folder)).values();
        std::sort(uids.begin(), uids.end());
        return uids;
    }
    QJsonObject cachedRow(qint64 uid, const QString &folder = QStringLiteral("INBOX"))
    {
        for (const QJsonObject &row : await(store->messages(*account, folder, 10000))) {
            if (row.value("uid").toInteger() == uid)
                return row;
        }
        return {};
    }

    // A client of an origin on 127.0.0.1 where nothing listens.
    struct Unreachable {
        ApiClient client{[] {},
                         []() -> QCoro::Task<std::optional<QString>> {
                             std::optional<QString> token = QStringLiteral("vault-token");
                             co_return token;
                         },
                         [] { return L(LEn()); }, ApiClient::Config{FakeService::closedOrigin()}};
        VexloApi api{client};
    };

    TestPlatform platform;
    ProviderContainer container{platform.services()};
    ApiFixture api;
    std::unique_ptr<Unreachable> unreachable;
    MailStore *store = nullptr;
    std::unique_ptr<QPromise<MailStore *>> heldStore;
    std::optional<QString> account = QStringLiteral("me@vexlo.app");
    bool remoteImages = false;
    QList<Folder> folders;
    int foldersChanged = 0;
};

} // namespace vexlo::test
