#pragma once

#include "AppFacade.h"
#include "core/errors/ApiError.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vexlo {

// The logic of the password change: the three fields' own checks, one request, and where the
// server's refusal shows (under "current_password" or "new_password", else in the banner).
// A field's own message takes the place of the server's on its line while it is shown; own
// messages stay until the next save checks again, the server's until the next save sends.
// The passwords are only passed through to the request, never kept.
// It acts for the owner its page hands it (`owner`), whatever is active at the tap.
//   ChangePasswordModel { id: model; app: App; owner: page.owner }   ...   model.save(current, next, repeat)
class ChangePasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // Whose password it changes: the PageOwner key its page was given.
    Q_PROPERTY(QString owner READ ownerKey WRITE setOwner NOTIFY ownerChanged)
    Q_PROPERTY(QString currentError READ currentError NOTIFY errorsChanged)
    Q_PROPERTY(QString newError READ newError NOTIFY errorsChanged)
    Q_PROPERTY(QString repeatError READ repeatError NOTIFY errorsChanged)
    // The banner above the fields; empty for none.
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int minimumLength = 8;

    explicit ChangePasswordModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &ownerKey() const { return m_ownerKey; }
    void setOwner(const QString &key);

    QString currentError() const;
    QString newError() const;
    QString repeatError() const { return m_repeatCheck; }
    QString bannerText() const;
    bool busy() const { return m_busy; }

    // The button and Enter in the repeat field: checks all three fields, then sends them
    // exactly as typed. Nothing happens while a change runs.
    Q_INVOKABLE void save(const QString &current, const QString &next, const QString &repeat);
    QCoro::Task<> saved(QString current, QString next, QString repeat);

signals:
    void appChanged();
    void ownerChanged();
    void errorsChanged();
    void busyChanged();
    // The password was changed (and the window's snack bar says so): the page closes.
    void changed();

private:
    L strings() const;
    void setBusy(bool busy);
    void takeOwner();

    QPointer<AppFacade> m_app;
    QString m_ownerKey;
    std::function<VexloApi *()> m_api; // the API of the owner its page was given
    QString m_currentCheck;
    QString m_newCheck;
    QString m_repeatCheck;
    std::optional<ApiError> m_error;
    bool m_busy = false;
};

} // namespace vexlo
