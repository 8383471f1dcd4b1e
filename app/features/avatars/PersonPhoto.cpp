/*
 * Gives a QML avatar the bytes to show for one address, choosing between the user's own profile
 * photo and the shared people-photo cache. Setting the container, the address or the page owner
 * either tears down the connections or runs attach() again. attach() connects to the session
 * controller, the cache and, for a page owner that is a mailbox, that owner's avatar notifier.
 * While QML is still building the element, between classBegin() and componentComplete(), that work
 * waits. update() decides whether the address is the user's own, and every path ends in
 * showPhoto(), which emits photoChanged only when the bytes differ.
 */
#include "features/avatars/PersonPhoto.h"

#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

PersonPhoto::PersonPhoto(QObject *parent) : QObject(parent) {}

PersonPhoto::~PersonPhoto() = default;

void PersonPhoto::setApp(AppFacade *app)
{
    m_app = app;
    // A null app also clears the container, and with neither a session nor a cache the element
    // ends up showing no photo.
    setContainer(app ? &app->container() : nullptr);
}

void PersonPhoto::setContainer(ProviderContainer *container)
{
    // The same container keeps its watches and connections as they are.
    if (container == m_container)
        return;
    // Every connection to the earlier container, cache and owner photo goes, and the held own
    // photo with them, so nothing read from that container stays shown.
    if (m_container)
        disconnect(m_container, nullptr, this, nullptr);
    if (m_people)
        disconnect(m_people, nullptr, this, nullptr);
    if (m_ownerPhoto)
        disconnect(m_ownerPhoto, nullptr, this, nullptr);
    m_ownerPhoto = nullptr;
    m_ownPhoto.reset();
    m_session.reset();
    m_people = nullptr;
    m_ownHeld.reset();
    m_container = container;
    // While QML is building the element, componentComplete() attaches once all properties are set.
    if (!m_building)
        attach();
}

void PersonPhoto::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    // The key is what the cache's map and its photoChanged signal use, so it must be normalised
    // the same way the cache does it.
    m_key = PeoplePhotos::normalised(email);
    // A held own photo belonged to the earlier address.
    m_ownHeld.reset();
    emit emailChanged();
    if (!m_building)
        update(true);
}

void PersonPhoto::setOwner(const QString &owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    ProviderContainer *container = m_container;
    if (m_building || !container)
        return;
    // The owner decides which connections attach() makes, so everything is rebuilt; the container
    // is cleared first because setContainer() returns early on the same container.
    setContainer(nullptr);
    setContainer(container);
}

void PersonPhoto::classBegin() { m_building = true; }

void PersonPhoto::componentComplete()
{
    m_building = false;
    attach();
}

void PersonPhoto::attach()
{
    // Without a container, update() finds no session and no cache and shows no photo.
    if (!m_container) {
        update(false);
        return;
    }
    // A page's owner is looked up only here, and the session-key signal is connected only in the
    // shells, so a page follows no later switch.
    if (!m_owner.isEmpty()) {
        attachToOwner();
        return;
    }
    // The watches are made once per container; setContainer() resets m_session, so a new container
    // makes them again.
    if (!m_session) {
        m_session = std::make_unique<ProviderWatch<AuthController>>(*m_container, authControllerProvider, this,
                                                                    [this] { update(false); });
        m_people = m_container->read(peoplePhotosProvider);
        connect(m_people, &PeoplePhotos::photoChanged, this, [this](const QString &address) {
            // While the address is the user's own, the profile photo shows instead, so changes in
            // the cache are ignored.
            if (address == m_key && !m_own)
                showPhoto(m_people->state().value(m_key));
        });
        connect(m_container, &ProviderContainer::sessionKeyChanged, this, &PersonPhoto::sessionChanged);
    }
    update(true);
}

void PersonPhoto::attachToOwner()
{
    const AuthState &session = m_container->read(authControllerProvider)->state();
    const std::optional<PageOwner> owner = PageOwner::find(session, m_owner);
    // An owner that is not found leaves m_ownerEmail empty, so update() treats no address as the
    // owner's own.
    m_ownerEmail = owner ? owner->email().toLower() : QString();
    // The session's photos are the owner's only while it is the active identity; they go with
    // that session.
    if (!m_people && owner && owner->activeIn(session)) {
        m_people = m_container->read(peoplePhotosProvider);
        connect(m_people, &PeoplePhotos::photoChanged, this, [this](const QString &address) {
            if (address == m_key && !m_own && m_people)
                showPhoto(m_people->state().value(m_key));
        });
        // Only a mailbox owner gets an avatar notifier; for any other kind m_ownerPhoto stays
        // null.
        if (owner->kind() == PageOwner::Kind::mailbox) {
            m_ownerPhoto = m_container->read(myAvatarProvider);
            connect(m_ownerPhoto, &Notifier::stateChanged, this, &PersonPhoto::ownPhotoChanged);
        }
    }
    update(true);
}

void PersonPhoto::sessionChanged()
{
    // Nothing of the earlier account may show.
    m_ownHeld.reset();
    update(false);
}

void PersonPhoto::update(bool ask)
{
    const AuthController *session = m_session ? m_session->current() : nullptr;
    const std::optional<QString> active = session ? session->state().activeEmail() : std::nullopt;
    const bool own = m_owner.isEmpty() ? active && active->toLower() == m_key
                                       : !m_ownerEmail.isEmpty() && m_ownerEmail == m_key;
    // turned is set when the address starts or stops being the user's own, for example after a
    // session change.
    const bool turned = own != m_own;
    m_own = own;
    if (own) {
        // The own-photo watch is made only in the shells; a page reads the owner's notifier set up
        // in attachToOwner().
        if (m_owner.isEmpty() && !m_ownPhoto && m_container)
            m_ownPhoto = std::make_unique<ProviderWatch<MyAvatarNotifier>>(*m_container, myAvatarProvider, this,
                                                                           [this] { ownPhotoChanged(); });
        ownPhotoChanged();
        return;
    }
    // Leaving "own" drops the watch and the held bytes, so an address that later becomes own again
    // starts without them.
    m_ownPhoto.reset();
    m_ownHeld.reset();
    // Text without "@" shows nothing and is never asked of the cache.
    if (!m_people || !m_key.contains(QLatin1Char('@'))) {
        showPhoto({});
        return;
    }
    // Every build asks; the cache keeps it to one question per half hour.
    if (ask || turned)
        m_people->want(m_key);
    showPhoto(m_people->state().value(m_key));
}

void PersonPhoto::ownPhotoChanged()
{
    if (!m_own)
        return;
    const MyAvatarNotifier *mine = m_owner.isEmpty() ? (m_ownPhoto ? m_ownPhoto->current() : nullptr)
                                                     : m_ownerPhoto.data();
    // The latest value: kept while a new one loads or after a failed reload.
    if (mine && mine->state().value)
        m_ownHeld = mine->state().value->value_or(QByteArray());
    showPhoto(m_ownHeld.value_or(QByteArray()));
}

void PersonPhoto::showPhoto(const QByteArray &bytes)
{
    // Equal bytes emit nothing, so repeated updates do not re-trigger the QML bindings.
    if (bytes == m_photo)
        return;
    m_photo = bytes;
    emit photoChanged();
}

} // namespace vexlo
