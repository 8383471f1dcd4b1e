#pragma once

#include "core/networking/MultipartForm.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <variant>

class QNetworkAccessManager;

namespace vexlo {

using Query = QList<QPair<QString, QString>>;
using RequestBody = std::variant<std::monostate, QJsonObject, MultipartForm>;

// `path` (already encoded) under the base address, with the query's keys and values
// percent-encoded in the order given.
QUrl requestUrl(const QUrl &base, const QString &path, const Query &query = {});

// How long a request may wait: for the connection, and then for each piece of the answer.
// Uploading a large body has no time limit.
struct HttpTimeouts {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds receive{45000};
};

// What came of one request: an HTTP answer of any status, or the way the transport failed.
// Each client turns a failure into its own ApiError.
struct HttpOutcome {
    enum class Failure {
        none,        // an answer arrived; `status`, `body` and `headers` hold it
        timeout,     // no connection, or no answer, within the time-outs
        certificate, // the server's certificate was rejected
        cancelled,
        other,       // see `error`
    };
    Failure failure = Failure::none;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The answer was longer than the caller allowed and was cut off (`failure` is cancelled).
    bool overLimit = false;

    bool delivered() const { return failure == Failure::none; }
};

// Sends one request with `method` and `body` (JSON or a multipart form) and waits for the
// answer. Every HTTP status counts as an answer; nothing here throws for a status.
// With `maxBodyBytes` at 0 or above, an answer that announces or delivers more is aborted.
// Throws LocalFileError, before anything is sent, when a file of a form cannot be opened.
QCoro::Task<HttpOutcome> exchange(QNetworkAccessManager &network, QNetworkRequest request,
                                  QByteArray method, RequestBody body, HttpTimeouts timeouts,
                                  qint64 maxBodyBytes = -1);

} // namespace vexlo
