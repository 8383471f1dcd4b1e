#pragma once

#include <QString>
#include <QStringList>

namespace vexlo {

// What the running application knows about itself and the system it runs on.
class AppInfo {
public:
    virtual ~AppInfo() = default;
    virtual QString version() const = 0;     // "1.4.2"
    virtual QString buildNumber() const = 0; // "37"
    virtual QString osVersion() const = 0;   // the system's own version text
    // The system's ordered list of preferred interface languages ("en-US", "az").
    virtual QStringList preferredLanguages() const = 0;
};

} // namespace vexlo
