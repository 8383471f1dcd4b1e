#pragma once

#include "core/api/models/MessageSummary.h"

#include <QAbstractListModel>
#include <QList>

namespace vexlo {

// The results of a search as a list model, so that a further page is added below the rows
// already shown instead of replacing the list (which would scroll it back to the top).
// Role "message": the MessageSummary.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { MessageRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `items`: rows appended after the same leading rows are inserted, rows with the same
    // keys are updated in place, and any other change replaces the list.
    void apply(const QList<MessageSummary> &items);

private:
    QList<MessageSummary> m_items;
};

} // namespace vexlo
