#pragma once

#include "PropertyListReader.h"

#include <QByteArray>
#include <QVariant>

namespace vexlo {

// Property lists in their XML form. A list in the binary form is not read: it counts as
// unreadable, like anything else this reader does not understand, and nothing is guessed.
// The reader is strict: a duplicate key, an unknown element, text between elements or a value
// that does not parse makes the whole file unreadable.
class XmlPropertyListReader : public PropertyListReader {
public:
    // Larger files are not read: a preferences file is a few kilobytes.
    static constexpr qint64 maximumFileSize = 4 * 1024 * 1024;
    // Deeper nesting of arrays and dictionaries is refused.
    static constexpr int maximumDepth = 256;

    std::optional<QVariantMap> readDictionary(const QString &path) const override;

    // The value at the root of an XML property list; nothing when `document` is not one.
    static std::optional<QVariant> parse(const QByteArray &document);
};

} // namespace vexlo
