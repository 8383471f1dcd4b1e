/*
 * Serves a signed-in mailbox's mail: folder lists and search results, one message, its flags and
 * attachments, moves, folder uid lists, emptying trash or spam, and address completion. Every
 * route shares the mailbox guard, so each handler looks up the caller's mailbox by call.account
 * and dereferences it directly. Folders are resolved through the mailbox from the string the
 * client sends. A message counts as found only when it sits in the folder the request names. List
 * answers go through page(), which slices a list already filtered by the mailbox and adds the
 * paging meta.
 */
#include "MailRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

#include <QJsonArray>

#include <algorithm>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

const QString base = QStringLiteral("/api/v1");

FakeReply noFolder(const QString &name)
{
    return answers::error(404, QStringLiteral("The folder \"%1\" does not exist.").arg(name),
                          QStringLiteral("folder_not_found"));
}

FakeReply noMessage() { return answers::error(404, QStringLiteral("No such message."), QStringLiteral("message_not_found")); }

// One page of messages with the meta the lists read.
FakeReply page(const QList<const DemoMessage *> &messages, qint64 number, qint64 perPage, const DemoFolder *folder)
{
    const qint64 total = messages.size();
    // The last page is the ceiling of total over the page size, and at least 1. So 0 messages give
    // 1, and 101 messages at 50 a page give 3.
    const qint64 lastPage = std::max<qint64>(1, (total + perPage - 1) / perPage);
    QJsonArray items;
    // Page 2 at 50 a page covers indexes 50 to 99. A page past the end yields an empty list with
    // the same meta.
    for (qint64 i = (number - 1) * perPage; i < std::min(total, number * perPage); ++i)
        items.append(messages.at(i)->summaryJson());
    QJsonObject meta{
        {QStringLiteral("page"), number},
        {QStringLiteral("per_page"), perPage},
        {QStringLiteral("total"), total},
        {QStringLiteral("last_page"), lastPage},
    };
    // The folder id is sent under both keys. A search without a folder gets neither key.
    if (folder) {
        meta.insert(QStringLiteral("folder"), folder->id);
        meta.insert(QStringLiteral("folder_id"), folder->id);
    }
    return answers::data(items, meta);
}

// "page" and "per_page" of the query: absent gives the default, anything but a positive number
// is refused.
std::optional<FakeReply> readPaging(const ApiCall &call, qint64 defaultPerPage, qint64 &number, qint64 &perPage)
{
    // Both out-values are reset first, so a caller sees the defaults when a field is absent; an
    // empty value counts as absent. A returned reply is the refusal to send as it is.
    number = 1;
    perPage = defaultPerPage;
    if (!call.query(QStringLiteral("page")).isEmpty()) {
        const std::optional<qint64> given = call.queryInt(QStringLiteral("page"));
        if (!given || *given < 1)
            return answers::fieldError(QStringLiteral("page"), QStringLiteral("The page must be a positive number."));
        number = *given;
    }
    if (!call.query(QStringLiteral("per_page")).isEmpty()) {
        const std::optional<qint64> given = call.queryInt(QStringLiteral("per_page"));
        // per_page is capped at 200, while page has no upper bound; a page past the end is
        // answered with an empty list.
        if (!given || *given < 1 || *given > 200)
            return answers::fieldError(QStringLiteral("per_page"), QStringLiteral("The page size must lie between 1 and 200."));
        perPage = *given;
    }
    return std::nullopt;
}

