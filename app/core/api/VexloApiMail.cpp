/*
 * Wraps the mail endpoints: message lists and search, one message, flags, move and bulk actions,
 * attachments, folders, sending and drafts, scheduled mail, settings and address completion. Most
 * calls build options with asOwner() or withToken and pass a path to ask with a shape reader.
 * Binary answers go through download instead. Send, saveDraft and storeDraft share postMail. The
 * helper known lets autocomplete answer without a request.
 */
#include "core/networking/PathSegment.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

#include <QJsonArray>

namespace vexlo {

namespace {

// An answer known without asking.
template <class T>
QCoro::Task<T> known(T value)
{
    // Returns a value already in hand with the same task type a request would give.
    co_return value;
}

QJsonArray uidArray(const QList<qint64> &uids)
{
    // The uids go into the body as JSON numbers in the given order, duplicates kept.
    QJsonArray array;
    for (qint64 uid : uids)
        array.append(uid);
    return array;
}

} // namespace

QCoro::Task<Paged<QJsonObject>> VexloApi::messagesRaw(QString folder, int page, int perPage,
                                                       QString filter)
{
    // Owner requests start from asOwner() instead of a passed token.
    RequestOptions options = asOwner();
    options.query = {{QStringLiteral("folder"), folder},
                     {QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("per_page"), QString::number(perPage)}};
    // The filter is added only when non-empty, after folder, page and per_page.
    if (!filter.isEmpty())
        options.query.append({QStringLiteral("filter"), filter});
    const auto read = [](const ApiResult<QJsonValue> &result) -> Paged<QJsonObject> {
        // Items stay raw objects, and PageMeta::parse reads the paging from the meta.
        Paged<QJsonObject> paged{shape::rawList(result), PageMeta::parse(result.meta)};
        return paged;
    };
    return ask("GET", QStringLiteral("/messages"), options, read);
}

QCoro::Task<QList<MessageSummary>> VexloApi::inboxHead(std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    // Asks for a fixed first page of ten inbox messages.
    options.query = {{QStringLiteral("folder"), QStringLiteral("inbox")},
                     {QStringLiteral("page"), one()},
                     {QStringLiteral("per_page"), QStringLiteral("10")}};
    return ask("GET", QStringLiteral("/messages"), options, shape::listOf<MessageSummary>);
}

QCoro::Task<QJsonObject> VexloApi::messageRaw(qint64 uid, QString folder, bool inlineImages,
                                              bool isolated, bool remoteImages)
{
    RequestOptions options = asOwner();
    options.query = {{QStringLiteral("folder"), folder}};
    if (remoteImages)
        options.query.append({QStringLiteral("remote_images"), one()});
    if (isolated)
        options.query.append({QStringLiteral("isolated"), one()});
    // isolated wins over inlineImages. With both set, the query holds folder and isolated but no
    // inline. remoteImages is added regardless of the other two.
    if (inlineImages && !isolated)
        options.query.append({QStringLiteral("inline"), one()});
    return ask("GET", QStringLiteral("/messages/") + QString::number(uid), options, shape::object);
}

QCoro::Task<void> VexloApi::setFlags(qint64 uid, QString folder, std::optional<bool> unread,
                                     std::optional<bool> starred)
{
    QJsonObject body{{QStringLiteral("folder"), folder}};
    // Only the flags that are given are sent. With both unset, the body holds just the folder.
    if (unread)
        body.insert(QStringLiteral("is_unread"), *unread);
    if (starred)
        body.insert(QStringLiteral("is_starred"), *starred);
    return ask("PATCH", QStringLiteral("/messages/") + QString::number(uid), jsonBody(body));
}

QCoro::Task<std::optional<QJsonObject>> VexloApi::move(QString folder, QList<qint64> uids,
                                                       QString target)
{
    const QJsonObject body{{QStringLiteral("folder"), folder},
                           {QStringLiteral("uids"), uidArray(uids)},
                           {QStringLiteral("target"), target}};
    // objectOrNone lets the answer carry no object, which gives an empty optional.
    return ask("POST", QStringLiteral("/messages/move"), jsonBody(body), shape::objectOrNone);
}

QCoro::Task<std::optional<QJsonObject>> VexloApi::bulk(QString folder, QList<qint64> uids,
                                                       QString action)
{
    const QJsonObject body{{QStringLiteral("folder"), folder},
                           {QStringLiteral("uids"), uidArray(uids)},
                           {QStringLiteral("action"), action}};
    return ask("POST", QStringLiteral("/messages/bulk"), jsonBody(body), shape::objectOrNone);
}

QCoro::Task<QByteArray> VexloApi::attachment(qint64 uid, QString partId, QString folder)
{
    RequestOptions options = asOwner();
    options.query = {{QStringLiteral("folder"), folder}};
    const QString path =
        QStringLiteral("/attachments/") + QString::number(uid) + u'/' + pathSegment(partId);
    return download(path, options);
}

QCoro::Task<QList<QJsonObject>> VexloApi::foldersRaw()
{
    // Same endpoint as foldersWithToken, but read as raw objects under the owner's options.
    return ask("GET", QStringLiteral("/folders"), asOwner(), shape::rawList);
}

QCoro::Task<QList<Folder>> VexloApi::foldersWithToken(std::optional<QString> token)
{
    return ask("GET", QStringLiteral("/folders"), withToken(std::move(token)),
               shape::listOf<Folder>);
}

QCoro::Task<QList<QJsonObject>> VexloApi::folderUids(QString folder, int limit)
{
    RequestOptions options = asOwner();
    options.query = {{QStringLiteral("limit"), QString::number(limit)}};
    const QString path = QStringLiteral("/folders/") + pathSegment(folder) + QStringLiteral("/uids");
    return ask("GET", path, options, shape::rawList);
}

QCoro::Task<void> VexloApi::clearFolder(QString folder)
{
    const QString path = QStringLiteral("/folders/") + pathSegment(folder) + QStringLiteral("/clear");
    return ask("POST", path, asOwner());
}

// Shared by send, saveDraft and storeDraft, each posting its form to its own path. A missing data
// reaches MailWriteResult::parse as a null QJsonValue, along with the meta.
QCoro::Task<MailWriteResult> VexloApi::postMail(QString path, MultipartForm form) const
{
    const auto read = [](const ApiResult<QJsonValue> &result) {
        return MailWriteResult::parse(result.data.value_or(QJsonValue()), result.meta);
    };
    return ask("POST", std::move(path), formBody(std::move(form)), read);
}

QCoro::Task<MailWriteResult> VexloApi::send(MultipartForm form)
{
    return postMail(QStringLiteral("/messages"), std::move(form));
}

QCoro::Task<MailWriteResult> VexloApi::saveDraft(MultipartForm form)
{
    return postMail(QStringLiteral("/messages/draft"), std::move(form));
}

QCoro::Task<MailWriteResult> VexloApi::storeDraft(MultipartForm form)
{
    return postMail(QStringLiteral("/drafts"), std::move(form));
}

QCoro::Task<DraftDetail> VexloApi::draft(qint64 uid)
{
    return ask("GET", QStringLiteral("/drafts/") + QString::number(uid), asOwner(),
               shape::objectOf<DraftDetail>);
}

QCoro::Task<void> VexloApi::deleteDraft(qint64 uid)
{
    return ask("DELETE", QStringLiteral("/drafts/") + QString::number(uid), asOwner());
}

QCoro::Task<ScheduledMessage> VexloApi::scheduleMessage(MultipartForm form)
{
    return ask("POST", QStringLiteral("/messages/schedule"), formBody(std::move(form)),
               shape::objectOf<ScheduledMessage>);
}

QCoro::Task<QList<ScheduledMessage>> VexloApi::scheduled()
{
    const auto read = [](const ApiResult<QJsonValue> &result) -> QList<ScheduledMessage> {
        // No data, or null data, means no scheduled messages. Only a present value goes through
        // listOf.
        if (!result.data || result.data->isNull())
            return QList<ScheduledMessage>();
        return shape::listOf<ScheduledMessage>(result);
    };
    return ask("GET", QStringLiteral("/scheduled"), asOwner(), read);
}

QCoro::Task<ScheduledMessage> VexloApi::sendScheduledNow(qint64 id, std::optional<QString> token)
{
    const QString path = QStringLiteral("/scheduled/") + QString::number(id) + QStringLiteral("/send");
    return ask("POST", path, withToken(std::move(token)), shape::objectOf<ScheduledMessage>);
}

QCoro::Task<ScheduledMessage> VexloApi::cancelScheduled(qint64 id, std::optional<QString> token)
{
    return ask("DELETE", QStringLiteral("/scheduled/") + QString::number(id),
               withToken(std::move(token)), shape::objectOf<ScheduledMessage>);
}

QCoro::Task<ScheduledMessage> VexloApi::reschedule(qint64 id, QString sendAt)
{
    // sendAt is sent exactly as given, with no UTC conversion.
    const QJsonObject body{{QStringLiteral("send_at"), sendAt}};
    return ask("PATCH", QStringLiteral("/scheduled/") + QString::number(id), jsonBody(body),
               shape::objectOf<ScheduledMessage>);
}

QCoro::Task<QJsonObject> VexloApi::settings()
{
    const auto read = [](const ApiResult<QJsonValue> &result) -> QJsonObject {
        // An answer without an object gives empty settings.
        const std::optional<QJsonObject> record = shape::objectOrNone(result);
        if (!record)
            return QJsonObject();
        // The record wraps its content one level deeper than other answers.
        const QJsonValue payload = record->value(u"payload");
        if (payload.isObject())
            return payload.toObject();
        return *record;
    };
    return ask("GET", QStringLiteral("/settings"), asOwner(), read);
}

QCoro::Task<void> VexloApi::saveSettings(QJsonObject settings)
{
    // Settings go back wrapped under "payload", the same key that settings() unwraps.
    const QJsonObject body{{QStringLiteral("payload"), settings}};
    return ask("PUT", QStringLiteral("/settings"), jsonBody(body));
}

QCoro::Task<Paged<MessageSummary>> VexloApi::search(QString text, QString folder, bool attachments,
                                                    bool unread, bool starred, QString scope,
                                                    int page)
{
    RequestOptions options = asOwner();
    // Each filter is added only when set, in this order, and page and per_page (30) always close
    // the query. For example, text "x", unread true and page 2 give q, unread, page=2,
    // per_page=30.
    if (!text.isEmpty())
        options.query.append({QStringLiteral("q"), text});
    if (!folder.isEmpty())
        options.query.append({QStringLiteral("folder"), folder});
    if (attachments)
        options.query.append({QStringLiteral("attachments"), one()});
    if (unread)
        options.query.append({QStringLiteral("unread"), one()});
    if (starred)
        options.query.append({QStringLiteral("starred"), one()});
    if (!scope.isEmpty())
        options.query.append({QStringLiteral("scope"), scope});
    options.query.append({QStringLiteral("page"), QString::number(page)});
    options.query.append({QStringLiteral("per_page"), QStringLiteral("30")});
    const auto read = [](const ApiResult<QJsonValue> &result) -> Paged<MessageSummary> {
        Paged<MessageSummary> paged{shape::listOf<MessageSummary>(result),
                                    PageMeta::parse(result.meta)};
        return paged;
    };
    return ask("GET", QStringLiteral("/search"), options, read);
}

QCoro::Task<QList<MailAddress>> VexloApi::autocomplete(QString text)
{
    // Blank input, such as three spaces, returns an empty list without a request. Non-blank text
    // is sent untrimmed.
    if (text.trimmed().isEmpty())
        return known(QList<MailAddress>());
    RequestOptions options = asOwner();
    options.query = {{QStringLiteral("q"), text}, {QStringLiteral("limit"), QStringLiteral("8")}};
    const auto read = [](const ApiResult<QJsonValue> &result) -> QList<MailAddress> {
        QList<MailAddress> addresses;
        for (const QJsonValue &element : shape::list(result)) {
            // Elements that MailAddress::parse rejects are skipped instead of failing the request.
            if (const std::optional<MailAddress> address = MailAddress::parse(element))
                addresses.append(*address);
        }
        return addresses;
    };
    return ask("GET", QStringLiteral("/contacts/autocomplete"), options, read);
}

} // namespace vexlo
