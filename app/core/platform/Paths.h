#pragma once

#include <QString>

namespace vexlo {

// Standard folders of the user and the application.
class Paths {
public:
    virtual ~Paths() = default;
    virtual QString home() const = 0;
    virtual QString appSupport() const = 0; // the application's own data folder
    virtual QString temporary() const = 0;
};

} // namespace vexlo
