#pragma once

#include <QJsonObject>
#include <QString>

namespace vexlo {

// How one JSON object of the mail service becomes the columns of a cache row, and back.
class MailCacheRow {
public:
    // "uid" when it is an integer, else its text form read as an integer, else 0.
    static qint64 uidOf(const QJsonObject &object);
    // "date" as milliseconds since the Unix epoch when it is an ISO-8601 text, else 0.
    static qint64 dateMsOf(const QJsonObject &object);
    // The folder's "id" in text form; empty when absent.
    static QString folderIdOf(const QJsonObject &object);

    static QString encode(const QJsonObject &object);
    // Throws DbError when the stored text is not a JSON object.
    static QJsonObject decode(const QString &json);
};

} // namespace vexlo
