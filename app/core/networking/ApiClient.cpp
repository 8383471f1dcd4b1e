/*
 * Sends the mail service's requests: raw builds the address and headers, adds the bearer token and
 * runs one exchange, turning transport failures into ApiError. send unwraps the JSON envelope and
 * maps a failing status to an ApiError, while bytes returns a body as it came. A 401 or 419
 * refusing the vault's current token is reported once through m_onUnauthorized, until
 * resetSessionFlag clears m_expiryReported.
 */
#include "core/networking/ApiClient.h"

#include "core/config/Env.h"
#include "core/networking/HttpStatus.h"
#include "core/networking/PathSegment.h"

#include <QLoggingCategory>
#include <QNetworkRequest>

#include <stdexcept>

namespace vexlo {

Q_LOGGING_CATEGORY(lcNet, "vexlo.net")

ApiClient::Config ApiClient::defaultConfig()
{
    Config config;
    config.origin = Env::mailOrigin();
    return config;
}

ApiClient::ApiClient(std::function<void()> onUnauthorized, TokenReader readToken,
                     StringsSource strings, Config config, QObject *parent)
    : QObject(parent),
      m_onUnauthorized(std::move(onUnauthorized)),
      m_readToken(std::move(readToken)),
      m_strings(std::move(strings)),
      m_config(std::move(config)),
      m_userAgent(Env::userAgent().toUtf8()),
      m_network(this)
{
    // An origin Env does not accept stops construction, before any request could carry a token.
    if (!Env::isAcceptableOrigin(m_config.origin))
        throw std::invalid_argument("the mail service must be reached over https");
    m_base = m_config.origin;
    m_base.setPath(m_config.origin.path() + QStringLiteral("/api/v1"));
}

QCoro::Task<ApiClient::RawResponse> ApiClient::raw(QByteArray method, QString path,
                                                   RequestOptions options)
{
    const QUrl url = requestUrl(m_base, path, options.query);
    // Checked on the built URL, so a path holding "." or ".." never leaves the base; nothing is
    // sent.
    if (hasDotSegment(url)) {
        qCWarning(lcNet) << method << "refused: a path segment is \".\" or \"..\"";
        throw ApiError(ApiErrorKind::unknown, strings().errUnexpected());
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", m_userAgent);
    for (const auto &[name, value] : options.headers)
        request.setRawHeader(name, value);

    RawResponse response;
    // An override, even an empty one, skips the token reader; an empty token sends no
    // Authorization.
    std::optional<QString> token = options.withToken;
    if (!options.withToken && m_readToken)
        token = co_await m_readToken();
    if (token && !token->isEmpty()) {
        const QByteArray authorization = "Bearer " + token->toUtf8();
        request.setRawHeader("Authorization", authorization);
        // The header sent is kept so that a refusal can later be compared with the token current
        // at that moment.
        response.sentAuthorization = authorization;
    }

    const HttpOutcome outcome = co_await exchange(
        m_network, request, method, std::move(options.body),
        HttpTimeouts{m_config.connectTimeout, m_config.receiveTimeout});
    if (outcome.delivered()) {
        response.status = outcome.status;
        response.body = outcome.body;
        response.hasBody = !outcome.body.isEmpty();
        response.headers = outcome.headers;
        co_return response;
    }

    const L texts = strings();
    qCDebug(lcNet) << method << path << "failed:" << outcome.error;
    // A certificate failure counts as a network error and a cancellation, including a cut-off
    // body, as unknown; any other transport error gets its text from transportFailureOf.
    switch (outcome.failure) {
    case HttpOutcome::Failure::timeout:
        throw ApiError(ApiErrorKind::timeout, texts.errTimeout());
    case HttpOutcome::Failure::certificate:
        throw ApiError(ApiErrorKind::network, texts.errCert());
    case HttpOutcome::Failure::cancelled:
        throw ApiError(ApiErrorKind::unknown, texts.errCancelled());
    case HttpOutcome::Failure::none:
    case HttpOutcome::Failure::other:
        break;
    }
    throw ApiError(ApiErrorKind::network, networkErrorText(transportFailureOf(outcome.error), texts));
}

QCoro::Task<bool> ApiClient::sentWithCurrentToken(std::optional<QByteArray> sentAuthorization)
{
    // Without a sent header or a token reader the refusal cannot be tied to the current token, so
    // it ends nothing.
    if (!sentAuthorization || !m_readToken)
        co_return false;
    const std::optional<QString> current = co_await m_readToken();
    if (!current || current->isEmpty())
        co_return false;
    // A token replaced while the request was in flight does not match, so refusing the old one
    // leaves the new session running.
    co_return *sentAuthorization == "Bearer " + current->toUtf8();
}

QCoro::Task<ApiResult<QJsonValue>> ApiClient::send(QByteArray method, QString path,
                                                   RequestOptions options)
{
    const bool overridden = options.withToken.has_value();
    const RawResponse response = co_await raw(std::move(method), std::move(path), std::move(options));
    const bool success = response.status >= 200 && response.status <= 299;
    // A 204, or a success with an empty body, yields a result with neither data nor meta.
    if (response.status == 204 || (success && !response.hasBody))
        co_return ApiResult<QJsonValue>{};
    // For a failing status a body that is not JSON yields an empty object, so the status alone
    // picks the error.
    const QJsonObject body = answerObjectOf(response.body, success);
    if (!success) {
        ApiError error = errorForStatus(response.status, body, response.headers, strings());
        if (error.kind() == ApiErrorKind::unauthorized && !overridden && !m_expiryReported) {
            const bool current = co_await sentWithCurrentToken(response.sentAuthorization);
            // Checked again after the await, since another request may have reported while this
            // one compared tokens.
            if (current && !m_expiryReported) {
                m_expiryReported = true;
                if (m_onUnauthorized)
                    m_onUnauthorized();
            }
        }
        throw error;
    }

    ApiResult<QJsonValue> result;
    const QJsonValue data = body.value(QStringLiteral("data"));
    // A body without "data" leaves data absent, while "data": null gives a present null value.
    if (!data.isUndefined())
        result.data = data;
    const QJsonValue meta = body.value(QStringLiteral("meta"));
    if (meta.isObject())
        result.meta = meta.toObject();
    co_return result;
}

QCoro::Task<QByteArray> ApiClient::bytes(QString path, RequestOptions options)
{
    const RawResponse response = co_await raw("GET", std::move(path), std::move(options));
    // The body is not read for a message here, and the unauthorized hook is never called.
    if (response.status < 200 || response.status > 299)
        throw errorForStatus(response.status, QJsonObject(), response.headers, strings());
    co_return response.body;
}

} // namespace vexlo
