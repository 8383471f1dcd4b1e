/*
 * Runs the activation after payment as a coroutine. It first polls the payment status through
 * CorvaneApi, then refreshes the company through AuthController until the ordered domain is ready,
 * and then marks mail done. Each step's state is kept in the three Step fields and published
 * through `changed`. Every wait is followed by an AnswerGuard check, so the run stops quietly once
 * the object is destroyed.
 */
#include "features/company/PackageActivation.h"

#include "core/api/CorvaneApi.h"
#include "core/auth/AuthController.h"
#include "core/state/AnswerGuard.h"

#include <QCoro/QCoroTimer>

namespace vexlo {

PackageActivation::PackageActivation(CorvaneApi &corvane, AuthController &auth, CompanySession session,
                                     QString orderId, QString domain, const L &strings, Delay delay,
                                     QObject *parent)
    : QObject(parent), m_corvane(&corvane), m_auth(&auth), m_session(std::move(session)),
      m_orderId(std::move(orderId)), m_domain(std::move(domain)), m_unexpectedText(strings.errUnexpected()),
      m_delay(delay ? std::move(delay) : Delay(&PackageActivation::timerDelay))
{
}

QCoro::Task<> PackageActivation::timerDelay(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

QString PackageActivation::stepName(Step step)
{
    switch (step) {
    case Step::waiting: return QStringLiteral("waiting");
    case Step::active: return QStringLiteral("active");
    case Step::done: return QStringLiteral("done");
    case Step::failed: return QStringLiteral("failed");
    }
    // Reached only for a value outside the four enumerators; it reads as "waiting".
    return QStringLiteral("waiting");
}

bool PackageActivation::finished() const
{
    // Each end state sets one of these: a result, needs-time, a failed payment, or a failure text.
    // Any of them ends the run.
    return m_result || m_needsTime || m_payment == Step::failed || !m_failure.isEmpty();
}

QVariant PackageActivation::resultValue() const { return m_result ? QVariant::fromValue(*m_result) : QVariant(); }

void PackageActivation::fail(const QString &text)
{
    // Only the first step still active is marked failed, so a failure during hosting leaves
    // payment "done" and mail "waiting".
    if (m_payment == Step::active)
        m_payment = Step::failed;
    else if (m_hosting == Step::active)
        m_hosting = Step::failed;
    else if (m_mail == Step::active)
        m_mail = Step::failed;
    m_failure = text;
    emit changed();
}

QCoro::Task<PackageActivation::Payment> PackageActivation::confirmPayment(AnswerGuard<PackageActivation> live)
{
    // With 15 checks and a 4000 ms pause after each one, including the last, the bank has about 60
    // seconds before the result is `unconfirmed`.
    for (int check = 0; check < statusChecks; ++check) {
        if (!live || !live->m_corvane)
            co_return Payment::stopped;
        // The pointer is taken before the await, because `live` may turn false while the request
        // is in flight.
        CorvaneApi *corvane = live->m_corvane;
        QString status;
        try {
            status = co_await corvane->epointStatus(live->m_session.jwt(), live->m_orderId);
        } catch (const ApiError &) {
            status.clear(); // not final yet: ask again
        }
        if (!live)
            co_return Payment::stopped;
        if (status == QLatin1String("success"))
            co_return Payment::confirmed;
        if (status == QLatin1String("failed") || status == QLatin1String("refunded"))
            co_return Payment::failed;
        // The delay is copied into the coroutine frame, so the wait stays valid even if the object
        // is destroyed during it.
        Delay delay = live->m_delay;
        co_await delay(pause);
    }
    co_return Payment::unconfirmed;
}

std::optional<CompanyDomain> PackageActivation::readyDomain() const
{
    const std::optional<CompanySession> company = m_auth ? m_auth->state().company() : std::nullopt;
    if (!company)
        return std::nullopt;
    for (const CompanyDomain &domain : company->domains()) {
        // A domain counts as ready only when it matches case-insensitively, is entitled and
        // already has a hosting service id. For example, "Acme.az" matches an order for "acme.az".
        if (domain.domain().compare(m_domain, Qt::CaseInsensitive) == 0 && domain.isEntitled()
            && domain.corvaneServiceId())
            return domain;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<CompanyDomain>> PackageActivation::awaitDomain(AnswerGuard<PackageActivation> live)
{
    // With 45 rounds 4000 ms apart, the domain has about three minutes to appear before the run
    // ends as needs-time.
    for (int round = 0; round < companyRounds; ++round) {
        if (!live || !live->m_auth)
            co_return std::nullopt;
        AuthController *auth = live->m_auth;
        co_await auth->refreshCompany(true);
        if (!live)
            co_return std::nullopt;
        if (std::optional<CompanyDomain> found = live->readyDomain())
            co_return found;
        Delay delay = live->m_delay;
        co_await delay(pause);
    }
    co_return std::nullopt;
}

QCoro::Task<> PackageActivation::run()
{
    // Held for the whole run. After each await, `live` is tested before any member is touched.
    const AnswerGuard live(this);
    try {
        const Payment payment = co_await confirmPayment(live);
        if (!live || payment == Payment::stopped)
            co_return;
        if (payment == Payment::failed) {
            live->m_payment = Step::failed;
            emit live->changed();
            co_return;
        }
        if (payment == Payment::unconfirmed) {
            // The bank never confirmed: the payment step keeps waiting for it.
            live->m_needsTime = true;
            emit live->changed();
            co_return;
        }
        // Set before hosting starts, so a later needs-time still tells the screen that the payment
        // went through.
        live->m_paymentConfirmed = true;
        live->m_payment = Step::done;
        live->m_hosting = Step::active;
        emit live->changed();

        const std::optional<CompanyDomain> found = co_await awaitDomain(live);
        if (!live)
            co_return;
        if (!found) {
            live->m_needsTime = true;
            emit live->changed();
            co_return;
        }
        live->m_hosting = Step::done;
        live->m_mail = Step::active;
        emit live->changed();
        Delay delay = live->m_delay;
        // A short 800 ms pause while mail shows as active, before everything is done.
        co_await delay(finishDelay);
        if (!live)
            co_return;
        live->m_mail = Step::done;
        live->m_result = found;
        emit live->changed();
    } catch (...) {
        // Anything but a service error (a malformed answer, a failed write) ends the run
        // instead of leaving the screen waiting for ever.
        if (live)
            live->fail(live->m_unexpectedText);
    }
}

} // namespace vexlo
