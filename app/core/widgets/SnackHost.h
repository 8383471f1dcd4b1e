#pragma once

#include "core/state/Provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QTimer;

namespace vexlo {

// How a snack bar went away.
enum class SnackClose {
    action,   // its action was tapped
    timeout,  // its display time ran out
    swiped,   // the user swiped it away
    replaced, // another bar was shown in its place
    hidden,   // it was hidden (hideCurrent)
};

// "action", "timeout", "swiped", "replaced", "hidden".
QString snackCloseName(SnackClose how);

// One bar to show: a text, at most one action, and how long it stays. A persistent bar stays
// until its action, a swipe or another bar closes it.
struct SnackBar {
    QString text;
    QString actionLabel;        // empty: no action
    int durationMs = 4000;      // the usual time
    bool persistent = false;
    QString key;                // names the bar for tests ("undo-send-bar")
    // Extra values the bar's view shows (a countdown), read by QML as `extra`.
    QVariantMap extra;
    std::function<void()> onAction;
    std::function<void(SnackClose)> onClosed;
};

// A bar shown from QML: tells what became of it.
class SnackTicket : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("returned by App.snacks.showAction")
public:
    using QObject::QObject;

signals:
    void acted();
    // `how` is the name of a SnackClose.
    void closed(const QString &how);
};

// Snack bars: one at a time at the bottom of the window (or of a side panel with bars of its
// own), each reporting how it closed (its action, a timeout, a swipe, replaced by another bar,
// hidden). It is the one way to show a notice: models call notice() on the host they were given
// and screens call the same notice() from QML, on `App.snacks` (the window's) or on a panel's own
// `SnackHost {}`; a SnackHostView draws the current bar. A bar's close is reported after the
// host has moved on, so a handler may show the next bar at once.
class SnackHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(QVariantMap extra READ extra NOTIFY changed)
public:
    explicit SnackHost(QObject *parent = nullptr);
    ~SnackHost() override;

    bool shown() const { return m_current.has_value(); }
    QString text() const { return m_current ? m_current->text : QString(); }
    QString actionLabel() const { return m_current ? m_current->actionLabel : QString(); }
    QString key() const { return m_current ? m_current->key : QString(); }
    QVariantMap extra() const { return m_current ? m_current->extra : QVariantMap(); }

    // Shows `bar` in place of the bar shown (which closes as replaced).
    void show(SnackBar bar);
    // Changes the extra values of the bar shown when it is the bar of `key`.
    void setExtra(const QString &key, const QVariantMap &extra);

    // A plain notice for the usual time.
    Q_INVOKABLE void notice(const QString &text);
    // A bar with one action; persistent bars stay until closed otherwise.
    Q_INVOKABLE vexlo::SnackTicket *showAction(const QString &text, const QString &actionLabel,
                                               bool persistent = false);
    // The user tapped the action, swiped the bar away; hides the bar shown.
    Q_INVOKABLE void act();
    Q_INVOKABLE void swipe();
    Q_INVOKABLE void hideCurrent();

signals:
    void changed();

private:
    void close(SnackClose how);

    std::optional<SnackBar> m_current;
    QTimer *m_timer;
};

// The main window's snack bars.
extern const Provider<SnackHost> snackHostProvider;

} // namespace vexlo
