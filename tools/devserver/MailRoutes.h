#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// Reading mail: message lists, one message, flags, moves, attachments, folders, search and
// address completion, all under "/api/v1" for the mailbox of the request's token.
class MailRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
