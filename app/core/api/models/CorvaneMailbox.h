#pragma once

#include <QJsonObject>

namespace vexlo {

// One mailbox of a hosting service. The client only counts them (against the domain's mailbox
// limit), so nothing of the server's object is kept.
class CorvaneMailbox {
public:
    static CorvaneMailbox parse(const QJsonObject &object);
};

} // namespace vexlo
