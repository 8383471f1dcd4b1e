#pragma once

#include "core/errors/ApiError.h"
#include "core/networking/ApiResult.h"
#include "core/networking/HttpExchange.h"
#include "core/networking/MultipartForm.h"
#include "l10n/L.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QNetworkReply;

namespace vexlo {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// The named options of one request. `withToken` overrides the vault's token for this request:
// a refusal of it never ends the session, and an empty override sends no "Authorization".
struct RequestOptions {
    Query query{};
    Headers headers{};
    std::optional<QString> withToken{};
    RequestBody body{};
};

// The one HTTP client of the mail service. Puts the bearer token on each request, unwraps the
// JSON envelope, and turns every status and transport failure into an ApiError whose default
// texts follow the language shown at the moment of the failure. Tells the session controller,
// once per session, when the vault's token was refused. A success whose body is not JSON at
// all (a proxy's or a portal's page) fails as a body of the wrong shape does, with
// ResponseShapeError.
class ApiClient : public QObject {
    Q_OBJECT
public:
    using TokenReader = std::function<QCoro::Task<std::optional<QString>>()>;
    using StringsSource = std::function<L()>;

    struct Config {
        QUrl origin; // "https://host"; "/api/v1" is appended
        std::chrono::milliseconds connectTimeout{15000};
        std::chrono::milliseconds receiveTimeout{45000};
    };
    static Config defaultConfig();

    // Throws std::invalid_argument for an origin that is neither https nor loopback http.
    ApiClient(std::function<void()> onUnauthorized, TokenReader readToken, StringsSource strings,
              Config config = defaultConfig(), QObject *parent = nullptr);

    // A request of any method: the answer unwrapped, its "data" untyped.
    QCoro::Task<ApiResult<QJsonValue>> send(QByteArray method, QString path, RequestOptions options);
    // GET of a raw body (attachments, photos). A refusal never ends the session.
    QCoro::Task<QByteArray> bytes(QString path, RequestOptions options = {});

    // Lets the next refusal of the vault's token end the session again.
    void resetSessionFlag() { m_expiryReported = false; }

    // The texts in force now.
    L strings() const { return m_strings ? m_strings() : L(); }
    // Where the texts in force are read, for a step that reads them later.
    StringsSource stringsSource() const { return m_strings; }

    QUrl baseUrl() const { return m_base; }
    // The origin and time-outs it was made with, for a client that must reach the same service.
    const Config &config() const { return m_config; }

private:
    struct RawResponse {
        int status = 0;
        bool hasBody = false;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::optional<QByteArray> sentAuthorization;
    };

    QCoro::Task<RawResponse> raw(QByteArray method, QString path, RequestOptions options);
    QCoro::Task<bool> sentWithCurrentToken(std::optional<QByteArray> sentAuthorization);

    std::function<void()> m_onUnauthorized;
    TokenReader m_readToken;
    StringsSource m_strings;
    Config m_config;
    QUrl m_base;
    QByteArray m_userAgent;
    QNetworkAccessManager m_network; // the client's child: replies in flight are its grandchildren
    bool m_expiryReported = false;
};

} // namespace vexlo
