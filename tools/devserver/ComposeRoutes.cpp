/*
 * Registers the mail-writing routes: sending, drafts, scheduled sending and the settings record.
 * The compose routes take a multipart form, which fromForm turns into a DemoMessage from the
 * mailbox's owner. That message carries the kept attachments of the draft it replaces plus the
 * uploaded files. store numbers each message with the mailbox's next uid and prepends it into a
 * folder. Sending leaves one copy in the sender's Sent and an unread copy in the INBOX of each
 * recipient address that has a mailbox in the world. A scheduled send is stored as a draft linked
 * to an entry in the mailbox's scheduled list, and that entry is removed when the send goes out or
 * is cancelled.
 */
#include "ComposeRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Records.h"
#include "Router.h"

#include <QJsonArray>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

const QString base = QStringLiteral("/api/v1");

// Each value of the repeated field becomes a person with an empty name and a trimmed address. No
// validation or deduplication takes place here.
QList<DemoPerson> recipients(const fake::RecordedRequest &request, const QString &field)
{
    QList<DemoPerson> people;
    for (const QString &email : request.fields(field))
        people.append(DemoPerson{QString(), email.trimmed()});
    return people;
}

// The attachments of the draft the form replaces ("draft_uid") that the form keeps
// ("keep_attachments[]"), in the form's order.
QList<DemoAttachment> keptAttachments(const fake::RecordedRequest &request, DemoMailbox &box)
{
    QList<DemoAttachment> kept;
    bool ok = false;
    // A missing or non-numeric draft_uid means no draft, so nothing is kept.
    const qint64 uid = request.field(QStringLiteral("draft_uid")).toLongLong(&ok);
    const DemoMessage *draft = ok ? box.message(uid) : nullptr;
    // A uid that names an ordinary message rather than a draft also keeps nothing.
    if (!draft || !draft->draft)
        return kept;
    for (const QString &id : request.fields(QStringLiteral("keep_attachments[]"))) {
        // Ids the draft does not have are skipped silently.
        if (const DemoAttachment *file = draft->attachment(id))
            kept.append(*file);
    }
    return kept;
}

// The message a compose form describes, from the mailbox's owner, with the attachments it
// keeps of the draft it replaces.
DemoMessage fromForm(const fake::RecordedRequest &request, DemoMailbox &box)
{
    DemoMessage message;
    message.from = box.owner;
    message.to = recipients(request, QStringLiteral("to[]"));
    message.cc = recipients(request, QStringLiteral("cc[]"));
    message.subject = request.field(QStringLiteral("subject"));
    message.html = request.field(QStringLiteral("body_html"));
    message.plain = request.field(QStringLiteral("body_text"));
    message.date = QDateTime::currentDateTimeUtc();
    message.messageId = DemoWorld::newToken().left(16) + QStringLiteral("@demo.vexlo.test");
    // Attachment ids are renumbered in order starting at 2, kept files first and uploads after:
    // one kept file and two uploads get "2", "3" and "4".
    int part = 2;
    for (DemoAttachment kept : keptAttachments(request, box)) {
        kept.id = QString::number(part++);
        message.attachments.append(kept);
    }
    for (const fake::MultipartPart &file : request.parts()) {
        // Parts without a file name are plain form fields, already read through field(), so they
        // are skipped here.
        if (file.fileName.isEmpty())
            continue;
        const bool inlineImage = file.name == QLatin1String("inline_images[]");
        // For inline images the content id is the file name with a case-sensitive ".png" suffix
        // cut off: "logo.png" gives "logo", while "logo.jpg" stays as it is.
        QString contentId = file.fileName;
        if (contentId.endsWith(QLatin1String(".png")))
            contentId.chop(4);
        message.attachments.append(DemoAttachment{QString::number(part++), file.fileName,
                                                  file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType,
                                                  file.data, inlineImage ? contentId : QString()});
    }
    return message;
}

bool isForm(const fake::RecordedRequest &request) { return request.header("content-type").startsWith("multipart/form-data"); }

FakeReply notForm()
{
    return answers::error(415, QStringLiteral("Send the message as a multipart form."), QStringLiteral("unsupported_media_type"));
}

// Drops the draft the form replaces, when it names one.
void dropReplacedDraft(DemoMailbox &box, const fake::RecordedRequest &request)
{
    bool ok = false;
    const qint64 uid = request.field(QStringLiteral("draft_uid")).toLongLong(&ok);
    // Removes only a draft with that uid; an ordinary message sharing the uid stays.
    if (ok)
        box.messages.removeIf([uid](const DemoMessage &m) { return m.uid == uid && m.draft; });
}

