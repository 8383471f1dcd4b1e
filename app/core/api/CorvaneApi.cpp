#include "core/api/FailureRule.h"
#include "core/api/CorvaneApi.h"

#include "core/api/models/ParseRules.h"
#include "core/config/Env.h"
#include "core/i18n/LNotifier.h"
#include "core/networking/HttpStatus.h"
#include "core/networking/NetworkErrorText.h"
#include "core/networking/PathSegment.h"
#include "core/state/ProviderContainer.h"

#include <QJsonArray>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace vexlo {

const Provider<CorvaneApi> corvaneApiProvider{[](ProviderContainer &container) {
    QPointer<ProviderContainer> owner(&container);
    return new CorvaneApi([owner] { return owner ? owner->read(lProvider)->state() : L(); });
}};

namespace {

// What the provider says when the e-mail or the password is wrong, in the languages it answers.
const QRegularExpression &badCredentialsPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("invalid credentials|incorrect|wrong password|do not match|yanlış|неверн"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString idSegment(qint64 id) { return QString::number(id); }

void insertUnlessEmpty(QJsonObject &object, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        object.insert(key, value);
}

} // namespace

CorvaneApi::Config CorvaneApi::defaultConfig()
{
    Config config;
    config.origin = Env::corvaneOrigin();
    return config;
}

CorvaneApi::CorvaneApi(StringsSource strings, Config config, QObject *parent)
    : QObject(parent),
      m_strings(std::move(strings)),
      m_config(std::move(config)),
      m_userAgent(Env::userAgent().toUtf8())
{
    if (!Env::isAcceptableOrigin(m_config.origin))
        throw std::invalid_argument("the hosting provider must be reached over https");
    m_base = m_config.origin;
    m_base.setPath(m_config.origin.path() + QStringLiteral("/api/mobile"));
}

QCoro::Task<QJsonObject> CorvaneApi::call(QByteArray method, QString path, RequestBody body,
                                          std::optional<QString> jwt, Query query)
{
    QNetworkRequest request(requestUrl(m_base, path, query));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", m_userAgent);
    if (jwt)
        request.setRawHeader("Authorization", "Bearer " + jwt->toUtf8());

    const HttpOutcome outcome =
        co_await exchange(m_network, request, std::move(method), std::move(body),
                          HttpTimeouts{m_config.connectTimeout, m_config.receiveTimeout});
    if (!outcome.delivered()) {
        const L texts = strings();
        switch (outcome.failure) {
        case HttpOutcome::Failure::timeout:
            throw ApiError(ApiErrorKind::timeout, texts.errTimeout());
        case HttpOutcome::Failure::certificate:
            throw ApiError(ApiErrorKind::network, texts.errCert());
        case HttpOutcome::Failure::none:
        case HttpOutcome::Failure::cancelled:
        case HttpOutcome::Failure::other:
            break;
        }
        throw ApiError(ApiErrorKind::network,
                       networkErrorText(transportFailureOf(outcome.error), texts));
    }

    QJsonObject answer = jsonObjectOf(outcome.body);
    const bool statusOk = outcome.status >= 200 && outcome.status <= 299;
    if (statusOk && answer.value(QStringLiteral("status")) != QJsonValue(QStringLiteral("error")))
        co_return answer;
    throw errorOf(outcome.status, answer);
}

ApiError CorvaneApi::errorOf(int status, const QJsonObject &body) const
{
    const std::optional<QString> message = textMember(body, QStringLiteral("message"));
    const std::optional<QString> field = textMember(body, QStringLiteral("field"));
    std::optional<QString> code;
    if (body.value(QStringLiteral("requires_address")) == QJsonValue(true))
        code = QStringLiteral("requires_address");
    else
        code = textMember(body, QStringLiteral("error"));

    const QString trimmed = message.value_or(QString()).trimmed();
    ApiError::FieldErrors fields;
    // An entry without a text would put an empty message under the field and none in the banner.
    if (field && !trimmed.isEmpty())
        fields.insert(*field, {trimmed});

    ApiErrorKind kind = ApiErrorKind::unknown;
    switch (status) {
    case 400:
    case 409:
    case 422: kind = ApiErrorKind::validation; break;
    case 401:
    case 403: kind = ApiErrorKind::unauthorized; break;
    case 404: kind = ApiErrorKind::notFound; break;
    case 429: kind = ApiErrorKind::rateLimited; break;
    default: kind = status >= 500 ? ApiErrorKind::server : ApiErrorKind::unknown; break;
    }
    return ApiError(kind, trimmed.isEmpty() ? strings().errUnexpected() : trimmed, code, status,
                    fields);
}

ApiError CorvaneApi::badResponse() const
{
    return ApiError(ApiErrorKind::unknown, strings().errBadResponse());
}

QUrl CorvaneApi::browserUrl(const QString &text) const
{
    const QUrl url(text, QUrl::StrictMode);
    if (!Env::isSecureAddress(url))
        throw badResponse();
    return url;
}

QCoro::Task<QJsonObject> CorvaneApi::login(QString email, QString password)
{
    const FailureRule rule(m_strings);
    try {
        QJsonObject body;
        body.insert(QStringLiteral("email"), email);
        body.insert(QStringLiteral("password"), password);
        try {
            const QJsonObject answer = co_await call("POST", QStringLiteral("/login"), body);
            co_return answer;
        } catch (const ApiError &error) {
            if (error.status() != 401 && !error.message().contains(badCredentialsPattern()))
                throw;
            throw ApiError(ApiErrorKind::unauthorized, strings().corvaneBadCredentials(),
                           QStringLiteral("invalid_credentials"), error.status());
        }
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> CorvaneApi::registerAccount(QString name, QString surname, QString email,
                                                     QString password, QString phone,
                                                     QString companyName, QString language)
{
    const FailureRule rule(m_strings);
    try {
        QJsonObject body{
            {"name", name}, {"surname", surname}, {"email", email}, {"password", password}};
        insertUnlessEmpty(body, QStringLiteral("phone"), phone);
        insertUnlessEmpty(body, QStringLiteral("company_name"), companyName);
        body.insert(QStringLiteral("country"), QStringLiteral("AZ"));
        body.insert(QStringLiteral("lang"), language);
        body.insert(QStringLiteral("gdpr_consent"), true);
        QCoro::Task<QJsonObject> step = call("POST", QStringLiteral("/register"), body);
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> CorvaneApi::me(QString jwt)
{
    const FailureRule rule(m_strings);
    try {
        QCoro::Task<QJsonObject> step = call("GET", QStringLiteral("/me"), {}, jwt);
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<CorvaneInvoice>> CorvaneApi::invoices(QString jwt)
{
    const FailureRule rule(m_strings);
    try {
        const QJsonObject answer = co_await call("GET", QStringLiteral("/invoices"), {}, jwt);
        const QJsonValue list = answer.value(QStringLiteral("invoices"));
        if (!list.isArray())
            co_return QList<CorvaneInvoice>();
        co_return parse::objectList<CorvaneInvoice>(list);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<CorvaneInvoice> CorvaneApi::invoice(QString jwt, qint64 invoiceId)
{
    const FailureRule rule(m_strings);
    try {
        const QJsonObject answer =
            co_await call("GET", QStringLiteral("/invoices/") + idSegment(invoiceId), {}, jwt);
        const QJsonValue invoice = answer.value(QStringLiteral("invoice"));
        if (!invoice.isObject())
            throw ApiError(ApiErrorKind::notFound, strings().errNotFound());
        co_return CorvaneInvoice::parse(invoice.toObject());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> CorvaneApi::cancelInvoice(QString jwt, qint64 invoiceId)
{
    const FailureRule rule(m_strings);
    try {
        QCoro::Task<QJsonObject> step = call("POST", QStringLiteral("/invoices/%1/cancel").arg(idSegment(invoiceId)), {}, jwt);
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QUrl> CorvaneApi::invoicePdfUrl(QString jwt, qint64 invoiceId)
{
    const FailureRule rule(m_strings);
    try {
        const QJsonObject answer = co_await call(
            "GET", QStringLiteral("/invoices/%1/pdf").arg(idSegment(invoiceId)), {}, jwt);
        const QJsonValue url = answer.value(QStringLiteral("url"));
        if (!url.isString())
            throw badResponse();
        co_return browserUrl(url.toString());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<EpointCheckout> CorvaneApi::epointCheckout(QString jwt, qint64 invoiceId,
                                                       double amount)
{
    const FailureRule rule(m_strings);
    try {
        QJsonObject body;
        body.insert(QStringLiteral("type"), QStringLiteral("invoice"));
        body.insert(QStringLiteral("invoice_id"), invoiceId);
        body.insert(QStringLiteral("amount"), amount);
        const QJsonObject answer =
            co_await call("POST", QStringLiteral("/epoint/checkout"), body, jwt);
        EpointCheckout checkout;
        checkout.orderId = parse::textForm(answer.value(QStringLiteral("order_id")));
        if (checkout.orderId.isEmpty())
            throw badResponse();
        checkout.url = browserUrl(parse::textForm(answer.value(QStringLiteral("redirect_url"))));
        co_return checkout;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QString> CorvaneApi::epointStatus(QString jwt, QString orderId)
{
    const FailureRule rule(m_strings);
    try {
        // The id came from the checkout answer; one that cannot stay a single path segment would
        // ask another endpoint.
        if (isUnsendableSegment(orderId))
            throw badResponse();
        const QString path = QStringLiteral("/epoint/status/") + pathSegment(orderId);
        const QJsonObject answer = co_await call("GET", path, {}, jwt);
        co_return parse::textForm(answer.value(QStringLiteral("order_status")),
                                  QStringLiteral("pending"));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> CorvaneApi::createBillingProfile(QString jwt, QString name,
                                                          QString surname, QString address,
                                                          QString phone, QString email)
{
    const FailureRule rule(m_strings);
    try {
        QJsonObject body{{"kind", "individual"},
                         {"name", name},
                         {"surname", surname},
                         {"address", address},
                         {"country_id", 15}};
        insertUnlessEmpty(body, QStringLiteral("phone"), phone);
        insertUnlessEmpty(body, QStringLiteral("email"), email);
        QCoro::Task<QJsonObject> step = call("POST", QStringLiteral("/billing-profiles"), body, jwt);
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> CorvaneApi::createOrder(QString jwt, qint64 productId, qint64 priceId,
                                                 QString domain)
{
    const FailureRule rule(m_strings);
    try {
        const QJsonObject body{{"product_id", productId},
                               {"price_id", priceId},
                               {"domain", domain},
                               {"payment_method", "none"}};
        QCoro::Task<QJsonObject> step = call("POST", QStringLiteral("/orders"), body, jwt);
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<CorvanePackage>> CorvaneApi::hostingPackages()
{
    const FailureRule rule(m_strings);
    try {
        const Query query{{QStringLiteral("type"), QStringLiteral("hosting")}};
        const QJsonObject answer =
            co_await call("GET", QStringLiteral("/products"), {}, std::nullopt, query);
        const QJsonValue products = answer.value(QStringLiteral("products"));
        QList<CorvanePackage> packages;
        if (!products.isArray())
            co_return packages;
        for (const CorvanePackage &package : parse::objectList<CorvanePackage>(products)) {
            if (package.monthly() || package.yearly())
                packages.append(package);
        }
        co_return packages;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<CorvaneMailbox>> CorvaneApi::mailboxes(QString jwt, qint64 serviceId)
{
    const FailureRule rule(m_strings);
    try {
        const QJsonObject answer = co_await call(
            "GET", QStringLiteral("/services/%1/emails").arg(idSegment(serviceId)), {}, jwt);
        const QJsonValue emails = answer.value(QStringLiteral("emails"));
        if (!emails.isArray())
            co_return QList<CorvaneMailbox>();
        co_return parse::objectList<CorvaneMailbox>(emails);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<std::optional<ServiceUsage>> CorvaneApi::usage(QString jwt, qint64 serviceId)
{
    const FailureRule rule(m_strings);
    try {
        QJsonObject answer;
        try {
            answer = co_await call(
                "GET", QStringLiteral("/services/%1/usage").arg(idSegment(serviceId)), {}, jwt);
        } catch (const ApiError &) {
            co_return std::nullopt;
        }
        const QJsonValue usage = answer.value(QStringLiteral("usage"));
        if (!usage.isObject())
            co_return std::nullopt;
        co_return ServiceUsage::parse(usage.toObject());
    } catch (...) {
        rule.rethrow();
    }
}

} // namespace vexlo
