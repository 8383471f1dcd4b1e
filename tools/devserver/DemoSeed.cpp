/*
 * Builds the starting data of a devserver run: the company with its domains, usage, provider
 * mailboxes and invoices; the manager's account; and three colleague mailboxes with generated
 * mail. It also provides helpers for staff mailboxes the manager creates later and for the other
 * devices listed for an owner. mailbox() draws each mailbox's mail from a fixed seed, so text,
 * folders and flags repeat between runs while dates follow the clock. mailboxes() then adds
 * per-person details and cross-links the chat threads. Each generated mailbox with messages ends
 * with one scheduled draft reply.
 */
#include "DemoSeed.h"

#include "DemoContent.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace vexlo::dev {

namespace {

// Appends "@" and DemoSeed::domain to the local part, so "owner" becomes the manager's address.
QString at(const QString &local) { return local + QLatin1Char('@') + QLatin1String(DemoSeed::domain); }

// Ayla's signature as the signature designer stores it: the meta comment of a pro signature
// that shows the company logo, a line feed and the signature's HTML without images.
const char *const aylaSignature = R"sig(<!--vexlo-sig:eyJ2IjoyLCJ0IjoicHJvIiwibiI6IkF5bGEgQnJpZ2h0d2F0ZXIiLCJ0aSI6Ik9wZXJhdGlvbnMgbGVhZCIsImMiOiJIYXJib3VybGlnaHQgVHJhZGluZyIsInAiOiIrOTk0IDEyIDU1NSAwMSAyMyIsInciOiJoYXJib3VybGlnaHQuZGVtby52ZXhsby50ZXN0IiwiYWRyIjoiQmFrdSwgTmVmdGNoaWxhciBBdmUgMTUzIiwibGkiOiJsaW5rZWRpbi5jb20vY29tcGFueS9oYXJib3VybGlnaHQiLCJpZyI6Imluc3RhZ3JhbS5jb20vaGFyYm91cmxpZ2h0IiwieXQiOiIiLCJmYiI6IiIsInBoIjpmYWxzZSwibGciOnRydWUsInRoIjoic3RlZWwiLCJzeiI6Im1lZGl1bSIsImZuIjoic2FucyIsInBzIjoicm91bmRlZCJ9-->
<div class="vexlo-signature"><table cellpadding="0" cellspacing="0" border="0" style="font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',Roboto,Helvetica,Arial,sans-serif;background:#FFFFFF;border:1px solid #E6EAE8;border-radius:16px;">
<tr><td style="padding:18px 20px;">
<table cellpadding="0" cellspacing="0" border="0"><tr>

<td style="vertical-align:top;">
<div style="font-size:22px;font-weight:700;color:#0B1F17;line-height:1.2;">Ayla Brightwater</div>
<div style="font-size:13px;color:#5A6D65;margin-top:4px;">Operations lead</div>
<div style="font-size:13px;color:#5A6D65;margin-top:2px;">Harbourlight Trading</div>
<div style="border-top:1px solid #E6EAE8;margin:10px 0;"></div><table cellpadding="0" cellspacing="0" border="0"><tr><td style="padding:3px 24px 3px 0;"><table cellpadding="0" cellspacing="0" border="0"><tr><td style="vertical-align:middle;font-size:13px;color:#0B1F17;line-height:1.4;"><a href="tel:+994125550123" style="color:#0B1F17;text-decoration:none;">+994 12 555 01 23</a></td></tr></table></td><td style="padding:3px 0;"><table cellpadding="0" cellspacing="0" border="0"><tr><td style="vertical-align:middle;font-size:13px;color:#0B1F17;line-height:1.4;"><a href="mailto:ayla@demo.vexlo.test" style="color:#0B1F17;text-decoration:none;">ayla@demo.vexlo.test</a></td></tr></table></td></tr><tr><td style="padding:3px 24px 3px 0;"><table cellpadding="0" cellspacing="0" border="0"><tr><td style="vertical-align:middle;font-size:13px;color:#0B1F17;line-height:1.4;"><a href="https://harbourlight.demo.vexlo.test" style="color:#0B1F17;text-decoration:none;">harbourlight.demo.vexlo.test</a></td></tr></table></td><td style="padding:3px 0;"><table cellpadding="0" cellspacing="0" border="0"><tr><td style="vertical-align:middle;font-size:13px;color:#0B1F17;line-height:1.4;">Baku, Neftchilar Ave 153</td></tr></table></td></tr></table>
<div style="border-top:1px solid #E6EAE8;margin:10px 0;"></div><table cellpadding="0" cellspacing="0" border="0"><tr><td style="padding-right:8px;"><a href="https://linkedin.com/company/harbourlight" style="text-decoration:none;"><span style="color:#2B7A9E;font-size:12px;">linkedin</span></a></td><td style="padding-right:8px;"><a href="https://instagram.com/harbourlight" style="text-decoration:none;"><span style="color:#2B7A9E;font-size:12px;">instagram</span></a></td></tr></table>
</td>
</tr></table>
</td></tr>
</table></div>)sig";

