/*
 * Registers the contact, staff directory, photo and one-to-one chat routes, and each handler reads
 * and changes the DemoWorld's mailboxes in place. Contacts and the chat threads use the mailbox
 * guard passed down from add, and their handlers dereference world.mailbox(call.account) with no
 * null check. The directory, the photo routes and the chat list use guards::anySession instead,
 * and only the chat list checks for a missing mailbox. A chat message is stored twice, once in the
 * sender's thread and once in the peer's. Voice recordings sit in one process-wide hash keyed by
 * message id, which both the chat-file route and PeopleRoutes::recording read.
 */
#include "PeopleRoutes.h"

#include "Answers.h"
#include "DemoContent.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Records.h"
#include "Router.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

// Every pattern registered in this file is joined onto this prefix.
const QString base = QStringLiteral("/api/v1");

// Shared by PATCH and DELETE when the path id matches no contact, or does not parse as a number.
FakeReply noContact() { return answers::error(404, QStringLiteral("No such contact."), QStringLiteral("not_found")); }

// Returns the reply to send back, or nullopt when the body passes. Only the email is required, and
// it is trimmed first, so an address of only spaces is refused.
std::optional<FakeReply> checkContact(const QJsonObject &body)
{
    if (body.value(QStringLiteral("email")).toString().trimmed().isEmpty())
        return answers::fieldError(QStringLiteral("email"), QStringLiteral("The email field is required."));
    return std::nullopt;
}

// Missing name or phone become empty strings, and is_shared is always false. The caller supplies
// the id: nextId when creating, the path id when updating, so a PATCH keeps the record's id.
QJsonObject contactFrom(const QJsonObject &body, qint64 id)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), body.value(QStringLiteral("name")).toString()},
        {QStringLiteral("email"), body.value(QStringLiteral("email")).toString().trimmed()},
        {QStringLiteral("phone"), body.value(QStringLiteral("phone")).toString()},
        {QStringLiteral("is_shared"), false},
    };
}

// The first 10 hex characters of the SHA-1 of the photo bytes, so the value changes whenever the
// photo's bytes change.
QString photoVersion(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(10));
}

// A mailbox's own photo, else an outside sender's demo photo; empty without one.
QByteArray photoOf(DemoWorld &world, const QString &address)
{
    const DemoMailbox *box = world.mailbox(address);
    if (box)
        return box->avatar;
    return DemoContent::senderPhoto(address);
}

// The handlers rely on the guard having set call.account to a mailbox address, because they
// dereference the lookup directly.
void addContacts(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/contacts"), [&world](ApiCall &call) {
        return answers::data(world.mailbox(call.account)->contacts);
    }, guard);
    router.add("POST", base + QStringLiteral("/contacts"), [&world](ApiCall &call) {
        if (const auto refused = checkContact(call.body))
            return *refused;
        DemoMailbox &box = *world.mailbox(call.account);
        // nextId takes the largest id plus one, so with contacts 1 and 3 the new one gets 4, and
        // gaps are never filled.
        box.contacts.append(contactFrom(call.body, records::nextId(box.contacts)));
        return answers::noContent();
    }, guard);
    router.add("PATCH", base + QStringLiteral("/contacts/{id}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        // A non-numeric id gives an empty optional, and indexOf returns -1, so the request answers
        // 404. The existence check runs before body validation, so an unknown id with a bad body
        // still gets 404.
        const qsizetype index = records::indexOf(box.contacts, call.paramInt(QStringLiteral("id")));
        if (index < 0)
            return noContact();
        if (const auto refused = checkContact(call.body))
            return *refused;
        // The index can only be 0 or more when the id parsed, so the optional holds a value at
        // this point.
        box.contacts.replace(index, contactFrom(call.body, *call.paramInt(QStringLiteral("id"))));
        return answers::noContent();
    }, guard);
    router.add("DELETE", base + QStringLiteral("/contacts/{id}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const qsizetype index = records::indexOf(box.contacts, call.paramInt(QStringLiteral("id")));
        if (index < 0)
            return noContact();
        // Deleting the highest id lets the next create reuse it: with contacts 1, 2 and 3,
        // removing 3 makes the next id 3 again.
        box.contacts.removeAt(index);
        return answers::noContent();
    }, guard);
}

