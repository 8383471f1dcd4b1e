#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/settings/TwoFactorNotifier.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The logic of the settings hub's rows that are not preferences: the two-step value, whether
// the account can be deleted from here, the sign-out row's state, the facts about the
// installation, and the privacy policy in the browser.
//   MoreScreenModel { id: hub; app: App }   ...   hub.twoFactorValue
class MoreScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // "On" or "Off" once the two-step status is read, empty while it loads or after it failed.
    Q_PROPERTY(QString twoFactorValue READ twoFactorValue NOTIFY changed)
    // A mailbox is active and it is not a member's mailbox that a manager opened.
    Q_PROPERTY(bool deletable READ deletable NOTIFY changed)
    // No session request runs: "Sign out" reacts.
    Q_PROPERTY(bool signOutEnabled READ signOutEnabled NOTIFY changed)
    // The host name of the mail service's address.
    Q_PROPERTY(QString serverHost READ serverHost NOTIFY appChanged)
    Q_PROPERTY(QString version READ version NOTIFY appChanged)
public:
    explicit MoreScreenModel(QObject *parent = nullptr);
    ~MoreScreenModel() override;

    // The version as the hub shows it: the part of the version text before its first "+".
    static QString shownVersion(const QString &versionText);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString twoFactorValue() const;
    bool deletable() const;
    bool signOutEnabled() const;
    QString serverHost() const;
    QString version() const;

    // The two-step page has closed: its status is read again.
    Q_INVOKABLE void refreshTwoFactor();
    // Opens the product site's privacy policy in the default browser.
    Q_INVOKABLE void openPrivacyPolicy() const;

signals:
    void appChanged();
    void changed();

private:
    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<TwoFactorNotifier>> m_twoFactor;
};

} // namespace vexlo
