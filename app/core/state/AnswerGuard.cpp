/*
 * Tells a pending answer whether it may still be applied. The constructor records a session
 * generation, read through a callback, and the current value of a request counter. alive() then
 * requires the owner to still exist and not be disposed, and both recorded values to be unchanged.
 */
#include "core/state/AnswerGuard.h"

#include "core/state/ProviderContainer.h"

namespace vexlo {

AnswerGuardBase::AnswerGuardBase(QObject *owner, SessionReader session, const quint64 *latest)
    : m_owner(owner), m_session(std::move(session)), m_latest(latest)
{
    if (m_session)
        m_startedIn = m_session();
    if (m_latest)
        m_request = *m_latest;
}

AnswerGuardBase::SessionReader AnswerGuardBase::sessionOf(const ProviderContainer *container)
{
    QPointer<const ProviderContainer> watched(container);
    // A container gone counts as a session of its own: nothing it made may be touched.
    return [watched]() -> quint64 { return watched ? watched->sessionGeneration() : ~quint64(0); };
}

AnswerGuardBase::SessionReader AnswerGuardBase::companySessionOf(const ProviderContainer *container)
{
    QPointer<const ProviderContainer> watched(container);
    return [watched]() -> quint64 { return watched ? watched->companyGeneration() : ~quint64(0); };
}

bool AnswerGuardBase::alive() const
{
    QObject *owner = m_owner.data();
    if (!owner)
        return false;
    if (const auto *notifier = qobject_cast<const Notifier *>(owner); notifier && notifier->isDisposed())
        return false;
    if (m_session && m_session() != m_startedIn)
        return false;
    // Without a counter, only the owner and the session decide. With one, a newer request (counter
    // moved from 4 to 5) makes an older guard stale.
    return !m_latest || *m_latest == m_request;
}

} // namespace vexlo
