/*
 * Implements the scripted HTTP fake on QAbstractHttpServer. handleRequest records each request
 * when recording is on, emits requestReceived, looks up a handler by the "METHOD path" key with
 * m_otherwise as fallback, and writes the reply at once, after a delay, or never. Responders for
 * delayed and hanging replies are kept in m_pending for the life of the service, so their
 * connections are not answered or closed early.
 */
#include "FakeService.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexlo::fake {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    // Any other method is recorded as "UNKNOWN", which matches a route only if one was scripted
    // under that name.
    default: return "UNKNOWN";
    }
}

QString routeKey(const QByteArray &method, const QString &path)
{
    // The method is upper-cased, so on("get", ...) matches a GET request; e.g. the key is "GET
    // /api/v1/boards".
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

void writeReply(QHttpServerResponder &responder, const FakeReply &reply)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    // application/json is added only when the body is non-empty and no header named content-type,
    // in any case, was given; Content-Length is always written, 0 for an empty body.
    bool hasType = false;
    for (const auto &[name, value] : reply.headers) {
        hasType = hasType || name.toLower() == "content-type";
        responder.writeHeader(name, value);
    }
    if (!hasType && !reply.body.isEmpty())
        responder.writeHeader("Content-Type", "application/json");
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}

} // namespace

FakeService::FakeService(quint16 port)
{
    // listen() returns the bound port, or 0 on failure, which is what isListening() tests.
    m_port = listen(QHostAddress::LocalHost, port);
    m_otherwise = [](const RecordedRequest &) {
        return FakeReply::json(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("No such route.")}});
    };
}

FakeService::~FakeService() = default;

QUrl FakeService::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FakeService::on(const QByteArray &method, const QString &path, FakeReply reply)
{
    // The reply is captured by value, and each request gets a copy of it.
    on(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeService::on(const QByteArray &method, const QString &path, Handler handler)
{
    // insert replaces an existing entry, so a later script for the same route wins.
    m_routes.insert(routeKey(method, path), std::move(handler));
}

QUrl FakeService::closedOrigin()
{
    // A port bound for the whole run and never listened on: a connection to it is refused, and
    // no other server (another test running beside this one) can take it meanwhile.
    static const quint16 port = [] {
        // Binding to port 0 on loopback lets the system choose a free port, and getsockname reads
        // back which one it chose. On success the descriptor stays open, so the port stays held.
        // On any failure the origin ends in port 0. Being static, this runs once per process.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return quint16(0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
            ::close(fd);
            return quint16(0);
        }
        return quint16(ntohs(address.sin_port));
    }();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void FakeService::otherwise(Handler handler) { m_otherwise = std::move(handler); }

int FakeService::count(const QByteArray &method, const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const RecordedRequest &r) {
        // Matches the upper-cased method and the exact decoded path; queries and bodies are
        // ignored.
        return r.method == method.toUpper() && r.path == path;
    }));
}

bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    // Routing uses the decoded path; rawPath keeps the encoded form. Header names are lower-cased
    // so lookups need not care about case.
    recorded.path = request.url().path(QUrl::FullyDecoded);
    recorded.rawPath = request.url().path(QUrl::FullyEncoded).toUtf8();
    recorded.query = request.query();
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.body = request.body();
    // With recording off, the signal is still emitted and the request is still answered.
    if (m_recording)
        m_requests.append(recorded);
    emit requestReceived(recorded);

    // The handler runs synchronously, before anything is written to the client.
    const Handler handler = m_routes.value(routeKey(recorded.method, recorded.path), m_otherwise);
    const FakeReply reply = handler(recorded);

    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // A hanging reply keeps its responder alive and writes nothing, so the client waits until it
    // times out.
    if (reply.hang) {
        m_pending.append(responder);
        return true;
    }
    if (reply.delay.count() > 0) {
        m_pending.append(responder);
        // The client may have given up meanwhile; its socket is gone then.
        const QPointer<QTcpSocket> client(socket);
        // The timer takes `this` as context, so it is dropped if the service is destroyed first.
        QTimer::singleShot(reply.delay, this, [responder, reply, client] {
            if (client && client->state() == QAbstractSocket::ConnectedState)
                writeReply(*responder, reply);
        });
        return true;
    }
    writeReply(*responder, reply);
    // Every path returns true, so the base class never falls back to missingHandler, which
    // therefore does nothing.
    return true;
}

void FakeService::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

} // namespace vexlo::fake
