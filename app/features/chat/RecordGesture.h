#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// The hold-to-record gesture of the chat's action button, fed with the raw pointer events of
// the button. A press starts recording (unless the input holds text); sliding up past the lock
// line locks it, sliding left past the cancel line cancels it, and releasing sends it. A locked
// recording is sent by a new press released within 24 px, and a release farther away leaves it
// running. One pointer is tracked at a time. Offsets are relative to the press: x grows to the
// right, y downwards.
class RecordGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasText READ hasText WRITE setHasText NOTIFY changed)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY changed)
public:
    static constexpr qreal lockLine = -80;   // y above which the recording locks
    static constexpr qreal lockMaxLeft = -55; // x the lock needs to stay right of
    static constexpr qreal cancelLine = -110; // x left of which it cancels
    static constexpr qreal tapSlop = 24;     // a locked recording's send tap moves less

    using QObject::QObject;

    bool hasText() const { return m_hasText; }
    void setHasText(bool hasText);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool tracking() const { return m_pointer.has_value(); }

    Q_INVOKABLE void down(int pointer, QPointF position);
    Q_INVOKABLE void move(int pointer, QPointF position);
    Q_INVOKABLE void up(int pointer, QPointF position);
    Q_INVOKABLE void cancelPointer(int pointer);

signals:
    void changed();
    void recordStart();
    void lock();
    void cancel();
    void recordEnd();
    // The finger's offset while it holds an unlocked recording, clamped to the two lines.
    void drag(QPointF offset);

private:
    bool m_hasText = false;
    bool m_locked = false;
    std::optional<int> m_pointer;
    QPointF m_origin;
    bool m_handled = false;
};

} // namespace vexlo
