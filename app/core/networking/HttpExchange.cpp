/*
 * Sends one request through a QNetworkAccessManager and reports the answer or the transport
 * failure as an HttpOutcome. exchange encodes the body, arms the timers and the optional size
 * limit on the reply, and waits. Those record why they aborted in a ReplyFlags shared with
 * exchange, which reads it once the reply finishes to tell a timeout, a rejected certificate, an
 * over-limit cut and a plain cancellation apart.
 */
#include "core/networking/HttpExchange.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace vexlo {

namespace {

// What happened to a reply besides its own error code.
struct ReplyFlags {
    bool timedOut = false;
    bool certificateRejected = false;
    // Set only by armBodyLimit; exchange checks it before anything else.
    bool overLimit = false;
};

// Aborts the reply as soon as its announced length or the bytes received pass `limit`.
void armBodyLimit(QNetworkReply *reply, qint64 limit, std::shared_ptr<ReplyFlags> flags)
{
    // The flag is set before aborting because every abort reports OperationCanceledError, and only
    // the flag tells this one apart.
    const auto cut = [reply, flags] {
        flags->overLimit = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, cut] {
        // The announced length refuses an oversized body before it arrives; without
        // Content-Length, downloadProgress catches it instead.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            cut();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [limit, cut](qint64 received, qint64) {
                         if (received > limit)
                             cut();
                     });
}

// Aborts the reply when connecting takes longer than `connect`, or when, once the request is
// sent, nothing arrives for `receive`. Uploading a large body has no time limit.
void armTimeouts(QNetworkReply *reply, std::chrono::milliseconds connect,
                 std::chrono::milliseconds receive, std::shared_ptr<ReplyFlags> flags)
{
    // Both timers are children of the reply and are deleted with it.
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
    // Each sign of the answer restarts the receive timer, so `receive` bounds the gap between
    // pieces, not the whole download.
    const auto arrived = [connectTimer, receiveTimer, receive] {
        connectTimer->stop();
        receiveTimer->start(receive);
    };
    // Upload progress stops the connect timer without starting the receive timer, which is what
    // leaves a long upload unbounded.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, connected);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, arrived);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, arrived);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, arrived);
    QObject::connect(reply, &QNetworkReply::finished, reply, [connectTimer, receiveTimer] {
        connectTimer->stop();
        receiveTimer->stop();
    });
    // Only the connect timer runs at first; the receive timer starts when the request is sent or
    // the answer starts arriving.
    connectTimer->start(connect);
}

QHttpMultiPart *multipartOf(const MultipartForm &form)
{
    // Quotes and line breaks in names would end the header early.
    const auto quoted = [](const QString &text) {
        QString safe = text;
        safe.remove(QLatin1Char('\r'));
        safe.remove(QLatin1Char('\n'));
        // A file name my"report.pdf becomes my%22report.pdf, and carriage returns and line feeds
        // are dropped.
        safe.replace(QLatin1Char('"'), QStringLiteral("%22"));
        return safe.toUtf8();
    };
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartForm::Part &part : form.parts()) {
        QHttpPart httpPart;
        QByteArray disposition = "form-data; name=\"" + quoted(part.name) + '"';
        // Only a part with a file name gets a filename parameter and a Content-Type,
        // application/octet-stream when none is given.
        if (!part.fileName.isEmpty()) {
            disposition += "; filename=\"" + quoted(part.fileName) + '"';
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader,
                               part.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                          : part.contentType);
        }
        httpPart.setRawHeader("Content-Disposition", disposition);
        // A part with a device streams from it instead of sending the bytes in `data`.
        if (part.device)
            httpPart.setBodyDevice(part.device.get());
        else
            httpPart.setBody(part.data);
        multipart->append(httpPart);
    }
    return multipart;
}

} // namespace

QUrl requestUrl(const QUrl &base, const QString &path, const Query &query)
{
    QUrl url = base;
    // The path is appended to the encoded base path in tolerant mode, so encoded text stays as it
    // is: "/api/v1" with "/mail/a%20b" gives "/api/v1/mail/a%20b".
    url.setPath(base.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto &[key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            // Keys and values are fully percent-encoded, so key "a&b" with value "1 2" becomes
            // "a%26b=1%202", which strict mode then takes as given.
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpOutcome> exchange(QNetworkAccessManager &network, QNetworkRequest request,
                                  QByteArray method, RequestBody body, HttpTimeouts timeouts,
                                  qint64 maxBodyBytes)
{
    QNetworkReply *reply = nullptr;
    // A JSON body is sent compact with its Content-Type set; an empty variant sends no body.
    if (const auto *json = std::get_if<QJsonObject>(&body)) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        reply = network.sendCustomRequest(request, method,
                                          QJsonDocument(*json).toJson(QJsonDocument::Compact));
    } else if (const auto *form = std::get_if<MultipartForm>(&body)) {
        QHttpMultiPart *multipart = multipartOf(*form);
        reply = network.sendCustomRequest(request, method, multipart);
        // Parented to the reply so that it lives through the upload and is deleted with the reply.
        multipart->setParent(reply);
    } else {
        reply = network.sendCustomRequest(request, method);
    }
    // The reply is deleted later on every exit, a throw included, instead of at once while its
    // signals may still be delivering.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    auto flags = std::make_shared<ReplyFlags>();
    // Recorded so that a failure after TLS errors is reported as a certificate failure, not by its
    // generic error code.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [flags] { flags->certificateRejected = true; });
    armTimeouts(reply, timeouts.connect, timeouts.receive, flags);
    // A negative limit, the default -1, sets none; 0 aborts any non-empty body.
    if (maxBodyBytes >= 0)
        armBodyLimit(reply, maxBodyBytes, flags);

    co_await reply;

    HttpOutcome outcome;
    // Checked first, because the aborted reply may already hold a status that must not pass as a
    // delivered answer.
    if (flags->overLimit) {
        outcome.failure = HttpOutcome::Failure::cancelled;
        outcome.error = QNetworkReply::OperationCanceledError;
        outcome.overLimit = true;
        co_return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A timeout can fire after the headers arrived; the status is then ignored so that a half-read
    // answer is not taken as delivered.
    if (status.isValid() && !flags->timedOut) {
        outcome.status = status.toInt();
        outcome.body = reply->readAll();
        outcome.headers = reply->rawHeaderPairs();
        co_return outcome;
    }

    outcome.error = reply->error();
    // The order settles overlaps: a timeout wins over a certificate rejection, which wins over a
    // plain cancellation, so an aborted reply is reported by why it was aborted.
    if (flags->timedOut || outcome.error == QNetworkReply::TimeoutError)
        outcome.failure = HttpOutcome::Failure::timeout;
    else if (flags->certificateRejected)
        outcome.failure = HttpOutcome::Failure::certificate;
    else if (outcome.error == QNetworkReply::OperationCanceledError)
        outcome.failure = HttpOutcome::Failure::cancelled;
    else
        outcome.failure = HttpOutcome::Failure::other;
    co_return outcome;
}

} // namespace vexlo
