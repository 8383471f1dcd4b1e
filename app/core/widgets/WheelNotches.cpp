#include "core/widgets/WheelNotches.h"

#include <QQuickWindow>
#include <QWheelEvent>

namespace vexlo {

WheelNotches::WheelNotches(QObject *parent)
    : QObject(parent)
{
}

void WheelNotches::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = target;
    m_rest = 0;
    if (m_target) {
        connect(m_target, &QQuickItem::windowChanged, this, &WheelNotches::watchWindow);
        // A filter installed later runs first: shown again, the item goes ahead once more.
        connect(m_target, &QQuickItem::visibleChanged, this, &WheelNotches::watchWindow);
    }
    watchWindow();
    emit targetChanged();
}

void WheelNotches::watchWindow()
{
    if (m_window)
        m_window->removeEventFilter(this);
    // Only while the item is shown: hidden (its popup closed), it leaves the window's events alone.
    m_window = m_target && m_target->isVisible() ? m_target->window() : nullptr;
    if (m_window)
        m_window->installEventFilter(this);
}

bool WheelNotches::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_window || !m_target || !m_target->isEnabled())
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!m_target->contains(m_target->mapFromScene(wheel->position())))
        return false;
    m_rest += wheel->angleDelta().y();
    const int notches = m_rest / notch;
    m_rest -= notches * notch;
    wheel->accept();
    if (notches != 0)
        emit turned(notches);
    return true;
}

} // namespace vexlo
