/*
 * Base for the manager's read-through domain pages. It records the company session when `app` is
 * set and checks before each request that this same session is still current. It numbers loads so
 * that pages apply only the latest answer.
 */
#include "features/company/OversightModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"

namespace vexlo {

void OversightModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The page shows the company session it was opened in, and asks in its name only.
    m_company = m_app && m_app->auth() ? PageOwner::company(m_app->auth()->state()) : std::nullopt;
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &OversightModel::changed);
    // Subclasses react to the new `app` here, before `changed` makes the page read its properties
    // again.
    appChanged();
    emit changed();
}

void OversightModel::setDomain(const QString &domain)
{
    if (m_domain == domain)
        return;
    m_domain = domain;
    emit changed();
}

L OversightModel::strings() const { return m_app ? m_app->l() : L(); }

QDateTime OversightModel::now() const
{
    const Clock *clock = m_app ? m_app->container().platform().clock : nullptr;
    // Without a platform clock, for example while `app` is unset, the system time is used.
    return clock ? clock->now() : QDateTime::currentDateTime();
}

QString OversightModel::token() const
{
    // Refuses when the session the page was opened in is no longer alive in the current auth
    // state, not only when there is no session.
    if (!m_company || !m_app || !m_app->auth() || !m_company->aliveIn(m_app->auth()->state()))
        throw ApiError(ApiErrorKind::unauthorized, strings().errSession());
    return m_company->token();
}

VexloApi &OversightModel::api() const { return *m_app->container().read(apiProvider); }

void OversightModel::notify(const QString &text) const
{
    if (m_app)
        m_app->snacks()->notice(text);
}

quint64 OversightModel::startLoad()
{
    m_loading = true;
    // Pre-increment, so the first load gets 1. For example, two starts give 1 and then 2.
    return ++m_started;
}

bool OversightModel::finishLoad(quint64 number)
{
    // With loads 1 and 2 started, finishLoad(1) returns false and `loading` stays true;
    // finishLoad(2) returns true and clears it.
    if (number != m_started)
        return false;
    m_loading = false;
    return true;
}

} // namespace vexlo
