/*
 * Implements the shared JSON reading rules. Each function takes one value and either converts it,
 * gives none or a fallback, or throws ModelTypeError: optionalText and requireObject throw on a
 * wrong type, the others never do. Numbers go through integer and numberOrNone, instants through
 * date, and text through trimmedText, textForm and optionalText.
 */
#include "core/api/models/ParseRules.h"

#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vexlo::parse {

std::optional<qint64> integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        const QVariant variant = value.toVariant();
        // An integer JSON number comes back as a long long and is taken from there directly. This
        // keeps every digit instead of passing through a double.
        if (variant.typeId() == QMetaType::LongLong)
            return variant.toLongLong();
        const double real = value.toDouble();
        // The bounds are ±2^63. A double at or above 2^63 cannot be converted to qint64, so it
        // gives none; -2^63 itself passes because it is exactly qint64's minimum.
        if (!std::isfinite(real) || real >= 9.2233720368547758e18 || real < -9.2233720368547758e18)
            return std::nullopt;
        // Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3.
        return qint64(std::trunc(real));
    }
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    bool negative = false;
    // The sign is taken off before the prefix and digit checks, so "-0x1F" reads as -31. A second
    // sign, as in "+-5", fails the digit check below.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // Nothing left after the sign and prefix, as with "-" or "0x", gives none.
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        // Only ASCII digits may remain, plus a-f and A-F when hexadecimal. QChar::isDigit alone
        // would also accept digits of other scripts.
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hex = base == 16 && QStringLiteral("abcdefABCDEF").contains(c);
        if (!digit && !hex)
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (negative) {
        // A negative magnitude may reach 2^63, because -9223372036854775808 is qint64's minimum.
        // The subtraction 0 - magnitude is done unsigned and wraps to the right value.
        if (magnitude > qulonglong(std::numeric_limits<qint64>::max()) + 1)
            return std::nullopt;
        return qint64(0 - magnitude);
    }
    // Above 2^63-1 gives none, e.g. "0x8000000000000000".
    if (magnitude > qulonglong(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(magnitude);
}

std::optional<QDateTime> date(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Extended ("2024-03-08T10:00:00.250+02:00") and basic ("20240308T100000Z") forms; a blank
    // may stand for "T" and may precede the zone; the time may stop after the hour or minute.
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-?(\\d{2})-?(\\d{2})"
        "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?"
        "(?: ?([zZ])| ?([+-])(\\d{2})(?::?(\\d{2}))?)?)?$"));
    const QRegularExpressionMatch match = iso.match(value.toString().trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    // Sub-millisecond digits cannot be held and are dropped.
    const int millis = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups left empty by a shortened time read as 0, so "2024-03-08" alone becomes midnight.
    // Hour 24 or minute 60 makes the time invalid, and the whole value gives none.
    const QTime time(number(4), number(5), number(6), millis);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    if (match.hasCaptured(8))
        return QDateTime(day, time, Qt::UTC).toLocalTime();
    if (match.hasCaptured(9)) {
        const int hours = number(10);
        const int minutes = number(11);
        // An offset such as +24:00 or +05:60 gives none.
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
        // The offset is subtracted to reach UTC: 10:00+02:00 becomes 08:00 UTC.
        const QDateTime utc = QDateTime(day, time, Qt::UTC).addSecs(-sign * (hours * 3600 + minutes * 60));
        return utc.toLocalTime();
    }
    const QDateTime local(day, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

std::optional<QString> trimmedText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString textForm(const QJsonValue &value, const QString &fallback)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return QString::number(variant.toLongLong());
        // A real number uses the shortest form that reads back as the same double, so 412.5 gives
        // "412.5".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        // Lists and objects are written as compact JSON, e.g. [1,2].
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined: return fallback;
    }
    return fallback;
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw ModelTypeError("expected a text");
    return value.toString();
}

bool trueFlag(const QJsonValue &value) { return value.isBool() && value.toBool(); }

// Any non-boolean also gives true, including the text "false" and the number 0.
bool notFalseFlag(const QJsonValue &value) { return !(value.isBool() && !value.toBool()); }

std::optional<double> numberOrNone(const QJsonValue &value)
{
    // A numeric text such as "12" gives none.
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

QJsonObject requireObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw ModelTypeError("expected an object");
    return value.toObject();
}

QJsonObject objectOrEmpty(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

} // namespace vexlo::parse
