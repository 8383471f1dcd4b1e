#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// The company's domains and staff mailboxes for its manager (or a co-managing mailbox), under
// "/api/v1".
class CompanyRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