// Uses its own, broader guard instead of the mailbox guard that contacts and chat share.
void addDirectory(Router &router, DemoWorld &world)
{
    const Router::Guard guard = guards::anySession(world);
    router.add("GET", base + QStringLiteral("/staff"), [&world](ApiCall &) {
        QJsonArray staff;
        for (const DemoMailbox *box : world.mailboxes()) {
            staff.append(QJsonObject{
                {QStringLiteral("email"), box->owner.email},
                {QStringLiteral("name"), box->owner.name},
                {QStringLiteral("position"), box->position},
                {QStringLiteral("domain"), box->owner.email.section(QLatin1Char('@'), 1)},
            });
        }
        return answers::data(staff);
    }, guard);

    router.add("POST", base + QStringLiteral("/people/avatars"), [&world](ApiCall &call) {
        const QJsonValue emails = call.body.value(QStringLiteral("emails"));
        // Entries that are not strings become empty addresses through toString.
        if (!emails.isArray())
            return answers::fieldError(QStringLiteral("emails"), QStringLiteral("The emails must be a list."));
        QJsonArray found;
        for (const QJsonValue &email : emails.toArray()) {
            // Only addresses that have a photo are included. The reply echoes each address trimmed
            // and lowercased, not in the form it was sent.
            const QByteArray photo = photoOf(world, email.toString());
            if (!photo.isEmpty())
                found.append(QJsonObject{{QStringLiteral("email"), email.toString().trimmed().toLower()},
                                         {QStringLiteral("v"), photoVersion(photo)}});
        }
        return answers::data(found);
    }, guard);

    router.add("GET", base + QStringLiteral("/people/{address}/avatar"), [&world](ApiCall &call) {
        // The router has already percent-decoded the address segment.
        const QByteArray photo = photoOf(world, call.param(QStringLiteral("address")));
        if (photo.isEmpty())
            return answers::error(404, QStringLiteral("No photo."), QStringLiteral("not_found"));
        return answers::bytes(photo, "image/png");
    }, guard);
}

// Sets unread to the number of unread messages addressed to me, using an exact, case-sensitive
// match on "to". With an empty thread, last_message and last_at are undefined and last_from_me is
// false.
QJsonObject peerJson(const DemoPerson &peer, const QJsonArray &thread, const QString &me, int &unread)
{
    unread = 0;
    for (const QJsonValue &entry : thread) {
        const QJsonObject message = entry.toObject();
        if (!message.value(QStringLiteral("is_read")).toBool() && message.value(QStringLiteral("to")).toString() == me)
            ++unread;
    }
    const QJsonObject last = thread.isEmpty() ? QJsonObject() : thread.last().toObject();
    return QJsonObject{
        {QStringLiteral("email"), peer.email},
        {QStringLiteral("name"), peer.name},
        {QStringLiteral("is_manager"), false},
        {QStringLiteral("unread"), unread},
        {QStringLiteral("last_message"), last.value(QStringLiteral("body"))},
        {QStringLiteral("last_at"), last.value(QStringLiteral("created_at"))},
        {QStringLiteral("last_from_me"), last.value(QStringLiteral("from")).toString() == me},
    };
}

// The recordings of voice messages sent in this run, by message id.
QHash<qint64, QByteArray> &voiceAudio()
{
    // A function-local static, so it lives for the whole process, is shared by all mailboxes and
    // is never cleared here.
    static QHash<qint64, QByteArray> recordings;
    return recordings;
}

// Appends a message from the caller's mailbox to the conversation with the peer of the path,
// on both sides; `fields` gives its body and kind (and a voice message's length).
fake::FakeReply postChat(DemoWorld &world, ApiCall &call, const QJsonObject &fields, const QByteArray &audio = {})
{
    DemoMailbox &box = *world.mailbox(call.account);
    // Both sides key their chats by the lowercased address, as the append to the peer's thread
    // below also does.
    const QString peerAddress = call.param(QStringLiteral("address")).toLower();
    DemoMailbox *peer = world.mailbox(peerAddress);
    // A message can only go to an existing mailbox and an existing conversation; no new thread is
    // opened here.
    if (!peer || !box.chats.contains(peerAddress))
        return answers::error(404, QStringLiteral("No such conversation."), QStringLiteral("not_found"));
    QJsonArray &mine = box.chats[peerAddress];
    // The id is one more than the last message's id in the sender's thread. A last id of 7 gives
    // 8, and an empty thread gives 1.
    const qint64 id = mine.isEmpty() ? 1 : mine.last().toObject().value(QStringLiteral("id")).toInteger() + 1;
    QJsonObject message{
        {QStringLiteral("id"), id},
        {QStringLiteral("from"), box.owner.email},
        {QStringLiteral("to"), peer->owner.email},
        {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("is_read"), false},
    };
    // The fields are inserted after the base keys, so any key they share with the base message
    // overrides it.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        message.insert(field.key(), field.value());
    if (!audio.isEmpty()) {
        voiceAudio().insert(id, audio);
        // The URL carries the message id that the recording is stored under.
        message.insert(QStringLiteral("audio_url"), QStringLiteral("/chat-file/") + QString::number(id));
    }
    mine.append(message);
    // The peer's copy is filed under the sender's lowercased address. The two copies are separate,
    // so marking one as read leaves the other unchanged.
    peer->chats[box.owner.email.toLower()].append(message);
    return answers::data(message);
}

