#pragma once

#include "AppFacade.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class NotifyPrefs;

// The rows of the settings hub that change a preference of this installation in place: the
// theme, the interface language, new-mail notifications and mail sounds, and the test of the
// notification path. A choice is applied even when it equals the current one; storing it is
// the controllers' affair and a refused write is not reported.
//   PreferenceRowsModel { id: prefs; app: App }   ...   prefs.themeValue
class PreferenceRowsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // "System", "Light" or "Dark".
    Q_PROPERTY(QString themeValue READ themeValue NOTIFY changed)
    // {mode, label, current} for system, light and dark.
    Q_PROPERTY(QVariantList themeOptions READ themeOptions NOTIFY changed)
    // "Match system", a language's own name, or a code outside the list as it is.
    Q_PROPERTY(QString languageValue READ languageValue NOTIFY changed)
    // {code, label, current}: "Match system" (an empty code), then az, tr, ru and en.
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(bool notify READ notify NOTIFY changed)
    Q_PROPERTY(bool sounds READ sounds NOTIFY changed)
public:
    explicit PreferenceRowsModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString themeValue() const;
    QVariantList themeOptions() const;
    QString languageValue() const;
    QVariantList languageOptions() const;
    bool notify() const;
    bool sounds() const;

    // "system", "light" or "dark".
    Q_INVOKABLE void chooseTheme(const QString &mode);
    // A language's code, or empty to follow the system.
    Q_INVOKABLE void chooseLanguage(const QString &code);
    // Switching notifications on also asks the system for permission.
    Q_INVOKABLE void setNotify(bool on);
    Q_INVOKABLE void setSounds(bool on);
    // Runs the notification test; its one-line report replaces the snack bar shown.
    Q_INVOKABLE void testNotification();
    QCoro::Task<> notificationTested();

signals:
    void appChanged();
    void changed();

private:
    void setSwitch(QCoro::Task<bool> (NotifyPrefs::*set)(bool), bool on);

    QPointer<AppFacade> m_app;
};

} // namespace vexlo