// Takes the message by value, so each call sets uid, folder and draft flag on its own copy.
// Storing into "Drafts" is what marks a message as a draft, and prepending keeps the newest
// message first. Returns the uid it assigned.
qint64 store(DemoMailbox &box, DemoMessage message, const QString &folder)
{
    message.uid = box.nextUid();
    message.folder = folder;
    message.draft = folder == QLatin1String("Drafts");
    box.messages.prepend(message);
    return message.uid;
}

// Every new scheduled entry starts as "pending"; draft_uid links it to the draft stored for it.
QJsonObject scheduledJson(qint64 id, const DemoMessage &message, const QString &sendAt, qint64 draftUid)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("draft_uid"), draftUid},
        {QStringLiteral("send_at"), sendAt},
        {QStringLiteral("status"), QStringLiteral("pending")},
        {QStringLiteral("message"), message.summaryJson()},
    };
}

FakeReply noScheduled() { return answers::error(404, QStringLiteral("No such scheduled message."), QStringLiteral("not_found")); }

void addSending(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("POST", base + QStringLiteral("/messages"), [&world](ApiCall &call) {
        if (!isForm(call.request))
            return notForm();
        DemoMailbox &box = *world.mailbox(call.account);
        const DemoMessage message = fromForm(call.request, box);
        // The recipient check comes before dropReplacedDraft, so a rejected send leaves the
        // replaced draft in place.
        if (message.to.isEmpty())
            return answers::fieldError(QStringLiteral("to"), QStringLiteral("Add at least one recipient."));
        dropReplacedDraft(box, call.request);
        const qint64 uid = store(box, message, QStringLiteral("Sent"));
        // Delivery goes to every to and cc entry in turn: an address listed twice gets two inbox
        // copies, and an address without a demo mailbox exists only in the sender's Sent copy.
        for (const DemoPerson &person : message.to + message.cc) {
            if (DemoMailbox *recipient = world.mailbox(person.email)) {
                DemoMessage copy = message;
                copy.unread = true;
                store(*recipient, copy, QStringLiteral("INBOX"));
            }
        }
        return answers::data(QJsonObject{{QStringLiteral("uid"), uid}}, QJsonObject{{QStringLiteral("schedule_cancelled"), false}});
    }, guard);

    // One handler is served under two paths. Unlike sending, it accepts a form with no recipients.
    const auto saveDraft = [&world](ApiCall &call) {
        if (!isForm(call.request))
            return notForm();
        DemoMailbox &box = *world.mailbox(call.account);
        const DemoMessage message = fromForm(call.request, box);
        dropReplacedDraft(box, call.request);
        const qint64 uid = store(box, message, QStringLiteral("Drafts"));
        return answers::data(QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("folder"), QStringLiteral("Drafts")}},
                             QJsonObject{{QStringLiteral("schedule_cancelled"), false}});
    };
    router.add("POST", base + QStringLiteral("/messages/draft"), saveDraft, guard);
    router.add("POST", base + QStringLiteral("/drafts"), saveDraft, guard);

    router.add("GET", base + QStringLiteral("/drafts/{uid}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const std::optional<qint64> uid = call.paramInt(QStringLiteral("uid"));
        const DemoMessage *draft = uid ? box.message(*uid) : nullptr;
        if (!draft || !draft->draft)
            return answers::error(404, QStringLiteral("No such draft."), QStringLiteral("not_found"));
        // The detail view is completed with the plain-text body, so the draft can be reopened with
        // both of its bodies.
        QJsonObject object = draft->detailJson(false, false);
        object.insert(QStringLiteral("body_text"), draft->plain);
        return answers::data(object);
    }, guard);

    router.add("DELETE", base + QStringLiteral("/drafts/{uid}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const std::optional<qint64> uid = call.paramInt(QStringLiteral("uid"));
        // A missing or non-numeric uid matches nothing, giving removed == 0 and a 404.
        const qsizetype removed = box.messages.removeIf([&uid](const DemoMessage &m) { return uid && m.uid == *uid && m.draft; });
        if (removed == 0)
            return answers::error(404, QStringLiteral("No such draft."), QStringLiteral("not_found"));
        return answers::noContent();
    }, guard);
}

