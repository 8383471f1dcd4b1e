#pragma once

#include "AppFacade.h"
#include "core/errors/ApiError.h"
#include "features/company/MailboxCreator.h"
#include "features/company/NewMailbox.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// The logic of the new-mailbox form: its four texts and the chosen size, the local part
// suggested from the name until the user types one, the checks run together on submit, and
// where a refusal of the create action shows (under the field the server names, else in the
// banner). The form calls no service itself: it hands the values to its `creator` and closes
// with them (`done`) once the mailbox exists. A second submit while one runs does nothing.
//   NewMailboxFormModel { id: form; app: App; creator: page; domain: "acme.az" }
class NewMailboxFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(vexlo::MailboxCreator *creator READ creator WRITE setCreator NOTIFY appChanged)
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY appChanged)
    Q_PROPERTY(QString name READ name NOTIFY fieldsChanged)
    Q_PROPERTY(QString localPart READ localPart NOTIFY fieldsChanged)
    Q_PROPERTY(QString position READ position NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password NOTIFY fieldsChanged)
    Q_PROPERTY(int quotaMb READ quotaMb NOTIFY fieldsChanged)
    // [{value, label}] of the sizes offered, in order.
    Q_PROPERTY(QVariantList quotaChoices READ quotaChoices NOTIFY appChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString localPartError READ localPartError NOTIFY errorsChanged)
    Q_PROPERTY(QString positionError READ positionError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    // The banner above the fields; empty for none.
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit NewMailboxFormModel(QObject *parent = nullptr);
    ~NewMailboxFormModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    MailboxCreator *creator() const { return m_creator; }
    void setCreator(MailboxCreator *creator);
    const QString &domain() const { return m_domain; }
    void setDomain(const QString &domain);

    const QString &name() const { return m_name; }
    const QString &localPart() const { return m_localPart; }
    const QString &position() const { return m_position; }
    const QString &password() const { return m_password; }
    int quotaMb() const { return m_quotaMb; }
    bool localPartEdited() const { return m_localPartEdited; }
    QVariantList quotaChoices() const;
    QString nameError() const { return errorFor(Field::name); }
    QString localPartError() const { return errorFor(Field::localPart); }
    QString positionError() const { return errorFor(Field::position); }
    QString passwordError() const { return errorFor(Field::password); }
    QString bannerText() const;
    bool busy() const { return m_busy; }

    // The user changed a field. A change of the name fills the local part with its suggestion
    // until the user has typed in the local part once.
    Q_INVOKABLE void editName(const QString &text);
    Q_INVOKABLE void editLocalPart(const QString &text);
    Q_INVOKABLE void editPosition(const QString &text);
    Q_INVOKABLE void editPassword(const QString &text);
    // "Generate": a new password in the field.
    Q_INVOKABLE void generate();
    // A tap on a size; sizes not offered are ignored.
    Q_INVOKABLE void chooseQuota(int quotaMb);
    // "Copy password": through the secret clipboard, with the "Copied." snack.
    Q_INVOKABLE void copyPassword();
    // "Create mailbox": checks every field, then hands the values to the creator.
    Q_INVOKABLE void submit();
    QCoro::Task<> submitted();

    // The values the form would hand over now.
    NewMailbox mailbox() const;

signals:
    void appChanged();
    void fieldsChanged();
    void errorsChanged();
    void busyChanged();
    // The mailbox exists: the form closes with `result` (see NewMailbox::toMap).
    void done(const QVariantMap &result);

private:
    enum class Field { name, localPart, position, password };
    static QString wireName(Field field);
    QString errorFor(Field field) const;
    L strings() const;
    void setBusy(bool busy);

    QPointer<AppFacade> m_app;
    QPointer<MailboxCreator> m_creator;
    QString m_domain;
    QString m_name;
    QString m_localPart;
    QString m_position;
    QString m_password;
    int m_quotaMb = 0;
    bool m_localPartEdited = false;
    bool m_busy = false;
    // The messages of the checks at the last submit, by field.
    QMap<Field, QString> m_checks;
    // The create action's last refusal.
    std::optional<ApiError> m_error;
};

} // namespace vexlo
