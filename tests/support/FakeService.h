#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>

namespace vexlo::test {

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QString fileName;    // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// A request as the fake service received it.
struct RecordedRequest {
    QByteArray method;      // "GET", "POST", ...
    QString path;           // decoded path, without the query
    QByteArray rawPath;     // the path exactly as sent (percent-encoding kept)
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonValue json() const; // the body parsed as JSON (undefined when it is not JSON)
    QList<MultipartPart> parts() const;
    // The value of a plain multipart field (the first one with that name).
    QString field(const QString &name) const;
};

// What the fake answers to one request.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool hang = false; // never answer (for time-outs)

    static FakeReply json(int status, const QJsonValue &body);
    // {"data": data} with an optional "meta" object, as the mail service wraps payloads.
    static FakeReply data(const QJsonValue &data, const QJsonValue &meta = QJsonValue::Undefined);
    static FakeReply empty(int status);
    // A body sent exactly as given (an HTML page, broken JSON).
    static FakeReply raw(int status, const QByteArray &body);
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
};

// A scripted stand-in for the mail service and the hosting provider on 127.0.0.1 (port 0).
// A test scripts answers per method and path and reads back every request. A request nobody
// scripted gets a 404 with a JSON message.
class FakeService : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    FakeService();
    ~FakeService() override;

    // "http://127.0.0.1:<port>"
    QUrl origin() const;
    // An origin on 127.0.0.1 where nothing listens (a port that was free a moment ago).
    static QUrl closedOrigin();
    quint16 port() const { return m_port; }

    // Scripts the answer for a method and a decoded path (without the query); later scripts
    // for the same route replace earlier ones.
    void on(const QByteArray &method, const QString &path, FakeReply reply);
    void on(const QByteArray &method, const QString &path, Handler handler);
    // Answers requests that match no route (default: 404).
    void otherwise(Handler handler);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    RecordedRequest last() const { return m_requests.isEmpty() ? RecordedRequest() : m_requests.last(); }
    int count(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    QHash<QString, Handler> m_routes; // "METHOD path"
    Handler m_otherwise;
    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<void>> m_pending; // responders kept for delayed or hanging answers
};

} // namespace vexlo::test

Q_DECLARE_METATYPE(vexlo::test::RecordedRequest)
