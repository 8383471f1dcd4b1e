/*
 * Listens on a system-chosen local port and collects each connection's bytes until the blank line
 * that ends the request head. It then writes the fixed response and either hangs up or leaves the
 * socket open, counting each answer in m_answered.
 */
#include "support/RawHttpServer.h"

#include <QTcpSocket>

#include <memory>

namespace vexlo::test {

RawHttpServer::RawHttpServer(QByteArray response, Then then) : m_response(std::move(response)), m_then(then)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                // A connection is answered only once: bytes arriving after its first blank line
                // are read and dropped.
                const bool answeredBefore = request->contains("\r\n\r\n");
                *request += socket->readAll();
                if (answeredBefore || !request->contains("\r\n\r\n"))
                    return;
                ++m_answered;
                socket->write(m_response);
                if (m_then == Then::hangUp)
                    socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString RawHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

} // namespace vexlo::test
