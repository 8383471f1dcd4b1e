#pragma once

#include "core/navigation/Navigator.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace vexlo::test {

// Asks the navigator of `scene` (over `service`) for the detail of a task from outside the loaded lists while
// `shell` is shown, and checks that the shell carries it out: a side panel over its page stack
// on a wide window, a page pushed on that stack on a narrow one, which its back button closes.
// Call it under QVERIFY(!QTest::currentTestFailed()) to stop the test on a failure.
inline void checkTaskDetailOpens(QuickScene &scene, FakeService &service, QQuickItem *shell, bool wide)
{
    service.on("GET", QStringLiteral("/api/v1/todos/77/updates"), FakeReply::data(QJsonArray{}));
    QQuickItem *window = scene.view().contentItem();
    QQuickItem *pages = itemNamed(shell, QStringLiteral("pages"));
    QVERIFY(pages);
    QTRY_VERIFY(!pages->property("busy").toBool());
    QCOMPARE(pages->property("depth").toInt(), 1);
    QVERIFY(!itemNamed(window, QStringLiteral("taskTitle")));
    scene.container().read(navigatorProvider)->openTaskDetail(taskOf(77, {{"title", "Call the bank"}}), true);
    QTRY_VERIFY(itemNamed(window, QStringLiteral("taskTitle")));
    QTRY_COMPARE(itemNamed(window, QStringLiteral("taskTitle"))->property("text").toString(),
                 QStringLiteral("Call the bank"));
    if (wide) {
        QVERIFY(itemNamed(window, QStringLiteral("closeButton")));
        QVERIFY(!itemNamed(pages, QStringLiteral("taskTitle")));
        QCOMPARE(pages->property("depth").toInt(), 1);
        scene.click(itemNamed(window, QStringLiteral("closeButton")));
    } else {
        QTRY_COMPARE(pages->property("depth").toInt(), 2);
        QTRY_VERIFY(!pages->property("busy").toBool());
        QQuickItem *page = pages->property("currentItem").value<QQuickItem *>();
        QVERIFY(itemNamed(page, QStringLiteral("taskTitle")));
        QVERIFY(!itemNamed(window, QStringLiteral("closeButton")));
        scene.click(itemNamed(page, QStringLiteral("backButton")));
        QTRY_COMPARE(pages->property("depth").toInt(), 1);
    }
    QTRY_VERIFY(!itemNamed(window, QStringLiteral("taskTitle")));
}

} // namespace vexlo::test
