#pragma once

#include <QString>
#include <QVariant>

namespace vexlo {

// The user's small key-value preferences (keys begin with "vexlo.").
class Preferences {
public:
    virtual ~Preferences() = default;
    // An invalid QVariant when the key is absent or cannot be read.
    virtual QVariant value(const QString &key) const = 0;
    // False when the store refused the write.
    virtual bool setValue(const QString &key, const QVariant &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

} // namespace vexlo
