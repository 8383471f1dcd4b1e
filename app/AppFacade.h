#pragma once

#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/i18n/LocaleController.h"
#include "core/navigation/Navigator.h"
#include "core/platform/FilePicker.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeController.h"
#include "core/update/UpdateInstallState.h"
#include "core/widgets/SnackHost.h"
#include "core/webview/PaymentWebView.h"
#include "l10n/L.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vexlo {

class ProviderContainer;

// The one door from QML to the application's state: screens read notifiers through it
// (`App.l.text("errCert")`, `App.locale.set("ru")`, `App.auth.state.stage`). It reads them from
// the container it was installed with and owns nothing itself.
class AppFacade : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(vexlo::L l READ l NOTIFY lChanged)
    Q_PROPERTY(vexlo::AuthController *auth READ auth CONSTANT)
    Q_PROPERTY(vexlo::LocaleController *locale READ locale CONSTANT)
    Q_PROPERTY(vexlo::ThemeController *theme READ theme CONSTANT)
    Q_PROPERTY(vexlo::Navigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(vexlo::SnackHost *snacks READ snacks CONSTANT)
    Q_PROPERTY(vexlo::FilePicker *filePicker READ filePicker CONSTANT)
    Q_PROPERTY(vexlo::PaymentWebView *payments READ payments CONSTANT)
    Q_PROPERTY(vexlo::AppColors c READ c NOTIFY cChanged)
    Q_PROPERTY(vexlo::AppTheme appTheme READ appTheme NOTIFY cChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QVariant desktopUpdate READ desktopUpdate NOTIFY desktopUpdateChanged)
    Q_PROPERTY(vexlo::UpdateInstallState updateInstall READ updateInstall NOTIFY updateInstallChanged)
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
public:
    explicit AppFacade(ProviderContainer &container, QObject *parent = nullptr);

    // Makes this facade the instance QML engines receive.
    static void install(AppFacade *facade);
    static AppFacade *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    ProviderContainer &container() const { return m_container; }

    L l() const;
    // The session: its stage, the signed-in mailboxes and the company session.
    AuthController *auth() const;
    LocaleController *locale() const;
    ThemeController *theme() const;
    // Opens screens from anywhere (compose, ...).
    Navigator *navigator() const;
    // The window's snack bars.
    SnackHost *snacks() const;
    // The window's file panel (see FilePickerHost).
    FilePicker *filePicker() const;
    // The window's payment hand-off (see PaymentDialog).
    PaymentWebView *payments() const;
    // The palette in force and the Material settings built from it.
    AppColors c() const;
    AppTheme appTheme() const;
    // Whether the desktop asks to keep animations still.
    bool reduceMotion() const;

    // The update the last check offers (a DesktopUpdate), or undefined.
    QVariant desktopUpdate() const;
    // The stage of an update install.
    UpdateInstallState updateInstall() const;
    // The installed version ("2.3.1"), empty while unknown.
    QString appVersion() const;
    // Starts installing the given update (a DesktopUpdate); anything else does nothing.
    Q_INVOKABLE void runUpdate(const QVariant &update);

    // Owners of pushed pages (see PageOwner and PageOwners.qml): the opaque name of the active
    // identity, or with `kind` "company" of the company session; empty when there is none.
    Q_INVOKABLE QString ownerKey(const QString &kind = QString()) const;
    // Whether the identity of `key` still exists (same sign-in), and whether it is active.
    Q_INVOKABLE bool ownerAlive(const QString &key) const;
    Q_INVOKABLE bool ownerActive(const QString &key) const;
    // The owner a compose page is pushed with: the one its arguments (a ComposeArgs) name, as a
    // form reopened for the mailbox that sent it does, else the active identity.
    Q_INVOKABLE QString composeOwnerKey(const QVariant &args) const;

    // False while the process's start-up steps (the old sandbox folder, the vault's take-over)
    // still run: the root then shows only the splash and reads nothing from the session.
    bool started() const { return m_started; }
    void setStarted(bool started);

signals:
    void lChanged();
    void cChanged();
    void reduceMotionChanged();
    void desktopUpdateChanged();
    void updateInstallChanged();
    void appVersionChanged();
    void startedChanged();

private:
    ProviderContainer &m_container;
    bool m_started = true;
};

} // namespace vexlo