void addChat(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    // The manager's own session has a chat list too (its shell shows one), with no
    // conversations in the demo.
    router.add("GET", base + QStringLiteral("/chat"), [&world](ApiCall &call) {
        QJsonArray peers;
        int total = 0;
        if (const DemoMailbox *box = world.mailbox(call.account)) {
            for (const DemoPerson &peer : std::as_const(box->chatPeers)) {
                int unread = 0;
                // value() returns an empty array when a peer has no thread yet, and peerJson
                // handles that case.
                peers.append(peerJson(peer, box->chats.value(peer.email.toLower()), box->owner.email, unread));
                total += unread;
            }
        }
        return answers::data(peers, QJsonObject{{QStringLiteral("unread_total"), total}});
    }, guards::anySession(world));

    router.add("GET", base + QStringLiteral("/chat/{address}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const QString peer = call.param(QStringLiteral("address")).toLower();
        if (!box.chats.contains(peer))
            return answers::error(404, QStringLiteral("No such conversation."), QStringLiteral("not_found"));
        // Reading the thread marks what was sent to this mailbox as read.
        QJsonArray &thread = box.chats[peer];
        // QJsonArray::at returns a copy, so each changed message is written back with replace.
        // Messages this mailbox sent keep their own is_read.
        for (qsizetype i = 0; i < thread.size(); ++i) {
            QJsonObject message = thread.at(i).toObject();
            if (message.value(QStringLiteral("to")).toString() == box.owner.email) {
                message.insert(QStringLiteral("is_read"), true);
                thread.replace(i, message);
            }
        }
        // "me" lets the client tell which messages in the thread are its own.
        return answers::data(thread, QJsonObject{{QStringLiteral("me"), box.owner.email}});
    }, guard);

    router.add("POST", base + QStringLiteral("/chat/{address}"), [&world](ApiCall &call) {
        // A body made only of whitespace is trimmed to empty and refused.
        const QString text = call.bodyText(QStringLiteral("body")).trimmed();
        if (text.isEmpty())
            return answers::fieldError(QStringLiteral("body"), QStringLiteral("Write a message."));
        return postChat(world, call, QJsonObject{{QStringLiteral("body"), text}, {QStringLiteral("kind"), QStringLiteral("text")}});
    }, guard);

    // Voice messages: the recording is kept in memory and served back by its message id.
    router.add("POST", base + QStringLiteral("/chat/{address}/voice"), [&world](ApiCall &call) {
        // The router skips JSON parsing for multipart bodies, so call.body is empty here and the
        // upload is read from the request. Only the first file is used.
        const QList<fake::MultipartPart> audio = call.request.files(QStringLiteral("audio"));
        if (audio.isEmpty() || audio.first().data.isEmpty())
            return answers::fieldError(QStringLiteral("audio"), QStringLiteral("Record a message."));
        // A missing or non-numeric duration becomes 0.
        const qint64 duration = call.request.field(QStringLiteral("duration_ms")).toLongLong();
        const QByteArray bytes = audio.first().data;
        return postChat(world, call,
                        QJsonObject{{QStringLiteral("body"), QString()},
                                    {QStringLiteral("kind"), QStringLiteral("voice")},
                                    {QStringLiteral("duration_ms"), duration}},
                        bytes);
    }, guard);

    router.add("GET", base + QStringLiteral("/chat-file/{id}"), [](ApiCall &call) {
        // A non-numeric id falls back to 0. Message ids start at 1, so that lookup finds nothing
        // and answers 404.
        const QByteArray audio = voiceAudio().value(call.paramInt(QStringLiteral("id")).value_or(0));
        if (audio.isEmpty())
            return answers::error(404, QStringLiteral("No such recording."), QStringLiteral("not_found"));
        // The content type is fixed, whatever format was uploaded.
        return answers::bytes(audio, "audio/mp4");
    }, guard);
}

} // namespace

// Reads the same hash that the voice route fills.
QByteArray PeopleRoutes::recording(qint64 messageId) { return voiceAudio().value(messageId); }

// A single mailbox guard is shared by contacts and chat, while the directory builds its own.
void PeopleRoutes::add(Router &router, DemoWorld &world)
{
    const Router::Guard guard = guards::mailbox(world);
    addContacts(router, world, guard);
    addDirectory(router, world);
    addChat(router, world, guard);
}

} // namespace vexlo::dev
