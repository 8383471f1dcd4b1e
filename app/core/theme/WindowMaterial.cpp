#include "core/theme/WindowMaterial.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickView>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcWindow, "vexlo.ui")

} // namespace

void applyWindowMaterial(QQuickView &window)
{
    // Qt's own dialogs come in a version for each style, picked by the style's file selector;
    // without one Qt draws its plain version, white parts and all.
    auto *selector = new QQmlFileSelector(window.engine(), &window);
    selector->setExtraSelectors({QQuickStyle::name()});
    QQmlComponent component(window.engine(), QUrl(QStringLiteral("qrc:/Vexlo/core/theme/WindowMaterial.qml")));
    auto *holder = qobject_cast<QQuickItem *>(component.create());
    if (!holder) {
        qCWarning(lcWindow).noquote() << "the window's Material settings did not load:" << component.errorString();
        return;
    }
    // Lives with the window; its bindings keep the window's settings in step with the palette.
    QQmlEngine::setObjectOwnership(holder, QQmlEngine::CppOwnership);
    holder->setParent(&window);
    holder->setParentItem(window.contentItem());
}

} // namespace vexlo
