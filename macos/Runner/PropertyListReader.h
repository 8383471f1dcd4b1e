#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vexlo {

// Reads a property list file whose root is a dictionary. Values come back as QVariant of the
// matching type: bool, qlonglong (qulonglong above its range), double, QString, QDateTime
// (UTC), QByteArray, QVariantList and QVariantMap.
class PropertyListReader {
public:
    virtual ~PropertyListReader() = default;
    // The root dictionary of the list in `path`; nothing when the file is missing or cannot be
    // read, is not a property list this reader understands, or has no dictionary with text
    // keys at its root.
    virtual std::optional<QVariantMap> readDictionary(const QString &path) const = 0;
};

} // namespace vexlo
