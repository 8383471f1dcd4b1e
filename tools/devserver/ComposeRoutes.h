#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// Writing mail: sending, drafts, scheduled sending and the settings record, under "/api/v1".
// Sent mail lands in the sender's Sent folder and in the inbox of a recipient that is a demo
// mailbox; nothing leaves the process.
class ComposeRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
