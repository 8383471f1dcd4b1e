#pragma once

#include "core/api/models/ChatMessage.h"
#include "l10n/L.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vexlo {

// One shown entry of a chat thread with what its bubble needs around it.
struct ChatRow {
    QString key;         // the id; local entries (negative ids) have their own range
    ChatMessage message;
    bool mine = false;
    bool tail = false;   // the last of a run of one side on one day
    QString dayPill;     // the day above the entry, "" where there is none
    QString time;        // hours and minutes of the message, "" without a time

    bool operator==(const ChatRow &other) const;
};

// The entries of a chat thread for the list view. A new list is applied as a change of the
// rows that differ (kept rows stay, new ones are inserted), never as a reset, so a poll keeps
// the list's place.
class ChatThreadRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Roles { KeyRole = Qt::UserRole + 1, MessageRole, MineRole, TailRole, DayPillRole, TimeRole, MarkRole };

    using QAbstractListModel::QAbstractListModel;

    // The rows of `shown` in order: a day pill above an entry whose day key differs from the
    // one before it (dated entries only); a tail where the next entry is missing, of the other
    // side or of another day.
    static QList<ChatRow> layout(const QList<ChatMessage> &shown,
                                 const std::function<bool(const ChatMessage &)> &mine, const L &l,
                                 const QDateTime &now);
    // The local date as year, month and day without leading zeros joined by "-" ("2024-3-7"),
    // "" without a date.
    static QString dayKey(const std::optional<QDateTime> &date);
    // The delivery mark of a message: "failed", "sending", "read" or "sent".
    static QString markOf(const ChatMessage &message);

    void apply(const QList<ChatRow> &rows);
    const QList<ChatRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ChatRow> m_rows;
};

} // namespace vexlo
