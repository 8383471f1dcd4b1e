/*
 * Checks that a value notifier applies its call's answer only while the session it started under
 * is still current and the notifier is still alive. Scene builds a Probe whose services hand out a
 * null API, a default L and the scene's live generation counter, and whose call suspends on a
 * QPromise future until answer() finishes that promise. Each test then compares the loading flag,
 * the state, the error message and the count of stateChanged emissions once the call has returned.
 */
#include "core/errors/ApiError.h"
#include "features/settings/AccountValueNotifier.h"

#include <QFuture>
#include <QJsonObject>
#include <QPromise>
#include <QtTest>

#include <QCoro/QCoroFuture>

#include <memory>
#include <stdexcept>

using namespace vexlo;

namespace {

// How the mail service's call ends.
enum class Ending { value, apiError, otherFailure };

// A value notifier whose call waits until the test lets it answer.
class Probe : public AccountValueNotifier<QJsonObject> {
public:
    Probe(Services services, Call call) : AccountValueNotifier(std::move(services), std::move(call), nullptr) {}
};

struct Scene {
    Scene()
    {
        // Started before the probe is built, so the future the call awaits is running and stays
        // unfinished until answer() calls finish().
        promise.start();
        probe = std::make_unique<Probe>(
            Probe::Services{
                [] { return static_cast<VexloApi *>(nullptr); },
                [] { return L(); },
                [this] { return generation; },
            },
            [this](VexloApi *) -> QCoro::Task<QJsonObject> {
                // The call suspends here; the lambda captures the Scene, so the Scene has to
                // outlive the awaiting call, which every test here keeps.
                QFuture<void> answer = promise.future();
                co_await answer;
                // Set only after the await resumes; answer() polls this flag to know the call has
                // returned.
                answered = true;
                // An ApiError is expected to surface with its own message ("Server says no"),
                // while any other exception is expected to become ApiError::unexpected's message,
                // as the data rows state.
                if (ending == Ending::apiError)
                    throw ApiError(ApiErrorKind::server, "Server says no");
                if (ending == Ending::otherFailure)
                    throw std::runtime_error("wrong shape");
                co_return QJsonObject{{"owner", "ann"}};
            });
    }

    // Lets the call answer and waits until it has returned (its result is then applied or
    // dropped at once).
    void answer(Ending how)
    {
        // Must be written before finish(), because the resumed call reads it to pick how it ends.
        ending = how;
        promise.finish();
        // QTRY_VERIFY spins the event loop, which is what lets the awaited future's continuation
        // run at all.
        QTRY_VERIFY(answered);
    }

    // Read live by the services lambda, so bumping it from 1 to 2 after construction makes the
    // answer arrive under a newer session than the call started in.
    quint64 generation = 1;
    Ending ending = Ending::value;
    bool answered = false;
    QPromise<void> promise;
    std::unique_ptr<Probe> probe;
};

} // namespace

// Needed so QTest::addColumn<Ending> and QFETCH can carry the enum in data rows.
Q_DECLARE_METATYPE(Ending)

class AccountValueNotifierTest : public QObject {
    Q_OBJECT
private slots:
    void answerOfTheSameSession_data();
    void answerOfTheSameSession();
    void answerAfterTheSessionChangedIsDropped();
    void answerAfterDisposalIsDropped();
};

void AccountValueNotifierTest::answerOfTheSameSession_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QString>("error");
    QTest::newRow("value") << Ending::value << true << "";
    QTest::newRow("the service's error") << Ending::apiError << false << "Server says no";
    QTest::newRow("any other failure: unexpected response") << Ending::otherFailure << false
                                                            << ApiError::unexpected(L()).message();
}

void AccountValueNotifierTest::answerOfTheSameSession()
{
    QFETCH(Ending, ending);
    Scene scene;
    // Loading right after construction shows the call was started during construction.
    QVERIFY(scene.probe->loading());
    QSignalSpy changed(scene.probe.get(), &Notifier::stateChanged);
    scene.answer(ending);
    // Exactly one emission: the answer is applied once, with no separate emission for leaving the
    // loading state.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!scene.probe->loading());
    QTEST(scene.probe->state().hasValue(), "hasValue");
    QTEST(scene.probe->errorMessage(), "error");
}

void AccountValueNotifierTest::answerAfterTheSessionChangedIsDropped()
{
    for (const Ending ending : {Ending::value, Ending::apiError, Ending::otherFailure}) {
        Scene scene;
        QSignalSpy changed(scene.probe.get(), &Notifier::stateChanged);
        // The call started under generation 1 and answers under 2, so the notifier is expected to
        // stay loading with no value, no error and no emission.
        ++scene.generation; // another account signed in meanwhile
        scene.answer(ending);
        QCOMPARE(changed.count(), 0);
        QVERIFY(scene.probe->loading());
        QVERIFY(!scene.probe->state().hasValue());
        QVERIFY(!scene.probe->state().error);
    }
}

void AccountValueNotifierTest::answerAfterDisposalIsDropped()
{
    Scene scene;
    QSignalSpy changed(scene.probe.get(), &Notifier::stateChanged);
    // Disposed while the call still waits; the later answer must leave the state untouched and
    // emit nothing.
    scene.probe->dispose();
    scene.answer(Ending::value);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!scene.probe->state().hasValue());
    // And once it is gone altogether.
    Scene gone;
    // Destroys the probe while its call is still suspended; answering afterwards has no checks, so
    // this part passes as long as the answer completes without touching the freed notifier.
    gone.probe.reset();
    gone.answer(Ending::value);
}

QTEST_GUILESS_MAIN(AccountValueNotifierTest)
#include "tst_account_value_notifier.moc"
