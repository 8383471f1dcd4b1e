#pragma once

#include "support/AuthFixture.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace vexlo::test {

// A page of the manager's views in a window over the fake mail service, signed in as the
// manager without a mailbox (the company session's token is "company-token"): the navigator's
// page on a stack, as the window pushes it. Script `service` before open().
struct ManagerPageScene {
    explicit ManagerPageScene(QSize size) : scene(size) {}
    ~ManagerPageScene() { delete root; }

    // Signs in; call it once the container's services are set up.
    void signIn()
    {
        useService(scene.container(), service.origin());
        signedIn(scene, with(QJsonObject(), people::manager()));
        WarningLog::clear();
    }

    // Pushes the navigator's page `page` for acme.az; false when it cannot be made.
    bool openPage(const QString &page)
    {
        root = scene.load(QStringLiteral("StackView {\n"
                                         "    width: %1; height: %2\n"
                                         "    initialItem: NavigatorPage { page: \"%3\"; args: ({ domain: \"acme.az\" }) }\n"
                                         "}")
                              .arg(scene.view().width())
                              .arg(scene.view().height())
                              .arg(page)
                              .toUtf8());
        return root != nullptr;
    }

    // The page on top of the stack.
    QQuickItem *top() const { return root->property("currentItem").value<QQuickItem *>(); }
    // An item of the window, popups included.
    QQuickItem *item(const QString &name) { return itemNamed(scene.view().contentItem(), name); }
    bool shows(const QString &name) { return item(name) && item(name)->isVisible(); }

    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == path)
                found.append(request);
        }
        return found;
    }

    // Writes the window into the folder VEXLO_PICTURES names (docs/screens/), when it names one.
    void picture(const QString &name)
    {
        if (qEnvironmentVariableIsEmpty("VEXLO_PICTURES"))
            return;
        QQuickTest::qWaitForPolish(&scene.view());
        QTest::qWait(150);
        QVERIFY(savePicture(scene.view().grabWindow(), name));
    }

    QuickScene scene;
    FakeService service;
    QQuickItem *root = nullptr;
};

} // namespace vexlo::test
