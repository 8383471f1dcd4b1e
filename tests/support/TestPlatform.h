#pragma once

#include "core/platform/AppInfo.h"
#include "core/platform/AudioOutput.h"
#include "core/platform/Notifications.h"
#include "core/platform/Clipboard.h"
#include "core/platform/Clock.h"
#include "core/platform/KeychainItem.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/platform/Preferences.h"
#include "core/platform/ProcessRunner.h"
#include "core/platform/SystemAppearance.h"
#include "core/platform/UrlOpener.h"

#include <QHash>
#include <QList>
#include <QTemporaryDir>

#include <coroutine>
#include <functional>
#include <vector>

namespace vexlo::test {

// Preferences in memory; `failWrites` makes every write report a refusal.
class FakePreferences : public Preferences {
public:
    QVariant value(const QString &key) const override { return values.value(key); }
    bool setValue(const QString &key, const QVariant &value) override
    {
        ++writes;
        if (failWrites)
            return false;
        values.insert(key, value);
        return true;
    }
    bool remove(const QString &key) override
    {
        ++writes;
        if (failWrites)
            return false;
        values.remove(key);
        return true;
    }

    QHash<QString, QVariant> values;
    bool failWrites = false;
    int writes = 0;
};

// Keychain in memory, counting every call; a test can make reads or writes fail, and can hold
// every answer back until it releases them.
class FakeKeychain : public KeychainItem {
public:
    QCoro::Task<KeychainResult> read(QString key) override;
    QCoro::Task<KeychainResult> write(QString key, QByteArray secret) override;
    QCoro::Task<KeychainResult> remove(QString key) override;

    // Answers every operation held back so far, with the items and statuses of this moment.
    void release();
    // Operations waiting for release().
    int stalled() const { return int(m_stalled.size()); }

    QHash<QString, QByteArray> items;
    KeychainResult::Status readStatus = KeychainResult::Status::ok;
    // Read status of single keys; wins over readStatus.
    QHash<QString, KeychainResult::Status> readStatusOf;
    KeychainResult::Status writeStatus = KeychainResult::Status::ok;
    // While set, every operation waits for release() before it answers.
    bool stall = false;
    int reads = 0;
    int writes = 0;
    int removes = 0;
    // Every call in order: "read <key>", "write <key>", "remove <key>".
    QStringList calls;

private:
    struct Hold;
    std::vector<std::coroutine_handle<>> m_stalled;
};

class FakeUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        return succeed;
    }
    bool openFile(const QString &path) override
    {
        openedFiles.append(path);
        return succeed;
    }
    QList<QUrl> openedUrls;
    QStringList openedFiles;
    bool succeed = true;
};

// The clipboard in memory; `concealed` tells whether the content went there as a secret.
class FakeClipboard : public Clipboard {
public:
    QString text() const override { return content; }
    void setText(const QString &text) override
    {
        content = text;
        concealed = false;
    }
    void setSecret(const QString &text) override
    {
        content = text;
        concealed = true;
    }
    QString content;
    bool concealed = false;
};

class FakeAppInfo : public AppInfo {
public:
    QString version() const override { return versionText; }
    QString buildNumber() const override { return build; }
    QString osVersion() const override { return os; }
    QStringList preferredLanguages() const override { return languages; }

    QString versionText = QStringLiteral("1.4.2");
    QString build = QStringLiteral("37");
    QString os = QStringLiteral("Test OS 1.0");
    QStringList languages{QStringLiteral("en-US")};
};

// Folders inside one temporary folder that disappears with the fixture.
class FakePaths : public Paths {
public:
    FakePaths();
    // Waits for a mail cache opening under the folder, which would make it again once removed.
    ~FakePaths() override;
    QString home() const override;
    QString appSupport() const override;
    QString temporary() const override;

private:
    QTemporaryDir m_root;
};

// Answers every run with a scripted result and records the calls.
class ScriptedProcessRunner : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool detached = false;
    };
    using Script = std::function<ProcessResult(const QString &, const QStringList &)>;

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> timeout) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;

    Script script; // when empty, every run succeeds with no output
    bool detachedStarts = true;
    QList<Call> calls;
};

// A clock that only moves when the test moves it.
class FakeClock : public Clock {
public:
    QDateTime now() const override { return current; }
    void advance(qint64 msecs) { current = current.addMSecs(msecs); }
    QDateTime current = QDateTime(QDate(2026, 3, 8), QTime(9, 30), Qt::LocalTime);
};

// The desktop's look as a test sets it; set() announces a change like a desktop would.
class FakeSystemAppearance : public SystemAppearance {
public:
    Scheme colorScheme() const override { return scheme; }
    bool reduceMotion() const override { return stillness; }
    void set(Scheme nextScheme, bool nextStillness = false)
    {
        scheme = nextScheme;
        stillness = nextStillness;
        emit changed();
    }

    Scheme scheme = Scheme::unknown;
    bool stillness = false;
};

// Notifications kept in a list; a test can make showing fail and can "tap" one.
class FakeNotifications : public Notifications {
public:
    QCoro::Task<void> initialize(TapHandler onTap) override;
    QCoro::Task<std::optional<bool>> requestPermission() override;
    QCoro::Task<void> show(SystemNotification notification) override;
    // Activates a shown notification as the user would.
    void tap(const QString &payload) { if (onTap) onTap(payload); }

    QList<SystemNotification> shown;
    int initializations = 0;
    int permissionRequests = 0;
    std::optional<bool> permission = true;
    bool failShow = false;
    bool failPermission = false;
    TapHandler onTap;
};

// Audio that records what was played; a test can make playing fail.
class FakeAudio : public AudioOutput {
public:
    std::unique_ptr<AudioPlayer> createPlayer() override;

    QStringList played;
    int playersCreated = 0;
    bool failPlay = false;
};

// All fakes together, handed to the application as its Platform.
class TestPlatform {
public:
    TestPlatform();
    Platform &services() { return m_services; }

    FakePreferences preferences;
    FakeKeychain keychain;
    FakeUrlOpener urls;
    FakeClipboard clipboard;
    FakeAppInfo appInfo;
    FakePaths paths;
    ScriptedProcessRunner processes;
    FakeClock clock;
    FakeNotifications notifications;
    FakeAudio audio;
    FakeSystemAppearance appearance;

private:
    Platform m_services;
};

} // namespace vexlo::test
