/*
 * The private helpers of VexloApi: they build request options and send requests that have no typed
 * result through the failure rule.
 */
#include "core/api/VexloApi.h"

namespace vexlo {

QString VexloApi::one()
{
    return QStringLiteral("1");
}

QCoro::Task<void> VexloApi::ask(QByteArray method, QString path, RequestOptions options) const
{
    // The read ignores the answer, so the task ends as soon as the request succeeds; a failure
    // still comes out of ruled as an ApiError.
    return ask(std::move(method), std::move(path), std::move(options),
               [](const ApiResult<QJsonValue> &) {});
}

QCoro::Task<QByteArray> VexloApi::download(QString path, RequestOptions options) const
{
    QCoro::Task<QByteArray> request = m_client.bytes(std::move(path), std::move(options));
    // The identity read passes the body through untouched, and the failure rule is all this adds.
    return ruled(m_client.stringsSource(), std::move(request),
                 [](const QByteArray &body) { return body; });
}

RequestOptions VexloApi::withToken(std::optional<QString> token) const
{
    RequestOptions options;
    // A given token wins even when it is empty; with none, the owner's token is used, which is
    // itself none for the vault's API.
    options.withToken = token ? std::move(token) : m_ownerToken;
    return options;
}

RequestOptions VexloApi::jsonBody(QJsonObject body, std::optional<QString> token) const
{
    // Builds on withToken, so adding a body never changes which token is sent.
    RequestOptions options = withToken(std::move(token));
    options.body = std::move(body);
    return options;
}

RequestOptions VexloApi::formBody(MultipartForm form, std::optional<QString> token) const
{
    RequestOptions options = withToken(std::move(token));
    options.body = std::move(form);
    return options;
}

} // namespace vexlo
