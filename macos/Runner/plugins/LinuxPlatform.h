#pragma once

#include "core/platform/AppInfo.h"
#include "core/platform/Clipboard.h"
#include "core/platform/Clock.h"
#include "core/platform/KeychainItem.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/platform/Preferences.h"
#include "core/platform/ProcessRunner.h"
#include "core/platform/UrlOpener.h"
#include "plugins/FreedesktopNotifications.h"
#include "plugins/QtAudioOutput.h"
#include "plugins/QtVoiceAudio.h"
#include "plugins/PortalAppearance.h"
#include "plugins/PrefixedPreferences.h"

#include <QFuture>
#include <QSettings>
#include <QThread>

#include <functional>
#include <memory>

namespace QKeychain {
class Job;
}

namespace vexlo {

// The user's standard preferences: their QSettings file (~/.config/Vexlo/Vexlo.conf), keys as
// stored.
class SettingsPreferences : public Preferences {
public:
    SettingsPreferences();
    explicit SettingsPreferences(const QString &fileName); // an explicit file, for tests
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;

private:
    bool commit();
    std::unique_ptr<QSettings> m_settings;
};

// A thread of its own for keychain jobs. The Secret Service answers through the event loop of
// the thread that asked; on the window's thread an answer waits whenever that thread is busy,
// as it is while the window's first frame is made. Each job is made, run and deleted on this
// thread; the answer is a future that any thread can wait for.
class KeychainJobThread {
public:
    // The one thread of the process. The Secret Service's client stays bound to the thread that
    // first used it, so every job of the process runs on the same thread, which lives until
    // the process ends.
    static KeychainJobThread &shared();

    ~KeychainJobThread();
    KeychainJobThread(const KeychainJobThread &) = delete;
    KeychainJobThread &operator=(const KeychainJobThread &) = delete;

    // Makes the job with `make` on the thread, starts it there and answers with its outcome
    // (with the secret of a read). A job that cannot finish any more, because the thread is
    // stopping, answers `failed`.
    QFuture<KeychainResult> run(std::function<QKeychain::Job *()> make);

private:
    KeychainJobThread();

    QThread m_thread;
    QObject *m_context;
};

// The keychain through QtKeychain: the Secret Service over D-Bus on Linux. Without a session
// bus or a Secret Service every operation answers `unavailable`; secrets never go to a file.
class SecretServiceKeychain : public KeychainItem {
public:
    explicit SecretServiceKeychain(QString service = QStringLiteral("Vexlo"));
    QCoro::Task<KeychainResult> read(QString key) override;
    QCoro::Task<KeychainResult> write(QString key, QByteArray secret) override;
    QCoro::Task<KeychainResult> remove(QString key) override;

private:
    QString m_service;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override;
    bool openFile(const QString &path) override;
};

class GuiClipboard : public Clipboard {
public:
    QString text() const override;
    void setText(const QString &text) override;
    void setSecret(const QString &text) override;
};

class BuildAppInfo : public AppInfo {
public:
    QString version() const override;
    QString buildNumber() const override;
    QString osVersion() const override;
    QStringList preferredLanguages() const override;
};

class StandardPaths : public Paths {
public:
    QString home() const override;
    QString appSupport() const override;
    QString temporary() const override;
};

class QProcessRunner : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   std::optional<std::chrono::milliseconds> timeout) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Every native service of the Linux host, registered with the application as one Platform.
// The application's preferences live in the user's standard preferences under the build's key
// prefix (see PrefixedPreferences).
class LinuxPlatform {
public:
    // With the user's standard preferences in their settings file.
    LinuxPlatform();
    // Over `standard`, the user's standard preferences, which must outlive this object.
    explicit LinuxPlatform(Preferences &standard);
    Platform &services() { return m_services; }

private:
    LinuxPlatform(std::unique_ptr<SettingsPreferences> ownStandard, Preferences *standard);
    void registerServices();

    std::unique_ptr<SettingsPreferences> m_ownStandard; // only when none was given
    // The services in the order they are registered.
    FreedesktopNotifications m_notifications;
    SecretServiceKeychain m_keychain;
    QtAudioOutput m_audio;
    QtVoiceAudio m_voice;
    BuildAppInfo m_appInfo;
    PrefixedPreferences m_preferences;
    DesktopUrlOpener m_urls;
    GuiClipboard m_clipboard;
    StandardPaths m_paths;
    QProcessRunner m_processes;
    SystemClock m_clock;
    PortalAppearance m_appearance;
    Platform m_services;
};

} // namespace vexlo
