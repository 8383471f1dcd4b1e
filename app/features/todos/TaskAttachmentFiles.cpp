#include "features/todos/TaskAttachmentFiles.h"

#include "core/api/VexloApi.h"
#include "core/api/models/TaskAttachment.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/cache/AttachmentFolder.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/platform/FileOpener.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/todos/TaskActions.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TasksController.h"
#include "features/todos/TasksLog.h"

#include <QFileInfo>
#include <QUrl>

namespace vexlo {

void TaskAttachmentFiles::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}

void TaskAttachmentFiles::setTaskId(qint64 id)
{
    if (m_taskId == id)
        return;
    m_taskId = id;
    emit taskIdChanged();
}

void TaskAttachmentFiles::open(const QVariant &attachment, QObject *messenger)
{
    if (!m_app || !attachment.canConvert<TaskAttachment>())
        return;
    detached(openNow(attachment.value<TaskAttachment>(), messenger), lcTasks, "opening a task's file");
}

void TaskAttachmentFiles::upload(const QVariant &file, QObject *messenger)
{
    const QUrl url = file.toUrl();
    const QString path = url.isLocalFile() ? url.toLocalFile() : file.toString();
    if (!m_app || m_uploading || path.isEmpty())
        return;
    detached(uploadNow(path, messenger), lcTasks, "uploading a task's file");
}

void TaskAttachmentFiles::remove(qint64 attachmentId, QObject *messenger)
{
    if (!m_app)
        return;
    detached(removeNow(attachmentId, messenger), lcTasks, "removing a task's file");
}

QCoro::Task<> TaskAttachmentFiles::openNow(TaskAttachment attachment, QPointer<QObject> messenger)
{
    QPointer<TaskAttachmentFiles> self(this);
    ProviderContainer &container = m_app->container();
    QPointer<ProviderContainer> owner(&container);
    const quint64 generation = container.sessionGeneration();
    const Platform &platform = container.platform();
    const AttachmentFolder folder(platform.paths ? platform.paths->appSupport() : QString(),
                                  container.read(cacheAccountProvider)->state());
    const FileOpener files(platform);
    const L strings = m_app->l();
    VexloApi *api = container.read(apiProvider);
    const std::optional<QString> token = tasksToken(container.read(authControllerProvider)->state());
    const qint64 taskId = m_taskId;
    const auto current = [&] { return self && owner && owner->sessionGeneration() == generation; };

    m_opening = attachment.id();
    emit marksChanged();
    std::optional<QString> notice;
    try {
        const QByteArray bytes = co_await api->taskAttachmentBytes(taskId, attachment.id(), token);
        if (current()) {
            const std::optional<QString> path =
                folder.write(QStringLiteral("task") + QString::number(taskId), attachment.name(), bytes);
            if (!path) {
                notice = strings.attachmentDownloadFailed();
            } else {
                const bool opened = co_await files.openDownloadedFile(*path);
                if (!opened)
                    notice = strings.attachmentNoApp();
            }
        }
    } catch (const ApiError &error) {
        notice = error.message();
    } catch (...) {
        notice = strings.attachmentDownloadFailed();
    }
    if (!current())
        co_return;
    m_opening.reset();
    emit marksChanged();
    if (notice)
        tellMessenger(messenger, *notice);
}

QCoro::Task<> TaskAttachmentFiles::uploadNow(QString path, QPointer<QObject> messenger)
{
    QPointer<TaskAttachmentFiles> self(this);
    TasksController *tasks = m_app->container().read(todosProvider);
    const L strings = m_app->l();
    m_uploading = true;
    emit marksChanged();
    std::optional<QString> notice;
    try {
        co_await tasks->uploadAttachment(m_taskId, path, QFileInfo(path).fileName());
    } catch (const ApiError &error) {
        notice = error.message();
    } catch (...) {
        notice = strings.taskUploadFailed();
    }
    if (!self)
        co_return;
    m_uploading = false;
    emit marksChanged();
    if (notice)
        tellMessenger(messenger, *notice);
}

QCoro::Task<> TaskAttachmentFiles::removeNow(qint64 attachmentId, QPointer<QObject> messenger)
{
    QPointer<TaskAttachmentFiles> self(this);
    TasksController *tasks = m_app->container().read(todosProvider);
    try {
        co_await tasks->removeAttachment(m_taskId, attachmentId);
    } catch (const ApiError &error) {
        if (self)
            tellMessenger(messenger, error.message());
    }
}

} // namespace vexlo
