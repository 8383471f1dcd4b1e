#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/contacts/ContactsNotifier.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vexlo {

class AuthState;

// The person sheet's logic for one person (an address and the display name the message gave):
// the name it shows, whether the person shares the user's mail domain, whether the address is
// already among the contacts (which the sheet loads when they are not loaded yet), adding it
// to them, and copying the address. Outcomes of adding go to the window's snack bars.
//   PersonSheetModel { app: App; email: "nur@acme.az"; name: "Nur Aliyeva" }
class PersonSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // The trimmed display name, else the address.
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(bool internal READ internal NOTIFY changed)
    Q_PROPERTY(bool inContacts READ inContacts NOTIFY changed)
    // An add-to-contacts request runs.
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    // The address was just copied: the row shows the confirmation.
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
public:
    // How long the copy confirmation shows after the last copy.
    static constexpr int copiedMs = 1600;

    explicit PersonSheetModel(QObject *parent = nullptr);
    ~PersonSheetModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    const QString &name() const { return m_name; }
    void setName(const QString &name);

    QString shownName() const;
    bool internal() const;
    bool inContacts() const;
    bool adding() const { return m_adding; }
    bool copied() const { return m_copied; }

    // The text after the last "@", lower-cased; empty without "@".
    static QString domainOf(const QString &address);
    // The user's own address: the active mailbox's, else the company session's, else empty.
    static QString ownAddressOf(const AuthState &session);
    // Same domain as a non-empty own address, in any letter case.
    static bool isInternal(const QString &ownAddress, const QString &address);

    // Adds the person to the contacts; does nothing while an add runs or once the person is
    // a contact.
    Q_INVOKABLE void addContact();
    QCoro::Task<> added();
    // Puts the address on the clipboard and shows the confirmation.
    Q_INVOKABLE void copy();
    // The confirmation's time is over (its timer; tests call it).
    void copyExpired();
    // A new message to the person, through the navigator.
    Q_INVOKABLE void write();

signals:
    void changed();

private:
    ContactsNotifier *contacts() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<ContactsNotifier>> m_contacts;
    QString m_email;
    QString m_name;
    bool m_adding = false;
    bool m_copied = false;
    QTimer m_copiedTimer;
};

} // namespace vexlo
