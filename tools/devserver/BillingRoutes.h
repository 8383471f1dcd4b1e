#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// The hosting provider's buying path with demo states: orders (the first asks for a billing
// address), billing profiles, checkouts whose payment page is a local page saying it is a
// demo (opening it "pays"), the payment's status, and cancelling and printing invoices. A
// paid order adds its domain to the company, ready for mailboxes once its payment was
// confirmed. Nothing is charged and nothing leaves the machine.
namespace BillingRoutes {
void add(Router &router, DemoWorld &world);
}

} // namespace vexlo::dev
