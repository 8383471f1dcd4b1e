#pragma once

#include <QByteArray>

namespace vexlo::dev {

class DemoWorld;
class Router;

// Contacts, the staff directory, colleagues' photos and one-to-one chat, under "/api/v1".
class PeopleRoutes {
public:
    static void add(Router &router, DemoWorld &world);
    // The recording of a voice message sent in this run; empty when there is none.
    static QByteArray recording(qint64 messageId);
};

} // namespace vexlo::dev
