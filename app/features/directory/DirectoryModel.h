#pragma once

#include "AppFacade.h"
#include "core/api/models/ChatPeer.h"
#include "core/api/models/StaffMember.h"
#include "core/state/ProviderWatch.h"
#include "features/directory/DirectoryNotifier.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

// The colleague directory's view of directoryProvider and of the session: the manager-panel
// row (only with a company session), what the staff section shows, the staff grouped by
// domain, and the two actions of a row (chat, write), which go through the navigator.
//   DirectoryModel { id: directory; app: App }
class DirectoryModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(bool managerRow READ managerRow NOTIFY changed)
    // The company's name, else the manager's name, else the manager's address.
    Q_PROPERTY(QString managerSubtitle READ managerSubtitle NOTIFY changed)
    // "skeleton", "error", "empty" or "list".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // See groupsOf().
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    // A refresh is running above rows that stay shown.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit DirectoryModel(QObject *parent = nullptr);
    ~DirectoryModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    bool managerRow() const;
    QString managerSubtitle() const;
    QString body() const;
    QString errorMessage() const;
    QVariantList groups() const;
    bool refreshing() const;

    // The staff by domain, the domains in the order they first occur and compared exactly,
    // the members in their order: one map per group with domain, header (shown only when there
    // is more than one group) and members; a member is a map of email, title (the label),
    // subtitle (the trimmed position, " · " and the address; the address alone without a
    // position) and own (the address is `ownAddress`, in any letter case).
    static QVariantList groupsOf(const QList<StaffMember> &staff, const std::optional<QString> &ownAddress);
    // The chat peer of a member: address, name and position as they are, nothing else.
    static ChatPeer peerOf(const StaffMember &member);

    Q_INVOKABLE void refresh();
    // The chat thread with the member of that address.
    Q_INVOKABLE void chat(const QString &email);
    // A new message to the address.
    Q_INVOKABLE void write(const QString &email);
    Q_INVOKABLE void openManagerPanel();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    DirectoryNotifier *staff() const;
    void bind();

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<DirectoryNotifier>> m_staff;
    bool m_complete = false;
};

} // namespace vexlo
