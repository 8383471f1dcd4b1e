/*
 * Maps the session's AuthState to the key of the root screen and each key to its QML file.
 * keyChanged is emitted only when the key really changes, so the root does not rebuild for changes
 * within one screen.
 */
#include "RootSwitch.h"

#include "core/theme/TextScale.h"

#include <QFile>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>

namespace vexlo {

QString rootKeyFor(const AuthState &state)
{
    switch (state.stage()) {
    case AuthStage::checking:
        return QStringLiteral("splash");
    case AuthStage::loggedOut:
        return QStringLiteral("login");
    case AuthStage::twoFactor:
        return QStringLiteral("2fa");
    case AuthStage::loggedIn:
        break;
    }
    // A signed-in session with an active mailbox shows the inbox; one without an active email
    // shows the company shell.
    return state.activeEmail() ? QStringLiteral("inbox") : QStringLiteral("company");
}

// The key starts from a default-constructed state, so it is valid before QML assigns state.
RootSwitch::RootSwitch(QObject *parent) : QObject(parent), m_key(rootKeyFor(m_state)) {}

void RootSwitch::setState(const AuthState &state)
{
    // The state is stored even when the key stays: a switch between two mailboxes keeps "inbox"
    // and emits nothing.
    m_state = state;
    const QString next = rootKeyFor(state);
    if (next == m_key)
        return;
    m_key = next;
    emit keyChanged();
}

QUrl RootSwitch::twoFactorScreen()
{
    static const QString path = QStringLiteral(":/Vexlo/features/auth/TwoFactorScreen.qml");
    // The resource is tested at run time, and prefixing "qrc" turns the ":/Vexlo/..." path into
    // the matching qrc: URL.
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

QUrl RootSwitch::screenFor(const QString &key)
{
    static const QHash<QString, QUrl> screens{
        {QStringLiteral("login"), QUrl(QStringLiteral("qrc:/Vexlo/features/auth/LoginScreen.qml"))},
        {QStringLiteral("register"), QUrl(QStringLiteral("qrc:/Vexlo/features/auth/RegisterScreen.qml"))},
        {QStringLiteral("company"), QUrl(QStringLiteral("qrc:/Vexlo/features/company/CompanyShell.qml"))},
        {QStringLiteral("inbox"), QUrl(QStringLiteral("qrc:/Vexlo/features/inbox/InboxShell.qml"))},
    };
    // Unknown keys, including "splash" and "2fa", give an empty URL.
    return screens.value(key);
}

void RootSwitch::readScreensAhead(QQmlEngine &engine)
{
    // The components only start the reading; the engine keeps what was read.
    for (const char *key : {"inbox", "login", "company"})
        new QQmlComponent(&engine, screenFor(QLatin1String(key)), QQmlComponent::Asynchronous, &engine);
}

double RootSwitch::textScale()
{
    return appliedTextScale();
}

} // namespace vexlo
