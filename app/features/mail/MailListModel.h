#pragma once

#include "core/api/models/MessageSummary.h"
#include "features/mail/MailboxController.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace vexlo {


// The rows of a message list for QML. Each new list of rows is applied by key (the message
// uid): rows that left are removed, new rows inserted, rows that changed place moved, and rows
// whose content or selection changed announced with dataChanged; the model is never reset for
// a poll, a page or a change. Roles are read from the row on demand, so unchanged rows cost
// nothing but a comparison.
class MailListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::MailboxController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        UidRole = Qt::UserRole + 1,
        KeyRole,
        FolderIdRole,
        SubjectRole,
        SnippetRole,
        FromRole,        // MailAddress, or undefined
        FromNameRole,    // the sender's name, else the address, else empty
        FromEmailRole,
        ToRole,          // list of MailAddress
        DateRole,        // QDateTime, or undefined
        DayRole,         // the row's local day "yyyy-MM-dd", empty without a date
        SizeRole,
        UnreadRole,
        StarredRole,
        AnsweredRole,
        DraftRole,
        HasAttachmentsRole,
        AttachmentCountRole,
        ThreadCountRole,
        AttachmentsRole, // list of Attachment
        SelectedRole,
        SummaryRole,     // the whole MessageSummary
    };
    Q_ENUM(Role)

    explicit MailListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Follows the controller's rows and selection from now on.
    MailboxController *controller() const { return m_controller; }
    void setController(MailboxController *controller);

    // Applies a list of rows and the selected uids by key.
    void apply(const QList<MessageSummary> &rows, const QList<qint64> &selected);

    int count() const { return int(m_rows.size()); }
    const MessageSummary &at(int row) const { return m_rows.at(row); }
    // The row of a uid, or -1.
    Q_INVOKABLE int indexOfUid(qint64 uid) const;

signals:
    void controllerChanged();
    void countChanged();

private:
    void removeGone(const QHash<qint64, int> &wanted);
    void emitChanged(const QList<int> &rows, const QList<int> &roles);

    QPointer<MailboxController> m_controller;
    QMetaObject::Connection m_watch;
    QList<MessageSummary> m_rows;
    QSet<qint64> m_selected;
};

} // namespace vexlo