QList<DemoFolder> standardFolders()
{
    // Six system folders and one user folder. The ids equal the strings folderFor() returns, so
    // every seeded message lands in a listed folder.
    return {
        {QStringLiteral("INBOX"), QStringLiteral("inbox"), QStringLiteral("Inbox")},
        {QStringLiteral("Sent"), QStringLiteral("sent"), QStringLiteral("Sent")},
        {QStringLiteral("Drafts"), QStringLiteral("drafts"), QStringLiteral("Drafts")},
        {QStringLiteral("Spam"), QStringLiteral("spam"), QStringLiteral("Spam")},
        {QStringLiteral("Trash"), QStringLiteral("trash"), QStringLiteral("Trash")},
        {QStringLiteral("Archive"), QStringLiteral("archive"), QStringLiteral("Archive")},
        // A user folder whose path needs percent-encoding in a path segment.
        {QStringLiteral("Projects/Harbour Launch"), QString(), QStringLiteral("Harbour Launch")},
    };
}

// The folder of the n-th message: about half in the inbox, the rest spread over the others.
QString folderFor(quint32 roll)
{
    // The bands: 0–49 INBOX (50%), 50–64 Sent (15%), 65–67 Drafts (3%), 68–72 Spam (5%), 73–79
    // Trash (7%), 80–91 Archive (12%), 92–99 the project folder (8%). A roll of 4000000071 gives
    // 71, which lands in Spam.
    const quint32 percent = roll % 100;
    if (percent < 50)
        return QStringLiteral("INBOX");
    if (percent < 65)
        return QStringLiteral("Sent");
    if (percent < 68)
        return QStringLiteral("Drafts");
    if (percent < 73)
        return QStringLiteral("Spam");
    if (percent < 80)
        return QStringLiteral("Trash");
    if (percent < 92)
        return QStringLiteral("Archive");
    return QStringLiteral("Projects/Harbour Launch");
}

QJsonObject settingsRecord()
{
    // Every seeded mailbox and the manager start with images blocked and a 5-second undo window
    // for sending.
    return QJsonObject{
        {QStringLiteral("iface"), QJsonObject{{QStringLiteral("blockImages"), true}}},
        {QStringLiteral("undo_send_seconds"), 5},
    };
}

} // namespace

DemoMailbox DemoSeed::managerAccount(const DemoCompany &company)
{
    DemoMailbox account;
    account.owner = DemoPerson{company.managerName + QLatin1Char(' ') + company.managerSurname, company.manager};
    account.password = company.managerPassword;
    // Clears the default 5120 MB quota; the account has no folders or messages.
    account.quotaMb.reset();
    account.settings = settingsRecord();
    return account;
}

