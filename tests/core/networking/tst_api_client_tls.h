#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace vexlo::test {

// A certificate for 127.0.0.1 that nobody vouches for (signed by its own key, valid for a
// hundred years), made once with openssl for these tests.
inline constexpr char selfSignedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgRRjoSsIPA3WbUDpW
7S4SjS+JGMY4eLAT44FwNHgAPU6hRANCAAQs6tzPbSrlERSB3UP6u1MfB2m8RExo
k+2ZyuYck95Ynaox+IKJpqyBc6cwdQyNvE8CMAJ0DRc1iTxCOyK3hko2
-----END PRIVATE KEY-----
)";
inline constexpr char selfSignedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIUP93Iv4hyigP00r3s4T2QKNbC25wwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNjE2NTQwMFoYDzIxMjYxMTIy
MTY1NDAwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQs6tzPbSrlERSB3UP6u1MfB2m8RExok+2ZyuYck95Ynaox+IKJpqyB
c6cwdQyNvE8CMAJ0DRc1iTxCOyK3hko2o2QwYjAdBgNVHQ4EFgQUl2kWztJLylBA
6p0o1hYL1Xreb9IwHwYDVR0jBBgwFoAUl2kWztJLylBA6p0o1hYL1Xreb9IwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQCieWzzAledAncqvXaqgxnTx8rz4Xa66GkYZwLRL2yeRwIhAPE/wrNaIVDUg2ba
tpiYSKmWE8AoTYhE2jkd7mFnntBy
-----END CERTIFICATE-----
)";

// An https origin on 127.0.0.1 that fails the client's certificate check: either a TLS server
// with the self-signed certificate, which answers any request it gets with a valid 200 (so
// a client that ignored the failure would see success), or a plain server that speaks HTTP in
// clear where the TLS handshake belongs.
class BadTlsServer {
public:
    enum class Kind { selfSigned, notTls };

    explicit BadTlsServer(Kind kind)
    {
        if (kind == Kind::selfSigned) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(QByteArray(selfSignedCertificate)));
            config.setPrivateKey(QSslKey(QByteArray(selfSignedKey), QSsl::Ec));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            m_tls.setSslConfiguration(config);
            m_tls.listen(QHostAddress::LocalHost, 0);
            QObject::connect(&m_tls, &QTcpServer::pendingConnectionAvailable, &m_tls, [this] {
                while (QTcpSocket *socket = m_tls.nextPendingConnection())
                    answer(socket);
            });
        } else {
            m_plain.listen(QHostAddress::LocalHost, 0);
            QObject::connect(&m_plain, &QTcpServer::newConnection, &m_plain, [this] {
                while (QTcpSocket *socket = m_plain.nextPendingConnection())
                    socket->write(okAnswer());
            });
        }
    }

    QUrl origin() const
    {
        const quint16 port = m_tls.isListening() ? m_tls.serverPort() : m_plain.serverPort();
        return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
    }
    // What arrived through an established TLS session: a request the client should never send.
    QByteArray received() const { return m_received; }

private:
    static QByteArray okAnswer()
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n{\"data\":true}";
    }
    void answer(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_received += socket->readAll();
            if (m_received.contains("\r\n\r\n"))
                socket->write(okAnswer());
        });
    }

    QSslServer m_tls;
    QTcpServer m_plain;
    QByteArray m_received;
};

} // namespace vexlo::test
