/*
 * Checks how ProviderContainer handles the life of its entries, using Probe notifiers. Entries are
 * built on first read and then cached, and family entries are found by key value. Invalidation and
 * a session-key change dispose the affected notifiers, and the next read builds fresh ones.
 * Disposed notifiers stop their timers and drop late states, and the container deletes what it
 * built. Probe keeps static counters of builds, destructions and timer ticks, and init() zeroes
 * them before each test function, so each test sees only its own counts. Watcher stands for a
 * provider whose factory reads another provider through the container.
 */
#include "core/state/ProviderContainer.h"
#include "support/TestPlatform.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace vexlo;

namespace {

// The state Probe holds; it starts at zero, which is what a rebuilt probe must show again.
struct Counter {
    int value = 0;
};

// A notifier that counts how often it was built and can run a repeating timer.
class Probe : public StateNotifier<Counter> {
public:
    explicit Probe(QString key = {}) : key(std::move(key))
    {
        // Every construction is counted, so a test can tell a cached read from a new call of the
        // factory.
        ++built;
        // Parented to the probe so it is destroyed with it; it is created stopped, and only
        // disposedTimersNeverFire starts it.
        timer = new QTimer(this);
        timer->setInterval(10);
        // Each tick raises both the static tick count and the state, so a tick that came after
        // disposal would show up in either one.
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            ++ticks;
            setState(Counter{state().value + 1});
        });
    }
    // Counted so that containerOwnsItsNotifiers can require one destruction for each built entry
    // once the container is gone.
    ~Probe() override { ++destroyed; }

    void bump() { setState(Counter{state().value + 1}); }

    QString key;
    QTimer *timer;
    // Static inline counters are shared by every Probe in the run; init() resets all three before
    // each test.
    static inline int built = 0;
    static inline int destroyed = 0;
    static inline int ticks = 0;
};

// Given no scope argument, and sessionChangeDisposesSessionScoped shows that such a provider
// survives a session change.
const Provider<Probe> processProbe{[](ProviderContainer &) { return new Probe(); }};
// Session-scoped, so a change of the session key disposes it and the next read builds it anew.
const Provider<Probe> sessionProbe{[](ProviderContainer &) { return new Probe(); },
                                   ProviderScope::session};
// Session-scoped family; the factory passes the key on, so each probe records the folder it was
// built for.
const Family<Probe, QString> folderProbe{
    [](ProviderContainer &, const QString &folder) { return new Probe(folder); },
    ProviderScope::session};
// A family with no scope argument; like processProbe, its entries outlive a session change.
const Family<Probe, QString> processFamily{
    [](ProviderContainer &, const QString &key) { return new Probe(key); }};
// Keyed by a plain id, as a task's feed is.
const Family<Probe, qint64> idFamily{
    [](ProviderContainer &, const qint64 &id) { return new Probe(QString::number(id)); }};

// A provider that watches another one, as notifiers depending on each other do.
class Watcher : public QObject {
public:
    explicit Watcher(Probe *source)
    {
        // The watcher is the connection's context, so the count stops when the watcher is deleted.
        QObject::connect(source, &Notifier::stateChanged, this, [this] { ++seen; });
    }
    int seen = 0;
};
// Its factory reads processProbe through the container, so building the watcher builds or reuses
// the very probe it follows.
const Provider<Watcher> watcherProbe{
    [](ProviderContainer &c) { return new Watcher(c.read(processProbe)); }};

} // namespace

class ProviderContainerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Probe::built = 0;
        Probe::destroyed = 0;
        Probe::ticks = 0;
    }
    void createsOnFirstReadOnly();
    void familiesAreKeyedByValue();
    void invalidateBuildsAfresh();
    void sessionChangeDisposesSessionScoped();
    void sameSessionKeyKeepsEverything();
    void disposedTimersNeverFire();
    void disposedNotifierIgnoresLateStates();
    void watchersFollowTheirSource();
    void containerOwnsItsNotifiers();
};

void ProviderContainerTest::createsOnFirstReadOnly()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    // contains() builds nothing: the build count stays at zero until the first read.
    QVERIFY(!container.contains(processProbe));
    QCOMPARE(Probe::built, 0);
    Probe *first = container.read(processProbe);
    Probe *second = container.read(processProbe);
    // The second read returns the cached pointer rather than calling the factory again.
    QCOMPARE(first, second);
    QCOMPARE(Probe::built, 1);
    QVERIFY(container.contains(processProbe));
}

void ProviderContainerTest::familiesAreKeyedByValue()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    Probe *inbox = container.read(folderProbe, QStringLiteral("INBOX"));
    Probe *sent = container.read(folderProbe, QStringLiteral("Sent"));
    QVERIFY(inbox != sent);
    QCOMPARE(inbox->key, QStringLiteral("INBOX"));
    // A key built separately with the same value finds the same entry.
    QCOMPARE(container.read(folderProbe, QString::fromLatin1("IN") + QStringLiteral("BOX")), inbox);
    // Two builds, not three: the key put together from two pieces found the existing INBOX entry.
    QCOMPARE(Probe::built, 2);

    // Invalidating with a key drops only that entry; the other key keeps its same pointer.
    container.invalidate(folderProbe, QStringLiteral("INBOX"));
    QVERIFY(!container.contains(folderProbe, QStringLiteral("INBOX")));
    QVERIFY(container.contains(folderProbe, QStringLiteral("Sent")));
    QCOMPARE(container.read(folderProbe, QStringLiteral("Sent")), sent);
}

