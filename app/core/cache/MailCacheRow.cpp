/*
 * Turns mail-service JSON objects into cache row columns and back. uid, date and folder id are
 * read with the shared parse rules and default to 0 or empty, while the whole object is stored as
 * compact JSON text.
 */
#include "core/cache/MailCacheRow.h"

#include "core/api/models/ParseRules.h"
#include "core/cache/DbError.h"

#include <QJsonDocument>
#include <QVariant>

namespace vexlo {

qint64 MailCacheRow::uidOf(const QJsonObject &object)
{
    const QJsonValue uid = object.value(QLatin1String("uid"));
    // Fast path for a number that toVariant reports as a 64-bit integer; anything else goes
    // through its text form.
    if (uid.isDouble() && uid.toVariant().typeId() == QMetaType::LongLong)
        return uid.toVariant().toLongLong();
    // 412.0 is written "412" and kept; 412.5 is not an integer and gives 0.
    return parse::integer(QJsonValue(parse::textForm(uid))).value_or(0);
}

qint64 MailCacheRow::dateMsOf(const QJsonObject &object)
{
    const auto date = parse::date(object.value(QLatin1String("date")));
    return date ? date->toMSecsSinceEpoch() : 0;
}

QString MailCacheRow::folderIdOf(const QJsonObject &object)
{
    return parse::textForm(object.value(QLatin1String("id")));
}

QString MailCacheRow::encode(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject MailCacheRow::decode(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Both invalid JSON and valid JSON that is not an object, such as "[1]", throw.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DbError("a stored value is not a JSON object");
    return document.object();
}

} // namespace vexlo
