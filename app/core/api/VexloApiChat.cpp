/*
 * Wraps the chat endpoints as tasks: the peer list with an unread total, one peer's history,
 * sending text or voice to a peer, and fetching a chat file as bytes. Each method builds a path
 * and request options and hands them to ask or download. Where an answer needs more than one shape
 * helper, a local read lambda does the parsing.
 */
#include "core/networking/PathSegment.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

namespace vexlo {

namespace {

// The peer goes through pathSegment before it is joined, giving /chat/<peer>. The chat, sendChat
// and sendVoice methods all build their paths here.
QString chatPath(const QString &peer) { return QStringLiteral("/chat/") + pathSegment(peer); }

// A meta value of a chat answer; absent when there is no meta.
QJsonValue metaValue(const ApiResult<QJsonValue> &result, QStringView key)
{
    return result.meta ? result.meta->value(key) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

QCoro::Task<ChatPeerList> VexloApi::chatPeers(std::optional<QString> token)
{
    // Peers come from the answer's data list and unread_total from its meta. When the meta or the
    // number is missing, unreadTotal keeps whatever value ChatPeerList starts with.
    const auto read = [](const ApiResult<QJsonValue> &result) -> ChatPeerList {
        ChatPeerList list;
        list.peers = shape::listOf<ChatPeer>(result);
        // A number, truncated; anything else counts as none.
        const QJsonValue total = metaValue(result, u"unread_total");
        if (total.isDouble())
            list.unreadTotal = parse::integer(total).value_or(0);
        return list;
    };
    return ask("GET", QStringLiteral("/chat"), withToken(std::move(token)), read);
}

QCoro::Task<ChatHistory> VexloApi::chat(QString peer, std::optional<QString> token)
{
    const auto read = [](const ApiResult<QJsonValue> &result) -> ChatHistory {
        ChatHistory history;
        history.messages = shape::listOf<ChatMessage>(result);
        // The me value is read from the meta with textForm. With no meta at all, metaValue hands
        // textForm an undefined value.
        history.me = parse::textForm(metaValue(result, u"me"));
        return history;
    };
    return ask("GET", chatPath(peer), withToken(std::move(token)), read);
}

QCoro::Task<ChatMessage> VexloApi::sendChat(QString peer, QString text,
                                            std::optional<QString> token)
{
    // The message text goes in a one-key JSON object under "body".
    const QJsonObject body{{QStringLiteral("body"), text}};
    return ask("POST", chatPath(peer), jsonBody(body, std::move(token)),
               shape::objectOf<ChatMessage>);
}

QCoro::Task<ChatMessage> VexloApi::sendVoice(QString peer, MultipartForm form,
                                             std::optional<QString> token)
{
    // The voice form is posted to /chat/<peer>/voice, and the answer is read as one ChatMessage.
    return ask("POST", chatPath(peer) + QStringLiteral("/voice"),
               formBody(std::move(form), std::move(token)), shape::objectOf<ChatMessage>);
}

QCoro::Task<QByteArray> VexloApi::chatFile(qint64 id, std::optional<QString> token)
{
    // The id is written in decimal, so id 42 fetches /chat-file/42 and returns the raw bytes from
    // download.
    const QString path = QStringLiteral("/chat-file/") + QString::number(id);
    return download(path, withToken(std::move(token)));
}

} // namespace vexlo
