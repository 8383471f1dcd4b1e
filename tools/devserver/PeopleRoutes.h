#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// Contacts, the staff directory, colleagues' photos and one-to-one chat, under "/api/v1".
class PeopleRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
