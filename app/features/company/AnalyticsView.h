#pragma once

#include "core/api/models/CompanyAnalytics.h"
#include "core/api/models/InOut.h"
#include "core/api/models/MemberStats.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vexlo {

// The values of the company analytics, from one answer of the service, in the language of
// `l`: the status line, the five key figures, the two charts and the member rows.
namespace analyticsview {

// The thinnest bar a chart draws, as a share of its height: a zero still shows.
inline constexpr double thinnestBar = 0.012;

// "{counted} of {total} mailboxes counted", with " · as of {time}" when the count has a time.
QString statusLine(const CompanyAnalytics &analytics, const L &l);
// The warning of mailboxes without numbers; empty when every mailbox was counted.
QString missingBanner(qint64 counted, qint64 total, const L &l);

// A count with the grouping of the language ("12,480", "12 480").
QString figure(qint64 value, const L &l);
// Today against yesterday: empty without yesterday, "same as yesterday", or the difference
// with an arrow up or down.
QString comparison(qint64 today, std::optional<qint64> yesterday, const L &l);
// The period's total divided by its days, rounded half away from zero; none for a period of
// no days.
std::optional<qint64> dailyAverage(qint64 total, qint64 days);
// "{avg} a day on average", the average being "—" for a period of no days.
QString averageCaption(qint64 total, qint64 days, const L &l);
// The five key figures in order: [{label, value, caption, accent}].
QVariantList kpis(const CompanyAnalytics &analytics, const L &l);
// Columns of key figures for the width the tiles have: 5 from 900, 3 from 560, else 2.
int kpiColumns(double width);

// A bar's share of its slot's height: value / scale within thinnestBar and 1.
double barFraction(qint64 value, qint64 scale);
// Every how many days a day label shows: 1 below 8 days, 2 up to 14, 3 from 15.
int dayLabelStep(qint64 days);
// Whether the day at `index` (from 0) of `days` carries its label: counted back from the last.
bool dayLabelShown(qint64 days, qint64 index);
// The day chart's slots in series order: [{received, sent, label, tooltip}], the two bars as
// shares of the busiest count of the period.
QVariantList dayBars(const QList<CompanyAnalytics::Day> &series, const L &l);
// The busiest hour: the first with the largest total; none when no hour has any mail.
std::optional<int> busiestHour(const QList<InOut> &hours);
// "Busiest hour: 23:00–00:00", or "No mail yet today." when no hour has any mail.
QString hourCaption(const QList<InOut> &hours, const L &l);
// The 24 hour slots: [{fraction, tooltip}], each total as a share of the busiest hour's.
QVariantList hourBars(const QList<InOut> &hours);

// The member's name when it has one, else the address before its at sign.
QString memberLabel(const MemberStats &member);
// The second line of a member's row: the status text, or the address and the position.
QString memberSubtitle(const MemberStats &member, const L &l);
// The member's row: {email, label, subtitle, counted, todayReceived, todaySent,
// periodReceived, periodSent, unread, lastActivity}; "—" for what is unknown.
QVariantMap memberRow(const MemberStats &member, const L &l);

} // namespace analyticsview

} // namespace vexlo
