/*
 * Builds the team-chat texts and rows from ChatPair and ChatMessage values, comparing dates with
 * the `now` the caller passes. threadRows walks a thread in order, using dayLabel for the day
 * headers and onRightSide and senderName to place and name each message.
 */
#include "features/company/ChatOversightView.h"

#include "features/mail/ListDates.h"

namespace vexlo::chatoversight {

QString pairTitle(const QString &aLabel, const QString &bLabel)
{
    return aLabel + QStringLiteral(" ↔ ") + bLabel;
}

QVariantMap pairRow(const ChatPair &pair, const L &l, const QDateTime &now)
{
    QString subtitle = l.ccMessages(pair.messages());
    // The date is added only when the last message has a valid time; otherwise the subtitle is the
    // message count alone.
    if (pair.lastAt() && pair.lastAt()->isValid())
        subtitle += QStringLiteral(" · ") + formatListDate(pair.lastAt(), l, now);
    return QVariantMap{
        {QStringLiteral("aEmail"), pair.aEmail()},
        {QStringLiteral("bEmail"), pair.bEmail()},
        {QStringLiteral("aLabel"), pair.aLabel()},
        {QStringLiteral("bLabel"), pair.bLabel()},
        {QStringLiteral("title"), pairTitle(pair.aLabel(), pair.bLabel())},
        {QStringLiteral("subtitle"), subtitle},
    };
}

QString dayLabel(const std::optional<QDateTime> &date, const L &l, const QDateTime &now)
{
    if (!date || !date->isValid())
        return QString();
    const QDate day = date->toLocalTime().date();
    // The list date of today is a time of day; a day header names the day.
    if (day == now.toLocalTime().date())
        return l.datesToday();
    // Setting the time to midnight gives every message of one day the same label, so threadRows
    // sees no change of day between them.
    return formatListDate(QDateTime(day, QTime(0, 0)), l, now);
}

bool onRightSide(const QString &from, const Members &members)
{
    // An empty sender matches no one. Because b is checked first, a thread whose two members share
    // an address puts that sender's messages on the right under b's label.
    return !from.isEmpty() && from.compare(members.bEmail, Qt::CaseInsensitive) == 0;
}

QString senderName(const QString &from, const Members &members)
{
    if (onRightSide(from, members))
        return members.bLabel;
    if (!from.isEmpty() && from.compare(members.aEmail, Qt::CaseInsensitive) == 0)
        return members.aLabel;
    return from;
}

QVariantList threadRows(const QList<ChatMessage> &messages, const Members &members, const L &l,
                        const QDateTime &now)
{
    QVariantList rows;
    QString lastHeader;
    for (const ChatMessage &message : messages) {
        const QString label = dayLabel(message.createdAt(), l, now);
        QString day;
        // A header appears only when the label differs from the last one shown. An undated message
        // neither gets a header nor resets it, so the next message on the same day carries no new
        // header.
        if (!label.isEmpty() && label != lastHeader) {
            day = label;
            lastHeader = label;
        }
        // A message without a valid time gets an empty time, which leaves "name · " as its sender
        // line.
        const QString time = message.createdAt() && message.createdAt()->isValid()
                                 ? message.createdAt()->toLocalTime().toString(QStringLiteral("HH:mm"))
                                 : QString();
        rows.append(QVariantMap{
            {QStringLiteral("key"), message.id()},
            {QStringLiteral("day"), day},
            {QStringLiteral("right"), onRightSide(message.from(), members)},
            {QStringLiteral("sender"), senderName(message.from(), members) + QStringLiteral(" · ") + time},
            {QStringLiteral("voice"), message.isVoice()},
            {QStringLiteral("body"), message.body()},
            {QStringLiteral("message"), QVariant::fromValue(message)},
        });
    }
    return rows;
}

} // namespace vexlo::chatoversight
