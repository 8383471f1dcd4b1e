/*
 * Routes are kept in registration order. dispatch walks them and runs the first one whose path and
 * method both match. run then applies the guard, parses the body and calls the handler, turning
 * any exception into an error answer.
 */
#include "Router.h"

#include "Answers.h"

#include <QJsonDocument>
#include <QUrl>

#include <exception>

namespace vexlo::dev {

namespace {

QString bearerToken(const fake::RecordedRequest &request)
{
    // The "Bearer " prefix is case-sensitive, so "bearer abc" gives an empty token, which becomes
    // a 401 on guarded routes.
    const QByteArray value = request.header("authorization").trimmed();
    if (!value.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(value.mid(7).trimmed());
}

bool carriesJson(const fake::RecordedRequest &request)
{
    // An empty or whitespace-only body is not parsed, so call.body stays empty. Multipart bodies
    // are left for the handler to read.
    if (request.body.trimmed().isEmpty())
        return false;
    return !request.header("content-type").startsWith("multipart/");
}

} // namespace

void Router::add(const QByteArray &method, const QString &pattern, Handler handler, Guard guard)
{
    // The method is uppercased here but the request's method is compared as it arrives, so a match
    // needs an uppercase request method.
    m_routes.append(Route{method.toUpper(), splitPath(pattern.toUtf8()), std::move(handler), std::move(guard)});
}

QStringList Router::splitPath(const QByteArray &rawPath)
{
    QStringList segments;
    // Empty pieces are dropped, so "/api/v1/contacts/" and "/api//v1/contacts" split the same way
    // as "/api/v1/contacts".
    for (const QByteArray &piece : rawPath.split('/')) {
        if (!piece.isEmpty())
            segments.append(QUrl::fromPercentEncoding(piece));
    }
    return segments;
}

bool Router::matches(const Route &route, const QStringList &segments, QHash<QString, QString> &params)
{
    if (route.segments.size() != segments.size())
        return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = route.segments.at(i);
        if (expected.startsWith(QLatin1Char('{')) && expected.endsWith(QLatin1Char('}')))
            found.insert(expected.mid(1, expected.size() - 2), segments.at(i));
        else if (expected != segments.at(i))
            return false;
    }
    // params is only written on a full match, so a failed attempt leaves the caller's map
    // untouched.
    params = found;
    return true;
}

fake::FakeReply Router::dispatch(const fake::RecordedRequest &request) const
{
    const QStringList segments = splitPath(request.rawPath);
    QByteArrayList allowed;
    for (const Route &route : m_routes) {
        QHash<QString, QString> params;
        if (!matches(route, segments, params))
            continue;
        // The path matched but the method did not, so the method is kept for the Allow header. A
        // PUT to /api/v1/contacts/5 would list "PATCH, DELETE".
        if (route.method != request.method) {
            allowed.append(route.method);
            continue;
        }
        // Token, account and body start empty, and run fills them.
        ApiCall call{request, params, {}, {}, {}};
        return run(route, call);
    }
    if (!allowed.isEmpty()) {
        fake::FakeReply reply = answers::error(405, QStringLiteral("This method is not allowed here."),
                                               QStringLiteral("method_not_allowed"));
        reply.withHeader("Allow", allowed.join(", "));
        return reply;
    }
    return answers::error(404, QStringLiteral("No such route."), QStringLiteral("not_found"));
}

fake::FakeReply Router::run(const Route &route, ApiCall &call)
{
    if (route.guard) {
        call.token = bearerToken(call.request);
        // An empty token skips the guard call and goes straight to the 401.
        const std::optional<QString> account = call.token.isEmpty() ? std::nullopt : route.guard(call.token);
        if (!account)
            return answers::error(401, QStringLiteral("Unauthenticated."), QStringLiteral("unauthenticated"));
        call.account = *account;
    }
    if (carriesJson(call.request)) {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(call.request.body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return answers::error(400, QStringLiteral("The request body must be a JSON object."),
                                  QStringLiteral("malformed_json"));
        call.body = document.object();
    }
    // Exceptions are logged and then turned into the 500 below.
    try {
        return route.handler(call);
    } catch (const std::exception &failure) {
        qWarning("devserver: handler failed: %s", failure.what());
    } catch (...) {
        qWarning("devserver: handler failed");
    }
    return answers::error(500, QStringLiteral("Something went wrong on the server."), QStringLiteral("server_error"));
}

} // namespace vexlo::dev
