#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// The mail-traffic analytics of a company domain for its manager, under "/api/v1": invented
// counts that stay the same for a mailbox and a day, and the real unread count of each mailbox.
class AnalyticsRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
