#include "plugins/LinuxPlatform.h"

#include "BuildConfig.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <QSysInfo>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroProcess>
#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace vexlo {

// --- preferences ---------------------------------------------------------------------------

SettingsPreferences::SettingsPreferences() : m_settings(std::make_unique<QSettings>()) {}

SettingsPreferences::SettingsPreferences(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

QVariant SettingsPreferences::value(const QString &key) const { return m_settings->value(key); }

bool SettingsPreferences::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    return commit();
}

bool SettingsPreferences::remove(const QString &key)
{
    m_settings->remove(key);
    return commit();
}

bool SettingsPreferences::commit()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

// --- keychain ------------------------------------------------------------------------------

namespace {

// Whether a Secret Service answers on the session bus, or can be started by it.
bool secretServiceReachable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    if (daemon->isServiceRegistered(name).value())
        return true;
    const QDBusReply<QStringList> activatable = daemon->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(name);
}

KeychainResult resultOf(const QKeychain::Job &job)
{
    KeychainResult result;
    switch (job.error()) {
    case QKeychain::NoError: result.status = KeychainResult::Status::ok; break;
    case QKeychain::EntryNotFound: result.status = KeychainResult::Status::notFound; break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: result.status = KeychainResult::Status::unavailable; break;
    default:
        // The library reports a missing session bus or Secret Service as an ordinary error.
        result.status = secretServiceReachable() ? KeychainResult::Status::failed
                                                 : KeychainResult::Status::unavailable;
        break;
    }
    if (job.error() != QKeychain::NoError)
        result.detail = job.errorString();
    return result;
}

// The outcome of one job, given once: by the job when it finishes, or as a failure when the
// job is dropped unfinished.
class JobAnswer {
public:
    JobAnswer() { m_promise.start(); }
    ~JobAnswer() { give(KeychainResult{KeychainResult::Status::failed, {}, QStringLiteral("keychain stopped")}); }
    JobAnswer(const JobAnswer &) = delete;
    JobAnswer &operator=(const JobAnswer &) = delete;

    QFuture<KeychainResult> future() { return m_promise.future(); }

    void give(KeychainResult result)
    {
        if (m_given)
            return;
        m_given = true;
        m_promise.addResult(std::move(result));
        m_promise.finish();
    }

private:
    QPromise<KeychainResult> m_promise;
    bool m_given = false;
};

} // namespace

KeychainJobThread &KeychainJobThread::shared()
{
    static KeychainJobThread thread;
    return thread;
}

KeychainJobThread::KeychainJobThread() : m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("keychain"));
    m_context->moveToThread(&m_thread);
    // Jobs are children of the context: whatever is left goes with it when the thread ends.
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

KeychainJobThread::~KeychainJobThread()
{
    m_thread.quit();
    m_thread.wait();
}

QFuture<KeychainResult> KeychainJobThread::run(std::function<QKeychain::Job *()> make)
{
    auto answer = std::make_shared<JobAnswer>();
    QFuture<KeychainResult> future = answer->future();
    QObject *context = m_context;
    QMetaObject::invokeMethod(context, [context, make = std::move(make), answer] {
        QKeychain::Job *job = make();
        job->setParent(context);
        // Secrets live in the Secret Service only, never in a plain settings file.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job *done) {
            KeychainResult result = resultOf(*done);
            if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done); read && result.ok())
                result.data = read->binaryData();
            answer->give(std::move(result));
        });
        job->start();
    });
    return future;
}

