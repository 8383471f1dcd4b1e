/*
 * Backs the company overview page with values read fresh from the auth controller's company
 * session on every property read, so the only state it keeps is the app pointer and a refresh
 * counter. A change of the strings or of the auth state re-emits changed, and QML then re-reads
 * every property. domains() drops pending orders and turns each remaining domain into a row map
 * through the companyoverview helpers. refresh() starts refreshed() detached, and that raises the
 * counter for as long as the company refresh runs.
 */
#include "features/company/CompanyOverviewModel.h"

#include "core/auth/AuthController.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/mail/ListDates.h"

namespace vexlo {

namespace companyoverview {

QList<CompanyDomain> shownDomains(const CompanySession &session)
{
    QList<CompanyDomain> shown;
    for (const CompanyDomain &domain : session.domains()) {
        if (!domain.isPendingOrder())
            shown.append(domain);
    }
    return shown;
}

QString subtitle(const CompanyDomain &domain, const L &l, const QDateTime &now)
{
    QStringList parts;
    // A missing plan and a plan of only spaces are both left out, so the subtitle never opens with
    // a separator.
    const QString plan = domain.plan().value_or(QString()).trimmed();
    if (!plan.isEmpty())
        parts.append(plan);
    if (domain.emailLimit()) {
        // The localized text receives the limit, and its {count} placeholder is then filled here
        // with the staff count.
        parts.append(l.overviewCountOfLimit(*domain.emailLimit())
                         .replace(QStringLiteral("{count}"), QString::number(domain.staffCount())));
    } else {
        // Without a limit, the staff count alone goes into the unlimited wording.
        parts.append(l.overviewCountUnlimited(domain.staffCount()));
    }
    if (domain.entitledUntil())
        parts.append(l.overviewExpires(formatListDate(domain.entitledUntil(), l, now)));
    // For example, a plan, a limit and an end date give three parts and two separators, while a
    // domain with only a count gives a single part and no separator.
    return parts.join(QStringLiteral(" · "));
}

QVariantMap row(const CompanyDomain &domain, const L &l, const QDateTime &now)
{
    // tappable is true only when the domain has a service id.
    return QVariantMap{{QStringLiteral("name"), domain.domain()},
                       {QStringLiteral("subtitle"), subtitle(domain, l, now)},
                       {QStringLiteral("entitled"), domain.isEntitled()},
                       {QStringLiteral("tappable"), domain.corvaneServiceId().has_value()}};
}

} // namespace companyoverview

CompanyOverviewModel::CompanyOverviewModel(QObject *parent) : QObject(parent) {}

void CompanyOverviewModel::setApp(AppFacade *app)
{
    // Setting the same app again does nothing and emits nothing.
    if (m_app == app)
        return;
    // The old app's connections and its auth controller's connections to this model are both cut,
    // so a replaced app no longer drives changed.
    if (m_app) {
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(m_app->auth(), nullptr, this, nullptr);
    }
    m_app = app;
    if (m_app) {
        connect(m_app, &AppFacade::lChanged, this, &CompanyOverviewModel::changed);
        connect(m_app->auth(), &Notifier::stateChanged, this, &CompanyOverviewModel::changed);
    }
    // This is emitted even when the app becomes null, so the page re-reads and falls back to the
    // empty values.
    emit changed();
}

std::optional<CompanySession> CompanyOverviewModel::company() const
{
    // The session is read anew on each call and never cached, so a property always reflects the
    // auth state at the moment it is read.
    return m_app ? m_app->auth()->state().company() : std::nullopt;
}

L CompanyOverviewModel::strings() const { return m_app ? m_app->l() : L(); }

QDateTime CompanyOverviewModel::now() const
{
    // The container's clock is preferred over the system time, which is used only when there is no
    // app or no clock.
    const Clock *clock = m_app ? m_app->container().platform().clock : nullptr;
    return clock ? clock->now() : QDateTime::currentDateTime();
}

bool CompanyOverviewModel::coManager() const
{
    const std::optional<CompanySession> session = company();
    return session && session->coManager();
}

QString CompanyOverviewModel::label() const
{
    const std::optional<CompanySession> session = company();
    return session ? session->label() : QString();
}

QString CompanyOverviewModel::managerEmail() const
{
    const std::optional<CompanySession> session = company();
    return session ? session->email() : QString();
}

QString CompanyOverviewModel::managerLine() const
{
    // This is built even without a session, and then it ends in the separator followed by an empty
    // address.
    return strings().dashManager() + QStringLiteral(" · ") + managerEmail();
}

QVariantList CompanyOverviewModel::domains() const
{
    QVariantList rows;
    const std::optional<CompanySession> session = company();
    if (!session)
        return rows;
    // The strings and the moment are read once, so every row uses the same language and the same
    // now.
    const L l = strings();
    const QDateTime moment = now();
    for (const CompanyDomain &domain : companyoverview::shownDomains(*session))
        rows.append(companyoverview::row(domain, l, moment));
    return rows;
}

bool CompanyOverviewModel::signInOffered() const
{
    // This is false without an app, so sign-in is offered only when an app's auth state has no
    // active email.
    return m_app && !m_app->auth()->state().activeEmail().has_value();
}

void CompanyOverviewModel::refresh() { detached(refreshed(), lcAuth, "refreshing the company"); }

QCoro::Task<> CompanyOverviewModel::refreshed()
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    // The counter lets overlapping refreshes keep refreshing true until the last one ends: two
    // pulls give 2, and the property reads false only once the count is back at 0.
    ++m_refreshing;
    emit changed();
    // The decrement and a fresh changed signal are handed to StartedState together with the guard,
    // which matches the increment above.
    StartedState refreshing(live, [this] {
        --m_refreshing;
        emit changed();
    });
    try {
        QCoro::Task<> sync = m_app->auth()->refreshCompany(true);
        co_await std::move(sync);
    } catch (const ApiError &) {
        // The session stays as it was; the page keeps showing what it holds.
    }
}

void CompanyOverviewModel::signIn()
{
    // Without an app, nothing happens.
    if (m_app)
        m_app->auth()->beginAddAccount();
}

} // namespace vexlo
