#pragma once

#include "DevServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

namespace vexlo::dev::test {

// An answer of the demo server: its status and its JSON body.
struct Answer {
    int status = 0;
    QJsonObject json;
    QJsonValue data() const { return json.value(QStringLiteral("data")); }
};

// A demo server of its own on a free port, with a few messages per mailbox, and a way to talk
// to it the way the client does: JSON bodies and bearer tokens.
class DemoClient {
public:
    DemoClient() : m_server(options()), m_origin(m_server.origin()) {}

    bool isListening() const { return m_server.isListening(); }

    Answer send(const QByteArray &method, const QString &path, const QJsonObject &body = {}, const QString &token = {})
    {
        QNetworkRequest request(m_origin.resolved(QUrl(path)));
        const QByteArray bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        if (!bytes.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, bytes);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(10000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.json = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    // The mail-service token of the demo company's manager, signed in through the hosting
    // provider; empty when refused.
    QString managerToken()
    {
        const Answer login = send("POST", QStringLiteral("/api/mobile/login"),
                                  {{"email", "owner@demo.vexlo.test"}, {"password", DemoOptions::defaultManagerPassword}});
        const QString jwt = login.json.value(QStringLiteral("token")).toString();
        return send("POST", QStringLiteral("/api/v1/auth/corvane"), {{"jwt", jwt}, {"device_name", "test"}})
            .data()[QStringLiteral("token")].toString();
    }

    // The token of a demo mailbox signed in with the demo password; empty when refused.
    QString mailboxToken(const QString &email)
    {
        return send("POST", QStringLiteral("/api/v1/auth/login"),
                    {{"email", email}, {"password", DemoOptions::defaultPassword}, {"device_name", "test"}})
            .data()[QStringLiteral("token")].toString();
    }

private:
    static DemoOptions options()
    {
        DemoOptions options;
        options.port = 0;
        options.messagesPerMailbox = 4;
        return options;
    }

    DevServer m_server;
    QUrl m_origin;
    QNetworkAccessManager m_network;
};

} // namespace vexlo::dev::test
