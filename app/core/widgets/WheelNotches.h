#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace vexlo {

// Whole notches of the mouse wheel (or their sum from a touchpad) turned over an item, for a
// control that steps by them:
//   WheelNotches { target: wheel; onTurned: (notches) => wheel.step(-notches) }
// The turns are taken from the item's window before its items are offered them, because the
// window's popup overlay drops every wheel event over a popup that opened above another modal
// popup (a time picker over a panel), so a handler inside such a popup never sees one. A turn
// over the item, while it is shown and enabled, goes to it alone.
class WheelNotches : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit WheelNotches(QObject *parent = nullptr);

    // An eighth of a degree is a unit; a notch of a common mouse wheel is 15 degrees.
    static constexpr int notch = 120;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

signals:
    void targetChanged();
    // Positive notches turn away from the user (up), negative towards the user.
    void turned(int notches);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Watches the target's window while the target is shown, ahead of the filters installed
    // before (the overlay's).
    void watchWindow();

    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    // The part of a notch turned so far, in eighths of a degree.
    int m_rest = 0;
};

} // namespace vexlo
