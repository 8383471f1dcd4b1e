#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// Signing in and out (password, second factor, the hosting provider's token), the profile,
// password, two-step settings, devices, signatures and storage use, under "/api/v1".
class AccountRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
