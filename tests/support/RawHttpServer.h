#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace vexlo::test {

// Answers every connection on 127.0.0.1 with bytes written exactly as given, for answers the
// fake service cannot give: no size announced, a body cut short, a body that stops coming.
class RawHttpServer {
public:
    enum class Then {
        hangUp,   // closes the connection once the answer is written
        stayOpen, // keeps it open and sends nothing more
    };

    explicit RawHttpServer(QByteArray response, Then then = Then::hangUp);

    // "http://127.0.0.1:<port><path>"
    QString url(const QString &path) const;
    quint16 port() const { return m_server.serverPort(); }
    // Requests answered so far.
    int answered() const { return m_answered; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    Then m_then;
    int m_answered = 0;
};

} // namespace vexlo::test
