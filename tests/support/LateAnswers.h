#pragma once

#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"
#include "support/Await.h"

#include <QPointer>
#include <QStringList>
#include <QtTest>

#include <chrono>
#include <functional>

// Lists loaded by session-scoped notifiers, and answers that come after their session ended.
namespace vexlo::test {

// The notifier of `provider`, once it has stopped loading.
template <class T>
T *loadedFrom(ProviderContainer &container, const Provider<T> &provider)
{
    T *notifier = container.read(provider);
    if (!QTest::qWaitFor([notifier] { return !notifier->state().loading; }, 5000))
        qWarning("the list is still loading");
    return notifier;
}

// Ann's list of `provider` is on its way (its answer comes `late` after the request) when she
// switches to Bob. Her answer then finds a disposed notifier of an ended session: it must leave
// that one, and Bob's list, alone. `rows` names what a notifier shows; `asked` counts the
// requests of the list so far.
template <class T>
void checkLateAnswerTouchesNothing(ProviderContainer &container, AuthController &session, const Provider<T> &provider,
                                   const std::function<int()> &asked, const std::function<QStringList(const T &)> &rows,
                                   const QStringList &bobsRows, std::chrono::milliseconds late)
{
    QPointer<T> anns = container.read(provider);
    QTRY_COMPARE(asked(), 1);
    await(session.switchTo(QStringLiteral("bob@acme.az")));
    T *bobs = loadedFrom(container, provider);
    QVERIFY(bobs != anns.data());
    QCOMPARE(rows(*bobs), bobsRows);

    // Ann's late answer arrives.
    QTest::qWait(int(late.count()) + 100);
    QCOMPARE(rows(*bobs), bobsRows);
    QVERIFY(!bobs->state().error.has_value());
    if (anns) {
        QVERIFY(anns->isDisposed());
        QVERIFY(!anns->state().error.has_value());
    }
}

} // namespace vexlo::test
