#pragma once

#include "core/auth/AuthState.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace vexlo {

// The key of the screen the root shows for a session state: "splash", "login", "2fa",
// "company" or "inbox". Two states with the same key keep the same screen on display.
QString rootKeyFor(const AuthState &state);

// Follows the session state and names the screen the root shows. `key` changes, and the root
// cross-fades, only when the state moves to another screen: another active mailbox keeps it.
class RootSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AuthState state READ state WRITE setState)
    Q_PROPERTY(QString key READ key NOTIFY keyChanged)
    Q_PROPERTY(QUrl twoFactorScreen READ twoFactorScreen CONSTANT)
    Q_PROPERTY(double textScale READ textScale CONSTANT)
public:
    explicit RootSwitch(QObject *parent = nullptr);

    const AuthState &state() const { return m_state; }
    void setState(const AuthState &state);
    const QString &key() const { return m_key; }
    // The second-step screen when the application has one, else empty.
    static QUrl twoFactorScreen();
    // The file of the screen shown for `key` ("login", "company", "inbox"; the register screen
    // for "register"); empty for the splash and the second step, which the root builds itself.
    // The root reads these screens only when it shows them, so that the window's first frame
    // waits for none of them.
    Q_INVOKABLE static QUrl screenFor(const QString &key);
    // Starts reading the session's screens in `engine`'s loader thread, the likeliest first, so
    // that they are ready, or nearly so, when the session is known.
    static void readScreensAhead(QQmlEngine &engine);
    // The text scaling screens apply (appliedTextScale).
    static double textScale();

signals:
    void keyChanged();

private:
    AuthState m_state;
    QString m_key;
};

} // namespace vexlo
