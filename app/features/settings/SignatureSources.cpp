/*
 * Chooses, for one mailbox, whether its signature, photo and logo come from the session's shared
 * providers or from notifiers built for that owner alone. The constructor fills m_api only when an
 * owner is named and it is not the active identity; session() tests whether m_api is empty, and
 * every getter branches on that test. Notifiers for the owner are created on first use with this
 * object as parent. The photo and logo notifiers are built on the record notifier, so record()
 * runs before either of them is made.
 */
#include "features/settings/SignatureSources.h"

#include "core/auth/AuthController.h"
#include "features/settings/AccountProviders.h"
#include "features/settings/MeNotifier.h"
#include "features/settings/MyAvatarNotifier.h"
#include "features/settings/MyLogoNotifier.h"
#include "features/settings/PrimarySignatureNotifier.h"

namespace vexlo {

namespace {

// What a value read for one identity alone reads from the container: that identity's API, the
// user's texts, and no session of the container (a switch of the active identity does not end it).
template <class T>
typename AccountValueNotifier<T>::Services ownerValueServices(ProviderContainer &container,
                                                              std::function<VexloApi *()> api)
{
    typename AccountValueNotifier<T>::Services services = accountValueServices<T>(container);
    services.api = std::move(api);
    services.generation = [] { return quint64(0); };
    return services;
}

} // namespace

SignatureSources::SignatureSources(ProviderContainer &container, const std::optional<PageOwner> &owner,
                                   QObject *parent)
    : QObject(parent), m_container(&container)
{
    // The choice is made once, here: with no owner, or an owner active in the current auth state,
    // m_api stays empty and the session's values are used from then on.
    if (owner && !owner->activeIn(container.read(authControllerProvider)->state()))
        m_api = PageOwner::apiSource(container, owner, false);
}

PrimarySignatureNotifier *SignatureSources::signature()
{
    // m_container is a QPointer, so it reads null once the container is destroyed and no notifier
    // is handed out.
    if (!m_container)
        return nullptr;
    if (session())
        return m_container->read(primarySignatureProvider);
    // The QPointer also becomes null if the notifier is deleted, and the next call builds a new
    // one.
    if (!m_signature) {
        m_signature = new PrimarySignatureNotifier(
            ownerValueServices<std::optional<Signature>>(*m_container, m_api), this);
    }
    return m_signature;
}

MeNotifier *SignatureSources::record()
{
    // Reached only from picture, which has already checked the container and the session.
    if (!m_record)
        m_record = new MeNotifier(ownerValueServices<AccountInfo>(*m_container, m_api), this);
    return m_record;
}

template <class Picture>
Picture *SignatureSources::picture(const Provider<Picture> &provider, QPointer<Picture> &made)
{
    if (!m_container)
        return nullptr;
    if (session())
        return m_container->read(provider);
    // The owner's picture reads through the owner's record notifier and the owner's API, with the
    // same constant generation of 0.
    if (!made)
        made = new Picture(*record(), OwnImageNotifier::Services{m_api, [] { return quint64(0); }}, this);
    return made;
}

MyAvatarNotifier *SignatureSources::photo()
{
    return picture(myAvatarProvider, m_photo);
}

MyLogoNotifier *SignatureSources::logo()
{
    return picture(myLogoProvider, m_logo);
}

} // namespace vexlo