DemoCompany DemoSeed::company(const DemoOptions &options)
{
    DemoCompany company;
    company.name = QStringLiteral("Harbourlight Trading");
    company.manager = at(QStringLiteral("owner"));
    company.managerName = QStringLiteral("Selin");
    company.managerSurname = QStringLiteral("Marlow");
    company.managerPassword = options.managerPassword;
    company.providerUserId = 5101;
    // Computed once and shared by the first two domains.
    const QDateTime until = QDateTime::currentDateTimeUtc().addDays(200);
    company.domains = QJsonArray{
        QJsonObject{
            {QStringLiteral("domain"), QLatin1String(domain)},
            {QStringLiteral("plan"), QStringLiteral("business")},
            {QStringLiteral("is_entitled"), true},
            {QStringLiteral("entitled_until"), until.toString(Qt::ISODate)},
            {QStringLiteral("corvane_status"), QStringLiteral("active")},
            {QStringLiteral("corvane_service_id"), 7001},
            {QStringLiteral("email_limit"), 25},
            {QStringLiteral("staff_count"), 3},
        },
        QJsonObject{
            {QStringLiteral("domain"), QStringLiteral("shop.demo.vexlo.test")},
            {QStringLiteral("plan"), QStringLiteral("starter")},
            {QStringLiteral("is_entitled"), true},
            {QStringLiteral("entitled_until"), until.toString(Qt::ISODate)},
            {QStringLiteral("corvane_status"), QStringLiteral("active")},
            {QStringLiteral("corvane_service_id"), 7002},
            {QStringLiteral("email_limit"), 5},
            {QStringLiteral("staff_count"), 0},
        },
        // Ends within days, and every mailbox of its package is taken: the dashboard warns.
        QJsonObject{
            {QStringLiteral("domain"), QStringLiteral("events.demo.vexlo.test")},
            {QStringLiteral("plan"), QStringLiteral("starter")},
            {QStringLiteral("is_entitled"), true},
            {QStringLiteral("entitled_until"), QDateTime::currentDateTimeUtc().addDays(6).toString(Qt::ISODate)},
            {QStringLiteral("corvane_status"), QStringLiteral("active")},
            {QStringLiteral("corvane_service_id"), 7003},
            {QStringLiteral("email_limit"), 3},
            {QStringLiteral("staff_count"), 0},
        },
        // Ordered, not yet set up by the provider: left out of the dashboard.
        QJsonObject{
            {QStringLiteral("domain"), QStringLiteral("studio.demo.vexlo.test")},
            {QStringLiteral("plan"), QStringLiteral("starter")},
            {QStringLiteral("is_entitled"), false},
            {QStringLiteral("corvane_status"), QStringLiteral("pending")},
            {QStringLiteral("email_limit"), 5},
            {QStringLiteral("staff_count"), 0},
        },
    };

    const auto usage = [](qint64 usedMb, qint64 limitMb) {
        return QJsonObject{{QStringLiteral("disk_used_mb"), usedMb}, {QStringLiteral("disk_limit_mb"), limitMb},
                           {QStringLiteral("suspended"), false}};
    };
    // Usage is keyed by service id; 7002 uses 9400 of 10240 MB. The pending domain has no service
    // id, so it has no usage and no provider mailboxes.
    company.usage = {{7001, usage(812, 51200)}, {7002, usage(9400, 10240)}, {7003, usage(150, 5120)}};
    // 7003 lists three addresses, equal to its email_limit of 3.
    company.providerMailboxes = {
        {7001, {at(QStringLiteral("ayla")), at(QStringLiteral("tomas")), at(QStringLiteral("mira")),
                at(QStringLiteral("info")), at(QStringLiteral("sales"))}},
        {7002, {QStringLiteral("orders@shop.demo.vexlo.test")}},
        {7003, {QStringLiteral("hello@events.demo.vexlo.test"), QStringLiteral("tickets@events.demo.vexlo.test"),
                QStringLiteral("press@events.demo.vexlo.test")}},
    };

    company.balance = 18.4;
    // Invoice dates use the local date at the start of the day, while the domain dates above use
    // UTC.
    const QDate today = QDate::currentDate();
    const auto invoice = [&today](qint64 id, const QString &status, double total, const QString &summary,
                                  const QString &domain, int daysAgo) {
        QJsonObject object{
            {QStringLiteral("id"), id},
            {QStringLiteral("number"), QStringLiteral("HL-%1").arg(id)},
            {QStringLiteral("status"), status},
            {QStringLiteral("total"), total},
            {QStringLiteral("subtotal"), total},
            {QStringLiteral("tax"), 0},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("domain"), domain},
            {QStringLiteral("date"), today.addDays(-daysAgo).startOfDay().toString(Qt::ISODate)},
            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("description"), summary},
                                                             {QStringLiteral("amount"), total}}}},
        };
        // A paid invoice is paid one day after it was issued; one issued 40 days ago shows a
        // payment 39 days ago.
        if (status == QLatin1String("paid")) {
            object.insert(QStringLiteral("paid_date"), today.addDays(-daysAgo + 1).startOfDay().toString(Qt::ISODate));
            object.insert(QStringLiteral("payment_method"), QStringLiteral("card"));
        }
        return object;
    };
    // Listed newest first, issued 2, 9, 40, 70 and 95 days ago: two unpaid, two paid and one
    // cancelled.
    company.invoices = QJsonArray{
        invoice(2041, QStringLiteral("unpaid"), 12, QStringLiteral("Mail Start · events.demo.vexlo.test"),
                QStringLiteral("events.demo.vexlo.test"), 2),
        invoice(2038, QStringLiteral("unpaid"), 4.5, QStringLiteral("Mail Start · shop.demo.vexlo.test"),
                QStringLiteral("shop.demo.vexlo.test"), 9),
        invoice(2019, QStringLiteral("paid"), 120, QStringLiteral("Mail Business · yearly"), QLatin1String(domain), 40),
        invoice(2002, QStringLiteral("paid"), 4.5, QStringLiteral("Mail Start · shop.demo.vexlo.test"),
                QStringLiteral("shop.demo.vexlo.test"), 70),
        invoice(1987, QStringLiteral("cancelled"), 12, QStringLiteral("Mail Business · monthly"), QLatin1String(domain), 95),
    };
    return company;
}

