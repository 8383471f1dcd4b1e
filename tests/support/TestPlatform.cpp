#include "support/TestPlatform.h"

#include <QDir>

namespace vexlo::test {

// Suspends an operation while the keychain stalls; release() resumes it.
struct FakeKeychain::Hold {
    FakeKeychain &keychain;
    bool await_ready() const noexcept { return !keychain.stall; }
    void await_suspend(std::coroutine_handle<> waiting) { keychain.m_stalled.push_back(waiting); }
    void await_resume() const noexcept {}
};

void FakeKeychain::release()
{
    const auto waiting = std::exchange(m_stalled, {});
    for (std::coroutine_handle<> handle : waiting)
        handle.resume();
}

QCoro::Task<KeychainResult> FakeKeychain::read(QString key)
{
    ++reads;
    calls.append(QStringLiteral("read ") + key);
    co_await Hold{*this};
    KeychainResult result;
    result.status = readStatusOf.value(key, readStatus);
    if (result.status == KeychainResult::Status::ok) {
        const auto it = items.constFind(key);
        if (it == items.cend())
            result.status = KeychainResult::Status::notFound;
        else
            result.data = *it;
    }
    co_return result;
}

QCoro::Task<KeychainResult> FakeKeychain::write(QString key, QByteArray secret)
{
    ++writes;
    calls.append(QStringLiteral("write ") + key);
    co_await Hold{*this};
    KeychainResult result;
    result.status = writeStatus;
    if (writeStatus == KeychainResult::Status::ok)
        items.insert(key, secret);
    co_return result;
}

QCoro::Task<KeychainResult> FakeKeychain::remove(QString key)
{
    ++removes;
    calls.append(QStringLiteral("remove ") + key);
    co_await Hold{*this};
    KeychainResult result;
    result.status = writeStatus;
    if (writeStatus == KeychainResult::Status::ok && items.remove(key) == 0)
        result.status = KeychainResult::Status::notFound;
    co_return result;
}

FakePaths::FakePaths()
{
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("home"));
    root.mkpath(QStringLiteral("support"));
    root.mkpath(QStringLiteral("tmp"));
}

QString FakePaths::home() const { return m_root.filePath(QStringLiteral("home")); }
QString FakePaths::appSupport() const { return m_root.filePath(QStringLiteral("support")); }
QString FakePaths::temporary() const { return m_root.filePath(QStringLiteral("tmp")); }

QCoro::Task<ProcessResult> ScriptedProcessRunner::run(QString program, QStringList arguments,
                                                      std::optional<std::chrono::milliseconds>)
{
    calls.append({program, arguments, false});
    if (script)
        co_return script(program, arguments);
    ProcessResult ok;
    ok.started = true;
    ok.exitCode = 0;
    co_return ok;
}

bool ScriptedProcessRunner::startDetached(const QString &program, const QStringList &arguments)
{
    calls.append({program, arguments, true});
    return detachedStarts;
}

TestPlatform::TestPlatform()
{
    m_services.preferences = &preferences;
    m_services.keychain = &keychain;
    m_services.urls = &urls;
    m_services.clipboard = &clipboard;
    m_services.appInfo = &appInfo;
    m_services.paths = &paths;
    m_services.processes = &processes;
    m_services.clock = &clock;
    m_services.appearance = &appearance;
}

} // namespace vexlo::test
