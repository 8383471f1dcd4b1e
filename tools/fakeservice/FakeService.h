#pragma once

#include "FakeReply.h"
#include "RecordedRequest.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace vexlo::fake {

// A stand-in for the mail service and the hosting provider on 127.0.0.1. Answers are scripted
// per method and path, or given by one handler for everything unscripted; every request is
// recorded unless recording is switched off. A request nobody scripted gets a 404 with a JSON
// message.
class FakeService : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    // Listens on 127.0.0.1:`port`; 0 picks a free port. `isListening()` tells whether it could.
    explicit FakeService(quint16 port = 0);
    ~FakeService() override;

    bool isListening() const { return m_port != 0; }
    // "http://127.0.0.1:<port>"
    QUrl origin() const;
    // An origin on 127.0.0.1 where nothing listens: a port this process holds for its whole run
    // without listening on it.
    static QUrl closedOrigin();
    quint16 port() const { return m_port; }

    // Scripts the answer for a method and a decoded path (without the query); later scripts
    // for the same route replace earlier ones.
    void on(const QByteArray &method, const QString &path, FakeReply reply);
    void on(const QByteArray &method, const QString &path, Handler handler);
    // Answers requests that match no route (default: 404).
    void otherwise(Handler handler);

    // A long-running service keeps no history.
    void setRecording(bool on) { m_recording = on; }
    const QList<RecordedRequest> &requests() const { return m_requests; }
    RecordedRequest last() const { return m_requests.isEmpty() ? RecordedRequest() : m_requests.last(); }
    int count(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const vexlo::fake::RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    bool m_recording = true;
    QHash<QString, Handler> m_routes; // "METHOD path"
    Handler m_otherwise;
    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<void>> m_pending; // responders kept for delayed or hanging answers
};

} // namespace vexlo::fake
