/*
 * Implements the per-domain checks and company-wide sums that the dashboard reads. Everything is
 * computed on each call from the stored lists, and nothing is cached. The company-wide filters
 * (`unpaid`, `needsAttention`) apply the per-item predicates and keep list order.
 */
#include "features/company/DashboardData.h"

#include <algorithm>

namespace vexlo {

namespace {

// DashboardView.cpp keeps its own 10-day and 0.9 constants; they must stay equal to these or the
// attention rows and the card tones disagree.
constexpr qint64 attentionDays = 10;
constexpr double nearlyFull = 0.9;

} // namespace

std::optional<qint64> DomainInsight::daysLeft(const QDateTime &now) const
{
    const std::optional<QDateTime> &end = domain.entitledUntil();
    if (!end)
        return std::nullopt;
    // Counts dates, not elapsed time: now at 23:00 on the 1st and an end at 01:00 on the 3rd gives
    // 2, though only 26 hours lie between.
    return now.toLocalTime().date().daysTo(end->toLocalTime().date());
}

std::optional<qint64> DomainInsight::mailboxCount() const
{
    if (!mailboxes)
        return std::nullopt;
    return mailboxes->size();
}

bool DomainInsight::mailFull() const
{
    const std::optional<qint64> limit = domain.emailLimit();
    const std::optional<qint64> count = mailboxCount();
    // A limit of 5 with 5 mailboxes is full; a limit of 0 counts as full at any count, including
    // 0.
    return limit && count && *count >= *limit;
}

std::optional<double> DomainInsight::mailRatio() const
{
    const std::optional<qint64> limit = domain.emailLimit();
    const std::optional<qint64> count = mailboxCount();
    // A limit of 0 is excluded so the division never divides by zero; 7 mailboxes over a limit of
    // 5 gives 1.4, clamped to 1.0.
    if (!limit || *limit <= 0 || !count)
        return std::nullopt;
    return std::clamp(double(*count) / double(*limit), 0.0, 1.0);
}

bool DomainInsight::diskNearlyFull() const
{
    // No usage, or usage without a disk ratio, never counts as nearly full.
    const std::optional<double> ratio = usage ? usage->diskRatio() : std::nullopt;
    return ratio && *ratio >= nearlyFull;
}

bool DomainInsight::needsAttention(const QDateTime &now) const
{
    const std::optional<qint64> days = daysLeft(now);
    return (days && *days <= attentionDays) || (usage && usage->suspended()) || mailFull() || diskNearlyFull();
}

QList<CorvaneInvoice> DashboardData::unpaid() const
{
    QList<CorvaneInvoice> found;
    for (const CorvaneInvoice &invoice : invoices) {
        if (invoice.isUnpaid())
            found.append(invoice);
    }
    return found;
}

double DashboardData::unpaidTotal() const
{
    double total = 0.0;
    for (const CorvaneInvoice &invoice : unpaid())
        total += invoice.total();
    return total;
}

qint64 DashboardData::mailboxTotal() const
{
    qint64 total = 0;
    // Domain A with 3 loaded mailboxes and domain B unloaded with 4 staff give 7.
    for (const DomainInsight &insight : domains)
        total += insight.mailboxCount().value_or(insight.staffCount);
    return total;
}

std::optional<qint64> DashboardData::mailboxLimitTotal() const
{
    qint64 total = 0;
    for (const DomainInsight &insight : domains) {
        // Stops at the first unlimited domain; an empty domain list gives 0, not absent.
        if (!insight.domain.emailLimit())
            return std::nullopt;
        total += *insight.domain.emailLimit();
    }
    return total;
}

QList<DomainInsight> DashboardData::needsAttention(const QDateTime &now) const
{
    QList<DomainInsight> found;
    for (const DomainInsight &insight : domains) {
        if (insight.needsAttention(now))
            found.append(insight);
    }
    return found;
}

} // namespace vexlo
