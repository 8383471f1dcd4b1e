#pragma once

#include <stdexcept>
#include <string>

namespace vexlo {

// A database statement, transaction or stored value that failed. Raised on the database
// thread and turned into the operation's empty result before it reaches the caller.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vexlo
