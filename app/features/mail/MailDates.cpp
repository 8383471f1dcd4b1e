/*
 * Turns QML date values into list dates and group labels, measured against the application's clock
 * so that a clock supplied by the platform decides what "now" is.
 */
#include "features/mail/MailDates.h"

#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/ListDates.h"

namespace vexlo {

void MailDates::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}

QString MailDates::listDate(const L &l, const QVariant &date) const
{
    return formatListDate(dateOf(date), l, nowOf(m_app));
}

QString MailDates::groupLabel(const L &l, const QVariant &date) const
{
    return formatGroupLabel(dateOf(date), l, nowOf(m_app));
}

// Anything that cannot convert or converts to an invalid date-time, such as undefined, becomes
// nullopt rather than an invalid QDateTime.
std::optional<QDateTime> MailDates::dateOf(const QVariant &date)
{
    if (!date.canConvert<QDateTime>())
        return std::nullopt;
    const QDateTime value = date.toDateTime();
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QDateTime MailDates::nowOf(const AppFacade *app)
{
    // Without an app or a platform clock, the system time is used.
    const Clock *clock = app ? app->container().platform().clock : nullptr;
    return clock ? clock->now() : QDateTime::currentDateTime();
}

} // namespace vexlo
