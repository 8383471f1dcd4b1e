/*
 * Converts an optional ApiError to the QVariant maps QML reads, giving no value when there is no
 * error.
 */
#include "core/errors/ApiErrorValue.h"

#include "core/api/models/QmlValue.h"

#include <QVariantMap>

namespace vexlo {

QVariant apiErrorValue(const std::optional<ApiError> &error)
{
    if (!error)
        return {};
    QVariantMap fields;
    // Copied entry by entry because a QMap of string lists is not itself a QVariantMap.
    for (auto it = error->fieldErrors().cbegin(); it != error->fieldErrors().cend(); ++it)
        fields.insert(it.key(), it.value());
    return QVariantMap{
        {QStringLiteral("kind"), kindText(error->kind())},
        {QStringLiteral("message"), error->message()},
        {QStringLiteral("code"), qmlvalue::orUndefined(error->code())},
        {QStringLiteral("status"), qmlvalue::orUndefined(error->status())},
        {QStringLiteral("fieldErrors"), fields},
    };
}

QVariant errorStateValue(const std::optional<ApiError> &error)
{
    if (!error)
        return {};
    QString kind = kindText(error->kind());
    // Strips the prefix: "ApiErrorKind.network" has its dot at index 12, so mid(13) gives
    // "network".
    kind = kind.mid(kind.indexOf(u'.') + 1);
    return QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("message"), error->message()}};
}

} // namespace vexlo
