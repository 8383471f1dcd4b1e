#pragma once

#include "core/api/models/ChatMessage.h"
#include "core/api/models/ChatPair.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vexlo {

// What the team-chat pages show of the pairs and of one pair's thread, in the language of `l`
// and compared with `now` (local time).
namespace chatoversight {

// The two members of a thread as the page names them.
struct Members {
    QString aEmail;
    QString bEmail;
    QString aLabel;
    QString bLabel;
};

// "{a} ↔ {b}" with the members' labels.
QString pairTitle(const QString &aLabel, const QString &bLabel);

// One pair's row: "aEmail", "bEmail", "aLabel", "bLabel", "title", and "subtitle" (the message
// count, then " · " and the short date of the last message when there is one).
QVariantMap pairRow(const ChatPair &pair, const L &l, const QDateTime &now);

// The day header of a message sent at `date`: the Today text for today's date, else the short
// list date of the day (Yesterday, the day and month this year, the numeric date before);
// "" without a time.
QString dayLabel(const std::optional<QDateTime> &date, const L &l, const QDateTime &now);

// Whether a message from `from` stands on b's side (the right): the sender is b, letter case
// aside.
bool onRightSide(const QString &from, const Members &members);

// The name above a message: b's label on the right, a's label for a message from a, and for a
// message from neither member its sender's own address.
QString senderName(const QString &from, const Members &members);

// The rows of a thread, oldest first, one per message: "key" (the id), "day" (the header
// above it, "" for none: a dated message whose day label differs from the last header shown),
// "right", "sender" ("{name} · {HH:mm}", the time empty for a message without one), "voice"
// (a playable voice message), "body" and "message" (the ChatMessage).
QVariantList threadRows(const QList<ChatMessage> &messages, const Members &members, const L &l,
                        const QDateTime &now);

} // namespace chatoversight

} // namespace vexlo
