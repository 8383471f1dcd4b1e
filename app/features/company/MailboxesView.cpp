/*
 * Turns the members answer of the staff mailboxes page into the texts and QVariant structures QML
 * shows: the mailbox count against the domain's limit, the state banner, and one row with its menu
 * for each member. All functions are free and stateless and take an optional CompanyMembers, where
 * nullopt stands for nothing loaded yet. The strings come from the L passed in, so the caller
 * re-runs them when the language changes. The row builder ties the rest together: it calls
 * details, which calls usage and sessions, and menu, which calls opens.
 */
#include "features/company/MailboxesView.h"

#include <cmath>

namespace vexlo::mailboxesview {

namespace {

// The separator that details places between a row's parts.
const QString separator = QStringLiteral(" · ");

// One menu entry map; the value is a Latin-1 literal, and only the delete entry sets danger to
// true.
QVariantMap entry(const char *value, const QString &label, bool danger = false)
{
    return {{QStringLiteral("value"), QString::fromLatin1(value)},
            {QStringLiteral("label"), label},
            {QStringLiteral("danger"), danger}};
}

// Rounds to the nearest whole MB, halves away from zero: 99.5 gives "100" and 99.4 gives "99".
QString wholeMb(double mb) { return QString::number(std::llround(mb)); }

} // namespace

qint64 boxes(const std::optional<CompanyMembers> &members)
{
    if (!members)
        return 0;
    // When the server reports the count, it wins over counting members one by one.
    if (members->mailboxesKnown())
        return members->mailboxCount();
    qint64 count = 0;
    for (const CompanyMember &member : members->members()) {
        // A member whose mailbox state is unknown is not counted here.
        if (member.hasMailbox().value_or(false))
            ++count;
    }
    return count;
}

// A limit of 0 is reached even with 0 boxes; nullopt is never full.
bool full(qint64 boxes, std::optional<qint64> limit) { return limit && boxes >= *limit; }

bool linked(const std::optional<CompanyMembers> &members) { return !members || members->linked(); }

QString header(qint64 boxes, std::optional<qint64> limit, const L &l)
{
    if (!limit)
        return l.staffCountUnlimited(QString::number(boxes));
    // Both placeholders are filled in the localized pattern, so 7 boxes of 10 fill "{count}" with
    // 7 and "{limit}" with 10.
    return l.staffCountOfLimit()
        .replace(QStringLiteral("{count}"), QString::number(boxes))
        .replace(QStringLiteral("{limit}"), QString::number(*limit));
}

QString stateBanner(const std::optional<CompanyMembers> &members, const L &l)
{
    // The checks run in order: not linked first, then an owner session needed, and signing in
    // again only when neither holds.
    if (!members || members->mailboxesKnown())
        return {};
    if (!members->linked())
        return l.staffNotLinked();
    if (members->ownerSessionNeeded())
        return l.staffOwnerSession();
    return l.staffSignInAgain();
}

QString usage(const CompanyMember &member, const L &l)
{
    // The mailbox state is unknown, so details leaves this part out.
    if (!member.hasMailbox())
        return {};
    if (!*member.hasMailbox())
        return l.staffNoMailbox();
    // A missing used size counts as 0, so the result reads "0 MB" or "0 / 1024 MB".
    const QString used = wholeMb(member.usedMb().value_or(0));
    if (!member.quotaMb())
        return used + QStringLiteral(" MB");
    return used + QStringLiteral(" / ") + wholeMb(*member.quotaMb()) + QStringLiteral(" MB");
}

QString sessions(qint64 count, const L &l)
{
    // A count of 0, or any negative one, reads as never signed in.
    return count < 1 ? l.staffNeverSignedIn() : l.memberDevices(count);
}

QString details(const CompanyMember &member, const L &l)
{
    const QString position = member.position().value_or(QString()).trimmed();
    // A position that is empty or only whitespace shows the no-position text, so a row reads, for
    // example, "Accountant · 100 / 1024 MB · 3 devices".
    QStringList parts{position.isEmpty() ? l.staffNoPosition() : position};
    const QString used = usage(member, l);
    if (!used.isEmpty())
        parts.append(used);
    parts.append(sessions(member.sessions(), l));
    return parts.join(separator);
}

// An unknown mailbox state counts as openable here, unlike boxes, which skips it.
bool opens(const CompanyMember &member) { return member.hasMailbox().value_or(true) && !member.isSelf(); }

QVariantList menu(const CompanyMember &member, bool linked, const L &l)
{
    QVariantList entries;
    if (opens(member))
        entries.append(entry("open", l.staffOpenMailbox()));
    entries.append(entry("edit", l.staffNameAndPosition()));
    // The password entry needs both a linked domain and an openable mailbox.
    if (linked && opens(member))
        entries.append(entry("password", l.staffChangePassword()));
    // The edit entry is always present; the manager's own row never gets sign-out or delete.
    if (member.sessions() > 0 && !member.isSelf())
        entries.append(entry("signout", l.staffSignOutAll()));
    if (!member.isSelf())
        entries.append(entry("delete", l.staffDeleteMailbox(), true));
    return entries;
}

QVariantMap row(const CompanyMember &member, bool linked, const L &l)
{
    // Name and position are passed untrimmed, with an empty string when they are missing; the
    // formatted text is in details.
    return {{QStringLiteral("email"), member.email()},
            {QStringLiteral("label"), member.label()},
            {QStringLiteral("name"), member.name().value_or(QString())},
            {QStringLiteral("position"), member.position().value_or(QString())},
            {QStringLiteral("details"), details(member, l)},
            {QStringLiteral("opens"), opens(member)},
            {QStringLiteral("menu"), menu(member, linked, l)}};
}

} // namespace vexlo::mailboxesview
