#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/CurrentFolderNotifier.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailListModel.h"
#include "features/mail/MailboxController.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/ServiceOverrides.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::test::await;
using vexlo::test::FakeReply;
using vexlo::test::RecordedRequest;

namespace {

QJsonObject mailRow(qint64 uid)
{
    return QJsonObject{{"uid", uid},
                       {"folder_id", "INBOX"},
                       {"subject", QStringLiteral("Subject %1").arg(uid)},
                       {"date", QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(uid).toString(Qt::ISODate)}};
}

FakeReply page(const QList<qint64> &uids)
{
    QJsonArray rows;
    for (qint64 uid : uids)
        rows.append(mailRow(uid));
    return FakeReply::data(rows, QJsonObject{{"page", 1}, {"per_page", 40}, {"total", rows.size()}, {"last_page", 1},
                                             {"folder_id", "INBOX"}});
}

// The application's providers over the fake mail service and the cache in the test's
// application-support folder, signed in as me@vexlo.app.
struct Scene {
    Scene()
    {
        test::useService(container, service.origin());
        service.on("GET", "/api/v1/settings", FakeReply::data(QJsonObject{}));
        service.on("GET", "/api/v1/folders",
                   FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"slug", "inbox"}}}));
        container.read(cacheAccountProvider)->setAccount(QStringLiteral("me@vexlo.app"));
    }
    int count(const QString &path) const { return service.count("GET", QStringLiteral("/api/v1") + path); }

    test::TestPlatform platform;
    ProviderContainer container{platform.services()};
    test::FakeService service;
};

} // namespace

class MailboxProvidersTest : public QObject {
    Q_OBJECT
private slots:
    void anotherSessionRebuildsEveryListEmpty();
    void refreshLoadsTheFolderListAgain();
    void currentFolderStartsAtTheInbox();
};

void MailboxProvidersTest::anotherSessionRebuildsEveryListEmpty()
{
    Scene scene;
    scene.service.on("GET", "/api/v1/messages", page({3, 2, 1}));
    MailboxController *inbox = scene.container.read(mailboxProvider, QStringLiteral("INBOX"));
    QCOMPARE(scene.container.read(mailboxProvider, QStringLiteral("INBOX")), inbox);
    MailListModel model;
    model.setController(inbox);
    QTRY_COMPARE(model.count(), 3);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The next mailbox's first page is slow; the previous list must not show meanwhile.
    FakeReply slow = page({9});
    slow.delay = 200ms;
    scene.service.on("GET", "/api/v1/messages", slow);
    QPointer<MailboxController> old(inbox);
    scene.container.setSessionKey(scene.container.sessionKey() + 1);
    QVERIFY(!old || old->isDisposed());
    QCOMPARE(model.count(), 0); // the ended session's rows leave the screen
    QCOMPARE(reset.size(), 0);

    MailboxController *next = scene.container.read(mailboxProvider, QStringLiteral("INBOX"));
    QVERIFY(next != old.data());
    QVERIFY(next->state().items.isEmpty());
    QVERIFY(next->state().loading);
    model.setController(next);
    QTRY_COMPARE(model.count(), 1);
    QCOMPARE(next->state().items.first().uid(), 9);
}

void MailboxProvidersTest::refreshLoadsTheFolderListAgain()
{
    Scene scene;
    scene.service.on("GET", "/api/v1/messages", page({2, 1}));
    FoldersNotifier *folders = scene.container.read(foldersProvider);
    QTRY_VERIFY(!folders->state().loading);
    QCOMPARE(folders->state().folders.first().id(), QStringLiteral("INBOX"));
    QCOMPARE(scene.count("/folders"), 1);

    MailboxController *inbox = scene.container.read(mailboxProvider, QStringLiteral("INBOX"));
    QTRY_VERIFY(!inbox->state().loading);
    await(inbox->refresh());
    // The counts changed on the server: the next reader gets a fresh list.
    QVERIFY(!scene.container.contains(foldersProvider));
    QTRY_VERIFY(!scene.container.read(foldersProvider)->state().loading);
    QCOMPARE(scene.count("/folders"), 2);
}

void MailboxProvidersTest::currentFolderStartsAtTheInbox()
{
    Scene scene;
    CurrentFolderNotifier *current = scene.container.read(currentFolderProvider);
    QCOMPARE(current->state(), QStringLiteral("inbox"));
    QSignalSpy changes(current, &Notifier::stateChanged);
    current->set(QStringLiteral("INBOX.Sent"));
    current->set(QStringLiteral("INBOX.Sent"));
    QCOMPARE(changes.size(), 1);
    // It outlives a change of session.
    scene.container.setSessionKey(scene.container.sessionKey() + 1);
    QCOMPARE(scene.container.read(currentFolderProvider)->state(), QStringLiteral("INBOX.Sent"));
}

QTEST_MAIN(MailboxProvidersTest)
#include "tst_mailbox_providers.moc"
