/*
 * Runs a scripted HTTP service on a free localhost port for tests. Each incoming request is
 * recorded, announced through requestReceived, and passed to the handler registered under "METHOD
 * path", or to the fallback handler. The reply the handler builds is written at once, written
 * after its delay, or held open forever. RecordedRequest can read a recorded body back as JSON, or
 * as multipart parts and fields. FakeReply factories build the replies the handlers return.
 */
#include "support/FakeService.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>

#include <algorithm>
#include <QTcpSocket>
#include <QTimer>

namespace vexlo::test {

namespace {

// Methods outside this list are recorded as "UNKNOWN" and routed under that name.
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
    default: return "UNKNOWN";
    }
}

// The method is upper-cased, so on("get", "/v1/mail", …) gives the key "GET /v1/mail". That
// matches a request whose decoded path is exactly "/v1/mail", whatever its query.
QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

// The caller's headers are written in order, duplicates included. JSON is assumed only when the
// body is non-empty and no Content-Type was given, in any letter case. An empty reply therefore
// carries only Content-Length: 0.
void writeReply(QHttpServerResponder &responder, const FakeReply &reply)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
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

// Undefined when parsing fails or the document is neither an object nor an array.
QJsonValue RecordedRequest::json() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue::Undefined;
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue::Undefined;
}

// With "multipart/form-data; boundary=abc" the delimiter is "--abc". After each delimiter, "--"
// marks the closing one; otherwise the rest of the delimiter line is skipped. The part then runs
// to the next delimiter, less the CRLF before it. If no later delimiter is found, the loop ends
// with the parts collected so far.
QList<MultipartPart> RecordedRequest::parts() const
{
    QList<MultipartPart> result;
    const QByteArray type = header("content-type");
    static const QRegularExpression boundaryPattern(
        QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto match = boundaryPattern.match(QString::fromLatin1(type));
    if (!type.startsWith("multipart/") || !match.hasMatch())
        return result;
    const QByteArray boundary = "--" + match.captured(1).toLatin1();
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
        qsizetype start = at + boundary.size();
        if (body.mid(start, 2) == "--")
            break;
        start = body.indexOf("\r\n", start) + 2;
        const qsizetype next = body.indexOf(boundary, start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start, next - start - 2); // without the CRLF before
        // The first blank line splits the part's headers from its data. A part without one is
        // taken as all data, with no headers.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        const QByteArray head = split >= 0 ? chunk.left(split) : QByteArray();
        MultipartPart part;
        part.data = split >= 0 ? chunk.mid(split + 4) : chunk;
        // Header lines are split on '\n'; trimming drops the '\r'.
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-type") {
                part.contentType = value;
            } else if (name == "content-disposition") {
                // The \b keeps "name=" from matching inside "filename=". A missing attribute
                // leaves an empty string.
                static const QRegularExpression nameRe(QStringLiteral("\\bname=\"([^\"]*)\""));
                static const QRegularExpression fileRe(QStringLiteral("\\bfilename=\"([^\"]*)\""));
                const QString text = QString::fromUtf8(value);
                part.name = nameRe.match(text).captured(1);
                part.fileName = fileRe.match(text).captured(1);
            }
        }
        result.append(part);
        at = next;
    }
    return result;
}

// Skips file parts and returns the first plain field of that name. A missing field and an empty
// one both give an empty string.
QString RecordedRequest::field(const QString &name) const
{
    for (const MultipartPart &part : parts()) {
        if (part.name == name && part.fileName.isEmpty())
            return QString::fromUtf8(part.data);
    }
    return {};
}

// A scalar such as 7 is serialised as "[7]", and the brackets are cut, giving "7". An undefined
// body leaves the reply empty.
FakeReply FakeReply::json(int status, const QJsonValue &body)
{
    FakeReply reply;
    reply.status = status;
    if (body.isObject())
        reply.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        reply.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else if (!body.isUndefined()) // scalars are written by hand: QJsonDocument holds containers only
        reply.body = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return reply;
}

// Always status 200; "meta" appears only when given.
FakeReply FakeReply::data(const QJsonValue &data, const QJsonValue &meta)
{
    QJsonObject body{{QStringLiteral("data"), data}};
    if (!meta.isUndefined())
        body.insert(QStringLiteral("meta"), meta);
    return json(200, body);
}

FakeReply FakeReply::empty(int status)
{
    FakeReply reply;
    reply.status = status;
    return reply;
}

FakeReply FakeReply::raw(int status, const QByteArray &body)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Returns the reply itself so calls can be chained, as in FakeReply::raw(...).withHeader(...).
FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

FakeService::FakeService()
{
    // Port 0 lets the system pick a free port.
    m_port = listen(QHostAddress::LocalHost, 0);
    Q_ASSERT_X(m_port != 0, "FakeService", "could not listen on 127.0.0.1");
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
    // The reply is captured by value, so every matching request gets the same reply.
    on(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeService::on(const QByteArray &method, const QString &path, Handler handler)
{
    // Registering the same method and path again replaces the earlier handler.
    m_routes.insert(routeKey(method, path), std::move(handler));
}

QUrl FakeService::closedOrigin()
{
    quint16 port = 0;
    {
        // The probe closes at the end of this scope, so the port was free a moment ago and nothing
        // listens on it now. If listening fails, the port stays 0.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            port = probe.serverPort();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

void FakeService::otherwise(Handler handler) { m_otherwise = std::move(handler); }

int FakeService::count(const QByteArray &method, const QString &path) const
{
    // The method is upper-cased here too. The path must equal the decoded path exactly.
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const RecordedRequest &r) {
        return r.method == method.toUpper() && r.path == path;
    }));
}

bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path(QUrl::FullyDecoded);
    recorded.rawPath = request.url().path(QUrl::FullyEncoded).toUtf8();
    recorded.query = request.query();
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.body = request.body();
    // The request is recorded and announced before routing, so it counts even when its reply hangs
    // or never reaches the client.
    m_requests.append(recorded);
    emit requestReceived(recorded);

    const Handler handler = m_routes.value(routeKey(recorded.method, recorded.path), m_otherwise);
    const FakeReply reply = handler(recorded);

    // Shared so the responder outlives this call. m_pending keeps held and delayed responders
    // alive.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // A hanging reply is never written; the client waits until it gives up.
    if (reply.hang) {
        m_pending.append(responder);
        return true;
    }
    if (reply.delay.count() > 0) {
        m_pending.append(responder);
        // The client may have given up meanwhile; its socket is gone then.
        const QPointer<QTcpSocket> client(socket);
        // With this as the context, the timer is dropped if the service is destroyed first.
        QTimer::singleShot(reply.delay, this, [responder, reply, client] {
            if (client && client->state() == QAbstractSocket::ConnectedState)
                writeReply(*responder, reply);
        });
        return true;
    }
    writeReply(*responder, reply);
    return true;
}

// handleRequest returns true on each of its paths, so this has nothing to do.
void FakeService::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

} // namespace vexlo::test
