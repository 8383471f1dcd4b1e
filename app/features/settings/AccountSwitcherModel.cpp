#include "features/settings/AccountSwitcherModel.h"

#include "core/auth/AuthController.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/AccountMapNotifier.h"
#include "features/settings/AccountOrder.h"

#include <QVariantMap>

#include <QCoro/QCoroTask>

namespace vexlo {

AccountSwitcherModel::AccountSwitcherModel(QObject *parent) : QObject(parent) {}

AccountSwitcherModel::AccountSwitcherModel(AuthController *auth, AccountMapNotifier *unread,
                                           std::function<L()> strings, AccountMapNotifier *avatars,
                                           QObject *parent)
    : QObject(parent), m_strings(std::move(strings))
{
    attach(auth, unread, avatars);
}

void AccountSwitcherModel::setApp(AppFacade *app)
{
    if (m_app == app || !app)
        return;
    m_app = app;
    connect(app, &AppFacade::lChanged, this, &AccountSwitcherModel::changed);
    ProviderContainer &container = app->container();
    AuthController *auth = app->auth();
    // The pictures of other mailboxes are asked for only once there are any to show.
    AccountMapNotifier *avatars = auth && auth->state().accounts().size() > 1
                                      ? container.read(accountAvatarsProvider)
                                      : nullptr;
    // The photo is read again for each new session, but never once no mailbox is signed in
    // (the switcher is on its way out): reading it asks the service for the account's record.
    QPointer<ProviderContainer> session(&container);
    m_ownPhoto = std::make_unique<ProviderWatch<MyAvatarNotifier>>(
        container, myAvatarProvider, this, [this] { emit changed(); },
        [session] { return session && session->read(cacheAccountProvider)->state().has_value(); });
    attach(auth, container.read(accountUnreadProvider), avatars);
    if (!avatars && auth) {
        QPointer<ProviderContainer> guard(&container);
        connect(auth, &AuthController::stateChanged, this, [this, guard] {
            if (m_avatars || !guard || !m_auth || m_auth->state().accounts().size() < 2)
                return;
            m_avatars = guard->read(accountAvatarsProvider);
            connect(m_avatars, &AccountMapNotifier::stateChanged, this, &AccountSwitcherModel::changed);
        });
    }
}

void AccountSwitcherModel::attach(AuthController *auth, AccountMapNotifier *unread,
                                  AccountMapNotifier *avatars)
{
    m_auth = auth;
    m_unread = unread;
    m_avatars = avatars;
    for (Notifier *source : {static_cast<Notifier *>(auth), static_cast<Notifier *>(unread),
                             static_cast<Notifier *>(avatars)}) {
        if (source)
            connect(source, &Notifier::stateChanged, this, &AccountSwitcherModel::changed);
    }
    emit changed();
}

QList<StoredAccount> AccountSwitcherModel::stored() const
{
    return m_auth ? m_auth->state().accounts() : QList<StoredAccount>();
}

std::optional<QString> AccountSwitcherModel::activeEmail() const
{
    return m_auth ? m_auth->state().activeEmail() : std::nullopt;
}

L AccountSwitcherModel::strings() const
{
    if (m_strings)
        return m_strings();
    return m_app ? m_app->l() : L();
}

QVariantList AccountSwitcherModel::accounts() const
{
    const std::optional<QString> active = activeEmail();
    const QVariantMap counts = m_unread ? m_unread->state() : QVariantMap();
    const L l = strings();
    QVariantList circles;
    for (const StoredAccount &account : AccountOrder::ordered(stored(), active)) {
        const bool isActive = active && account.email() == *active;
        const QVariant count = counts.value(account.email());
        const qint64 unread = count.isValid() ? count.toLongLong() : 0;
        circles.append(QVariantMap{
            {QStringLiteral("email"), account.email()},
            {QStringLiteral("label"), account.label()},
            {QStringLiteral("active"), isActive},
            {QStringLiteral("size"), isActive ? 64 : 56},
            {QStringLiteral("pill"), AccountOrder::pillText(unread)},
            {QStringLiteral("accessibleName"), AccountOrder::accessibleName(account, isActive, unread, l)},
            {QStringLiteral("picture"), pictureOf(account.email())},
            {QStringLiteral("hasPicture"), !pictureOf(account.email()).isEmpty()},
        });
    }
    return circles;
}

QString AccountSwitcherModel::title() const
{
    const std::optional<StoredAccount> shown = AccountOrder::shown(stored(), activeEmail());
    return shown ? shown->label() : strings().switcherNoAccount();
}

QString AccountSwitcherModel::subtitle() const
{
    const std::optional<StoredAccount> shown = AccountOrder::shown(stored(), activeEmail());
    if (!shown || shown->label() == shown->email())
        return QString();
    return shown->email();
}

bool AccountSwitcherModel::canRemove() const { return stored().size() >= 2; }

QByteArray AccountSwitcherModel::pictureOf(const QString &email) const
{
    // The active account shows the user's own photo; the others their entries of the map.
    if (activeEmail() == email) {
        const MyAvatarNotifier *own = m_ownPhoto ? m_ownPhoto->current() : nullptr;
        return own ? own->photo().toByteArray() : QByteArray();
    }
    return m_avatars ? m_avatars->state().value(email).toByteArray() : QByteArray();
}

bool AccountSwitcherModel::switchTo(const QString &email)
{
    if (!m_auth || activeEmail() == email)
        return false;
    [](QPointer<AuthController> auth, QString address) -> QCoro::Task<> {
        try {
            co_await auth->switchTo(address);
        } catch (const std::exception &error) {
            qCWarning(lcAuth) << "switching mailboxes failed:" << error.what();
        }
    }(m_auth, email);
    return true;
}

void AccountSwitcherModel::remove(const QString &email)
{
    if (!m_auth || !canRemove())
        return;
    const bool active = activeEmail() == email;
    [](QPointer<AuthController> auth, QString address, bool active) -> QCoro::Task<> {
        try {
            if (active)
                co_await auth->logout();
            else
                co_await auth->removeAccount(address);
        } catch (const std::exception &error) {
            qCWarning(lcAuth) << "removing a mailbox failed:" << error.what();
        }
    }(m_auth, email, active);
}

void AccountSwitcherModel::addAccount()
{
    if (m_auth)
        m_auth->beginAddAccount();
}

QString AccountSwitcherModel::removeText(const L &l, const QString &email)
{
    return l.switcherRemoveText(email);
}

} // namespace vexlo
