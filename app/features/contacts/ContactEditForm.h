#pragma once

#include "AppFacade.h"
#include "core/errors/ApiError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class ProviderContainer;

// The form of the contact sheet: a new contact (`contactId` 0) or an existing one, its name,
// address and phone as typed. The address is checked only when Save is pressed. The sheet
// stays open until the service has accepted the save or the delete (`done`); a refusal keeps
// what was typed and shows the service's message at the field it names, else above the
// buttons. While a request runs, Save and Delete do nothing. It acts for the owner of the page
// that opened it, and does nothing once that owner's contacts are no longer the ones shown.
//   ContactEditForm { id: form; app: App; contactId: row.id; name: row.name; onDone: sheet.close() }
class ContactEditForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // Whose contacts it edits: the PageOwner key of the page that opened the sheet.
    Q_PROPERTY(QString owner MEMBER m_owner NOTIFY changed)
    Q_PROPERTY(qint64 contactId MEMBER m_contactId NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The messages under the fields and above the buttons; empty for none.
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit ContactEditForm(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    // The container the form works in (what setApp does with the facade's).
    void attach(ProviderContainer &container);

    void setFields(qint64 contactId, QString name, QString email, QString phone);
    bool editing() const { return m_contactId != 0; }
    bool busy() const { return m_busy; }
    const QString &nameError() const { return m_nameError; }
    const QString &emailError() const { return m_emailError; }
    const QString &phoneError() const { return m_phoneError; }
    const QString &error() const { return m_error; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    // What save() and remove() run; they end once the service has answered.
    QCoro::Task<> saved();
    QCoro::Task<> removed();

signals:
    void changed();
    // The service accepted the change: the sheet closes.
    void done();

private:
    QCoro::Task<> run(bool deleting);
    void clearMessages();
    void showRefusal(const ApiError &error);

    QPointer<AppFacade> m_app;
    QPointer<ProviderContainer> m_container;
    QString m_owner;
    qint64 m_contactId = 0;
    QString m_name;
    QString m_email;
    QString m_phone;
    bool m_busy = false;
    QString m_nameError;
    QString m_emailError;
    QString m_phoneError;
    QString m_error;
};

} // namespace vexlo
