#pragma once

#include "AppFacade.h"
#include "core/api/models/Folder.h"
#include "core/errors/ApiError.h"
#include "features/inbox/FolderRow.h"
#include "features/inbox/FolderRows.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace vexlo {

// The rows of the folder drawer for its QML, rebuilt whenever the folders, the current folder,
// the filter, the open state of "My folders", the scheduled state or the language change.
// Rows keep their place when only their content changes.
class FolderDrawerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // A list of Folder values, in the server's order.
    Q_PROPERTY(QVariantList folders READ qmlFolders WRITE setQmlFolders NOTIFY foldersChanged)
    Q_PROPERTY(QString currentFolder READ currentFolder WRITE setCurrentFolder NOTIFY inputChanged)
    // "all", "unread", "starred" or "attachments".
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY inputChanged)
    Q_PROPERTY(bool myFoldersOpen READ myFoldersOpen WRITE setMyFoldersOpen NOTIFY inputChanged)
    Q_PROPERTY(int scheduledCount READ scheduledCount WRITE setScheduledCount NOTIFY inputChanged)
    Q_PROPERTY(bool scheduledFailed READ scheduledFailed WRITE setScheduledFailed NOTIFY inputChanged)
    // While the folder list loads the drawer shows placeholder rows.
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY stateChanged)
    // The failure of the folder list as {kind, message}, or undefined.
    Q_PROPERTY(QVariant error READ qmlError NOTIFY stateChanged)
    // The failure as a std::exception_ptr in a QVariant (anything else clears it).
    Q_PROPERTY(QVariant failure READ failure WRITE setFailure NOTIFY stateChanged)
public:
    enum Roles {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        FolderIdRole,
        FilterRole,
        LabelRole,
        IconRole,
        ActiveRole,
        BoldRole,
        CountRole,
        OffersEmptyRole,
        SelectableRole,
        ExpandedRole,
        FailedRole,
        IndentRole,
    };

    explicit FolderDrawerModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QList<Folder> &folders() const { return m_input.folders; }
    void setFolders(const QList<Folder> &folders);
    QString currentFolder() const { return m_input.currentFolder; }
    void setCurrentFolder(const QString &id);
    QString filter() const { return m_input.filter; }
    void setFilter(const QString &filter);
    bool myFoldersOpen() const { return m_input.myFoldersOpen; }
    void setMyFoldersOpen(bool open);
    int scheduledCount() const { return int(m_input.scheduledCount); }
    void setScheduledCount(int count);
    bool scheduledFailed() const { return m_input.scheduledFailed; }
    void setScheduledFailed(bool failed);
    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    // What the drawer shows of the folder list's failure: an ApiError as it is, anything else
    // as the load-failure text in the shown language; none without a failure.
    std::optional<ApiError> error() const;
    // The folder list failed (a null pointer clears the failure).
    void setLoadFailure(std::exception_ptr failure);
    void clearError() { setLoadFailure(nullptr); }
    QVariant failure() const { return m_failure ? QVariant::fromValue(m_failure) : QVariant(); }
    void setFailure(const QVariant &failure);

    Q_INVOKABLE void toggleMyFolders() { setMyFoldersOpen(!myFoldersOpen()); }
    // The title of a folder id over the folders given (see FolderNames::folderTitle), in the
    // language `l`.
    Q_INVOKABLE QString folderTitle(const vexlo::L &l, const QString &id) const;
    // The label of the listed folder with this id in the language `l`; "" when it is not listed.
    Q_INVOKABLE QString labelOf(const vexlo::L &l, const QString &id) const;
    // The exact slug of the listed folder with this id; "" when it has none.
    Q_INVOKABLE QString slugOf(const QString &id) const;

    const QList<FolderRow> &rows() const { return m_rows; }

signals:
    void appChanged();
    void foldersChanged();
    void inputChanged();
    void stateChanged();

private:
    QVariantList qmlFolders() const;
    void setQmlFolders(const QVariantList &folders);
    QVariant qmlError() const;
    L strings() const;
    void rebuild();

    QPointer<AppFacade> m_app;
    FolderRows::Input m_input;
    QList<FolderRow> m_rows;
    bool m_loading = false;
    std::exception_ptr m_failure;
};

} // namespace vexlo
