#pragma once

#include "core/api/models/MessageSummary.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace vexlo {

// The results of a search as a list model, so that a further page is added below the rows
// already shown instead of replacing the list (which would scroll it back to the top).
// Role "message": the MessageSummary; role "outgoing": whether the row names its recipients
// instead of the sender (a result of the sent or the drafts folder).
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { MessageRole = Qt::UserRole + 1, OutgoingRole };
    // Whether rows of the folder with this id are outgoing.
    using OutgoingTest = std::function<bool(const QString &folderId)>;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `items`: rows appended after the same leading rows are inserted, rows with the same
    // keys are updated in place, and any other change replaces the list.
    void apply(const QList<MessageSummary> &items);
    // Decides "outgoing" with `test`.
    void setOutgoingTest(OutgoingTest test) { m_outgoing = std::move(test); }
    // What the test answers may have changed: every row's "outgoing" is read again.
    void refreshOutgoing();

private:
    QList<MessageSummary> m_items;
    OutgoingTest m_outgoing;
};

} // namespace vexlo
