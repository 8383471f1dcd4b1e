#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// Deleting an account of the mail service ("DELETE /api/v1/me"): a mailbox's account loses its
// sessions and what the service keeps for it (contacts, signatures, settings, personal to-dos,
// two-step verification, photo and logo) while the mailbox and its mail stay; the manager's
// account loses its sessions while the hosting provider's account stays.
class DeletionRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
