#pragma once

#include "core/widgets/SnackHost.h"
#include "features/todos/TasksController.h"
#include "support/AuthFixture.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"
#include "support/TasksFixture.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

namespace vexlo::test {

// A shown window over the fake service that knows the boards and lists of TasksFixture: the
// task screens and pickers load into it and change the application's own tasks state.
struct TaskScene {
    FakeService service;
    std::unique_ptr<QuickScene> scene;

    // Signed in from `vault` (the vault members of the stored mailboxes), by default Ann's
    // mailbox alone.
    explicit TaskScene(QSize size = QSize(480, 800), const QJsonObject &vault = {})
    {
        scene = std::make_unique<QuickScene>(size);
        useService(scene->container(), service.origin());
        on("GET", "/boards", FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta()));
        on("GET", "/todos", [](const RecordedRequest &request) { return TasksFixture::listFor(request); });
        // The tasks act for the mailbox signed in.
        if (vault.isEmpty())
            annSignedIn(*scene);
        else
            signedIn(*scene, vault);
    }

    void on(const QByteArray &method, const QString &path, FakeReply reply)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(reply));
    }
    void on(const QByteArray &method, const QString &path, FakeService::Handler handler)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(handler));
    }
    void refuse(const QByteArray &method, const QString &path, int status = 422)
    {
        on(method, path, FakeReply::json(status, QJsonObject{{"message", "Refused."}}));
    }
    int count(const QByteArray &method, const QString &path) const
    {
        return service.count(method, QStringLiteral("/api/v1") + path);
    }
    RecordedRequest lastTo(const QByteArray &method, const QString &path) const
    {
        RecordedRequest found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == QStringLiteral("/api/v1") + path)
                found = request;
        }
        return found;
    }

    TasksController &tasks() { return *scene->container().read(todosProvider); }
    std::optional<TodoItem> item(qint64 id) { return tasks().itemById(id); }

    // The board list, then Personal and board 1 loaded.
    void loadAll()
    {
        QTRY_VERIFY(!tasks().state().loading);
        QTRY_VERIFY(tasks().state().fetching.isEmpty());
        await(tasks().load(personalView));
        await(tasks().load(TasksView::board(1)));
        service.clearRequests();
    }

    QQuickItem *load(const QByteArray &body) { return scene->load(body); }
    // Every item of the window, popups included.
    QQuickItem *windowItem() const { return scene->view().contentItem(); }
    QQuickItem *named(const QString &name) const { return itemNamed(windowItem(), name); }
    QList<QQuickItem *> allNamed(const QString &name) const { return itemsNamed(windowItem(), name); }
    // The text of the bar the scene's snack host named "snack" shows. A loaded snippet is a
    // QObject child of the view, not of its content item, and so is the host it declares.
    QString snackText() const
    {
        const SnackHost *host = scene->view().findChild<SnackHost *>(QStringLiteral("snack"));
        return host ? host->property("text").toString() : QString();
    }
    void click(QQuickItem *item) { scene->click(item); }
};

} // namespace vexlo::test
