#pragma once

#include "core/state/Provider.h"
#include "features/compose/ComposeArgs.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The one way a screen opens another from anywhere: the compose screen now; the chat thread,
// the person sheet, task detail and pushed pages join it as their screens come. Screens ask
// it and never know each other; the window's shell carries the requests out by listening to
// its signals. Tests put a navigator of their own in its place
// (ProviderContainer::overrideWith) and read what was asked.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.navigator")
public:
    explicit Navigator(QObject *parent = nullptr) : QObject(parent) {}

    // Opens the compose screen with `args` as a full-screen page.
    virtual void openCompose(const ComposeArgs &args);
    // The same from QML, with the arguments as a map (see ComposeArgs::fromMap).
    Q_INVOKABLE void compose(const QVariantMap &args);
    // Opens the security page (password, sessions, two-step verification) as a full page.
    Q_INVOKABLE virtual void openSecurity();

signals:
    // The shell pushes the compose screen for `args` (a ComposeArgs).
    void composeOpened(const QVariant &args);
    // The shell pushes the security page.
    void securityOpened();
};

extern const Provider<Navigator> navigatorProvider;

} // namespace vexlo