void addScheduled(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("POST", base + QStringLiteral("/messages/schedule"), [&world](ApiCall &call) {
        if (!isForm(call.request))
            return notForm();
        DemoMailbox &box = *world.mailbox(call.account);
        // An explicit send_at wins. Without one, a numeric undo_seconds counts from now: 10 at
        // 12:00:00 UTC gives 12:00:10. With neither, the time is rejected before anything is
        // stored.
        QString sendAt = call.request.field(QStringLiteral("send_at"));
        bool ok = false;
        const int undo = call.request.field(QStringLiteral("undo_seconds")).toInt(&ok);
        if (sendAt.isEmpty() && ok)
            sendAt = QDateTime::currentDateTimeUtc().addSecs(undo).toString(Qt::ISODate);
        if (!QDateTime::fromString(sendAt, Qt::ISODate).isValid())
            return answers::fieldError(QStringLiteral("send_at"), QStringLiteral("Choose a valid send time."));
        const DemoMessage message = fromForm(call.request, box);
        dropReplacedDraft(box, call.request);
        // The waiting message lives in Drafts under draftUid until the entry is sent or cancelled.
        const qint64 draftUid = store(box, message, QStringLiteral("Drafts"));
        const QJsonObject entry = scheduledJson(records::nextId(box.scheduled), message, sendAt, draftUid);
        box.scheduled.append(entry);
        return answers::data(entry);
    }, guard);

    router.add("GET", base + QStringLiteral("/scheduled"), [&world](ApiCall &call) {
        return answers::data(world.mailbox(call.account)->scheduled);
    }, guard);

    // Sending now moves the waiting draft to Sent; cancelling leaves it in Drafts.
    const auto close = [&world](const QString &status) {
        // The returned handler captures status by value, so each route keeps its own outcome.
        return [&world, status](ApiCall &call) {
            DemoMailbox &box = *world.mailbox(call.account);
            const qsizetype index = records::indexOf(box.scheduled, call.paramInt(QStringLiteral("id")));
            if (index < 0)
                return noScheduled();
            // takeAt removes the entry for both outcomes, so closing the same id a second time
            // answers a 404.
            QJsonObject entry = box.scheduled.takeAt(index).toObject();
            entry.insert(QStringLiteral("status"), status);
            DemoMessage *draft = box.message(entry.value(QStringLiteral("draft_uid")).toInteger());
            // Only "sent" moves the draft. An entry whose draft has since been deleted or sent is
            // still closed and answered.
            if (status == QLatin1String("sent") && draft && draft->draft) {
                draft->draft = false;
                draft->folder = QStringLiteral("Sent");
                draft->date = QDateTime::currentDateTimeUtc();
            }
            return answers::data(entry);
        };
    };
    router.add("POST", base + QStringLiteral("/scheduled/{id}/send"), close(QStringLiteral("sent")), guard);
    router.add("DELETE", base + QStringLiteral("/scheduled/{id}"), close(QStringLiteral("cancelled")), guard);

    // Changes only send_at, read from the body, and replaces the entry in place; the linked draft
    // is untouched and the status stays as it was.
    router.add("PATCH", base + QStringLiteral("/scheduled/{id}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const qsizetype index = records::indexOf(box.scheduled, call.paramInt(QStringLiteral("id")));
        if (index < 0)
            return noScheduled();
        const QString sendAt = call.bodyText(QStringLiteral("send_at"));
        if (!QDateTime::fromString(sendAt, Qt::ISODate).isValid())
            return answers::fieldError(QStringLiteral("send_at"), QStringLiteral("Choose a valid send time."));
        QJsonObject entry = box.scheduled.at(index).toObject();
        entry.insert(QStringLiteral("send_at"), sendAt);
        box.scheduled.replace(index, entry);
        return answers::data(entry);
    }, guard);
}

void addSettings(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/settings"), [&world](ApiCall &call) {
        // The mailbox is found through the session token via ownAccount, not through call.account
        // as in the mail routes.
        return answers::data(QJsonObject{{QStringLiteral("payload"), world.ownAccount(call.token)->settings}});
    }, guard);

    router.add("PUT", base + QStringLiteral("/settings"), [&world](ApiCall &call) {
        const QJsonValue payload = call.body.value(QStringLiteral("payload"));
        if (!payload.isObject())
            return answers::fieldError(QStringLiteral("payload"), QStringLiteral("The settings must be an object."));
        DemoMailbox &box = *world.ownAccount(call.token);
        const QJsonObject changes = payload.toObject();
        // A shallow merge: keys in the payload overwrite the stored ones, keys it leaves out keep
        // their values, and a nested object replaces the stored one whole.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            box.settings.insert(it.key(), it.value());
        return answers::data(QJsonObject{{QStringLiteral("payload"), box.settings}});
    }, guard);
}

} // namespace

void ComposeRoutes::add(Router &router, DemoWorld &world)
{
    // Sending and scheduling share one guard built with guards::mailbox; settings get their own
    // guard.
    const Router::Guard guard = guards::mailbox(world);
    addSending(router, world, guard);
    addScheduled(router, world, guard);
    // The manager's own session keeps settings too (its settings page shows the undo delay).
    addSettings(router, world, guards::ownAccount(world));
}

} // namespace vexlo::dev
