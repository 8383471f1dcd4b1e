/*
 * Implements the hosting provider's client. Each operation builds a Request and hands it, with a
 * reader, to ask(), which runs call() and then the reader under the failure rule. call() adds the
 * JSON, user-agent and bearer headers and turns transport failures into localized ApiErrors. It
 * sends non-2xx answers, and answers marked "status":"error", to errorOf(). Texts come from the
 * StringsSource each time an error is built, so a language change applies to the next failure.
 * Readers that meet a missing list return an empty one, while a missing single object or an
 * unusable address throws.
 */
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

// The source holds a guarded pointer to the container, so once the container is gone, errors are
// worded with a default L instead of reading a destroyed object.
const Provider<CorvaneApi> corvaneApiProvider{[](ProviderContainer &container) {
    QPointer<ProviderContainer> owner(&container);
    return new CorvaneApi([owner] { return owner ? owner->read(lProvider)->state() : L(); });
}};

namespace {

// What the provider says when the e-mail or the password is wrong, in the languages it answers.
const QRegularExpression &badCredentialsPattern()
{
    // Case-insensitive and matched anywhere in the message; built once and shared by every
    // sign-in.
    static const QRegularExpression pattern(
        QStringLiteral("invalid credentials|incorrect|wrong password|do not match|yanlış|неверн"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Numeric ids need no escaping, unlike the order id in epointStatus().
QString idSegment(qint64 id) { return QString::number(id); }

// The answer object as it came.
QJsonObject whole(const QJsonObject &answer) { return answer; }

// An operation that fails with `error` without asking anything.
template <class T>
QCoro::Task<T> refused(ApiError error)
{
    // Inside a coroutine the throw is stored in the task and surfaces when the caller awaits it;
    // co_return is there only to make the body a coroutine.
    throw error;
    co_return T();
}

void insertUnlessEmpty(QJsonObject &object, const QString &key, const QString &value)
{
    // An empty value leaves the key out of the body entirely rather than sending an empty string.
    if (!value.isEmpty())
        object.insert(key, value);
}

} // namespace

CorvaneApi::Config CorvaneApi::defaultConfig()
{
    // Only the origin comes from Env; the timeouts keep the Config defaults of 15 and 45 seconds.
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
    // The origin is checked before anything else, so a rejected config throws from the constructor
    // and no object is made.
    if (!Env::isAcceptableOrigin(m_config.origin))
        throw std::invalid_argument("the hosting provider must be reached over https");
    m_base = m_config.origin;
    m_base.setPath(m_config.origin.path() + QStringLiteral("/api/mobile"));
}

QCoro::Task<QJsonObject> CorvaneApi::call(Request asked)
{
    QNetworkRequest request(requestUrl(m_base, asked.path, asked.query));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", m_userAgent);
    if (asked.jwt)
        request.setRawHeader("Authorization", "Bearer " + asked.jwt->toUtf8());

    const HttpOutcome outcome =
        co_await exchange(m_network, request, std::move(asked.method), std::move(asked.body),
                          HttpTimeouts{m_config.connectTimeout, m_config.receiveTimeout});
    // Only timeouts and certificate failures get their own texts; cancelled and other failures
    // fall through to the generic transport text below.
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

    // The body is parsed whatever the status, since a failing answer may still carry the
    // provider's message.
    const bool statusOk = outcome.status >= 200 && outcome.status <= 299;
    QJsonObject answer = answerObjectOf(outcome.body, statusOk);
    // A 2xx answer whose "status" is "error" is still a failure, and it reaches errorOf() with its
    // real status, for instance 200.
    if (statusOk && answer.value(QStringLiteral("status")) != QJsonValue(QStringLiteral("error")))
        co_return answer;
    throw errorOf(outcome.status, answer);
}

ApiError CorvaneApi::errorOf(int status, const QJsonObject &body) const
{
    const std::optional<QString> message = textMember(body, QStringLiteral("message"));
    const std::optional<QString> field = textMember(body, QStringLiteral("field"));
    std::optional<QString> code;
    // requires_address set to true takes precedence over any "error" code text.
    if (body.value(QStringLiteral("requires_address")) == QJsonValue(true))
        code = QStringLiteral("requires_address");
    else
        code = textMember(body, QStringLiteral("error"));

    // Surrounding whitespace is dropped, so a message of only spaces counts as absent.
    const QString trimmed = message.value_or(QString()).trimmed();
    ApiError::FieldErrors fields;
    // An entry without a text would put an empty message under the field and none in the banner.
    if (field && !trimmed.isEmpty())
        fields.insert(*field, {trimmed});

    ApiErrorKind kind = ApiErrorKind::unknown;
    // For example, 422 with {"message":" Bad domain ","field":"domain"} yields a validation error
    // "Bad domain" with that text under "domain". 503 yields server, and 418 or 302 stays unknown.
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
    // With no usable message the error reads errUnexpected, but the code, the status and any
    // fields are still kept.
    return ApiError(kind, trimmed.isEmpty() ? strings().errUnexpected() : trimmed, code, status,
                    fields);
}

ApiError CorvaneApi::badResponse() const
{
    return ApiError(ApiErrorKind::unknown, strings().errBadResponse());
}

QUrl CorvaneApi::browserUrl(const QString &text) const
{
    // Strict parsing leaves text with invalid characters invalid instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    if (Env::isSecureAddress(url))
        return url;
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme() != QLatin1String("https"))
        throw ApiError(ApiErrorKind::unknown, strings().errUnsafeLink());
    throw badResponse();
}

QCoro::Task<QJsonObject> CorvaneApi::login(QString email, QString password)
{
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    QCoro::Task<QJsonObject> signingIn = ask({"POST", QStringLiteral("/login"), body}, whole);
    try {
        co_return co_await std::move(signingIn);
    } catch (const ApiError &error) {
        // Only the provider's own refusal says something about the credentials.
        if (error.isConverted()
            || (error.status() != 401 && !error.message().contains(badCredentialsPattern())))
            throw;
        // A 401, or a message matching the pattern such as 422 with "Wrong password", becomes
        // unauthorized with code invalid_credentials. The original status is kept.
        throw ApiError(ApiErrorKind::unauthorized, strings().corvaneBadCredentials(),
                       QStringLiteral("invalid_credentials"), error.status());
    }
}

QCoro::Task<QJsonObject> CorvaneApi::registerAccount(QString name, QString surname, QString email,
                                                     QString password, QString phone,
                                                     QString companyName, QString language)
{
    QJsonObject body{
        {"name", name}, {"surname", surname}, {"email", email}, {"password", password}};
    insertUnlessEmpty(body, QStringLiteral("phone"), phone);
    insertUnlessEmpty(body, QStringLiteral("company_name"), companyName);
    // The country, the consent flag and the language are sent with every registration, whatever
    // the form holds.
    body.insert(QStringLiteral("country"), QStringLiteral("AZ"));
    body.insert(QStringLiteral("lang"), language);
    body.insert(QStringLiteral("gdpr_consent"), true);
    return ask({"POST", QStringLiteral("/register"), body}, whole);
}

QCoro::Task<QJsonObject> CorvaneApi::me(QString jwt)
{
    return ask({"GET", QStringLiteral("/me"), {}, jwt}, whole);
}

QCoro::Task<QList<CorvaneInvoice>> CorvaneApi::invoices(QString jwt)
{
    const auto read = [](const QJsonObject &answer) {
        const QJsonValue list = answer.value(QStringLiteral("invoices"));
        // A missing or non-array "invoices" gives an empty list rather than an error.
        if (!list.isArray())
            return QList<CorvaneInvoice>();
        return parse::objectList<CorvaneInvoice>(list);
    };
    return ask({"GET", QStringLiteral("/invoices"), {}, jwt}, read);
}

QCoro::Task<CorvaneInvoice> CorvaneApi::invoice(QString jwt, qint64 invoiceId)
{
    const auto read = [this](const QJsonObject &answer) {
        const QJsonValue invoice = answer.value(QStringLiteral("invoice"));
        // Unlike the list, a missing invoice is a notFound failure worded with errNotFound.
        if (!invoice.isObject())
            throw ApiError(ApiErrorKind::notFound, strings().errNotFound());
        return CorvaneInvoice::parse(invoice.toObject());
    };
    return ask({"GET", QStringLiteral("/invoices/") + idSegment(invoiceId), {}, jwt}, read);
}

QCoro::Task<QJsonObject> CorvaneApi::cancelInvoice(QString jwt, qint64 invoiceId)
{
    return ask({"POST", QStringLiteral("/invoices/%1/cancel").arg(idSegment(invoiceId)), {}, jwt},
               whole);
}

QCoro::Task<QUrl> CorvaneApi::invoicePdfUrl(QString jwt, qint64 invoiceId)
{
    const auto read = [this](const QJsonObject &answer) {
        const QJsonValue url = answer.value(QStringLiteral("url"));
        // A number or null under "url" counts as a malformed answer, not as a missing PDF.
        if (!url.isString())
            throw badResponse();
        return browserUrl(url.toString());
    };
    return ask({"GET", QStringLiteral("/invoices/%1/pdf").arg(idSegment(invoiceId)), {}, jwt}, read);
}

QCoro::Task<EpointCheckout> CorvaneApi::epointCheckout(QString jwt, qint64 invoiceId,
                                                       double amount)
{
    QJsonObject body;
    body.insert(QStringLiteral("type"), QStringLiteral("invoice"));
    body.insert(QStringLiteral("invoice_id"), invoiceId);
    body.insert(QStringLiteral("amount"), amount);
    const auto read = [this](const QJsonObject &answer) {
        EpointCheckout checkout;
        // The id is read through parse::textForm, and an empty result rejects the checkout before
        // the redirect address is even checked.
        checkout.orderId = parse::textForm(answer.value(QStringLiteral("order_id")));
        if (checkout.orderId.isEmpty())
            throw badResponse();
        checkout.url = browserUrl(parse::textForm(answer.value(QStringLiteral("redirect_url"))));
        return checkout;
    };
    return ask({"POST", QStringLiteral("/epoint/checkout"), body, jwt}, read);
}

QCoro::Task<QString> CorvaneApi::epointStatus(QString jwt, QString orderId)
{
    // The id came from the checkout answer; one that cannot stay a single path segment would
    // ask another endpoint.
    if (isUnsendableSegment(orderId))
        return refused<QString>(badResponse());
    const auto read = [](const QJsonObject &answer) {
        return parse::textForm(answer.value(QStringLiteral("order_status")),
                               QStringLiteral("pending"));
    };
    return ask({"GET", QStringLiteral("/epoint/status/") + pathSegment(orderId), {}, jwt}, read);
}

QCoro::Task<QJsonObject> CorvaneApi::createBillingProfile(QString jwt, QString name,
                                                          QString surname, QString address,
                                                          QString phone, QString email)
{
    // The profile kind and the country id are the same for every call.
    QJsonObject body{{"kind", "individual"},
                     {"name", name},
                     {"surname", surname},
                     {"address", address},
                     {"country_id", 15}};
    insertUnlessEmpty(body, QStringLiteral("phone"), phone);
    insertUnlessEmpty(body, QStringLiteral("email"), email);
    return ask({"POST", QStringLiteral("/billing-profiles"), body, jwt}, whole);
}

QCoro::Task<QJsonObject> CorvaneApi::createOrder(QString jwt, qint64 productId, qint64 priceId,
                                                 QString domain)
{
    const QJsonObject body{{"product_id", productId},
                           {"price_id", priceId},
                           {"domain", domain},
                           {"payment_method", "none"}};
    return ask({"POST", QStringLiteral("/orders"), body, jwt}, whole);
}

QCoro::Task<QList<CorvanePackage>> CorvaneApi::hostingPackages()
{
    // The request carries no token, and the query limits products to the hosting type.
    const Query query{{QStringLiteral("type"), QStringLiteral("hosting")}};
    const auto read = [](const QJsonObject &answer) {
        const QJsonValue products = answer.value(QStringLiteral("products"));
        QList<CorvanePackage> packages;
        if (!products.isArray())
            return packages;
        for (const CorvanePackage &package : parse::objectList<CorvanePackage>(products)) {
            // A product with neither a monthly nor a yearly price is dropped; the order of the
            // rest is kept.
            if (package.monthly() || package.yearly())
                packages.append(package);
        }
        return packages;
    };
    return ask({"GET", QStringLiteral("/products"), {}, std::nullopt, query}, read);
}

QCoro::Task<QList<CorvaneMailbox>> CorvaneApi::mailboxes(QString jwt, qint64 serviceId)
{
    const auto read = [](const QJsonObject &answer) {
        const QJsonValue emails = answer.value(QStringLiteral("emails"));
        // A missing "emails" array gives an empty list.
        if (!emails.isArray())
            return QList<CorvaneMailbox>();
        return parse::objectList<CorvaneMailbox>(emails);
    };
    return ask({"GET", QStringLiteral("/services/%1/emails").arg(idSegment(serviceId)), {}, jwt}, read);
}

QCoro::Task<std::optional<ServiceUsage>> CorvaneApi::usage(QString jwt, qint64 serviceId)
{
    const auto read = [](const QJsonObject &answer) -> std::optional<ServiceUsage> {
        const QJsonValue usage = answer.value(QStringLiteral("usage"));
        // A missing usage object is a valid empty result, not an error.
        if (!usage.isObject())
            return std::nullopt;
        return ServiceUsage::parse(usage.toObject());
    };
    QCoro::Task<std::optional<ServiceUsage>> reading =
        ask({"GET", QStringLiteral("/services/%1/usage").arg(idSegment(serviceId)), {}, jwt}, read);
    try {
        co_return co_await std::move(reading);
    } catch (const ApiError &error) {
        // The provider's refusal, or no answer at all, leaves the usage out; an answer that
        // cannot be read is a failure like any other.
        if (error.isConverted())
            throw;
        // Every other ApiError, from a transport failure to a refusal with any status, ends as no
        // usage.
        co_return std::nullopt;
    }
}

} // namespace vexlo
