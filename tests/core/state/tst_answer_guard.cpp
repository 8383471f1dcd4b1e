// The one late-answer guard and the one scope object that ends what a wait started: what a
// continuation may touch after its wait, and that a started state ends on every path.
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QTimer>
#include <QtTest>

#include <QCoro/QCoroTimer>

#include <memory>
#include <stdexcept>

using namespace vexlo;
using namespace vexlo::test;

namespace {

struct Count {
    int value = 0;
};

// A notifier with a session counter of its own, a request counter and a busy flag.
class Owner : public StateNotifier<Count> {
public:
    quint64 generation = 0;
    quint64 request = 0;
    bool busy = false;

    void bump() { setState(Count{state().value + 1}); }

    // Waits `ms`, then counts the answer if the guard lets it; busy meanwhile. Throws after the
    // wait when `fails`, as a refused request does. A member that still lives after its owner
    // was deleted is never read: the frame reads only its own locals and the guard.
    QCoro::Task<> step(int ms, bool fails, bool *touched)
    {
        const AnswerGuard live(this, [this] { return generation; });
        busy = true;
        // The flag ends whatever the session: it is the owner's own, not the session's data.
        StartedState started(AnswerGuard(this), [this] { busy = false; });
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(ms);
        co_await timer;
        if (fails)
            throw std::runtime_error("refused");
        if (!live)
            co_return;
        *touched = true;
        live->bump();
    }
};

enum class Change { none, deleted, disposed, ownSession, containerSession, newerRequest };

} // namespace

Q_DECLARE_METATYPE(Change)

class AnswerGuardTest : public QObject {
    Q_OBJECT
private slots:
    void guardTellsWhetherTheOwnerMayBeTouched_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("alive");
        QTest::newRow("nothing changed") << Change::none << true;
        QTest::newRow("owner deleted") << Change::deleted << false;
        QTest::newRow("owner disposed") << Change::disposed << false;
        QTest::newRow("its own session moved on") << Change::ownSession << false;
        QTest::newRow("the container's session moved on") << Change::containerSession << false;
        QTest::newRow("a newer request replaced it") << Change::newerRequest << false;
    }

    void guardTellsWhetherTheOwnerMayBeTouched()
    {
        QFETCH(Change, change);
        QFETCH(bool, alive);
        TestPlatform platform;
        ProviderContainer container(platform.services());
        auto *owner = new Owner();
        const AnswerGuard ownSession(owner, [owner] { return owner->generation; }, &owner->request);
        const AnswerGuard inContainer(owner, &container);
        switch (change) {
        case Change::none: break;
        case Change::deleted: delete owner; owner = nullptr; break;
        case Change::disposed: owner->dispose(); break;
        case Change::ownSession: ++owner->generation; break;
        case Change::containerSession: container.setSessionKey(container.sessionKey() + 1); break;
        case Change::newerRequest: ++owner->request; break;
        }
        const bool containerMatters = change == Change::containerSession;
        const bool ownMatters = change == Change::ownSession || change == Change::newerRequest;
        QCOMPARE(bool(ownSession), containerMatters ? true : alive);
        QCOMPARE(bool(inContainer), ownMatters ? true : alive);
        QCOMPARE(ownSession.get() != nullptr, bool(ownSession));
        delete owner;
    }

    void aContainerGoneCountsAsAnotherSession()
    {
        TestPlatform platform;
        auto container = std::make_unique<ProviderContainer>(platform.services());
        Owner owner;
        const AnswerGuard live(&owner, container.get());
        QVERIFY(live);
        container.reset();
        QVERIFY(!live);
    }

    void aStartedStateEndsOnEveryPath_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("touched");
        QTest::newRow("answered") << Change::none << false << true;
        QTest::newRow("refused") << Change::none << true << false;
        QTest::newRow("owner disposed while waiting") << Change::disposed << false << false;
        QTest::newRow("session moved on while waiting") << Change::ownSession << false << false;
        QTest::newRow("owner deleted while waiting") << Change::deleted << false << false;
        QTest::newRow("owner deleted, then refused") << Change::deleted << true << false;
    }

    // An answer that comes after its owner was disposed, deleted or moved to another session
    // touches nothing: not the state, not the busy flag of a freed owner (run under valgrind or
    // AddressSanitizer, a read of freed memory shows here).
    void aStartedStateEndsOnEveryPath()
    {
        QFETCH(Change, change);
        QFETCH(bool, fails);
        QFETCH(bool, touched);
        auto *owner = new Owner();
        QPointer<Owner> watched(owner);
        bool answered = false;
        QCoro::Task<> step = owner->step(20, fails, &answered);
        QVERIFY(owner->busy);
        switch (change) {
        case Change::deleted: delete owner; break;
        case Change::disposed: owner->dispose(); break;
        case Change::ownSession: ++owner->generation; break;
        default: break;
        }
        bool failed = false;
        try {
            await(std::move(step));
        } catch (const std::runtime_error &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(answered, touched);
        if (watched) {
            QCOMPARE(watched->state().value, touched ? 1 : 0);
            // Ended also when the answer was dropped: only a disposed owner keeps its flag, as
            // nothing of it may be touched any more.
            QCOMPARE(watched->busy, change == Change::disposed);
        }
        delete watched.data();
    }

    void keptChangesStayAndEndingTwiceRunsOnce()
    {
        Owner owner;
        const AnswerGuard live(&owner);
        int rolledBack = 0;
        {
            StartedState change(live, [&rolledBack] { ++rolledBack; });
            change.keep();
        }
        QCOMPARE(rolledBack, 0);
        {
            StartedState change(live, [&rolledBack] { ++rolledBack; });
            change.end();
            change.end();
        }
        QCOMPARE(rolledBack, 1);
    }
};

QTEST_GUILESS_MAIN(AnswerGuardTest)
#include "tst_answer_guard.moc"
