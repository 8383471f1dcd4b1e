#include "core/networking/PathSegment.h"
#include "core/api/FailureRule.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

#include <QJsonArray>

namespace vexlo {

namespace {

QJsonArray uidArray(const QList<qint64> &uids)
{
    QJsonArray array;
    for (qint64 uid : uids)
        array.append(uid);
    return array;
}

} // namespace

QCoro::Task<Paged<QJsonObject>> VexloApi::messagesRaw(QString folder, int page, int perPage,
                                                       QString filter)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = asOwner();
        options.query = {{QStringLiteral("folder"), folder},
                         {QStringLiteral("page"), QString::number(page)},
                         {QStringLiteral("per_page"), QString::number(perPage)}};
        if (!filter.isEmpty())
            options.query.append({QStringLiteral("filter"), filter});
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/messages"), options);
        Paged<QJsonObject> paged{shape::rawList(result), PageMeta::parse(result.meta)};
        co_return paged;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<MessageSummary>> VexloApi::inboxHead(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("folder"), QStringLiteral("inbox")},
                         {QStringLiteral("page"), one()},
                         {QStringLiteral("per_page"), QStringLiteral("10")}};
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/messages"), options);
        co_return shape::listOf<MessageSummary>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> VexloApi::messageRaw(qint64 uid, QString folder, bool inlineImages,
                                              bool isolated, bool remoteImages)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = asOwner();
        options.query = {{QStringLiteral("folder"), folder}};
        if (remoteImages)
            options.query.append({QStringLiteral("remote_images"), one()});
        if (isolated)
            options.query.append({QStringLiteral("isolated"), one()});
        if (inlineImages && !isolated)
            options.query.append({QStringLiteral("inline"), one()});
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/messages/") + QString::number(uid), options);
        co_return shape::object(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::setFlags(qint64 uid, QString folder, std::optional<bool> unread,
                                     std::optional<bool> starred)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QJsonObject body{{QStringLiteral("folder"), folder}};
        if (unread)
            body.insert(QStringLiteral("is_unread"), *unread);
        if (starred)
            body.insert(QStringLiteral("is_starred"), *starred);
        co_await m_client.patch(QStringLiteral("/messages/") + QString::number(uid), body, m_ownerToken);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<std::optional<QJsonObject>> VexloApi::move(QString folder, QList<qint64> uids,
                                                       QString target)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("folder"), folder},
                               {QStringLiteral("uids"), uidArray(uids)},
                               {QStringLiteral("target"), target}};
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/messages/move"), jsonBody(body));
        co_return shape::objectOrNone(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<std::optional<QJsonObject>> VexloApi::bulk(QString folder, QList<qint64> uids,
                                                       QString action)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("folder"), folder},
                               {QStringLiteral("uids"), uidArray(uids)},
                               {QStringLiteral("action"), action}};
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/messages/bulk"), jsonBody(body));
        co_return shape::objectOrNone(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QByteArray> VexloApi::attachment(qint64 uid, QString partId, QString folder)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = asOwner();
        options.query = {{QStringLiteral("folder"), folder}};
        const QString path =
            QStringLiteral("/attachments/") + QString::number(uid) + u'/' + pathSegment(partId);
        const QByteArray bytes = co_await m_client.bytes(path, options);
        co_return bytes;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<QJsonObject>> VexloApi::foldersRaw()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/folders"), asOwner());
        co_return shape::rawList(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<Folder>> VexloApi::foldersWithToken(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/folders"), withToken(std::move(token)));
        co_return shape::listOf<Folder>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<QJsonObject>> VexloApi::folderUids(QString folder, int limit)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = asOwner();
        options.query = {{QStringLiteral("limit"), QString::number(limit)}};
        const QString path = QStringLiteral("/folders/") + pathSegment(folder) + QStringLiteral("/uids");
        const ApiResult<QJsonValue> result = co_await m_client.get(path, options);
        co_return shape::rawList(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::clearFolder(QString folder)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QString path = QStringLiteral("/folders/") + pathSegment(folder) + QStringLiteral("/clear");
        co_await m_client.post(path, asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<MailWriteResult> VexloApi::postMail(QString path, MultipartForm form)
{
    const ApiResult<QJsonValue> result = co_await m_client.post(path, formBody(std::move(form)));
    co_return MailWriteResult::parse(result.data.value_or(QJsonValue()), result.meta);
}

QCoro::Task<MailWriteResult> VexloApi::send(MultipartForm form)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QCoro::Task<MailWriteResult> step = postMail(QStringLiteral("/messages"), std::move(form));
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<MailWriteResult> VexloApi::saveDraft(MultipartForm form)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QCoro::Task<MailWriteResult> step = postMail(QStringLiteral("/messages/draft"), std::move(form));
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<MailWriteResult> VexloApi::storeDraft(MultipartForm form)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QCoro::Task<MailWriteResult> step = postMail(QStringLiteral("/drafts"), std::move(form));
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<DraftDetail> VexloApi::draft(qint64 uid)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/drafts/") + QString::number(uid), asOwner());
        co_return shape::objectOf<DraftDetail>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::deleteDraft(qint64 uid)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.del(QStringLiteral("/drafts/") + QString::number(uid), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ScheduledMessage> VexloApi::scheduleMessage(MultipartForm form)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/messages/schedule"), formBody(std::move(form)));
        co_return shape::objectOf<ScheduledMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<ScheduledMessage>> VexloApi::scheduled()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/scheduled"), asOwner());
        if (!result.data || result.data->isNull())
            co_return QList<ScheduledMessage>();
        co_return shape::listOf<ScheduledMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ScheduledMessage> VexloApi::sendScheduledNow(qint64 id, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QString path = QStringLiteral("/scheduled/") + QString::number(id) + QStringLiteral("/send");
        const ApiResult<QJsonValue> result = co_await m_client.post(path, withToken(std::move(token)));
        co_return shape::objectOf<ScheduledMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ScheduledMessage> VexloApi::cancelScheduled(qint64 id, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.del(QStringLiteral("/scheduled/") + QString::number(id), withToken(std::move(token)));
        co_return shape::objectOf<ScheduledMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ScheduledMessage> VexloApi::reschedule(qint64 id, QString sendAt)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("send_at"), sendAt}};
        const ApiResult<QJsonValue> result =
            co_await m_client.patch(QStringLiteral("/scheduled/") + QString::number(id), body, m_ownerToken);
        co_return shape::objectOf<ScheduledMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> VexloApi::settings()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/settings"), asOwner());
        const std::optional<QJsonObject> record = shape::objectOrNone(result);
        if (!record)
            co_return QJsonObject();
        // The record wraps its content one level deeper than other answers.
        const QJsonValue payload = record->value(u"payload");
        if (payload.isObject())
            co_return payload.toObject();
        co_return *record;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::saveSettings(QJsonObject settings)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("payload"), settings}};
        co_await m_client.put(QStringLiteral("/settings"), body, m_ownerToken);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<Paged<MessageSummary>> VexloApi::search(QString text, QString folder, bool attachments,
                                                    bool unread, bool starred, QString scope,
                                                    int page)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = asOwner();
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
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/search"), options);
        Paged<MessageSummary> paged{shape::listOf<MessageSummary>(result),
                                    PageMeta::parse(result.meta)};
        co_return paged;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<MailAddress>> VexloApi::autocomplete(QString text)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        if (text.trimmed().isEmpty())
            co_return QList<MailAddress>();
        RequestOptions options = asOwner();
        options.query = {{QStringLiteral("q"), text}, {QStringLiteral("limit"), QStringLiteral("8")}};
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/contacts/autocomplete"), options);
        QList<MailAddress> addresses;
        for (const QJsonValue &element : shape::list(result)) {
            if (const std::optional<MailAddress> address = MailAddress::parse(element))
                addresses.append(*address);
        }
        co_return addresses;
    } catch (...) {
        rule.rethrow();
    }
}

} // namespace vexlo
