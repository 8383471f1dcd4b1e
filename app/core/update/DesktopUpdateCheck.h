#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/update/DesktopUpdate.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkReply;
class QTimer;

namespace vexlo {

class AppInfo;

// Looks for a newer build of the application: reads the manifest that the mail service
// publishes at "/desktop/version.json" on its host and offers its build when it is larger than
// the installed one. The first check runs when asked, the next one an hour after the start of
// each check, whatever its outcome. A check that fails in any way keeps the last result; while
// a check runs, readers keep seeing the previous one.
class DesktopUpdateCheck : public StateNotifier<std::optional<DesktopUpdate>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.desktopUpdate")
    Q_PROPERTY(QVariant update READ updateValue NOTIFY stateChanged)
public:
    static constexpr const char *manifestPath = "/desktop/version.json";
    // Set to "1" in automated runs (tests, CI): the automatic check never starts.
    static constexpr const char *disableVariable = "VEXLO_NO_UPDATE_CHECK";

    struct Options {
        QUrl origin;          // the mail service's origin
        bool enabled = true;  // false: no check, no timer, no request
        std::chrono::milliseconds interval = std::chrono::hours(1);
        std::chrono::milliseconds timeout = std::chrono::seconds(8); // sending, and receiving
    };

    DesktopUpdateCheck(const AppInfo *appInfo, Options options, QObject *parent = nullptr);

    // Starts a check now and arms the next one; a check still in flight is dropped and
    // publishes nothing.
    void check();

    // The offered update for QML: a DesktopUpdate, or undefined when none is offered.
    QVariant updateValue() const;
    QUrl manifestUrl() const;
    bool isChecking() const { return !m_inFlight.isNull(); }
    // The timer of the next check (for tests: it is armed when a check starts).
    const QTimer &nextCheckTimer() const { return *m_timer; }

    // Whether the process may check on its own: false when the disabling variable is "1".
    static bool automaticChecksAllowed();

protected:
    void onDispose() override;

private:
    QCoro::Task<> fetch(quint64 run);
    bool isCurrent(quint64 run) const { return !isDisposed() && run == m_run; }

    const AppInfo *m_appInfo;
    Options m_options;
    QTimer *m_timer;
    quint64 m_run = 0;
    QPointer<QNetworkReply> m_inFlight;
};

extern const Provider<DesktopUpdateCheck> desktopUpdateProvider;

} // namespace vexlo
