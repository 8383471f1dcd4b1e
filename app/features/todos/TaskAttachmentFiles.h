#pragma once

#include "AppFacade.h"
#include "core/widgets/SnackHost.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// The files of one task in its detail: opening one (downloaded with the tasks token into the
// account's private attachment folder as "task<id>_<cleaned name>", then handed to the system),
// adding one from the disk, and removing one. `openingId` marks the file being fetched (only
// the latest; the end of any open clears it) and `uploading` an upload under way, during which
// no other starts. Failures are told on the snack host given: the ApiError's message (the
// unexpected-response text for an answer of the wrong shape), "Could not download the
// attachment." for a file that cannot be written; nothing is told once this object is gone or
// the session has changed.
class TaskAttachmentFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(qint64 taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QVariant openingId READ openingId NOTIFY marksChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY marksChanged)
public:
    explicit TaskAttachmentFiles(QObject *parent = nullptr) : QObject(parent) {}

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    qint64 taskId() const { return m_taskId; }
    void setTaskId(qint64 id);
    QVariant openingId() const { return m_opening ? QVariant(*m_opening) : QVariant(); }
    bool uploading() const { return m_uploading; }

    // `attachment`: a TaskAttachment.
    Q_INVOKABLE void open(const QVariant &attachment, vexlo::SnackHost *snacks);
    // A file the user picked (a local path or a file URL); an empty one does nothing.
    Q_INVOKABLE void upload(const QVariant &file, vexlo::SnackHost *snacks);
    Q_INVOKABLE void remove(qint64 attachmentId, vexlo::SnackHost *snacks);

    QCoro::Task<> openNow(TaskAttachment attachment, QPointer<SnackHost> snacks);
    QCoro::Task<> uploadNow(QString path, QPointer<SnackHost> snacks);
    QCoro::Task<> removeNow(qint64 attachmentId, QPointer<SnackHost> snacks);

signals:
    void appChanged();
    void taskIdChanged();
    void marksChanged();

private:
    QPointer<AppFacade> m_app;
    qint64 m_taskId = 0;
    std::optional<qint64> m_opening;
    bool m_uploading = false;
};

} // namespace vexlo