void ProviderContainerTest::invalidateBuildsAfresh()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    // A QPointer, so the end of the test can watch for the old probe really being freed.
    QPointer<Probe> old = container.read(processProbe);
    old->bump();
    container.invalidate(processProbe);
    // It is disposed at once by invalidate but is still a valid object, because deletion waits for
    // the event loop; that is why old can still be dereferenced here.
    QVERIFY(old->isDisposed());
    Probe *fresh = container.read(processProbe);
    QVERIFY(fresh != old.data());
    // The fresh probe starts from zero, not from the 1 that the old one was bumped to.
    QCOMPARE(fresh->state().value, 0);
    QTRY_VERIFY(old.isNull()); // deleted once control is back in the event loop

    // Invalidating a whole family drops every entry.
    container.read(processFamily, QStringLiteral("a"));
    container.read(processFamily, QStringLiteral("b"));
    // Invalidating without a key drops every entry of the family.
    container.invalidate(processFamily);
    QVERIFY(!container.contains(processFamily, QStringLiteral("a")));
    QVERIFY(!container.contains(processFamily, QStringLiteral("b")));

    // One entry of a family keyed by an id goes alone (the hash of a plain key is Qt's own).
    container.read(idFamily, qint64(7));
    container.read(idFamily, qint64(8));
    container.invalidate(idFamily, qint64(7));
    QVERIFY(!container.contains(idFamily, qint64(7)));
    QVERIFY(container.contains(idFamily, qint64(8)));
}

void ProviderContainerTest::sessionChangeDisposesSessionScoped()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    QPointer<Probe> process = container.read(processProbe);
    QPointer<Probe> session = container.read(sessionProbe);
    QPointer<Probe> inbox = container.read(folderProbe, QStringLiteral("INBOX"));
    QPointer<Probe> sent = container.read(folderProbe, QStringLiteral("Sent"));
    QPointer<Probe> family = container.read(processFamily, QStringLiteral("x"));
    // The generation is taken before the change so the test can require it to grow.
    const quint64 generation = container.sessionGeneration();

    QSignalSpy changed(&container, &ProviderContainer::sessionKeyChanged);
    // The key moves from its starting value to 1: one sessionKeyChanged signal and a larger
    // generation.
    container.setSessionKey(1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(container.sessionGeneration() > generation);

    // Every session-scoped entry is disposed, whether a single provider or each key of a family;
    // process-scoped ones stay alive and read back as the same pointer.
    QVERIFY(session->isDisposed());
    QVERIFY(inbox->isDisposed());
    QVERIFY(sent->isDisposed());
    QVERIFY(!process->isDisposed());
    QVERIFY(!family->isDisposed());
    QCOMPARE(container.read(processProbe), process.data());
    // A disposed family entry is replaced by a new probe on the next read.
    QVERIFY(container.read(folderProbe, QStringLiteral("INBOX")) != inbox.data());

    // Falling back to an earlier key is still a new session.
    const quint64 before = container.sessionGeneration();
    container.setSessionKey(0);
    // The generation only grows, so going back to an earlier key never restores an old generation.
    QVERIFY(container.sessionGeneration() > before);
}

void ProviderContainerTest::sameSessionKeyKeepsEverything()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    container.setSessionKey(3);
    Probe *session = container.read(sessionProbe);
    QSignalSpy changed(&container, &ProviderContainer::sessionKeyChanged);
    // Setting the key the container already has emits nothing and disposes nothing.
    container.setSessionKey(3);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(container.read(sessionProbe), session);
    QVERIFY(!session->isDisposed());
}

void ProviderContainerTest::disposedTimersNeverFire()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    Probe *probe = container.read(sessionProbe);
    probe->timer->start();
    // QTRY waits for at least one 10 ms tick, which shows the timer really runs before disposal.
    QTRY_VERIFY(Probe::ticks > 0);
    // The session change disposes the session-scoped probe, and with it the running timer must go
    // quiet.
    container.setSessionKey(1);
    const int ticksAtDispose = Probe::ticks;
    // Wait well past several intervals.
    QTest::qWait(80);
    QCOMPARE(Probe::ticks, ticksAtDispose);
}

void ProviderContainerTest::disposedNotifierIgnoresLateStates()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    Probe *probe = container.read(processProbe);
    QSignalSpy changed(probe, &Notifier::stateChanged);
    // Invalidation disposes the probe, but the raw pointer is still usable here because deletion
    // is deferred.
    container.invalidate(processProbe);
    probe->bump(); // a late continuation that still holds the pointer
    // No signal and no stored state: a disposed notifier drops what setState hands it.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(probe->state().value, 0);
}

void ProviderContainerTest::watchersFollowTheirSource()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    Watcher *watcher = container.read(watcherProbe);
    // Each bump goes to the same cached probe the watcher connected to, so both changes reach it.
    container.read(processProbe)->bump();
    container.read(processProbe)->bump();
    QCOMPARE(watcher->seen, 2);
}

void ProviderContainerTest::containerOwnsItsNotifiers()
{
    {
        test::TestPlatform platform;
        ProviderContainer container(platform.services());
        container.read(processProbe);
        container.read(folderProbe, QStringLiteral("INBOX"));
    }
    // QTRY because deletion can wait for the event loop; exactly two destructions, one for each
    // entry read.
    QTRY_COMPARE(Probe::destroyed, 2);
}

QTEST_GUILESS_MAIN(ProviderContainerTest)
#include "tst_provider_container.moc"
