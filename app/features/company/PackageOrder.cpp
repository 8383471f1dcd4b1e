/*
 * Drives one catalogue section's package order through its stages. begin claims the window's
 * single order from PackagesController and opens the sheet. order checks the domain and starts
 * run. run sends the order, may go through askAddress and then retries once, and then
 * payInvoiceAndActivate opens the checkout and runs a PackageActivation. The QML sheets answer
 * through saveBilling, dismissBilling and closeActivation, which emit the signals the coroutines
 * wait on. finish releases the order, drops the activation and clears the stage.
 */
#include "features/company/PackageOrder.h"

#include "core/api/CorvaneApi.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "core/webview/PaymentWebView.h"
#include "features/company/PackagesController.h"
#include "features/company/PackagesView.h"

#include <QCoro/QCoroSignal>
#include <QRegularExpression>

#include <cmath>

namespace vexlo {

namespace {

// Labels of 1 to 63 lower-case letters, digits or hyphens, none starting or ending with a
// hyphen; at least two labels.
const QRegularExpression &domainPattern()
{
    // Matched after trimming and lower-casing. "mail.acme.az" passes, while "acme" (one label) and
    // "-acme.az" (leading hyphen) fail.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?!-)[a-z0-9-]{1,63}(?<!-)\\.)+(?!-)[a-z0-9-]{1,63}(?<!-)$"));
    return pattern;
}

} // namespace

PackageOrder::PackageOrder(QObject *parent) : QObject(parent) {}

PackageOrder::~PackageOrder()
{
    // Releases the window's order if the flow still holds it, so that closing a section mid-flow
    // does not block every other section.
    if (m_owns) {
        if (PackagesController *controller = packages())
            controller->endOrder();
    }
}

void PackageOrder::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &PackageOrder::changed);
    emit changed();
}

void PackageOrder::setContext(QObject *context)
{
    if (m_context == context)
        return;
    m_context = context;
    emit changed();
}

PackagesController *PackageOrder::packages() const
{
    return m_app ? m_app->container().read(packagesProvider) : nullptr;
}

QVariantMap PackageOrder::card() const
{
    return m_package && m_app ? PackagesView::card(*m_package, m_app->l()) : QVariantMap();
}

QString PackageOrder::packageLine() const
{
    return m_package && m_app ? PackagesView::packageLine(*m_package, m_app->l()) : QString();
}

bool PackageOrder::bothPeriods() const { return m_package && m_package->monthly() && m_package->yearly(); }

void PackageOrder::setYearly(bool yearly)
{
    // Without a monthly price only the year can be ordered.
    const bool value = yearly || (m_package && !m_package->monthly());
    if (m_yearly == value)
        return;
    m_yearly = value;
    emit changed();
}

QString PackageOrder::monthlyText() const
{
    return m_package && m_package->monthly() && m_app ? PackagesView::monthlyPrice(*m_package->monthly(), m_app->l())
                                                      : QString();
}

QString PackageOrder::yearlyText() const
{
    return m_package && m_package->yearly() && m_app ? PackagesView::yearlyPrice(*m_package->yearly(), m_app->l())
                                                     : QString();
}

QString PackageOrder::totalText() const { return m_yearly ? yearlyText() : monthlyText(); }

std::optional<QString> PackageOrder::orderableDomain(const QString &typed)
{
    const QString domain = typed.trimmed().toLower();
    if (!domainPattern().match(domain).hasMatch())
        return std::nullopt;
    return domain;
}

std::pair<QString, QString> PackageOrder::splitName(const QString &name)
{
    const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    // Example: "  Ann   Lee Ray " gives ("Ann", "Lee Ray"), "Ann" gives ("Ann", ""), and a blank
    // name gives two empty strings.
    return {parts.first(), parts.size() >= 2 ? parts.mid(1).join(QLatin1Char(' ')) : QString()};
}

