/*
 * Implements the fakes whose bodies sit outside the header. Each keychain operation first counts
 * and logs its call, then awaits a Hold that suspends the coroutine while `stall` is set;
 * release() resumes the waiting ones, so their answers come from the items and statuses of that
 * later moment. The process runner, notifications and audio record what they receive and answer
 * from fields the test sets, throwing where a failure flag asks for it. TestPlatform points the
 * Platform it hands out at each of its own fake members.
 */
#include "support/TestPlatform.h"

#include "core/cache/MailStore.h"

#include <QDir>

#include <stdexcept>

namespace vexlo::test {

// Suspends an operation while the keychain stalls; release() resumes it.
struct FakeKeychain::Hold {
    FakeKeychain &keychain;
    // When nothing stalls, the operation goes on without suspending.
    bool await_ready() const noexcept { return !keychain.stall; }
    void await_suspend(std::coroutine_handle<> waiting) { keychain.m_stalled.push_back(waiting); }
    void await_resume() const noexcept {}
};

void FakeKeychain::release()
{
    // Taking the list out before resuming means an operation that stalls again while resuming
    // lands in the fresh list and waits for the next release().
    const auto waiting = std::exchange(m_stalled, {});
    for (std::coroutine_handle<> handle : waiting)
        handle.resume();
}

QCoro::Task<KeychainResult> FakeKeychain::read(QString key)
{
    // Counting and logging come before the hold, so a stalled read already shows in reads and
    // calls.
    ++reads;
    calls.append(QStringLiteral("read ") + key);
    co_await Hold{*this};
    KeychainResult result;
    // A per-key status wins over readStatus; with readStatusOf["a"] set to a failure and
    // readStatus ok, only key "a" fails.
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
    // Removing reuses writeStatus; when that is ok, removing a key that is absent reports
    // notFound.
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

// The body runs before the QTemporaryDir member is destroyed, so pending mail-store openings end
// before the folder is removed.
FakePaths::~FakePaths() { MailStore::awaitOpenings(); }

QString FakePaths::home() const { return m_root.filePath(QStringLiteral("home")); }
QString FakePaths::appSupport() const { return m_root.filePath(QStringLiteral("support")); }
QString FakePaths::temporary() const { return m_root.filePath(QStringLiteral("tmp")); }

QCoro::Task<ProcessResult> ScriptedProcessRunner::run(QString program, QStringList arguments,
                                                      std::optional<std::chrono::milliseconds>)
{
    calls.append({program, arguments, false});
    // A set script decides the whole result; without one, every run reports started with exit code
    // 0.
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

QCoro::Task<void> FakeNotifications::initialize(TapHandler handler)
{
    ++initializations;
    onTap = std::move(handler);
    co_return;
}

QCoro::Task<std::optional<bool>> FakeNotifications::requestPermission()
{
    ++permissionRequests;
    // The count rises before the throw, so a failed request still shows in permissionRequests.
    if (failPermission)
        throw std::runtime_error("permission service failed");
    const std::optional<bool> answer = permission;
    co_return answer;
}

QCoro::Task<void> FakeNotifications::show(SystemNotification notification)
{
    if (failShow)
        throw std::runtime_error("notification service failed");
    shown.append(notification);
    co_return;
}

namespace {
class FakePlayer : public AudioPlayer {
public:
    explicit FakePlayer(FakeAudio &audio) : m_audio(audio) {}
    QCoro::Task<void> play(QString asset) override
    {
        if (m_audio.failPlay)
            throw std::runtime_error("no audio device");
        m_audio.played.append(asset);
        co_return;
    }

private:
    FakeAudio &m_audio;
};
} // namespace

std::unique_ptr<AudioPlayer> FakeAudio::createPlayer()
{
    ++playersCreated;
    // Each player refers back to this FakeAudio, so its plays land in `played` and see failPlay as
    // it stands when play() runs.
    return std::make_unique<FakePlayer>(*this);
}

TestPlatform::TestPlatform()
{
    // A test never reaches the real update manifest, also when run outside the test runner.
    qputenv("VEXLO_NO_UPDATE_CHECK", "1");
    // The Platform keeps pointers to these members, so it is only usable while this TestPlatform
    // lives.
    m_services.preferences = &preferences;
    m_services.keychain = &keychain;
    m_services.urls = &urls;
    m_services.clipboard = &clipboard;
    m_services.appInfo = &appInfo;
    m_services.paths = &paths;
    m_services.processes = &processes;
    m_services.clock = &clock;
    m_services.notifications = &notifications;
    m_services.audio = &audio;
    m_services.appearance = &appearance;
}

} // namespace vexlo::test