void addMessages(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/messages"), [&world](ApiCall &call) {
        // The guard lets only mailbox sessions through, so the mailbox exists here.
        DemoMailbox &box = *world.mailbox(call.account);
        const QString name = call.query(QStringLiteral("folder"));
        // No folder in the query means the inbox. The optional filter text is passed on to the
        // mailbox unchanged.
        const DemoFolder *folder = box.folder(name.isEmpty() ? QStringLiteral("inbox") : name);
        if (!folder)
            return noFolder(name);
        qint64 number = 1;
        qint64 perPage = 50;
        if (const auto refused = readPaging(call, 50, number, perPage))
            return *refused;
        return page(box.inFolder(folder->id, call.query(QStringLiteral("filter"))), number, perPage, folder);
    }, guard);

    router.add("GET", base + QStringLiteral("/messages/{uid}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const std::optional<qint64> uid = call.paramInt(QStringLiteral("uid"));
        // Unlike the list, this route has no default folder. The query must name the folder the
        // message lives in, or the answer is folder-not-found.
        const DemoFolder *folder = box.folder(call.query(QStringLiteral("folder")));
        if (!folder)
            return noFolder(call.query(QStringLiteral("folder")));
        const DemoMessage *message = uid ? box.message(*uid) : nullptr;
        if (!message || message->folder != folder->id)
            return noMessage();
        // An isolated view never gets inline content, whatever the inline flag says. Remote images
        // follow their own flag.
        const bool isolated = call.queryFlag(QStringLiteral("isolated"));
        return answers::data(message->detailJson(!isolated && call.queryFlag(QStringLiteral("inline")),
                                                 call.queryFlag(QStringLiteral("remote_images"))));
    }, guard);

    router.add("PATCH", base + QStringLiteral("/messages/{uid}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const std::optional<qint64> uid = call.paramInt(QStringLiteral("uid"));
        // Here the folder comes from the body. Any mismatch of folder, uid or message is answered
        // as message-not-found.
        const DemoFolder *folder = box.folder(call.bodyText(QStringLiteral("folder")));
        DemoMessage *message = uid ? box.message(*uid) : nullptr;
        if (!folder || !message || message->folder != folder->id)
            return noMessage();
        const QJsonValue unread = call.body.value(QStringLiteral("is_unread"));
        const QJsonValue starred = call.body.value(QStringLiteral("is_starred"));
        // Both flags are checked before either is written, so a bad value leaves the message
        // unchanged. An absent flag keeps its current value.
        if ((!unread.isUndefined() && !unread.isBool()) || (!starred.isUndefined() && !starred.isBool()))
            return answers::fieldError(QStringLiteral("is_unread"), QStringLiteral("Flags must be true or false."));
        if (unread.isBool())
            message->unread = unread.toBool();
        if (starred.isBool())
            message->starred = starred.toBool();
        return answers::data(message->summaryJson());
    }, guard);

    // Shared by move and bulk archive. The uid list is checked first, then the source folder named
    // in the body, then the target. The count in the answer is the number of distinct uids that
    // box.move returns.
    const auto moveMessages = [&world](ApiCall &call, const QString &target) {
        DemoMailbox &box = *world.mailbox(call.account);
        const DemoFolder *from = box.folder(call.bodyText(QStringLiteral("folder")));
        const DemoFolder *to = box.folder(target);
        const std::optional<QList<qint64>> uids = call.bodyIntegers(QStringLiteral("uids"));
        if (!uids)
            return answers::fieldError(QStringLiteral("uids"), QStringLiteral("The uids must be a list of numbers."));
        if (!from)
            return noFolder(call.bodyText(QStringLiteral("folder")));
        if (!to)
            return noFolder(target);
        // Each moved message's uid in the target, so that a move can be undone.
        QJsonObject uidsThere;
        // The keys are the returned uids as strings, so a repeated uid collapses into one entry
        // and counts once.
        for (const qint64 uid : box.move(from->id, *uids, to->id))
            uidsThere.insert(QString::number(uid), uid);
        return answers::data(QJsonObject{{QStringLiteral("moved"), uidsThere.size()},
                                         {QStringLiteral("target"), to->id},
                                         {QStringLiteral("uids"), uidsThere}});
    };
    router.add("POST", base + QStringLiteral("/messages/move"), [moveMessages](ApiCall &call) {
        return moveMessages(call, call.bodyText(QStringLiteral("target")));
    }, guard);
    // Archive is the only action. It moves the messages into whatever folder the mailbox resolves
    // from the name "archive".
    router.add("POST", base + QStringLiteral("/messages/bulk"), [moveMessages](ApiCall &call) {
        if (call.bodyText(QStringLiteral("action")) != QLatin1String("archive"))
            return answers::fieldError(QStringLiteral("action"), QStringLiteral("Unknown action."));
        return moveMessages(call, QStringLiteral("archive"));
    }, guard);

    router.add("GET", base + QStringLiteral("/attachments/{uid}/{part}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const std::optional<qint64> uid = call.paramInt(QStringLiteral("uid"));
        const DemoFolder *folder = box.folder(call.query(QStringLiteral("folder")));
        const DemoMessage *message = uid ? box.message(*uid) : nullptr;
        // The part is matched as path text. A failure of folder, message or part gives the same
        // 404.
        const DemoAttachment *file = message ? message->attachment(call.param(QStringLiteral("part"))) : nullptr;
        if (!folder || !message || message->folder != folder->id || !file)
            return answers::error(404, QStringLiteral("No such attachment."), QStringLiteral("attachment_not_found"));
        return answers::bytes(file->bytes, file->mime, file->name);
    }, guard);
}

