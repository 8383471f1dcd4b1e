/*
 * Tests the two cache providers read through a ProviderContainer: the notifier holding which
 * account the cache is for, and the notifier that opens the mail store. The account notifier
 * starts empty and emits stateChanged only when its value differs. MailStoreNotifier is given an
 * opener that returns a future of the store, and its state moves from loading to ready or failed.
 * Its store() future settles with the store, or with null when the opening failed, ran past the
 * time limit or the notifier was disposed. PendingOpening hands a notifier a future that the test
 * finishes by hand, which reaches the time-limit and dispose paths.
 */
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/state/ProviderContainer.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QPromise>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::test::await;

namespace {

// Blocks on the notifier's store future through the test's await; null means the opening did not
// give a store.
MailStore *settled(const MailStoreNotifier &notifier)
{
    return await(notifier.store());
}

// An opening that has not finished; the test settles it when it likes.
struct PendingOpening {
    // The promise is started at once, so its future reads as running, not finished, until the test
    // adds a result.
    PendingOpening() { promise.start(); }
    MailStoreNotifier::Opener opener()
    {
        // The opener captures this, so the PendingOpening must outlive any notifier it is given
        // to.
        return [this] { return promise.future(); };
    }
    QPromise<MailStore *> promise;
};

} // namespace

class CacheProvidersTest : public QObject {
    Q_OBJECT
private slots:
    void accountStartsEmptyAndFollowsTheSession();

    void storeOpensInTheApplicationSupportFolder();
    void failedOpeningFailsTheProvider();
    void slowOpeningTimesOut();
    void disposingWhileOpeningSettlesWaiters();
};

void CacheProvidersTest::accountStartsEmptyAndFollowsTheSession()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    CacheAccountNotifier *account = container.read(cacheAccountProvider);
    // Before any account is set, the state is nullopt.
    QCOMPARE(account->state(), std::nullopt);

    QSignalSpy changes(account, &Notifier::stateChanged);
    account->setAccount(QStringLiteral("Me@vexlo.app"));
    // The same text set twice emits once: an unchanged value sends no signal.
    account->setAccount(QStringLiteral("Me@vexlo.app"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(account->state(), std::optional<QString>(QStringLiteral("Me@vexlo.app")));

    account->setAccount(std::nullopt); // a manager-only session
    QCOMPARE(changes.size(), 2);
    QCOMPARE(account->state(), std::nullopt);
    // The container hands back the same notifier on every read.
    QCOMPARE(container.read(cacheAccountProvider), account);
}

void CacheProvidersTest::storeOpensInTheApplicationSupportFolder()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    MailStoreNotifier *notifier = container.read(mailStoreProvider);

    MailStore *store = settled(*notifier);
    QVERIFY(store);
    QCOMPARE(notifier->state().status, MailStoreState::Status::ready);
    QCOMPARE(notifier->state().store, store);
    // The store file sits under the platform's application support folder with a fixed file name.
    QVERIFY(QFile::exists(QDir(platform.paths.appSupport()).filePath(QStringLiteral("vexlo_mail_cache.db"))));

    // One store for the process: the session controller's own opening gets the same one.
    QCOMPARE(await(MailStore::open(platform.paths)), store);
    QCOMPARE(container.read(mailStoreProvider), notifier);

    // A write followed by a read shows the store opened through the provider works.
    await(store->putMessages(QStringLiteral("me@vexlo.app"), QStringLiteral("INBOX"),
                             {QJsonObject{{"uid", 1}}}));
    QCOMPARE(await(store->uids(QStringLiteral("me@vexlo.app"), QStringLiteral("INBOX"))), QSet<qint64>{1});
}

void CacheProvidersTest::failedOpeningFailsTheProvider()
{
    // An opener whose future finishes with null fails the provider without setting timedOut.
    MailStoreNotifier notifier([] { return QtFuture::makeReadyFuture<MailStore *>(nullptr); });
    QCOMPARE(settled(notifier), nullptr);
    QCOMPARE(notifier.state().status, MailStoreState::Status::failed);
    QVERIFY(!notifier.state().timedOut);
}

void CacheProvidersTest::slowOpeningTimesOut()
{
    test::TestPlatform platform;
    // A real store is opened first, so there is a non-null result to deliver late.
    MailStore *late = await(MailStore::open(platform.paths));
    QVERIFY(late);

    PendingOpening opening;
    // A 50 ms limit, within which this opening never finishes.
    MailStoreNotifier notifier(opening.opener(), 50ms);
    QCOMPARE(notifier.state().status, MailStoreState::Status::loading);

    // The time-limit warning is expected; QtTest reports a failure if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: not open after the time limit"));
    QCOMPARE(settled(notifier), nullptr);
    QCOMPARE(notifier.state().status, MailStoreState::Status::failed);
    QVERIFY(notifier.state().timedOut);

    // The opening goes on; its late outcome does not change the provider's value.
    QSignalSpy changes(&notifier, &Notifier::stateChanged);
    opening.promise.addResult(late);
    opening.promise.finish();
    // Processing events lets the late result arrive, and it must neither emit nor change the
    // failed state.
    QCoreApplication::processEvents();
    QCOMPARE(changes.size(), 0);
    QCOMPARE(notifier.state().status, MailStoreState::Status::failed);
}

void CacheProvidersTest::disposingWhileOpeningSettlesWaiters()
{
    PendingOpening opening;
    MailStoreNotifier notifier(opening.opener());
    const QFuture<MailStore *> waiting = notifier.store();
    QVERIFY(!waiting.isFinished());
    // Disposing settles the waiting future with null at once rather than leaving it pending.
    notifier.dispose();
    QVERIFY(waiting.isFinished());
    QCOMPARE(waiting.result(), nullptr);
    // The promise is finished, so it is not destroyed while still running.
    opening.promise.addResult(static_cast<MailStore *>(nullptr));
    opening.promise.finish();
}

QTEST_GUILESS_MAIN(CacheProvidersTest)
#include "tst_cache_providers.moc"
