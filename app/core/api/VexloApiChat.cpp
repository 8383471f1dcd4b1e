#include "core/networking/PathSegment.h"
#include "core/api/FailureRule.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

namespace vexlo {

namespace {

QString chatPath(const QString &peer) { return QStringLiteral("/chat/") + pathSegment(peer); }

// A meta value of a chat answer; absent when there is no meta.
QJsonValue metaValue(const ApiResult<QJsonValue> &result, QStringView key)
{
    return result.meta ? result.meta->value(key) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

QCoro::Task<ChatPeerList> VexloApi::chatPeers(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/chat"), withToken(std::move(token)));
        ChatPeerList list;
        list.peers = shape::listOf<ChatPeer>(result);
        // A number, truncated; anything else counts as none.
        const QJsonValue total = metaValue(result, u"unread_total");
        if (total.isDouble())
            list.unreadTotal = parse::integer(total).value_or(0);
        co_return list;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ChatHistory> VexloApi::chat(QString peer, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.get(chatPath(peer), withToken(std::move(token)));
        ChatHistory history;
        history.messages = shape::listOf<ChatMessage>(result);
        history.me = parse::textForm(metaValue(result, u"me"));
        co_return history;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ChatMessage> VexloApi::sendChat(QString peer, QString text,
                                            std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("body"), text}};
        const ApiResult<QJsonValue> result =
            co_await m_client.post(chatPath(peer), jsonBody(body, std::move(token)));
        co_return shape::objectOf<ChatMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<ChatMessage> VexloApi::sendVoice(QString peer, MultipartForm form,
                                             std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.post(
            chatPath(peer) + QStringLiteral("/voice"), formBody(std::move(form), std::move(token)));
        co_return shape::objectOf<ChatMessage>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QByteArray> VexloApi::chatFile(qint64 id, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QString path = QStringLiteral("/chat-file/") + QString::number(id);
        const QByteArray bytes = co_await m_client.bytes(path, withToken(std::move(token)));
        co_return bytes;
    } catch (...) {
        rule.rethrow();
    }
}

} // namespace vexlo
