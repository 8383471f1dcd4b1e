/*
 * Holds at most one current bar, a single-shot timer for its display time and a changed() signal
 * that all the QML properties follow. Every way out goes through close, which clears the bar and
 * signals before calling its onClosed; show closes a current bar first. showAction wraps a bar in
 * a SnackTicket that turns the callbacks into QML signals.
 */
#include "core/widgets/SnackHost.h"

#include <QQmlEngine>
#include <QTimer>

namespace vexlo {

QString snackCloseName(SnackClose how)
{
    switch (how) {
    case SnackClose::action:
        return QStringLiteral("action");
    case SnackClose::timeout:
        return QStringLiteral("timeout");
    case SnackClose::swiped:
        return QStringLiteral("swiped");
    case SnackClose::replaced:
        return QStringLiteral("replaced");
    case SnackClose::hidden:
        break;
    }
    return QStringLiteral("hidden");
}

SnackHost::SnackHost(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { close(SnackClose::timeout); });
}

SnackHost::~SnackHost() = default;

void SnackHost::show(SnackBar bar)
{
    if (m_current)
        close(SnackClose::replaced);
    // A persistent bar, or a duration of 0 or less, starts no timer, so the bar stays until closed
    // otherwise.
    const bool timed = !bar.persistent && bar.durationMs > 0;
    const int duration = bar.durationMs;
    m_current = std::move(bar);
    if (timed)
        m_timer->start(duration);
    emit changed();
}

void SnackHost::setExtra(const QString &key, const QVariantMap &extra)
{
    if (!m_current || m_current->key != key)
        return;
    m_current->extra = extra;
    emit changed();
}

void SnackHost::notice(const QString &text)
{
    show(SnackBar{text, {}, 4000, false, {}, {}, {}, {}});
}

SnackTicket *SnackHost::showAction(const QString &text, const QString &actionLabel, bool persistent)
{
    auto *ticket = new SnackTicket(this);
    // C++ ownership keeps the QML engine from deleting the ticket; it goes away through
    // deleteLater once its bar closes.
    QQmlEngine::setObjectOwnership(ticket, QQmlEngine::CppOwnership);
    QPointer<SnackTicket> guard(ticket);
    SnackBar bar{text, actionLabel, 4000, persistent, {}, {}, {}, {}};
    // The guard turns both callbacks into no-ops once the ticket has been deleted.
    bar.onAction = [guard] {
        if (guard)
            emit guard->acted();
    };
    bar.onClosed = [guard](SnackClose how) {
        if (!guard)
            return;
        emit guard->closed(snackCloseName(how));
        guard->deleteLater();
    };
    show(std::move(bar));
    return ticket;
}

void SnackHost::act()
{
    if (!m_current)
        return;
    // Copied first because close moves the bar out and destroys it; the action runs after
    // onClosed, with no bar current, so it may show a new one.
    std::function<void()> action = m_current->onAction;
    close(SnackClose::action);
    if (action)
        action();
}

void SnackHost::swipe()
{
    if (m_current)
        close(SnackClose::swiped);
}

void SnackHost::hideCurrent()
{
    if (m_current)
        close(SnackClose::hidden);
}

void SnackHost::close(SnackClose how)
{
    m_timer->stop();
    // Clearing the bar before the signal and the callback means a handler that calls show finds
    // nothing current and causes no nested replaced close.
    std::optional<SnackBar> closing = std::move(m_current);
    m_current.reset();
    emit changed();
    if (closing && closing->onClosed)
        closing->onClosed(how);
}

const Provider<SnackHost> snackHostProvider{[](ProviderContainer &) { return new SnackHost(); }};

} // namespace vexlo
