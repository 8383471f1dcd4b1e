#include "features/chat/RecordGesture.h"

#include <QLineF>

#include <algorithm>

namespace vexlo {

void RecordGesture::setHasText(bool hasText)
{
    if (m_hasText == hasText)
        return;
    m_hasText = hasText;
    emit changed();
}

void RecordGesture::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit changed();
}

void RecordGesture::down(int pointer, QPointF position)
{
    if (m_hasText || m_pointer)
        return;
    m_pointer = pointer;
    m_origin = position;
    m_handled = false;
    // A press on a locked recording only starts tracking, for the send tap.
    if (!m_locked)
        emit recordStart();
}

void RecordGesture::move(int pointer, QPointF position)
{
    if (m_pointer != pointer || m_handled || m_locked)
        return;
    const QPointF d = position - m_origin;
    if (d.y() < lockLine && d.x() > lockMaxLeft) {
        m_handled = true;
        emit lock();
        return;
    }
    if (d.x() < cancelLine) {
        m_handled = true;
        emit cancel();
        return;
    }
    emit drag(QPointF(std::clamp(d.x(), cancelLine, 0.0), std::clamp(d.y(), lockLine, 0.0)));
}

void RecordGesture::up(int pointer, QPointF position)
{
    if (m_pointer != pointer)
        return;
    m_pointer.reset();
    const bool handled = m_handled;
    m_handled = false;
    if (handled)
        return; // the press already locked or cancelled
    if (m_locked) {
        if (QLineF(m_origin, position).length() < tapSlop)
            emit recordEnd();
        return;
    }
    emit recordEnd();
}

void RecordGesture::cancelPointer(int pointer)
{
    if (m_pointer != pointer)
        return;
    m_pointer.reset();
    const bool handled = m_handled;
    m_handled = false;
    if (!handled && !m_locked)
        emit cancel();
}

} // namespace vexlo
