#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace vexlo {

struct ProcessResult {
    bool started = false;  // false when the program could not be run at all
    bool timedOut = false; // killed after the time-out
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

// Runs child processes, always with a program and an argument list (never a shell string).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                           std::optional<std::chrono::milliseconds> timeout = {}) = 0;
    // Starts a process that outlives this one; true when it started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

} // namespace vexlo
