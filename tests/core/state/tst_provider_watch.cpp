/*
 * Checks ProviderWatch through Mirror, a notifier that follows the session-scoped counter. Mirror
 * copies the counter's state on every change and keeps following when the counter is invalidated
 * or the session changes. Once its owner is disposed, it stops reading. The global built counts
 * factory calls, and each new counter starts at 100 times that count, so the state shows which
 * build is being watched; init() zeroes it before each test. A last test checks that overrideWith
 * replaces the factory, also across a session change.
 */
#include "core/state/ProviderContainer.h"
#include "core/state/ProviderWatch.h"
#include "support/TestPlatform.h"

#include <QPointer>
#include <QtTest>

using namespace vexlo;

namespace {

int built = 0;

class Counter : public StateNotifier<int> {
public:
    explicit Counter(int start) : StateNotifier(start) {}
    void set(int next) { setState(next); }
};

// The start value is the build number times 100: the first counter holds 100, the second 200, the
// third 300.
const Provider<Counter> counterProvider{[](ProviderContainer &) { return new Counter(++built * 100); },
                                        ProviderScope::session};

// A notifier that mirrors the counter through a watch.
class Mirror : public StateNotifier<int> {
public:
    Mirror(ProviderContainer &container)
        : m_watch(container, counterProvider, this, [this] { follow(); })
    {
        // The constructor runs follow() itself, so the mirror holds the counter's state before any
        // change is reported.
        follow();
    }
    int calls = 0;

private:
    void follow()
    {
        ++calls;
        // When the watch has no current counter, the mirror keeps its previous state.
        if (m_watch.current())
            setState(m_watch.current()->state());
    }
    ProviderWatch<Counter> m_watch;
};

} // namespace

class ProviderWatchTest : public QObject {
    Q_OBJECT
private slots:
    void init() { built = 0; }
    void followsChangesAndReplacements();
    void disposedOwnerReadsNothing();
    void overrideReplacesTheFactory();
};

void ProviderWatchTest::followsChangesAndReplacements()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    Mirror mirror(container);
    QCOMPARE(mirror.state(), 100);
    container.read(counterProvider)->set(101);
    QCOMPARE(mirror.state(), 101);

    container.invalidate(counterProvider);
    // QTRY, because the replacement is read after the disposal rather than inside invalidate; the
    // second build starts at 200.
    QTRY_COMPARE(mirror.state(), 200); // a fresh counter, read after the disposal
    container.setSessionKey(7);
    QTRY_COMPARE(mirror.state(), 300);
    // Three builds: the first read, then after the invalidation, then after the session change.
    QCOMPARE(built, 3);
}

void ProviderWatchTest::disposedOwnerReadsNothing()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    Mirror mirror(container);
    mirror.dispose();
    container.invalidate(counterProvider);
    QTest::qWait(20);
    // The disposed mirror does not read again, so after the invalidation nothing rebuilds the
    // counter and built stays at 1.
    QVERIFY(!container.contains(counterProvider));
    QCOMPARE(built, 1);
}

void ProviderWatchTest::overrideReplacesTheFactory()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    container.overrideWith(counterProvider, [](ProviderContainer &) { return new Counter(-1); });
    QCOMPARE(container.read(counterProvider)->state(), -1);
    container.setSessionKey(1);
    QCOMPARE(container.read(counterProvider)->state(), -1);
    // The default factory never ran: the override served both reads, including the one after the
    // session change.
    QCOMPARE(built, 0);
}

QTEST_GUILESS_MAIN(ProviderWatchTest)
#include "tst_provider_watch.moc"
