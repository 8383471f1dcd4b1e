#pragma once

#include "core/errors/ApiError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The rules every model's `parse` uses to read one JSON value. An absent key and a JSON null
// are treated alike. A rule that "fails" throws ModelTypeError, which callers treat like any
// other response of the wrong shape.
namespace vexlo::parse {

class ModelTypeError : public ResponseShapeError {
public:
    using ResponseShapeError::ResponseShapeError;
};

// An integer stays; a real is truncated toward zero; a text is an integer literal (white space
// and a sign allowed, decimal digits or hexadecimal after "0x"); anything else gives none.
std::optional<qint64> integer(const QJsonValue &value);

// A non-empty ISO-8601 date or date-time text (a blank may stand for "T"; "Z" or an offset gives
// that instant, no zone means local time), converted to local time; otherwise none.
std::optional<QDateTime> date(const QJsonValue &value);

// A text with surrounding white space removed, or none when nothing is left or not a text.
std::optional<QString> trimmedText(const QJsonValue &value);

// The value written as text ("12", "12.5", "true", a text unchanged); absent gives `fallback`.
// JSON keeps no difference between 412 and 412.0: both are written "412".
QString textForm(const QJsonValue &value, const QString &fallback = QString());

// A text unchanged, or none for absent/null; any other type throws ModelTypeError.
std::optional<QString> optionalText(const QJsonValue &value);

// Set only for the JSON literal true.
bool trueFlag(const QJsonValue &value);

// Cleared only for the JSON literal false; absent gives true.
bool notFalseFlag(const QJsonValue &value);

// An integer or real number as a real; anything else gives none.
std::optional<double> numberOrNone(const QJsonValue &value);

// The value as an object, or throws ModelTypeError (for a top-level `parse` argument).
QJsonObject requireObject(const QJsonValue &value);

// The value as an object; an empty object for anything else.
QJsonObject objectOrEmpty(const QJsonValue &value);

// Each element that is an object, parsed with `Model::parse(const QJsonObject &)`; other
// elements are skipped; absent/null gives an empty list; a non-list throws ModelTypeError.
template <class Model>
QList<Model> objectList(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw ModelTypeError("expected a list of objects");
    QList<Model> items;
    const QJsonArray array = value.toArray();
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (element.isObject())
            items.append(Model::parse(element.toObject()));
    }
    return items;
}

} // namespace vexlo::parse
