#include "core/networking/ApiClient.h"

#include "core/config/Env.h"
#include "core/networking/HttpStatus.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vexlo {

Q_LOGGING_CATEGORY(lcNet, "vexlo.net")

namespace {

// What happened to a reply besides its own error code.
struct ReplyFlags {
    bool timedOut = false;
    bool certificateRejected = false;
};

// Aborts the reply when connecting takes longer than `connect`, or when, once the request is
// sent, nothing arrives for `receive`. Uploading a large body has no time limit.
void armTimeouts(QNetworkReply *reply, std::chrono::milliseconds connect,
                 std::chrono::milliseconds receive, std::shared_ptr<ReplyFlags> flags)
{
    auto *connectTimer = new QTimer(reply);
    auto *receiveTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    const auto expire = [reply, flags] {
        flags->timedOut = true;
        reply->abort();
    };
    QObject::connect(connectTimer, &QTimer::timeout, reply, expire);
    QObject::connect(receiveTimer, &QTimer::timeout, reply, expire);
    const auto connected = [connectTimer] { connectTimer->stop(); };
    const auto arrived = [connectTimer, receiveTimer, receive] {
        connectTimer->stop();
        receiveTimer->start(receive);
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, connected);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, arrived);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, arrived);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, arrived);
    QObject::connect(reply, &QNetworkReply::finished, reply, [connectTimer, receiveTimer] {
        connectTimer->stop();
        receiveTimer->stop();
    });
    connectTimer->start(connect);
}

QHttpMultiPart *multipartOf(const MultipartForm &form)
{
    // Quotes and line breaks in names would end the header early.
    const auto quoted = [](const QString &text) {
        QString safe = text;
        safe.remove(QLatin1Char('\r'));
        safe.remove(QLatin1Char('\n'));
        safe.replace(QLatin1Char('"'), QStringLiteral("%22"));
        return safe.toUtf8();
    };
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartForm::Part &part : form.parts()) {
        QHttpPart httpPart;
        QByteArray disposition = "form-data; name=\"" + quoted(part.name) + '"';
        if (!part.fileName.isEmpty()) {
            disposition += "; filename=\"" + quoted(part.fileName) + '"';
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader,
                               part.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                          : part.contentType);
        }
        httpPart.setRawHeader("Content-Disposition", disposition);
        httpPart.setBody(part.data);
        multipart->append(httpPart);
    }
    return multipart;
}

// QUrl decodes "%2E" to ".", and the request line is sent with its "." and ".." segments
// resolved: such a path would reach another endpoint than the one it names.
bool hasDotSegment(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded); // "%2F" stays inside its segment
    const auto segments = QStringView(path).split(QLatin1Char('/'));
    return std::any_of(segments.cbegin(), segments.cend(), [](QStringView segment) {
        return segment == u"." || segment == u"..";
    });
}

} // namespace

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
      m_userAgent(Env::userAgent().toUtf8())
{
    if (!Env::isAcceptableOrigin(m_config.origin))
        throw std::invalid_argument("the mail service must be reached over https");
    m_base = m_config.origin;
    m_base.setPath(m_config.origin.path() + QStringLiteral("/api/v1"));
}

QUrl ApiClient::urlFor(const QString &path, const Query &query) const
{
    QUrl url = m_base;
    url.setPath(m_base.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto &[key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<ApiClient::RawResponse> ApiClient::raw(QByteArray method, QString path,
                                                   RequestOptions options)
{
    const QUrl url = urlFor(path, options.query);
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
    std::optional<QString> token = options.withToken;
    if (!options.withToken && m_readToken)
        token = co_await m_readToken();
    if (token && !token->isEmpty()) {
        const QByteArray authorization = "Bearer " + token->toUtf8();
        request.setRawHeader("Authorization", authorization);
        response.sentAuthorization = authorization;
    }

    QNetworkReply *reply = nullptr;
    if (const auto *json = std::get_if<QJsonObject>(&options.body)) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        reply = m_network.sendCustomRequest(request, method,
                                            QJsonDocument(*json).toJson(QJsonDocument::Compact));
    } else if (const auto *form = std::get_if<MultipartForm>(&options.body)) {
        QHttpMultiPart *multipart = multipartOf(*form);
        reply = m_network.sendCustomRequest(request, method, multipart);
        multipart->setParent(reply);
    } else {
        reply = m_network.sendCustomRequest(request, method);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    auto flags = std::make_shared<ReplyFlags>();
    connect(reply, &QNetworkReply::sslErrors, reply, [flags] { flags->certificateRejected = true; });
    armTimeouts(reply, m_config.connectTimeout, m_config.receiveTimeout, flags);

    co_await reply;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !flags->timedOut) {
        response.status = status.toInt();
        response.body = reply->readAll();
        response.hasBody = !response.body.isEmpty();
        response.headers = reply->rawHeaderPairs();
        co_return response;
    }

    const L texts = strings();
    const QNetworkReply::NetworkError error = reply->error();
    qCDebug(lcNet) << method << path << "failed:" << error;
    if (flags->timedOut || error == QNetworkReply::TimeoutError)
        throw ApiError(ApiErrorKind::timeout, texts.errTimeout());
    if (flags->certificateRejected)
        throw ApiError(ApiErrorKind::network, texts.errCert());
    if (error == QNetworkReply::OperationCanceledError)
        throw ApiError(ApiErrorKind::unknown, texts.errCancelled());
    throw ApiError(ApiErrorKind::network, networkErrorText(transportFailureOf(error), texts));
}

QCoro::Task<bool> ApiClient::sentWithCurrentToken(std::optional<QByteArray> sentAuthorization)
{
    if (!sentAuthorization || !m_readToken)
        co_return false;
    const std::optional<QString> current = co_await m_readToken();
    if (!current || current->isEmpty())
        co_return false;
    co_return *sentAuthorization == "Bearer " + current->toUtf8();
}

QCoro::Task<ApiResult<QJsonValue>> ApiClient::send(QByteArray method, QString path,
                                                   RequestOptions options)
{
    const bool overridden = options.withToken.has_value();
    const RawResponse response = co_await raw(std::move(method), std::move(path), std::move(options));
    const bool success = response.status >= 200 && response.status <= 299;
    if (response.status == 204 || (success && !response.hasBody))
        co_return ApiResult<QJsonValue>{};

    const QJsonObject body = jsonObjectOf(response.body);
    if (!success) {
        ApiError error = errorForStatus(response.status, body, response.headers, strings());
        if (error.kind() == ApiErrorKind::unauthorized && !overridden && !m_expiryReported) {
            const bool current = co_await sentWithCurrentToken(response.sentAuthorization);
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
    if (response.status < 200 || response.status > 299)
        throw errorForStatus(response.status, QJsonObject(), response.headers, strings());
    co_return response.body;
}

} // namespace vexlo
