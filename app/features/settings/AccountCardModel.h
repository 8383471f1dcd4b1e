#pragma once

#include "AppFacade.h"
#include "features/settings/MeNotifier.h"
#include "features/settings/MyAvatarNotifier.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vexlo {

// The account card of the settings hub: the account's label and address (the server's record
// once it has come, the session's stored account until then), the profile photo, and changing
// it. A photo is chosen in the window's file panel for pictures, fitted into 1024 by 1024 and
// uploaded; a removal goes at once. While either runs the card is busy and starts nothing
// else. Success reads the account record and then the photo again; a failure is a notice and
// changes nothing. Made by its screen and gone with it: what a request means for the rest of
// the application still happens after the screen has closed, its notice does not.
//   AccountCardModel { id: card; app: App; onNotice: (text) => ... }
class AccountCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // The account's label and address, empty when unknown.
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    // The photo's bytes, or undefined.
    Q_PROPERTY(QVariant photo READ photo NOTIFY changed)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AccountCardModel(QObject *parent = nullptr);
    ~AccountCardModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString label() const;
    QString address() const;
    QVariant photo() const;
    bool hasPhoto() const { return photo().isValid(); }
    bool busy() const { return m_busy; }

    // Lets the user choose a picture and uploads it; nothing while busy or when no picture is
    // chosen.
    Q_INVOKABLE void choosePhoto();
    // Removes the photo; nothing while busy.
    Q_INVOKABLE void removePhoto();

    QCoro::Task<> photoChosen();
    QCoro::Task<> photoRemoved();

signals:
    void appChanged();
    void changed();
    void busyChanged();

private:
    using Request = std::function<QCoro::Task<void>(VexloApi &)>;
    QCoro::Task<> change(Request request, QString failureText);
    // A short message in the window's snack bar.
    void tell(const QString &text);
    std::optional<AccountInfo> account() const;
    void setBusy(bool busy);

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<MeNotifier>> m_me;
    std::unique_ptr<ProviderWatch<MyAvatarNotifier>> m_photo;
    bool m_busy = false;
};

} // namespace vexlo
