#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// The hosting provider's account API under "/api/mobile": the manager's sign-in, profile and
// balance, invoices, hosting packages and the usage and mailboxes of the company's services.
// Registration is refused with a message; orders and payments take the demo's buying path
// (BillingRoutes), which charges nothing.
class ProviderRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
