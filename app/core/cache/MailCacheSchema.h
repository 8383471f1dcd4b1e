#pragma once

namespace vexlo {

class DbWorker;

// The tables of the mail cache, version 1. A new file (stored version 0) gets them created;
// there is no upgrade or downgrade step.
class MailCacheSchema {
public:
    static constexpr int version = 1;

    // Runs on the database thread; throws DbError.
    static void ensure(DbWorker &db);
};

} // namespace vexlo
