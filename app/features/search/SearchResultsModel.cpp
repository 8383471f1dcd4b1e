/*
 * Holds its own copy of the search rows and turns each new result list into the smallest model
 * change, so views keep their scroll position; "outgoing" is worked out on every read from the
 * folder test rather than stored.
 */
#include "features/search/SearchResultsModel.h"

namespace vexlo {

namespace {

// Whether the first keys of `longer` are those of `shorter`.
bool startsWith(const QList<MessageSummary> &longer, const QList<MessageSummary> &shorter)
{
    // A shorter new list cannot continue the shown one, so apply() resets.
    if (longer.size() < shorter.size())
        return false;
    for (qsizetype i = 0; i < shorter.size(); ++i) {
        if (longer.at(i).key() != shorter.at(i).key())
            return false;
    }
    return true;
}

} // namespace

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MessageSummary &item = m_items.at(index.row());
    switch (role) {
    case MessageRole:
        return QVariant::fromValue(item);
    case OutgoingRole:
        // With no test set, every row reads as not outgoing.
        return m_outgoing && m_outgoing(item.folderId());
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{MessageRole, "message"}, {OutgoingRole, "outgoing"}};
}

void SearchResultsModel::refreshOutgoing()
{
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {OutgoingRole});
}

void SearchResultsModel::apply(const QList<MessageSummary> &items)
{
    // Old keys [a,b] and new [a,b,c] update rows 0–1 and insert row 2, while new [b,c] resets. An
    // empty model takes any list as a continuation, so the first page arrives as an insert.
    if (!startsWith(items, m_items)) {
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    const qsizetype kept = m_items.size();
    for (qsizetype i = 0; i < kept; ++i)
        m_items[i] = items.at(i);
    if (kept > 0)
        emit dataChanged(index(0), index(int(kept) - 1), {MessageRole, OutgoingRole});
    if (items.size() > kept) {
        beginInsertRows(QModelIndex(), int(kept), int(items.size()) - 1);
        m_items.append(items.mid(kept));
        endInsertRows();
    }
}

} // namespace vexlo
