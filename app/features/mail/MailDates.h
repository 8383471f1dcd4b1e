#pragma once

#include "AppFacade.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The list dates for QML, in the language given and on the application's clock:
//   MailDates { id: dates; app: App }   ...   dates.groupLabel(App.l, row.date)
class MailDates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
public:
    using QObject::QObject;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    // `date` is a date-time or undefined.
    Q_INVOKABLE QString listDate(const vexlo::L &l, const QVariant &date) const;
    Q_INVOKABLE QString groupLabel(const vexlo::L &l, const QVariant &date) const;

    // The time on the application's clock; the system's without one.
    static QDateTime nowOf(const AppFacade *app);

signals:
    void appChanged();

private:
    static std::optional<QDateTime> dateOf(const QVariant &date);

    QPointer<AppFacade> m_app;
};

} // namespace vexlo
