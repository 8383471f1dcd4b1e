#pragma once

#include "core/api/models/CompanySession.h"
#include "core/api/models/CorvaneInvoice.h"
#include "features/company/DashboardData.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vexlo {

// What the manager dashboard shows of its data, worded in one language at one moment. Plain
// values for the screen: texts, ratios and the names of colour tones ("danger", "warning",
// "accent", "tertiary", "secondary").
namespace DashboardView {

// A size in whole megabytes: "512 MB", "2 GB", "1.5 GB" (one decimal from 1024 MB on, none
// for whole gigabytes).
QString megabytes(qint64 mb);

// The attention row of a domain: its name, " · " and the first reason that holds, in the
// order suspended, expired, days left, mailbox limit, nearly full disk.
QString attentionText(const DomainInsight &insight, const L &l, const QDateTime &now);
// The first three domains that need attention, as {text}.
QVariantList attentionRows(const DashboardData &data, const L &l, const QDateTime &now);

// A domain card: name, plan, days (text and tone), whether it opens its mailboxes, and the
// disk and mailbox bars (value text, ratio, tone, and for mailboxes whether it is full).
QVariantMap domainCard(const DomainInsight &insight, const L &l, const QDateTime &now);

// The unpaid card's title: "Unpaid invoice" for one, the counted text for more.
QString unpaidTitle(qsizetype count, const L &l);
// The line under it: the first unpaid invoice's summary, else its domain, " · " and the total
// of all unpaid invoices with the manat sign.
QString unpaidLine(const DashboardData &data);

// The "Mailboxes" tile: the total, or "total/limit" when every domain has a limit.
QString mailboxTile(const DashboardData &data);

// An amount with the manat sign: "12.50 ₼".
QString amount(double value);

// An invoice row: {invoice, title, subtitle, amount, status ("paid", "unpaid", "cancelled" or
// "other"), statusIcon, statusLabel} (see InvoiceRow::statusOf).
QVariantMap invoiceRow(const CorvaneInvoice &invoice, const L &l, const QDateTime &now);
// The status label of an invoice.
QString invoiceStatusLabel(const CorvaneInvoice &invoice, const L &l);

} // namespace DashboardView

} // namespace vexlo
