/*
 * Turns a failed HTTP answer into an ApiError: the status picks the kind and a fallback text,
 * while the JSON body gives the server's message, error code and field errors, and a 429 may carry
 * Retry-After seconds. It also maps a Qt network error to a TransportFailure and decides whether a
 * body is a JSON answer at all, throwing ResponseShapeError for an error body with non-text
 * members or a success that is not JSON.
 */
#include "core/networking/HttpStatus.h"

#include "core/api/models/ParseRules.h"
#include "l10n/L.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>

namespace vexlo {

namespace {

ApiError::FieldErrors parseFieldErrors(const QJsonObject &body, const QString &serverMessage)
{
    ApiError::FieldErrors fields;
    const QJsonValue errors = body.value(QStringLiteral("errors"));
    if (errors.isObject()) {
        const QJsonObject map = errors.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Only an array counts as a field's messages; any other value under "errors" is
            // skipped.
            if (!it.value().isArray())
                continue;
            QStringList texts;
            for (const QJsonValue &element : it.value().toArray())
                texts.append(parse::textForm(element, QStringLiteral("null")));
            fields.insert(it.key(), texts);
        }
    }
    const QJsonValue field = body.value(QStringLiteral("field"));
    // The single-field form {"field": "email", "message": "taken"} is used only when "errors" gave
    // nothing, and yields email with ["taken"].
    if (fields.isEmpty() && field.isString() && !field.toString().isEmpty() && !serverMessage.isEmpty())
        fields.insert(field.toString(), {serverMessage});
    return fields;
}

std::optional<std::chrono::seconds> retryAfterOf(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    for (const auto &[name, value] : headers) {
        // Names compare case-insensitively, and only the first Retry-After header is read.
        if (name.toLower() != "retry-after")
            continue;
        const QByteArray text = value.trimmed();
        if (text.isEmpty())
            return std::nullopt;
        // Digits only, so a sign, a fraction or an HTTP date gives none: "120" gives 120 seconds,
        // and a number too large for toLongLong gives none.
        for (char c : text) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        bool ok = false;
        const qlonglong seconds = text.toLongLong(&ok);
        return ok ? std::optional(std::chrono::seconds(seconds)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> textMember(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    // An absent or null member is no message, while any other non-text value makes the error body
    // of the wrong shape.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw ResponseShapeError(QStringLiteral("\"%1\" of an error body is not a text").arg(key).toStdString());
    return value.toString();
}

ApiError errorForStatus(int status, const QJsonObject &body,
                        const QList<QPair<QByteArray, QByteArray>> &headers, const L &strings)
{
    // A blank message after trimming falls back to the status's own text.
    const QString serverMessage = textMember(body, QStringLiteral("message")).value_or(QString()).trimmed();
    const std::optional<QString> code = textMember(body, QStringLiteral("error"));
    const ApiError::FieldErrors parsed = parseFieldErrors(body, serverMessage);

    ApiErrorKind kind = ApiErrorKind::unknown;
    ApiError::FieldErrors fields;
    QString fallback;
    std::optional<std::chrono::seconds> retryAfter;
    // Field errors are kept for 403, 422 and other statuses below 500, and dropped for 401, 419,
    // 404, 429 and server errors.
    switch (status) {
    case 401:
    case 419:
        kind = ApiErrorKind::unauthorized;
        fallback = strings.errSession();
        break;
    case 403:
        kind = ApiErrorKind::forbidden;
        fields = parsed;
        fallback = strings.errForbidden();
        break;
    case 404:
        kind = ApiErrorKind::notFound;
        fallback = strings.errNotFound();
        break;
    case 422:
        kind = ApiErrorKind::validation;
        fields = parsed;
        fallback = strings.errValidation();
        break;
    case 429:
        kind = ApiErrorKind::rateLimited;
        fallback = strings.errRateLimited();
        retryAfter = retryAfterOf(headers);
        break;
    case 503:
        kind = ApiErrorKind::server;
        fallback = strings.errUnavailable();
        break;
    default:
        // Statuses below 500 without a case of their own, such as 400 or 409, are unknown; 500 and
        // above other than 503 are server errors.
        if (status < 500) {
            kind = ApiErrorKind::unknown;
            fields = parsed;
            fallback = strings.errUnexpected();
        } else {
            kind = ApiErrorKind::server;
            fallback = strings.errServer();
        }
        break;
    }
    return ApiError(kind, serverMessage.isEmpty() ? fallback : serverMessage, code, status, fields,
                    retryAfter);
}

TransportFailure transportFailureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return {TransportFailure::Type::tls, 0};
    // Only a refused or reset connection carries an errno; the other socket failures carry 0.
    case QNetworkReply::ConnectionRefusedError:
        return {TransportFailure::Type::socket, ECONNREFUSED};
    case QNetworkReply::RemoteHostClosedError:
        return {TransportFailure::Type::socket, ECONNRESET};
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return {TransportFailure::Type::socket, 0};
    default:
        return {TransportFailure::Type::other, 0};
    }
}

namespace {

// Whether a body that QJsonDocument refused is still one JSON value: a lone scalar (`true`,
// `null`, `1`, `"ok"`), which it takes only as the one element of an array around it. Anything
// else around it would make that array invalid or longer than one.
bool isLoneScalar(const QByteArray &body)
{
    QJsonParseError error{};
    // Brackets turn a scalar into a one-element array: "true" becomes [true] and parses, while
    // "1,2" becomes [1,2] of two elements and is refused.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

} // namespace

QJsonObject answerObjectOf(const QByteArray &body, bool success)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON that is not an object yields an empty object instead of failing.
    if (error.error == QJsonParseError::NoError)
        return document.isObject() ? document.object() : QJsonObject();
    // Only a non-blank success that is not JSON throws; a lone scalar passes as an empty object,
    // and a failing status with a non-JSON page falls back to its status text.
    if (success && !body.trimmed().isEmpty() && !isLoneScalar(body))
        throw ResponseShapeError("a success whose body is not JSON");
    return QJsonObject();
}

} // namespace vexlo