void addFolders(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/folders"), [&world](ApiCall &call) {
        return answers::data(world.mailbox(call.account)->foldersJson());
    }, guard);

    router.add("GET", base + QStringLiteral("/folders/{folder}/uids"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const DemoFolder *folder = box.folder(call.param(QStringLiteral("folder")));
        if (!folder)
            return noFolder(call.param(QStringLiteral("folder")));
        // The limit defaults to 1000. A limit of zero or less stops before the first message and
        // answers an empty list.
        const qint64 limit = call.queryInt(QStringLiteral("limit")).value_or(1000);
        QJsonArray list;
        // Only flags are listed, in the order the mailbox gives for the folder, with no filter
        // text.
        for (const DemoMessage *message : box.inFolder(folder->id, QString())) {
            if (list.size() >= limit)
                break;
            list.append(QJsonObject{
                {QStringLiteral("uid"), message->uid},
                {QStringLiteral("is_unread"), message->unread},
                {QStringLiteral("is_starred"), message->starred},
                {QStringLiteral("is_answered"), message->answered},
            });
        }
        return answers::data(list);
    }, guard);

    router.add("POST", base + QStringLiteral("/folders/{folder}/clear"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const DemoFolder *folder = box.folder(call.param(QStringLiteral("folder")));
        if (!folder)
            return noFolder(call.param(QStringLiteral("folder")));
        // The check uses the folder's slug, not the string the client sent. Any other folder gets
        // a 422 and keeps its messages.
        if (folder->slug != QLatin1String("trash") && folder->slug != QLatin1String("spam"))
            return answers::error(422, QStringLiteral("Only the trash and spam folders can be emptied."),
                                  QStringLiteral("folder_not_clearable"));
        box.clear(folder->id);
        return answers::noContent();
    }, guard);
}

void addSearch(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/search"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        SearchFilter filter;
        // The text is trimmed. Without a folder query, the search runs with an empty folder id; an
        // unknown folder name is refused.
        filter.text = call.query(QStringLiteral("q")).trimmed();
        const QString folderName = call.query(QStringLiteral("folder"));
        const DemoFolder *folder = folderName.isEmpty() ? nullptr : box.folder(folderName);
        if (!folderName.isEmpty() && !folder)
            return noFolder(folderName);
        filter.folder = folder ? folder->id : QString();
        filter.attachments = call.queryFlag(QStringLiteral("attachments"));
        filter.unread = call.queryFlag(QStringLiteral("unread"));
        filter.starred = call.queryFlag(QStringLiteral("starred"));
        qint64 number = 1;
        qint64 perPage = 30;
        // Search pages default to 30 rather than the 50 of folder lists.
        if (const auto refused = readPaging(call, 30, number, perPage))
            return *refused;
        return page(box.search(filter), number, perPage, folder);
    }, guard);

    router.add("GET", base + QStringLiteral("/contacts/autocomplete"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.mailbox(call.account);
        const QString text = call.query(QStringLiteral("q")).trimmed();
        // The limit defaults to 8 and is forced into 1..50, so limit=0 gives 1 and limit=500 gives
        // 50.
        const qint64 limit = std::clamp<qint64>(call.queryInt(QStringLiteral("limit")).value_or(8), 1, 50);
        QJsonArray found;
        QList<QJsonObject> people;
        // Saved contacts come before chat peers, so they fill the result first. A person in both
        // lists can appear twice.
        for (const QJsonValue &contact : std::as_const(box.contacts))
            people.append(contact.toObject());
        for (const DemoPerson &peer : std::as_const(box.chatPeers))
            people.append(peer.toJson());
        for (const QJsonObject &person : std::as_const(people)) {
            const QString name = person.value(QStringLiteral("name")).toString();
            const QString email = person.value(QStringLiteral("email")).toString();
            // An empty query returns nothing rather than everyone. The limit is checked before
            // matching, so the loop stops as soon as the limit is reached.
            if (text.isEmpty() || found.size() >= limit)
                break;
            if (name.contains(text, Qt::CaseInsensitive) || email.contains(text, Qt::CaseInsensitive))
                found.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("email"), email}});
        }
        return answers::data(found);
    }, guard);
}

} // namespace

void MailRoutes::add(Router &router, DemoWorld &world)
{
    // One guard covers every mail route: manager tokens and sessions without a mailbox are refused
    // before any handler runs.
    const Router::Guard guard = guards::mailbox(world);
    addMessages(router, world, guard);
    addFolders(router, world, guard);
    addSearch(router, world, guard);
}

} // namespace vexlo::dev
