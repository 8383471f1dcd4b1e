#include "support/TestPlatform.h"

#include <QDir>

namespace vexlo::test {

QCoro::Task<KeychainResult> FakeKeychain::read(QString key)
{
    ++reads;
    KeychainResult result;
    result.status = readStatus;
    if (readStatus == KeychainResult::Status::ok) {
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
    KeychainResult result;
    result.status = writeStatus;
    if (writeStatus == KeychainResult::Status::ok)
        items.insert(key, secret);
    co_return result;
}

QCoro::Task<KeychainResult> FakeKeychain::remove(QString key)
{
    ++removes;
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
    // A test never reaches the real update manifest, also when run outside the test runner.
    qputenv("VEXLO_NO_UPDATE_CHECK", "1");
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
