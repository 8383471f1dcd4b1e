#pragma once

namespace vexlo {

class DbWorker;

// One transaction on the worker's connection: rolled back unless commit() was reached, so a
// statement that throws halfway leaves the previous rows as they were.
class DbTransaction {
public:
    explicit DbTransaction(DbWorker &worker); // throws DbError
    ~DbTransaction();

    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit(); // throws DbError

private:
    DbWorker &m_worker;
    bool m_open = false;
};

} // namespace vexlo
