#pragma once

#include "AppFacade.h"
#include "core/api/models/Contact.h"
#include "core/state/ProviderWatch.h"
#include "features/contacts/ContactsNotifier.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The contacts screen's view of contactsProvider: what the body shows, the rows that pass the
// filter, and the reload of a pull or of the error state's retry.
//   ContactsModel { id: contacts; app: App; filter: field.text }
class ContactsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    // "skeleton", "error", "empty" (no contacts at all), "noResults" (the filter hides them
    // all) or "list".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // The error as ErrorState reads it, or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // One map per contact shown, see rowOf().
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit ContactsModel(QObject *parent = nullptr);
    ~ContactsModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString body() const;
    QVariant error() const;
    QVariantList rows() const;

    // What a row shows: id, name, email, phone (as stored), title (the name, else the
    // address), subtitle (the address, then " · " and the role when there is one), shared.
    static QVariantMap rowOf(const Contact &contact);

    // Loads the list again; the rows stay until the answer comes.
    Q_INVOKABLE void refresh();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    ContactsNotifier *contacts() const;
    void bind();

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<ContactsNotifier>> m_contacts;
    QString m_filter;
    bool m_complete = false;
};

} // namespace vexlo
