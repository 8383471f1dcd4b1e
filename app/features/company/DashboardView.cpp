/*
 * Turns DashboardData and DomainInsight into plain strings, maps and lists for the QML screen.
 * Wording comes from L, and every date-dependent choice uses the caller's `now`. Ratios and the
 * full or attention verdicts come from DomainInsight's own methods. Amounts go through `money`,
 * and invoice status through InvoiceRow::statusOf, so the sheet and the rows word a status alike.
 */
#include "features/company/DashboardView.h"

#include "features/company/InvoiceStatus.h"
#include "features/company/Money.h"
#include "features/mail/ListDates.h"

namespace vexlo::DashboardView {

namespace {

const QString separator = QStringLiteral(" · ");
// Must equal the 10 days in DashboardData.cpp, which decides which domains reach attentionText.
constexpr qint64 attentionDays = 10;
constexpr int attentionShown = 3;
// Same threshold as DashboardData's nearly-full disk, so a bar turns "warning" exactly when the
// domain needs attention for its disk.
constexpr double warnRatio = 0.9;

// Danger overrides the ratio; otherwise 0.95 gives "warning" and 0.5 gives "accent".
QString toneOf(double ratio, bool danger)
{
    if (danger)
        return QStringLiteral("danger");
    return ratio >= warnRatio ? QStringLiteral("warning") : QStringLiteral("accent");
}

QString trimmed(const std::optional<QString> &text) { return text ? text->trimmed() : QString(); }

} // namespace

QString megabytes(qint64 mb)
{
    // 1100 MB is not a whole gigabyte, so it prints as 1100 / 1024 = 1.07, rounded to "1.1 GB".
    if (mb < 1024)
        return QString::number(mb) + QStringLiteral(" MB");
    if (mb % 1024 == 0)
        return QString::number(mb / 1024) + QStringLiteral(" GB");
    return QString::number(double(mb) / 1024.0, 'f', 1) + QStringLiteral(" GB");
}

QString attentionText(const DomainInsight &insight, const L &l, const QDateTime &now)
{
    const std::optional<qint64> days = insight.daysLeft(now);
    QString reason;
    // Suspension is checked first, so a suspended and expired domain reads as suspended. The last
    // branch relies on the caller having kept only domains that need attention, leaving the disk
    // as the remaining reason.
    if (insight.usage && insight.usage->suspended())
        reason = l.dashSuspended();
    else if (days && *days < 0)
        reason = l.dashExpired();
    else if (days && *days <= attentionDays)
        reason = l.dashDaysLeft(*days);
    else if (insight.mailFull())
        reason = l.dashMailLimit();
    else
        reason = l.dashDiskFull();
    return insight.domain.domain() + separator + reason;
}

QVariantList attentionRows(const DashboardData &data, const L &l, const QDateTime &now)
{
    QVariantList rows;
    for (const DomainInsight &insight : data.needsAttention(now)) {
        // Stops after three rows, though needsAttention still walks every domain.
        if (rows.size() == attentionShown)
            break;
        rows.append(QVariantMap{{QStringLiteral("text"), attentionText(insight, l, now)}});
    }
    return rows;
}

QVariantMap domainCard(const DomainInsight &insight, const L &l, const QDateTime &now)
{
    QString daysText;
    QString daysTone;
    // Without an end date, text and tone stay empty.
    if (const std::optional<qint64> days = insight.daysLeft(now)) {
        if (*days < 0) {
            daysText = l.dashExpired();
            daysTone = QStringLiteral("danger");
        } else {
            daysText = l.dashDaysLeft(*days);
            // 10 days left gives "warning", 11 gives "tertiary".
            daysTone = *days <= attentionDays ? QStringLiteral("warning") : QStringLiteral("tertiary");
        }
    }

    QString diskValue = QStringLiteral("—");
    // Without usage the disk shows "—" with ratio 0, so its tone is "accent".
    double diskRatio = 0;
    if (insight.usage) {
        const std::optional<qint64> &limit = insight.usage->diskLimitMb();
        diskValue = megabytes(insight.usage->diskUsedMb()) + QStringLiteral(" / ")
                    + (limit ? megabytes(*limit) : l.dashUnlimited());
        // An absent disk ratio gives 0: an empty bar.
        diskRatio = insight.usage->diskRatio().value_or(0);
    }

    QString mailValue = QStringLiteral("—");
    if (const std::optional<qint64> count = insight.mailboxCount()) {
        const std::optional<qint64> &limit = insight.domain.emailLimit();
        mailValue = QString::number(*count) + QStringLiteral(" / ")
                    + (limit ? QString::number(*limit) : l.dashUnlimited());
    }
    const double mailRatio = insight.mailRatio().value_or(0);
    // A full domain's mail bar is "danger" even though its clamped ratio of 1.0 would only give
    // "warning".
    const bool full = insight.mailFull();

    // "opens" is true whenever the domain has a provider service id, whether or not its mailboxes
    // were loaded.
    return QVariantMap{
        {QStringLiteral("name"), insight.domain.domain()},
        {QStringLiteral("plan"), insight.domain.plan().value_or(QString())},
        {QStringLiteral("daysText"), daysText},
        {QStringLiteral("daysTone"), daysTone},
        {QStringLiteral("opens"), insight.domain.corvaneServiceId().has_value()},
        {QStringLiteral("diskValue"), diskValue},
        {QStringLiteral("diskRatio"), diskRatio},
        {QStringLiteral("diskTone"), toneOf(diskRatio, false)},
        {QStringLiteral("mailValue"), mailValue},
        {QStringLiteral("mailRatio"), mailRatio},
        {QStringLiteral("mailTone"), toneOf(mailRatio, full)},
        {QStringLiteral("mailFull"), full},
    };
}

QString unpaidTitle(qsizetype count, const L &l)
{
    return count == 1 ? l.dashUnpaidOne() : l.dashUnpaidCount(count);
}

QString unpaidLine(const DashboardData &data)
{
    const QList<CorvaneInvoice> unpaid = data.unpaid();
    QString description;
    if (!unpaid.isEmpty()) {
        const CorvaneInvoice &first = unpaid.first();
        // An absent or empty summary falls back to the domain; with no unpaid invoice the
        // description is empty and the line starts with the separator.
        description = first.summary().value_or(QString());
        if (description.isEmpty())
            description = first.domain().value_or(QString());
    }
    return description + separator + amount(data.unpaidTotal());
}

QString mailboxTile(const DashboardData &data)
{
    const QString total = QString::number(data.mailboxTotal());
    const std::optional<qint64> limit = data.mailboxLimitTotal();
    // 7 mailboxes against limits summing to 10 gives "7/10".
    return limit ? total + QLatin1Char('/') + QString::number(*limit) : total;
}

QString amount(double value)
{
    return money(value) + QStringLiteral(" ₼");
}

QString invoiceStatusLabel(const CorvaneInvoice &invoice, const L &l)
{
    return InvoiceRow::statusOf(invoice, l).label;
}

QVariantMap invoiceRow(const CorvaneInvoice &invoice, const L &l, const QDateTime &now)
{
    // A blank summary gives "Invoice #number", or the id when there is no number.
    QString title = trimmed(invoice.summary());
    if (title.isEmpty())
        title = l.invoiceNumber(invoice.number().value_or(QString::number(invoice.id())));
    const InvoiceRow::Status status = InvoiceRow::statusOf(invoice, l);
    const QString &label = status.label;
    // An invoice without a date (a refunded one may have none) shows its status alone.
    const QString date = formatListDate(invoice.date(), l, now);
    // The subtitle drops the date and separator when the date text is empty.
    return QVariantMap{
        {QStringLiteral("invoice"), QVariant::fromValue(invoice)},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), date.isEmpty() ? label : date + separator + label},
        {QStringLiteral("amount"), amount(invoice.total())},
        {QStringLiteral("status"), status.key},
        {QStringLiteral("statusIcon"), status.icon},
        {QStringLiteral("statusLabel"), label},
    };
}

} // namespace vexlo::DashboardView
