#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "core/storage/StoredAccount.h"
#include "features/settings/MyAvatarNotifier.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

class AccountMapNotifier;
class AuthController;

// The account switcher's content and actions for its QML: one circle per signed-in mailbox,
// the active one first, with its unread pill; the name under the circles; switching, removing
// and adding a mailbox. Set `app` from QML, or build it over a session and count map in C++.
class AccountSwitcherModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // One map per circle: email, label, active, size, pill, accessibleName and picture (the
    // bytes of another mailbox's picture once loaded, else empty).
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    // The label of the shown account, or the product name with none stored.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The shown account's address when its label differs from it, else "".
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // Whether a long press may remove a mailbox (two or more are stored).
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
public:
    explicit AccountSwitcherModel(QObject *parent = nullptr);
    // Over the given session and maps, which must outlive the model; `avatars` may be null.
    AccountSwitcherModel(AuthController *auth, AccountMapNotifier *unread,
                         std::function<L()> strings, AccountMapNotifier *avatars = nullptr,
                         QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QVariantList accounts() const;
    QString title() const;
    QString subtitle() const;
    bool canRemove() const;

    // The picture bytes of a mailbox other than the active one, once loaded; else empty.
    QByteArray pictureOf(const QString &email) const;
    // Makes the mailbox active; false (and nothing happens) when it is the active one already.
    Q_INVOKABLE bool switchTo(const QString &email);
    // Removes a mailbox: the active one is signed out on the server too, any other only from
    // this device. Does nothing unless two or more mailboxes are stored.
    Q_INVOKABLE void remove(const QString &email);
    // Shows the sign-in screen to add a mailbox.
    Q_INVOKABLE void addAccount();
    // The confirmation text that names the address.
    Q_INVOKABLE static QString removeText(const vexlo::L &l, const QString &email);

signals:
    void changed();

private:
    void attach(AuthController *auth, AccountMapNotifier *unread, AccountMapNotifier *avatars);
    QList<StoredAccount> stored() const;
    std::optional<QString> activeEmail() const;
    L strings() const;

    QPointer<AppFacade> m_app;
    QPointer<AuthController> m_auth;
    QPointer<AccountMapNotifier> m_unread;
    QPointer<AccountMapNotifier> m_avatars;
    // The active account's own photo.
    std::unique_ptr<ProviderWatch<MyAvatarNotifier>> m_ownPhoto;
    std::function<L()> m_strings;
};

} // namespace vexlo
