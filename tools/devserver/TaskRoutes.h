#pragma once

namespace vexlo::dev {

class DemoWorld;
class Router;

// Task boards, groups, tasks with checklists and attachments, and task updates, under
// "/api/v1". Boards and groups are changed only by the company's managers.
class TaskRoutes {
public:
    static void add(Router &router, DemoWorld &world);
};

} // namespace vexlo::dev
