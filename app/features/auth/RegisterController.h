#pragma once

#include "l10n/L.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class AppFacade;
class AuthController;

// The logic of the registration form: checks run only on submit, the consent box, and where
// each failure shows (under its field or in the banner).
class RegisterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY changed)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString company MEMBER m_company NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(bool passwordShown MEMBER m_passwordShown NOTIFY changed)
    Q_PROPERTY(bool accepted MEMBER m_accepted NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY changed)
public:
    explicit RegisterController(QObject *parent = nullptr);

    Q_INVOKABLE void start(vexlo::AppFacade *app);
    // `strings` gives the texts in force.
    void start(AuthController &auth, std::function<L()> strings);

    void setFields(QString firstName, QString lastName, QString email, QString phone, QString company,
                   QString password);
    void setAccepted(bool accepted) { m_accepted = accepted; }

    bool busy() const;
    // The session error's message unless it shows under the fields.
    QString bannerMessage() const;
    // The message under a field ("name", "surname", "email", "phone", "password"): its own
    // check's, else the server's; empty for none.
    Q_INVOKABLE QString fieldMessage(const QString &field) const;

    Q_INVOKABLE void submit();
    // True when the account was created and signed in.
    QCoro::Task<bool> submitted();

signals:
    void changed();
    // The terms are not accepted: a snack bar shows `text`.
    void consentMissing(const QString &text);
    // Signed in: the pages above the root close.
    void registered();

private:
    // The local checks; true when every field passes.
    bool validate();

    QPointer<AuthController> m_auth;
    QString m_firstName;
    QString m_lastName;
    QString m_email;
    QString m_phone;
    QString m_company;
    QString m_password;
    bool m_passwordShown = false;
    bool m_accepted = false;
    QMap<QString, QString> m_checks; // field -> message of its failed check
    std::function<L()> m_strings;
};

} // namespace vexlo
