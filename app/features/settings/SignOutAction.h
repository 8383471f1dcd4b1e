#pragma once

#include "core/auth/AuthController.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// Signs the active mailbox out from a button: the sign-out runs on its own, and a failure is
// logged (the session controller signs out locally even when the server refuses).
class SignOutAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AuthController *auth READ auth WRITE setAuth)
public:
    explicit SignOutAction(QObject *parent = nullptr) : QObject(parent) {}

    AuthController *auth() const { return m_auth; }
    void setAuth(AuthController *auth) { m_auth = auth; }

    Q_INVOKABLE void run();

private:
    QPointer<AuthController> m_auth;
};

} // namespace vexlo
