/*
 * The QML entry points check their input, then start a detached coroutine that is logged under
 * lcTasks. Each coroutine reads what it needs from the app's container before it first suspends.
 * Open and upload set their mark (openingId or uploading) and hand its clearing to a StartedState.
 * Open downloads the bytes, writes them to the attachment folder and asks the platform to open the
 * file. Upload and remove go through TasksController and report through runTaskActionWith. Every
 * entry point returns without effect while no app is set.
 */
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
#include "core/state/StartedState.h"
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

void TaskAttachmentFiles::open(const QVariant &attachment, SnackHost *snacks)
{
    if (!m_app || !attachment.canConvert<TaskAttachment>())
        return;
    detached(openNow(attachment.value<TaskAttachment>(), snacks), lcTasks, "opening a task's file");
}

void TaskAttachmentFiles::upload(const QVariant &file, SnackHost *snacks)
{
    const QUrl url = file.toUrl();
    const QString path = url.isLocalFile() ? url.toLocalFile() : file.toString();
    // m_uploading refuses a second upload while one runs. A value that is not a local-file URL is
    // taken as text, so a plain path works too.
    if (!m_app || m_uploading || path.isEmpty())
        return;
    detached(uploadNow(path, snacks), lcTasks, "uploading a task's file");
}

void TaskAttachmentFiles::remove(qint64 attachmentId, SnackHost *snacks)
{
    if (!m_app)
        return;
    detached(removeNow(attachmentId, snacks), lcTasks, "removing a task's file");
}

QCoro::Task<> TaskAttachmentFiles::openNow(TaskAttachment attachment, QPointer<SnackHost> snacks)
{
    ProviderContainer &container = m_app->container();
    // The folder, API, token and task id are all read here before the first await. A later change
    // of taskId therefore does not affect this open.
    const AnswerGuard live(this, &container);
    const Platform &platform = container.platform();
    const AttachmentFolder folder(platform.paths ? platform.paths->appSupport() : QString(),
                                  container.read(cacheAccountProvider)->state());
    const FileOpener files(platform);
    const L strings = m_app->l();
    VexloApi *api = container.read(apiProvider);
    const std::optional<QString> token = tasksToken(container.read(authControllerProvider)->state());
    const qint64 taskId = m_taskId;

    m_opening = attachment.id();
    emit marksChanged();
    StartedState opening(live, [this] {
        m_opening.reset();
        emit marksChanged();
    });
    std::optional<QString> notice;
    std::optional<QByteArray> bytes;
    // Only an ApiError is caught here. Any other exception from the request propagates out of
    // openNow.
    try {
        bytes = co_await api->taskAttachmentBytes(taskId, attachment.id(), token);
    } catch (const ApiError &error) {
        notice = error.message();
    }
    // Once `live` is false, it returns at once, before touching members or the snack host.
    if (!live)
        co_return;
    // Without bytes, the notice already holds the ApiError's message and nothing is written.
    if (bytes) {
        try {
            const std::optional<QString> path =
                folder.write(QStringLiteral("task") + QString::number(taskId), attachment.name(), *bytes);
            if (!path) {
                notice = strings.attachmentDownloadFailed();
            } else {
                const bool opened = co_await files.openDownloadedFile(*path);
                if (!opened)
                    notice = strings.attachmentNoApp();
            }
        } catch (...) {
            notice = strings.attachmentDownloadFailed();
        }
        if (!live)
            co_return;
    }
    // The mark is cleared before the notice shows.
    opening.end();
    if (notice && snacks)
        snacks->notice(*notice);
}

QCoro::Task<> TaskAttachmentFiles::uploadNow(QString path, QPointer<SnackHost> snacks)
{
    const AnswerGuard live(this, &m_app->container());
    TasksController *tasks = m_app->container().read(todosProvider);
    const L strings = m_app->l();
    // Set before any await, so that upload() refuses further calls until this one ends.
    m_uploading = true;
    emit marksChanged();
    StartedState uploading(live, [this] {
        m_uploading = false;
        emit marksChanged();
    });
    // The name sent is the path's last part: "/tmp/report.pdf" gives "report.pdf".
    QCoro::Task<> sending = tasks->uploadAttachment(m_taskId, path, QFileInfo(path).fileName());
    co_await runTaskActionWith(snacks, strings, std::move(sending));
}

QCoro::Task<> TaskAttachmentFiles::removeNow(qint64 attachmentId, QPointer<SnackHost> snacks)
{
    // Unlike open and upload, removing sets no mark and has no guard, so several removals can run
    // at once.
    TasksController *tasks = m_app->container().read(todosProvider);
    QCoro::Task<> removing = tasks->removeAttachment(m_taskId, attachmentId);
    co_await runTaskActionWith(snacks, m_app->l(), std::move(removing));
}

} // namespace vexlo