QList<DemoMailbox> DemoSeed::mailboxes(const DemoOptions &options)
{
    const DemoPerson ayla{QStringLiteral("Ayla Brightwater"), at(QStringLiteral("ayla"))};
    const DemoPerson tomas{QStringLiteral("Tomas Quillfeather"), at(QStringLiteral("tomas"))};
    const DemoPerson mira{QStringLiteral("Mira Okonwe-Lind"), at(QStringLiteral("mira"))};

    // The fixed seeds 11, 23 and 37 give each mailbox its own repeatable mail. The indexes 0–2
    // used below follow this order.
    QList<DemoMailbox> list{
        mailbox(ayla, options, 11),
        mailbox(tomas, options, 23),
        mailbox(mira, options, 37),
    };
    list[0].position = QStringLiteral("Operations lead");
    list[0].logo = DemoContent::companyLogo();
    // Replaces the plain signature that mailbox() set with the designer signature above.
    list[0].signatures = QJsonArray{QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("body"), QString::fromUtf8(aylaSignature)},
    }};
    list[1].position = QStringLiteral("Buyer");
    list[1].twoFactorCode = options.twoFactorCode; // this one asks for a second factor
    list[1].recoveryCodes = QStringList{QStringLiteral("7kq2-m4xd"), QStringLiteral("p9vh-3ctn"),
                                        QStringLiteral("w6rb-8yfe"), QStringLiteral("h2jz-5nua"),
                                        QStringLiteral("c8ts-1gwq"), QStringLiteral("n3ep-6bym"),
                                        QStringLiteral("x5lf-9dka")};
    list[2].position = QStringLiteral("Office manager");
    list[2].coManager = true; // also manages the company's mailboxes

    // Colleagues chat with one another.
    for (DemoMailbox &box : list) {
        // std::as_const keeps the inner loop from taking mutable iterators on `list` while the
        // outer loop changes its elements. Each of the three mailboxes gets two peers, and chats
        // are keyed by the lowercased address.
        for (const DemoMailbox &other : std::as_const(list)) {
            if (other.owner.email == box.owner.email)
                continue;
            box.chatPeers.append(other.owner);
            box.chats.insert(other.owner.email.toLower(), DemoContent::chatThread(box.owner, other.owner));
        }
    }
    return list;
}

QList<DemoSession> DemoSeed::otherDevices(const DemoPerson &owner)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto device = [&now](const char *name, const char *ip, qint64 secondsAgo) {
        DemoSession session;
        session.device = QString::fromUtf8(name);
        session.ip = QString::fromLatin1(ip);
        session.lastUsed = now.addSecs(-secondsAgo);
        return session;
    };
    // Every owner gets two devices, last used 2 h 5 min and 3 days ago. The IP addresses lie in
    // the ranges reserved for documentation.
    QList<DemoSession> devices{
        device("iPhone 15 · Vexlo", "192.0.2.44", 2 * 3600 + 300),
        device("Windows 11 · Chrome", "198.51.100.7", 3 * 86400),
    };
    // An owner whose address has this prefix gets a third device, last used 21 days ago.
    if (owner.email.startsWith(QLatin1String("ayla")))
        devices.append(device("iPad Air · Vexlo", "203.0.113.90", 21 * 86400));
    return devices;
}