std::optional<qint64> PackageOrder::invoiceIdOf(const QJsonObject &answer)
{
    const QJsonValue id = answer.value(QStringLiteral("invoice_id"));
    if (id.isDouble()) {
        const double number = id.toDouble();
        // Example: 42 gives 42, while 42.5, 0 and -3 give nothing.
        if (std::isfinite(number) && number == std::trunc(number) && number > 0)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (id.isString()) {
        bool ok = false;
        // Example: " 17 " gives 17, while "abc" and "0" give nothing.
        const qint64 number = id.toString().trimmed().toLongLong(&ok);
        if (ok && number > 0)
            return number;
    }
    return std::nullopt;
}

void PackageOrder::setStage(const QString &stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    emit changed();
}

void PackageOrder::finish()
{
    if (m_owns) {
        // Cleared before endOrder, so a later finish or the destructor does not release the order
        // a second time.
        m_owns = false;
        if (PackagesController *controller = packages())
            controller->endOrder();
    }
    if (m_activation)
        m_activation->deleteLater();
    m_activation = nullptr;
    setStage(QString());
}

void PackageOrder::notice(const QString &text)
{
    // Without a section, no snack is shown for a flow that is being torn down.
    if (m_app && m_context)
        m_app->snacks()->notice(text);
}

bool PackageOrder::holds(const AnswerGuard<PackageOrder> &live) { return live && live->m_context && live->m_app; }

bool PackageOrder::continues(const AnswerGuard<PackageOrder> &live)
{
    if (holds(live))
        return true;
    // The guard is still alive but the section or `app` is gone, so the flow ends and the window's
    // order becomes free.
    if (live)
        live->finish(); // the section is gone: the window's one order is free again
    return false;
}

bool PackageOrder::begin(const QVariant &package)
{
    if (!m_app || !m_stage.isEmpty())
        return false;
    const std::optional<CompanySession> company = m_app->auth()->state().company();
    if (!company || company->jwt().isEmpty())
        return false;
    PackagesController *controller = packages();
    // The controller refuses while another flow holds the window's order. In that case nothing
    // here changes.
    if (!controller->beginOrder())
        return false;
    m_owns = true;
    m_package = package.value<CorvanePackage>();
    m_session = company;
    // The monthly period is chosen when it is offered; otherwise the yearly one is.
    m_yearly = !m_package->monthly();
    setStage(QStringLiteral("sheet"));
    emit changed();
    return true;
}

void PackageOrder::order(const QString &typedDomain)
{
    if (m_stage != QLatin1String("sheet") || !m_package || !m_app)
        return;
    const std::optional<QString> domain = orderableDomain(typedDomain);
    if (!domain) {
        notice(m_app->l().orderInvalidDomain());
        return;
    }
    const std::optional<PackagePrice> price = m_yearly ? m_package->yearly() : m_package->monthly();
    // A period without a price leaves the sheet open and shows no message.
    if (!price)
        return;
    setStage(QStringLiteral("ordering"));
    // The task is started and not awaited. The flow goes on in the coroutine while this call
    // returns.
    run(*domain, *price);
}

void PackageOrder::dismissSheet()
{
    if (m_stage == QLatin1String("sheet"))
        finish();
}

bool PackageOrder::saveBilling(const QString &first, const QString &last, const QString &phone,
                               const QString &address)
{
    if (m_stage != QLatin1String("billing") || !m_app)
        return false;
    // The phone may be blank. The other three fields are required after trimming.
    if (first.trimmed().isEmpty() || last.trimmed().isEmpty() || address.trimmed().isEmpty()) {
        notice(m_app->l().billingRequired());
        return false;
    }
    m_billing = Billing{first.trimmed(), last.trimmed(), phone.trimmed(), address.trimmed()};
    // The stage goes back to "ordering" before the signal, so the screens leave the billing sheet
    // while askAddress resumes.
    setStage(QStringLiteral("ordering"));
    emit billingAnswered(true);
    return true;
}

void PackageOrder::dismissBilling()
{
    if (m_stage == QLatin1String("billing"))
        emit billingAnswered(false);
}

void PackageOrder::closeActivation(const QVariant &domain)
{
    if (m_stage == QLatin1String("activation"))
        emit activationClosed(domain);
}

QCoro::Task<bool> PackageOrder::askAddress(AnswerGuard<PackageOrder> live)
{
    // The billing sheet is pre-filled from the session's name, split by splitName.
    const auto [first, last] = splitName(m_session->name().value_or(QString()));
    m_firstName = first;
    m_lastName = last;
    setStage(QStringLiteral("billing"));
    const bool saved = co_await qCoro(this, &PackageOrder::billingAnswered);
    // Checked after the wait, because the section may have closed while the sheet was open.
    if (!holds(live) || !saved)
        co_return false;
    const Billing billing = live->m_billing;
    const CompanySession session = *live->m_session;
    const L l = live->m_app->l();
    CorvaneApi *corvane = live->m_app->container().read(corvaneApiProvider);
    std::exception_ptr failure;
    try {
        co_await corvane->createBillingProfile(session.jwt(), billing.first, billing.last, billing.address,
                                               billing.phone, session.email());
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is caught first and shown only after this check, so a closed section gets no
    // snack.
    if (!holds(live))
        co_return false;
    if (failure) {
        // askAddress shows its own message and returns false. run then ends the flow without a
        // second notice.
        live->notice(ApiError::of(failure, l).message());
        co_return false;
    }
    co_return true;
}

QCoro::Task<> PackageOrder::run(QString domain, PackagePrice price)
{
    const AnswerGuard live(this);
    // The session, package, strings and API are copied before the first await, so members changed
    // later do not affect this order.
    const CompanySession session = *m_session;
    const CorvanePackage package = *m_package;
    const L l = m_app->l();
    CorvaneApi *corvane = m_app->container().read(corvaneApiProvider);
    std::exception_ptr failure;
    std::optional<QJsonObject> answer;
    bool needsAddress = false;
    try {
        answer = co_await corvane->createOrder(session.jwt(), package.id(), price.id(), domain);
    } catch (const ApiError &error) {
        // Only the "requires_address" refusal leads to the billing step. Every other error ends
        // the flow with its message.
        if (error.code() == QLatin1String("requires_address"))
            needsAddress = true;
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (needsAddress) {
        if (!continues(live))
            co_return;
        const bool stored = co_await live->askAddress(live);
        if (!continues(live))
            co_return;
        if (!stored) {
            live->finish();
            co_return;
        }
        // Once more, and only once: a second refusal is reported like any failure.
        try {
            answer = co_await corvane->createOrder(session.jwt(), package.id(), price.id(), domain);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!continues(live))
        co_return;
    if (!failure) {
        const std::optional<qint64> invoiceId = invoiceIdOf(*answer);
        const QJsonValue amountValue = answer->value(QStringLiteral("amount"));
        // The amount from the answer is used when it is a number; otherwise the chosen price's
        // amount is used.
        const double amount = amountValue.isDouble() ? amountValue.toDouble() : price.amount();
        if (!invoiceId) {
            // An answer without a usable invoice id is reported as a bad response, and no checkout
            // starts.
            failure = std::make_exception_ptr(ApiError(ApiErrorKind::unknown, l.errBadResponse()));
        } else {
            try {
                co_await live->payInvoiceAndActivate(live, domain, *invoiceId, amount);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    // Only the guard is tested here. notice then skips the snack if the section has gone.
    if (!live)
        co_return;
    if (failure)
        live->notice(ApiError::of(failure, l).message());
    // Every path through run ends here or in an earlier finish, so the window's order is always
    // released.
    live->finish();
}

QCoro::Task<> PackageOrder::payInvoiceAndActivate(AnswerGuard<PackageOrder> live, QString domain, qint64 invoiceId,
                                                  double amount)
{
    const CompanySession session = *m_session;
    const L l = m_app->l();
    // These are kept as guarded pointers to `app` and the section, for use after the awaits below.
    QPointer<AppFacade> app(m_app);
    QPointer<QObject> context(m_context);
    CorvaneApi *corvane = m_app->container().read(corvaneApiProvider);
    // A checkout failure propagates to run, which shows its message.
    const EpointCheckout checkout = co_await corvane->epointCheckout(session.jwt(), invoiceId, amount);
    if (!holds(live))
        co_return;
    live->setStage(QStringLiteral("paying"));
    PaymentWebView *handOff = app->payments();
    QCoro::Task<std::optional<PaymentResult>> opening = handOff->open(context, checkout.url);
    const std::optional<PaymentResult> result = co_await opening;
    if (!holds(live))
        co_return;
    // Only the result `unknown` goes on to activation. No result or any other result shows the
    // cancelled notice, and run then finishes the flow.
    if (result != PaymentResult::unknown) {
        live->notice(l.billingPaymentCancelled());
        co_return;
    }
    AuthController *auth = app->auth();
    // The activation is parented to this order, so it cannot outlive the flow. It uses the same
    // delay that tests set.
    live->m_activation = new PackageActivation(*corvane, *auth, session, checkout.orderId, domain, l, live->m_delay, live.get());
    live->setStage(QStringLiteral("activation"));
    emit live->changed();
    // The activation's task is started and not awaited here. The flow waits for the screen's
    // activationClosed instead.
    live->m_activation->run();
    const QVariant closedWith = co_await qCoro(live.get(), &PackageOrder::activationClosed);
    if (!holds(live))
        co_return;
    const CompanyDomain ready = closedWith.value<CompanyDomain>();
    // The page opens only when the screen closed with a ready domain that has a hosting service
    // id. Closing without one just ends the flow.
    if (closedWith.isValid() && ready.corvaneServiceId())
        app->navigator()->openPage(QStringLiteral("mailboxes"), {{QStringLiteral("domain"), ready.domain()}});
}

} // namespace vexlo
