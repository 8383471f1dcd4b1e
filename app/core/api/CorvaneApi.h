#pragma once

#include "core/api/FailureRule.h"
#include "core/api/models/CorvaneInvoice.h"
#include "core/api/models/CorvaneMailbox.h"
#include "core/api/models/CorvanePackage.h"
#include "core/api/models/ServiceUsage.h"
#include "core/errors/ApiError.h"
#include "core/networking/HttpExchange.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace vexlo {

// A payment started with the payment service: its order id, to poll, and the payment page.
struct EpointCheckout {
    QString orderId;
    QUrl url;
};

// The client of the hosting provider's account API, where a company buys its domain, hosting
// package and mailboxes. Answers are plain JSON objects without an envelope; a failure may
// come with status 200. The provider's token is passed with each call: nothing is read from
// the vault, and a refusal never ends a session. Every failure is an ApiError worded in the
// language shown at that moment; an answer of a malformed shape, or a success that is not JSON
// at all, gives the unexpected-response error (see ruled(), applied in ask()).
class CorvaneApi : public QObject {
    Q_OBJECT
public:
    using StringsSource = std::function<L()>;

    struct Config {
        QUrl origin; // "https://host"; "/api/mobile" is appended
        std::chrono::milliseconds connectTimeout{15000};
        std::chrono::milliseconds receiveTimeout{45000};
    };
    static Config defaultConfig();

    // Throws std::invalid_argument for an origin that is neither https nor loopback http.
    explicit CorvaneApi(StringsSource strings, Config config = defaultConfig(),
                        QObject *parent = nullptr);

    // The answer's "token" and "user" are read by the sign-in. Wrong credentials fail with
    // `corvaneBadCredentials` and the code "invalid_credentials".
    QCoro::Task<QJsonObject> login(QString email, QString password);
    // Registers a company account; `language` is the code of the interface language ("az",
    // "en", "ru" or "tr"). Read like the sign-in answer.
    QCoro::Task<QJsonObject> registerAccount(QString name, QString surname, QString email,
                                             QString password, QString phone,
                                             QString companyName, QString language);
    QCoro::Task<QJsonObject> me(QString jwt);

    QCoro::Task<QList<CorvaneInvoice>> invoices(QString jwt);
    // Fails with notFound when the answer holds no invoice.
    QCoro::Task<CorvaneInvoice> invoice(QString jwt, qint64 invoiceId);
    QCoro::Task<QJsonObject> cancelInvoice(QString jwt, qint64 invoiceId);
    // The invoice's PDF address; only an absolute https address is accepted, since the caller
    // opens it in the browser.
    QCoro::Task<QUrl> invoicePdfUrl(QString jwt, qint64 invoiceId);

    // Starts paying an invoice of `amount`; the payment page must be an absolute https address.
    QCoro::Task<EpointCheckout> epointCheckout(QString jwt, qint64 invoiceId, double amount);
    // "success", "failed", "refunded", or anything else while the payment is pending
    // ("pending" when the answer says nothing).
    QCoro::Task<QString> epointStatus(QString jwt, QString orderId);

    // "phone" and "email" are sent only when not empty.
    QCoro::Task<QJsonObject> createBillingProfile(QString jwt, QString name, QString surname,
                                                  QString address, QString phone, QString email);
    QCoro::Task<QJsonObject> createOrder(QString jwt, qint64 productId, qint64 priceId,
                                         QString domain);

    // The hosting products that have a monthly or a yearly price, in the provider's order.
    QCoro::Task<QList<CorvanePackage>> hostingPackages();
    QCoro::Task<QList<CorvaneMailbox>> mailboxes(QString jwt, qint64 serviceId);
    // Best effort: nothing when the answer holds no usage or the request fails with an
    // ApiError.
    QCoro::Task<std::optional<ServiceUsage>> usage(QString jwt, qint64 serviceId);

    // The texts in force now.
    L strings() const { return m_strings ? m_strings() : L(); }

    QUrl baseUrl() const { return m_base; }

private:
    // One request of the provider. `jwt`, when given, is sent as the bearer token (also when
    // empty).
    struct Request {
        QByteArray method;
        QString path;
        RequestBody body{};
        std::optional<QString> jwt{};
        Query query{};
    };
    // The one way an operation reaches the provider: the request, then `read` (a plain
    // function of the answer object, never a coroutine) on what came back, under the failure
    // rule.
    template <class Read>
    QCoro::Task<ReadResult<Read, QJsonObject>> ask(Request request, Read read)
    {
        QCoro::Task<QJsonObject> answering = call(std::move(request));
        return ruled(m_strings, std::move(answering), std::move(read));
    }
    // The exchange itself: the answer object on success. Operations reach it only through
    // ask().
    QCoro::Task<QJsonObject> call(Request request);

    ApiError errorOf(int status, const QJsonObject &body) const;
    ApiError badResponse() const;
    // An absolute https address. Throws the unsafe-link error for an address of another scheme
    // (plain http, a file, a script), which trying again cannot mend, and badResponse() for
    // anything that is no address at all.
    QUrl browserUrl(const QString &text) const;

    StringsSource m_strings;
    Config m_config;
    QUrl m_base;
    QByteArray m_userAgent;
    QNetworkAccessManager m_network;
};

extern const Provider<CorvaneApi> corvaneApiProvider;

} // namespace vexlo