namespace {

// The job is made outside any coroutine: lambdas that are temporaries of a co_await
// expression are destroyed twice by GCC 12.
QCoro::Task<KeychainResult> answerOf(QFuture<KeychainResult> answer) { co_return co_await answer; }

// GLib finds the session bus in the environment, else at $XDG_RUNTIME_DIR/bus, and only then
// starts a bus of its own through dbus-launch. Such a bus holds no keyring, and starting it
// from the keychain's thread was seen to corrupt the heap: without either of the first two,
// there is no keychain.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

QCoro::Task<KeychainResult> submit(std::function<QKeychain::Job *()> make)
{
    if (!sessionBusNamed())
        return answerOf(QtFuture::makeReadyFuture(
            KeychainResult{KeychainResult::Status::unavailable, {}, QStringLiteral("no session bus")}));
    return answerOf(KeychainJobThread::shared().run(std::move(make)));
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service) : m_service(std::move(service)) {}

QCoro::Task<KeychainResult> SecretServiceKeychain::read(QString key)
{
    return submit([service = m_service, key] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
}

QCoro::Task<KeychainResult> SecretServiceKeychain::write(QString key, QByteArray secret)
{
    return submit([service = m_service, key, secret] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setBinaryData(secret);
        return job;
    });
}

QCoro::Task<KeychainResult> SecretServiceKeychain::remove(QString key)
{
    return submit([service = m_service, key] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
}

// --- opening, clipboard, info, paths ----------------------------------------------------------

bool DesktopUrlOpener::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

bool DesktopUrlOpener::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString GuiClipboard::text() const
{
    return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
}

void GuiClipboard::setText(const QString &text)
{
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(text);
}

void GuiClipboard::setSecret(const QString &text)
{
    if (!QGuiApplication::clipboard())
        return;
    // The hint clipboard managers of the Linux desktops honour: keep it out of the history.
    auto *data = new QMimeData();
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString BuildAppInfo::version() const { return QString::fromLatin1(build::version); }
QString BuildAppInfo::buildNumber() const { return QString::fromLatin1(build::buildNumber); }
QString BuildAppInfo::osVersion() const { return QSysInfo::prettyProductName(); }
QStringList BuildAppInfo::preferredLanguages() const { return QLocale::system().uiLanguages(); }

QString StandardPaths::home() const { return QDir::homePath(); }

QString StandardPaths::appSupport() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString StandardPaths::temporary() const
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

// --- processes -----------------------------------------------------------------------------

QCoro::Task<ProcessResult> QProcessRunner::run(QString program, QStringList arguments,
                                               std::optional<std::chrono::milliseconds> timeout)
{
    QProcess process;
    ProcessResult result;
    process.start(program, arguments);
    // Starting (or failing to find the program) takes milliseconds; only the run is awaited.
    result.started = process.waitForStarted(5000);
    if (!result.started)
        co_return result;
    const bool finished = co_await qCoro(process).waitForFinished(
        timeout.value_or(std::chrono::milliseconds(-1)));
    if (!finished) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(1000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    co_return result;
}

bool QProcessRunner::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

// --- registration --------------------------------------------------------------------------

LinuxPlatform::LinuxPlatform() : LinuxPlatform(std::make_unique<SettingsPreferences>(), nullptr) {}

LinuxPlatform::LinuxPlatform(Preferences &standard) : LinuxPlatform(nullptr, &standard) {}

LinuxPlatform::LinuxPlatform(std::unique_ptr<SettingsPreferences> ownStandard,
                             Preferences *standard)
    : m_ownStandard(std::move(ownStandard)),
      m_preferences(standard ? *standard : *m_ownStandard,
                    QString::fromUtf8(build::preferencesKeyPrefix))
{
    registerServices();
}

// The one place where the host's services are handed to the application, in the order the
// host on macOS registers its plug-ins. Some of those have nothing to stand for here:
void LinuxPlatform::registerServices()
{
    // Audio session: none. The desktop's sound server mixes every stream as it comes; there is
    // no session of the application to set up before playing or recording.
    // Network connectivity: none. The application asks nobody whether the network is up; a
    // request that cannot get through fails and says so.
    // File picking and file selection: none yet; no screen asks for a file.
    m_services.notifications = &m_notifications;
    m_services.keychain = &m_keychain;
    m_services.audio = &m_audio;
    m_services.appInfo = &m_appInfo;
    // Voice messages: recorded and played through QtMultimedia. Touch feedback: none on a
    // desktop; the record button gives none.
    m_services.voice = &m_voice;
    m_services.preferences = &m_preferences;
    // SQLite database: none. The application opens its database itself through QtSql.
    m_services.urls = &m_urls;
    // Web view: none. Payments open in the user's browser, nothing else shows a web page.

    // What the application needs beyond those plug-ins (on macOS the UI engine or the system
    // itself provides it).
    m_services.clipboard = &m_clipboard;
    m_services.paths = &m_paths;
    m_services.processes = &m_processes;
    m_services.clock = &m_clock;
    m_services.appearance = &m_appearance;
}

} // namespace vexlo
