#pragma once

#include "core/errors/ApiError.h"
#include "core/networking/NetworkErrorText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

#include <optional>

namespace vexlo {

class L;

// The error for an HTTP status outside 200–299, with the server's own message and field errors
// from the body where it has them. Throws ResponseShapeError when "message" or "error" is
// present but not a text (null counts as absent).
ApiError errorForStatus(int status, const QJsonObject &body,
                        const QList<QPair<QByteArray, QByteArray>> &headers, const L &strings);

// A member of an error body that must be a text when present (null counts as absent); any
// other type throws ResponseShapeError.
std::optional<QString> textMember(const QJsonObject &body, const QString &key);

// How a transport failure of QtNetwork reads as a TransportFailure.
TransportFailure transportFailureOf(QNetworkReply::NetworkError error);

// The body of an HTTP answer as a JSON object: any other JSON value (an array, `true`, `null`, a
// number, a text), and a body that is empty or only white space, read as an empty object. A
// body that is not JSON at all reads as an empty object too, except on a success, where it
// throws ResponseShapeError: a success is the service's own answer only in its own words, and a
// page put in its place (a proxy's, a captive portal's) tells nothing about what was done.
QJsonObject answerObjectOf(const QByteArray &body, bool success);

} // namespace vexlo
