#pragma once

#include "AppFacade.h"
#include "core/errors/ApiError.h"
#include "features/auth/LoginMode.h"
#include "l10n/L.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vexlo {

class AuthController;
class SecureStore;
class UrlOpener;

// The sign-in form: checks the fields when it is submitted, places the session's error under
// its field or in the banner, and starts the sign-in of the chosen mode. It lives as long as its
// screen; answers that arrive after the screen is gone are dropped.
class LoginForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp)
    Q_PROPERTY(vexlo::loginmode::Mode mode READ mode NOTIFY modeChanged)
    // What shows under each field: the local check's message, else the server's for that field.
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    // The session error's message when it belongs to no field, else empty.
    Q_PROPERTY(QString bannerError READ bannerError NOTIFY errorsChanged)
    // The product web site's host name, the label of its home-page link.
    Q_PROPERTY(QString siteHost READ siteHost CONSTANT)
public:
    // Where a session error shows.
    struct Placement {
        QString email;
        QString password;
        QString banner;
    };

    // The local check of each field: its message, or empty when it passes.
    static QString emailProblem(const QString &email, const L &strings);
    static QString passwordProblem(const QString &password, const L &strings);
    static Placement place(const std::optional<ApiError> &error);

    explicit LoginForm(QObject *parent = nullptr);
    // Over the given services, which must outlive the form.
    LoginForm(AuthController *auth, SecureStore *store, std::function<L()> strings,
              UrlOpener *urls = nullptr, QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    LoginMode mode() const { return m_mode; }
    QString emailError() const;
    QString passwordError() const;
    QString bannerError() const;
    static QString siteHost();
    // The web site's page at `path` ("/" for the home page); a failure to open it is ignored.
    Q_INVOKABLE void openSite(const QString &path) const;

    // Switches the mode and clears the session error; the selected mode changes nothing.
    Q_INVOKABLE void setMode(vexlo::loginmode::Mode mode);
    // Checks both fields and, when they pass, signs in with the trimmed address and the
    // password as typed. False when a field failed (or a sign-in is already running).
    // Emits attemptFinished when the sign-in has ended.
    Q_INVOKABLE bool submit(const QString &email, const QString &password);
    // Asks the vault for the address to show; emits prefilled with it when there is one.
    Q_INVOKABLE void prefill();

signals:
    void modeChanged();
    void errorsChanged();
    void attemptFinished();
    void prefilled(const QString &address);

private:
    void watch(AuthController *auth);
    Placement placement() const;

    QPointer<AppFacade> m_app;
    QPointer<AuthController> m_auth;
    SecureStore *m_store = nullptr;
    UrlOpener *m_urls = nullptr;
    std::function<L()> m_strings;
    LoginMode m_mode = LoginMode::mailbox;
    QString m_localEmail;
    QString m_localPassword;
};

} // namespace vexlo
