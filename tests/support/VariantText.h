/*
 * Renders a QVariant as text tagged with its type at every level, recursing into lists and maps.
 * Tests can then compare values as strings and see both sides whole when they differ.
 */
#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace vexlo::test {

// A value written out with its type at every level ("dict{a: int(1), b: list[bool(true)]}"),
// so that two values compare equal only when their types agree too, and a failing comparison
// shows both whole.
inline QString variantText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("bool(true)") : QStringLiteral("bool(false)");
    case QMetaType::Int:
    // Int and LongLong share one tag, so an int 1 and a qint64 1 both print as int(1) and compare
    // equal.
    case QMetaType::LongLong:
        return QStringLiteral("int(%1)").arg(value.toLongLong());
    case QMetaType::ULongLong:
        return QStringLiteral("uint(%1)").arg(value.toULongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        // NaN and infinities get fixed words instead of whatever number formatting would print for
        // them.
        if (std::isnan(number))
            return QStringLiteral("real(nan)");
        if (std::isinf(number))
            return number > 0 ? QStringLiteral("real(+inf)") : QStringLiteral("real(-inf)");
        // Seventeen significant digits keep any two distinct doubles apart; 0.1 prints as
        // real(0.10000000000000001).
        return QStringLiteral("real(%1)").arg(number, 0, 'g', 17);
    }
    case QMetaType::QString:
        return QStringLiteral("text(\"%1\")").arg(value.toString());
    case QMetaType::QByteArray:
        // The bytes "AB" print as data(4142).
        return QStringLiteral("data(%1)").arg(QString::fromLatin1(value.toByteArray().toHex()));
    case QMetaType::QDateTime:
        return QStringLiteral("date(%1)").arg(value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(variantText(item));
        return QStringLiteral("list[%1]").arg(items.join(QStringLiteral(", ")));
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // Sorted by key, whichever container holds the entries.
        QVariantMap sorted;
        // A hash is copied into a QVariantMap, which keeps its keys sorted, so a hash and a map
        // with the same entries print alike; {b: 1, a: 2} gives dict{a: int(2), b: int(1)}.
        if (value.typeId() == QMetaType::QVariantMap)
            sorted = value.toMap();
        else {
            const QVariantHash hash = value.toHash();
            for (auto entry = hash.cbegin(); entry != hash.cend(); ++entry)
                sorted.insert(entry.key(), entry.value());
        }
        QStringList entries;
        for (auto entry = sorted.cbegin(); entry != sorted.cend(); ++entry)
            entries.append(entry.key() + QStringLiteral(": ") + variantText(entry.value()));
        return QStringLiteral("dict{%1}").arg(entries.join(QStringLiteral(", ")));
    }
    default:
        // Any other type falls back to its type name and toString(); an invalid variant prints as
        // none.
        return value.isValid() ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(value.typeName()),
                                                              value.toString())
                               : QStringLiteral("none");
    }
}

} // namespace vexlo::test
