#pragma once

#include "core/auth/PageOwner.h"
#include "core/state/Provider.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace vexlo {

class MeNotifier;
class MyAvatarNotifier;
class MyLogoNotifier;
class PrimarySignatureNotifier;
class ProviderContainer;
class VexloApi;

// Where the signature of one mailbox is read, with the photo and the logo it may show: the
// session's values while that mailbox is the active identity (or none is named); else values
// read for that mailbox alone, through its own API, which live as long as this object. Each is
// read on its first use.
class SignatureSources : public QObject {
public:
    SignatureSources(ProviderContainer &container, const std::optional<PageOwner> &owner,
                     QObject *parent = nullptr);

    // Whether the values are the session's: they go with a switch of the active identity.
    bool session() const { return !m_api; }

    // Null once the container is gone.
    PrimarySignatureNotifier *signature();
    MyAvatarNotifier *photo();
    MyLogoNotifier *logo();

private:
    MeNotifier *record();
    // The session's picture of `provider`, or the one `made` for the owner.
    template <class Picture>
    Picture *picture(const Provider<Picture> &provider, QPointer<Picture> &made);

    QPointer<ProviderContainer> m_container;
    std::function<VexloApi *()> m_api; // the owner's API; empty when the session's values are read
    QPointer<PrimarySignatureNotifier> m_signature;
    QPointer<MeNotifier> m_record;
    QPointer<MyAvatarNotifier> m_photo;
    QPointer<MyLogoNotifier> m_logo;
};

} // namespace vexlo
