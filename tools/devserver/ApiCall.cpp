/*
 * Turns the query, path and body values of an ApiCall into numbers, giving none rather than a
 * default when a value is missing or malformed.
 */
#include "ApiCall.h"

#include <QJsonArray>

namespace vexlo::dev {

namespace {

std::optional<qint64> decimal(const QString &text)
{
    bool ok = false;
    // toLongLong fails on an empty string, so an absent query item or path parameter gives none.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString ApiCall::query(const QString &name) const
{
    // FullyDecoded turns percent escapes back into characters.
    return request.query.queryItemValue(name, QUrl::FullyDecoded);
}

std::optional<qint64> ApiCall::queryInt(const QString &name) const { return decimal(query(name)); }

std::optional<qint64> ApiCall::paramInt(const QString &name) const { return decimal(param(name)); }

std::optional<QList<qint64>> ApiCall::bodyIntegers(const QString &name) const
{
    const QJsonValue value = body.value(name);
    if (!value.isArray())
        return std::nullopt;
    QList<qint64> numbers;
    for (const QJsonValue &element : value.toArray()) {
        // Each element must be a JSON number with no fractional part. 3 passes, while 3.5 or "3"
        // makes the whole result none. An empty array gives an empty list.
        if (!element.isDouble() || element.toDouble() != double(element.toInteger()))
            return std::nullopt;
        numbers.append(element.toInteger());
    }
    return numbers;
}

} // namespace vexlo::dev
