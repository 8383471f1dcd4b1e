/*
 * Holds the analytics state of one domain and period and passes the answer to analyticsview for
 * every text and chart. start, choosePeriod, chooseDomain, refresh and retry all lead into loaded.
 * loaded numbers each load in m_latest and applies an answer only if no later load has begun and
 * the model still exists. A single changed signal covers every property, so any change makes the
 * page read them all again.
 */
#include "features/company/CompanyAnalyticsModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiErrorValue.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "features/company/AnalyticsView.h"

namespace vexlo {

CompanyAnalyticsModel::CompanyAnalyticsModel(QObject *parent) : QObject(parent) {}

void CompanyAnalyticsModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // A language change also emits changed, so every text property is rebuilt in the new language.
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &CompanyAnalyticsModel::changed);
    emit changed();
}

void CompanyAnalyticsModel::setInitialDomain(const QString &domain)
{
    if (m_initialDomain == domain)
        return;
    m_initialDomain = domain;
    emit changed();
}

// Without an app, the texts come from a default-constructed L.
L CompanyAnalyticsModel::strings() const { return m_app ? m_app->l() : L(); }

QStringList CompanyAnalyticsModel::domains() const
{
    QStringList names;
    const std::optional<CompanySession> company = m_app ? m_app->auth()->state().company() : std::nullopt;
    if (company) {
        for (const CompanyDomain &domain : company->domains())
            names.append(domain.domain());
    }
    return names;
}

QString CompanyAnalyticsModel::area() const
{
    // Figures take precedence over a failure: a failed reload while figures are shown keeps area
    // at "figures" and error undefined.
    if (m_analytics)
        return QStringLiteral("figures");
    return m_failure ? QStringLiteral("error") : QStringLiteral("skeleton");
}

QVariant CompanyAnalyticsModel::error() const { return m_analytics ? QVariant() : errorStateValue(m_failure); }

QString CompanyAnalyticsModel::statusLine() const
{
    const L l = strings();
    return m_analytics ? analyticsview::statusLine(*m_analytics, l) : l.analyticsFirstLoad();
}

// A domain with no mailboxes still has an answer, so area stays "figures" and this flag swaps in
// the no-numbers view.
bool CompanyAnalyticsModel::noNumbers() const { return m_analytics && m_analytics->totalMembers() == 0; }

QVariantList CompanyAnalyticsModel::kpis() const
{
    return m_analytics ? analyticsview::kpis(*m_analytics, strings()) : QVariantList();
}

QVariantList CompanyAnalyticsModel::dayBars() const
{
    return m_analytics ? analyticsview::dayBars(m_analytics->series(), strings()) : QVariantList();
}

QVariantList CompanyAnalyticsModel::hourBars() const
{
    return m_analytics ? analyticsview::hourBars(m_analytics->hours()) : QVariantList();
}

QString CompanyAnalyticsModel::hourCaption() const
{
    return m_analytics ? analyticsview::hourCaption(m_analytics->hours(), strings()) : QString();
}

QString CompanyAnalyticsModel::missingBanner() const
{
    return m_analytics ? analyticsview::missingBanner(m_analytics->countedMembers(), m_analytics->totalMembers(),
                                                      strings())
                       : QString();
}

QVariantList CompanyAnalyticsModel::members() const
{
    QVariantList rows;
    if (!m_analytics)
        return rows;
    const L l = strings();
    for (const MemberStats &member : m_analytics->members())
        rows.append(analyticsview::memberRow(member, l));
    return rows;
}

QString CompanyAnalyticsModel::periodLabel() const
{
    return m_analytics ? daysLabel(strings(), int(m_analytics->days())) : QString();
}

QString CompanyAnalyticsModel::daysLabel(const L &l, int days) { return l.analyticsDays(days); }

int CompanyAnalyticsModel::kpiColumns(double width) const { return analyticsview::kpiColumns(width); }

void CompanyAnalyticsModel::start()
{
    const QStringList names = domains();
    // With no initial domain and no session domains, value(0) gives an empty domain, and loaded
    // then asks for nothing.
    m_domain = !m_initialDomain.isEmpty() ? m_initialDomain : names.value(0);
    emit changed();
    loaded(false);
}

void CompanyAnalyticsModel::choosePeriod(int days)
{
    if (days == m_period)
        return;
    m_period = days;
    emit changed();
    loaded(false);
}

void CompanyAnalyticsModel::chooseDomain(const QString &domain)
{
    if (domain == m_domain)
        return;
    m_domain = domain;
    // The old domain's figures are dropped so that the skeleton shows while loading, instead of
    // another domain's numbers.
    m_analytics.reset();
    emit changed();
    loaded(false);
}

void CompanyAnalyticsModel::refresh() { loaded(true); }

void CompanyAnalyticsModel::retry() { loaded(false); }

QCoro::Task<> CompanyAnalyticsModel::loaded(bool fresh)
{
    if (!m_app)
        co_return;
    // Whatever ran before is not wanted any more, also when nothing can be asked now.
    ++m_latest;
    const std::optional<CompanySession> company = m_app->auth()->state().company();
    // The counter has already moved on here, so any earlier load's answer will be dropped and
    // cannot clear its own loading mark; this branch clears it instead.
    if (!company || m_domain.isEmpty()) {
        if (m_loading) {
            m_loading = false;
            emit changed();
        }
        co_return;
    }
    const AnswerGuard live(this, AnswerGuardBase::SessionReader(), &m_latest);
    m_loading = true;
    // The last failure is cleared before the call so that the error view does not stay up during
    // the new attempt.
    m_failure.reset();
    emit changed();
    std::optional<CompanyAnalytics> answer;
    std::optional<ApiError> failure;
    try {
        VexloApi *api = m_app->container().read(apiProvider);
        QCoro::Task<CompanyAnalytics> call = api->companyAnalytics(m_domain, m_period, fresh, company->token());
        answer = co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    // The page has closed, or another load has started since: this answer is not wanted.
    if (!live)
        co_return;
    // After the await, the model is reached only through `live`, because `this` may have been
    // destroyed while waiting.
    live->m_loading = false;
    // A failure leaves earlier figures in place; only a successful answer replaces them.
    if (answer)
        live->m_analytics = std::move(answer);
    else
        live->m_failure = std::move(failure);
    emit live->changed();
}

} // namespace vexlo
