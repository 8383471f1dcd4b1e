#include "features/chat/ChatThreadRows.h"

#include "features/mail/ListDates.h"

namespace vexlo {

bool ChatRow::operator==(const ChatRow &other) const
{
    return key == other.key && mine == other.mine && tail == other.tail && dayPill == other.dayPill
           && time == other.time && message.sendState() == other.message.sendState()
           && message.isRead() == other.message.isRead() && message.body() == other.message.body()
           && message.kind() == other.message.kind() && message.durationMs() == other.message.durationMs()
           && message.localPath() == other.message.localPath();
}

QString ChatThreadRows::dayKey(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QString();
    const QDate day = date->toLocalTime().date();
    return QString::number(day.year()) + u'-' + QString::number(day.month()) + u'-' + QString::number(day.day());
}

QString ChatThreadRows::markOf(const ChatMessage &message)
{
    switch (message.sendState()) {
    case ChatSendState::failed:
        return QStringLiteral("failed");
    case ChatSendState::sending:
        return QStringLiteral("sending");
    case ChatSendState::sent:
        break;
    }
    return message.isRead() ? QStringLiteral("read") : QStringLiteral("sent");
}

QList<ChatRow> ChatThreadRows::layout(const QList<ChatMessage> &shown,
                                      const std::function<bool(const ChatMessage &)> &mine, const L &l,
                                      const QDateTime &now)
{
    QList<ChatRow> rows;
    rows.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const ChatMessage &message = shown.at(i);
        const QString day = dayKey(message.createdAt());
        const bool own = mine(message);
        ChatRow row;
        // Local entries count down from -1: give them keys that never meet a server id.
        row.key = message.id() < 0 ? QStringLiteral("local") + QString::number(message.id())
                                   : QString::number(message.id());
        row.message = message;
        row.mine = own;
        const bool firstOfDay = i == 0 || dayKey(shown.at(i - 1).createdAt()) != day;
        if (firstOfDay && message.createdAt() && message.createdAt()->isValid())
            row.dayPill = formatDayPill(*message.createdAt(), l, now);
        if (i + 1 == shown.size()) {
            row.tail = true;
        } else {
            const ChatMessage &next = shown.at(i + 1);
            row.tail = mine(next) != own || dayKey(next.createdAt()) != day;
        }
        if (message.createdAt() && message.createdAt()->isValid())
            row.time = formatTimeOfDay(*message.createdAt(), l);
        rows.append(row);
    }
    return rows;
}

void ChatThreadRows::apply(const QList<ChatRow> &rows)
{
    // Rows are compared by place: the common start keeps its rows (changed ones announced),
    // the rest of the old list goes and the rest of the new list comes.
    qsizetype same = 0;
    while (same < m_rows.size() && same < rows.size() && m_rows.at(same).key == rows.at(same).key)
        ++same;
    for (qsizetype i = 0; i < same; ++i) {
        if (!(m_rows.at(i) == rows.at(i))) {
            m_rows[i] = rows.at(i);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (same < m_rows.size()) {
        beginRemoveRows(QModelIndex(), int(same), int(m_rows.size() - 1));
        m_rows.resize(same);
        endRemoveRows();
    }
    if (same < rows.size()) {
        beginInsertRows(QModelIndex(), int(same), int(rows.size() - 1));
        m_rows.append(rows.mid(same));
        endInsertRows();
    }
}

int ChatThreadRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatThreadRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatRow &row = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case MessageRole:
        return QVariant::fromValue(row.message);
    case MineRole:
        return row.mine;
    case TailRole:
        return row.tail;
    case DayPillRole:
        return row.dayPill;
    case TimeRole:
        return row.time;
    case MarkRole:
        return markOf(row.message);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatThreadRows::roleNames() const
{
    return {{KeyRole, "key"}, {MessageRole, "message"}, {MineRole, "mine"},
            {TailRole, "tail"}, {DayPillRole, "dayPill"}, {TimeRole, "time"}, {MarkRole, "mark"}};
}

} // namespace vexlo
