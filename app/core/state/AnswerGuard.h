#pragma once

#include "core/state/Notifier.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace vexlo {

class ProviderContainer;

// What every continuation checks after each wait, before it touches its object: the object
// still lives, is not disposed, is in the session it started in and, where requests replace
// each other, is answering its latest request. Made before the first wait; nothing of the
// object is read after a wait until the guard says it may be.
//
//     const AnswerGuard live(this, &m_app->container());
//     const Answer answer = co_await ...;
//     if (!live)
//         co_return;
//     live->apply(answer);
class AnswerGuardBase {
public:
    // Reads the session the owner is in now; called only while the owner lives.
    using SessionReader = std::function<quint64()>;

    // Whether the owner may still be touched.
    bool alive() const;
    explicit operator bool() const { return alive(); }

    AnswerGuardBase(const AnswerGuardBase &) = default;
    AnswerGuardBase &operator=(const AnswerGuardBase &) = default;

    // The company session of a container, for a notifier that lives as long as it does
    // (ProviderScope::company): a switch of mailbox does not end it.
    static SessionReader companySessionOf(const ProviderContainer *container);

protected:
    AnswerGuardBase(QObject *owner, SessionReader session, const quint64 *latest);
    // The session of a container, read through a pointer that notices the container going.
    static SessionReader sessionOf(const ProviderContainer *container);

    QPointer<QObject> m_owner;

private:
    SessionReader m_session;
    quint64 m_startedIn = 0;
    const quint64 *m_latest = nullptr;
    quint64 m_request = 0;
};

template <class Owner>
class AnswerGuard : public AnswerGuardBase {
public:
    // The owner as it is now, with no session of its own: only life and disposal count.
    explicit AnswerGuard(Owner *owner) : AnswerGuardBase(owner, {}, nullptr) {}
    // The owner in the session that `session` reads (a counter it keeps, or its services').
    AnswerGuard(Owner *owner, SessionReader session, const quint64 *latest = nullptr)
        : AnswerGuardBase(owner, std::move(session), latest) {}
    // The owner in the container's session.
    AnswerGuard(Owner *owner, const ProviderContainer *container, const quint64 *latest = nullptr)
        : AnswerGuardBase(owner, sessionOf(container), latest) {}

    // The owner; only after alive() said so.
    Owner *operator->() const { return static_cast<Owner *>(m_owner.data()); }
    Owner *get() const { return alive() ? static_cast<Owner *>(m_owner.data()) : nullptr; }
};

template <class Owner>
AnswerGuard(Owner *) -> AnswerGuard<Owner>;
template <class Owner, class S>
AnswerGuard(Owner *, S) -> AnswerGuard<Owner>;
template <class Owner, class S>
AnswerGuard(Owner *, S, const quint64 *) -> AnswerGuard<Owner>;

} // namespace vexlo