// A staff mailbox has folders and settings but no messages, contacts or signatures;
// createdByManager marks it as new.
DemoMailbox DemoSeed::staffMailbox(const DemoPerson &owner, const QString &password)
{
    DemoMailbox box;
    box.owner = owner;
    box.password = password;
    box.folders = standardFolders();
    box.settings = settingsRecord();
    box.createdByManager = true;
    return box;
}

DemoMailbox DemoSeed::mailbox(const DemoPerson &owner, const DemoOptions &options, quint32 seed)
{
    DemoMailbox box;
    box.owner = owner;
    box.password = options.password;
    box.folders = standardFolders();
    box.settings = settingsRecord();
    box.contacts = DemoContent::contacts();
    // A plain-text signature, as the client's own designer saves one outside its templates.
    box.signatures = QJsonArray{QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("body"), owner.name + QStringLiteral("\nHarbourlight Trading")},
    }};

    // A seeded generator repeats its sequence each run. The content, folder roll and flag picks
    // below draw from it in a fixed order, so reordering any call changes every later message.
    QRandomGenerator random(seed);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The first message is 10 minutes old. Each next one is 1800 to 19799 s older, so appending
    // keeps the list newest first.
    QDateTime when = now.addSecs(-600);
    for (int n = 0; n < options.messagesPerMailbox; ++n) {
        DemoMessage message = DemoContent::message(owner, random, n);
        // Uids run from 1000, so 240 messages take 1000 to 1239.
        message.uid = 1000 + n;
        message.folder = folderFor(random.generate());
        message.date = when;
        message.draft = message.folder == QLatin1String("Drafts");
        // Only inbox mail can start unread, one in three. Because of the short-circuit, bounded(3)
        // is drawn only for inbox messages, and bounded(4) below only for read ones.
        message.unread = message.folder == QLatin1String("INBOX") && random.bounded(3) == 0;
        message.starred = random.bounded(9) == 0;
        message.answered = !message.unread && random.bounded(4) == 0;
        if (message.folder == QLatin1String("Sent") || message.draft) {
            // DemoContent::message always sets exactly one recipient, the owner, so first()
            // exists. After the swap the owner is the sender of sent mail and drafts.
            std::swap(message.from, message.to.first());
            message.unread = false;
        }
        // For example, seed 11 and n 5 give "m11.5@" followed by the domain.
        message.messageId = QStringLiteral("m%1.%2@%3").arg(seed).arg(n).arg(QLatin1String(domain));
        box.messages.append(message);
        when = when.addSecs(-qint64(1800 + random.bounded(5 * 3600)));
    }

    // One reply waits in Drafts to be sent tomorrow.
    if (!box.messages.isEmpty()) {
        // A copy of the newest message, first in the list.
        DemoMessage reply = box.messages.first();
        // Taken before prepend: with 240 seeded messages this gives 1240.
        reply.uid = box.nextUid();
        reply.subject = QStringLiteral("Re: ") + reply.subject;
        reply.to = {reply.from};
        reply.from = owner;
        reply.folder = QStringLiteral("Drafts");
        reply.draft = true;
        reply.unread = false;
        reply.attachments.clear();
        reply.date = now;
        // Prepending keeps newest-first order, since the reply is dated now.
        box.messages.prepend(reply);
        // The entry links the draft by uid and embeds its summary, built after every field above
        // is set; it is due one day from now.
        box.scheduled = QJsonArray{QJsonObject{
            {QStringLiteral("id"), 1},
            {QStringLiteral("draft_uid"), reply.uid},
            {QStringLiteral("send_at"), now.addDays(1).toString(Qt::ISODate)},
            {QStringLiteral("status"), QStringLiteral("pending")},
            {QStringLiteral("message"), reply.summaryJson()},
        }};
    }
    return box;
}

} // namespace vexlo::dev
