/*
 * Builds one fake message row per call, with the keys the mail service sends: fixed sender,
 * recipient, snippet and size, and a subject and date that vary with the uid, so rows differ yet
 * stay comparable in size.
 */
#pragma once

// Message rows shaped like the mail service's (addresses, flags, a snippet), for the benchmarks.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vexlo::bench {

inline QJsonObject mailRow(qint64 uid, const QString &folder, bool unread)
{
    // Each uid is 97 seconds later than the fixed base time, so uid 40 falls 3880 s, or 1 h 4 min
    // 40 s, after it.
    const QDateTime date = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC).addSecs(uid * 97);
    return QJsonObject{
        {"uid", uid},
        {"folder_id", folder},
        {"folder", folder},
        {"subject", QStringLiteral("Quarterly report, part %1").arg(uid)},
        {"snippet", QStringLiteral("Hello team, attached is the latest version of the report with the figures "
                                   "we discussed on Monday. Please send your notes by Friday.")},
        {"from", QJsonObject{{"name", "Aylin Məmmədova"}, {"email", "aylin@example.az"}}},
        {"to", QJsonArray{QJsonObject{{"name", "Team"}, {"email", "team@example.az"}}}},
        {"date", date.toString(Qt::ISODate)},
        {"size", 48213},
        {"is_unread", unread},
        {"is_starred", false},
        {"has_attachments", true},
        {"attachment_count", 1},
        {"thread_count", 1},
        {"attachments", QJsonArray{}},
    };
}

} // namespace vexlo::bench
