#pragma once

#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QString>
#include <QStringList>

// Finding items of a loaded QML scene by objectName, and where to click them.
namespace vexlo::test {

// Every item under `root` in the visual tree whose objectName is `name`.
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(itemsNamed(child, name));
    return found;
}

inline QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = itemsNamed(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

// Every text shown in the item tree under `root`.
inline QStringList textsIn(QQuickItem *root)
{
    QStringList texts;
    if (!root)
        return texts;
    const QVariant text = root->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts.append(text.toString());
    for (QQuickItem *child : root->childItems())
        texts += textsIn(child);
    return texts;
}

// The objects of class `className`, or of a class that inherits it, among those `root` owns.
template <class T = QObject>
QList<T *> ownedOfClass(QObject *root, const char *className)
{
    QList<T *> found;
    for (T *object : root->findChildren<T *>()) {
        if (object->inherits(className))
            found.append(object);
    }
    return found;
}

// The item's centre in window coordinates.
inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace vexlo::test
