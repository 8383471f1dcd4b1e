#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// What the company's manager reads of the staff, under "/api/v1": the pairs of members who
// have chatted with their threads (paged, older messages first kept in an invented archive)
// and the recordings of voice messages, and the overview of the tasks on the domain's boards
// with each person's load. Only the manager's own session or a co-managing mailbox may read it.
class OversightRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
