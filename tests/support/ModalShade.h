#pragma once

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>

namespace vexlo::test {

// The colour of the shade a modal popup lays over the window while it is open: the shown
// rectangle that covers the window's overlay, beside the popups themselves. Invalid without one.
inline QColor modalShadeOf(QQuickWindow &window)
{
    for (QQuickItem *layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *child : layer->childItems()) {
            if (child->isVisible() && child->inherits("QQuickRectangle") && child->width() >= layer->width()
                && child->height() >= layer->height())
                return child->property("color").value<QColor>();
        }
    }
    return QColor();
}

} // namespace vexlo::test
