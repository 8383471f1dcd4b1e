#pragma once

#include "AppFacade.h"
#include "features/settings/ShownValue.h"
#include "features/settings/TwoFactorNotifier.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The logic of the security page: the two-step card from `twoFactorProvider`, the session rows
// from `sessionsProvider`, and closing sessions. Both lists keep what they showed while they
// read again after an invalidation.
//   SecurityScreenModel { id: model; app: App }   ...   model.cardSubtitle
class SecurityScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // "loading", "value" or "error".
    Q_PROPERTY(QString cardState READ cardState NOTIFY cardChanged)
    // "verified_user" when on, else "shield".
    Q_PROPERTY(QString cardIcon READ cardIcon NOTIFY cardChanged)
    // The colour of the card's icon: "success", "tertiary" or "danger".
    Q_PROPERTY(QString cardTone READ cardTone NOTIFY cardChanged)
    Q_PROPERTY(QString cardSubtitle READ cardSubtitle NOTIFY cardChanged)
    // "loading", "value" or "error".
    Q_PROPERTY(QString sessionsState READ sessionsState NOTIFY sessionsChanged)
    Q_PROPERTY(QString sessionsError READ sessionsError NOTIFY sessionsChanged)
    // The rows in the server's order: {id, title, subtitle, icon, current}.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    // "Sign out of all other devices" shows for more than one session.
    Q_PROPERTY(bool othersShown READ othersShown NOTIFY sessionsChanged)
public:
    explicit SecurityScreenModel(QObject *parent = nullptr);
    ~SecurityScreenModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString cardState() const;
    QString cardIcon() const;
    QString cardTone() const;
    QString cardSubtitle() const;
    QString sessionsState() const;
    QString sessionsError() const;
    QVariantList sessions() const;
    bool othersShown() const;

    // Closes one session at once; success reads the list again, a refusal is a notice in the window's
    // snack bar.
    Q_INVOKABLE void revoke(const QString &id);
    // Closes every session but this device's; as revoke().
    Q_INVOKABLE void revokeOthers();
    // The card's refresh button, and the setup page closing (however it closed): reads the
    // status again.
    Q_INVOKABLE void refreshStatus();

    QCoro::Task<> revoked(QString id);
    QCoro::Task<> othersRevoked();

signals:
    void appChanged();
    void cardChanged();
    void sessionsChanged();

private:
    QCoro::Task<> close(std::function<QCoro::Task<void>(VexloApi *)> call);
    L strings() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ShownValue<TwoFactorNotifier, TwoFactorStatus>> m_status;
    std::unique_ptr<ShownValue<SessionsNotifier, QList<QJsonObject>>> m_sessions;
};

} // namespace vexlo
