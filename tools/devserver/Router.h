#pragma once

#include "ApiCall.h"
#include "fakeservice/FakeReply.h"
#include "fakeservice/RecordedRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vexlo::dev {

// Finds the handler for a request by method and path pattern ("/api/v1/messages/{uid}"; a
// {name} segment matches one percent-decoded path segment, so "%2F" stays inside it), checks
// the bearer token when the route asks for one and reads a JSON body. Every failure is a JSON
// answer: 404 for an unknown path, 405 for a known path with another method, 400 for a body
// that is not a JSON object, 401 for a missing or unknown token, 500 when a handler throws.
class Router {
public:
    using Handler = std::function<fake::FakeReply(ApiCall &)>;
    // The account a token belongs to, or none when the token is not valid.
    using Guard = std::function<std::optional<QString>(const QString &token)>;

    void add(const QByteArray &method, const QString &pattern, Handler handler, Guard guard = {});
    fake::FakeReply dispatch(const fake::RecordedRequest &request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
        Guard guard;
    };

    static QStringList splitPath(const QByteArray &rawPath);
    static bool matches(const Route &route, const QStringList &segments, QHash<QString, QString> &params);
    static fake::FakeReply run(const Route &route, ApiCall &call);

    QList<Route> m_routes;
};

} // namespace vexlo::dev
