/*
 * Serves the manager dashboard to QML from two sources: the DashboardController that a
 * ProviderWatch holds in the app's container, and the company session in the auth state. Every
 * property is computed on read from current() and company(). A single changed signal tells QML to
 * read them all again, and it fires on a new controller state, a change of language or of auth
 * state, and a new app. setApp must run before any data appears; until then every property returns
 * its empty default.
 */
#include "features/company/ManagerDashboardModel.h"

#include "core/auth/AuthController.h"
#include "core/errors/ApiErrorValue.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/company/DashboardView.h"
#include "features/mail/ListDates.h"

namespace vexlo {

ManagerDashboardModel::ManagerDashboardModel(QObject *parent) : QObject(parent) {}

ManagerDashboardModel::~ManagerDashboardModel() = default;

void ManagerDashboardModel::setApp(AppFacade *app)
{
    // Setting the same app again does nothing, so no watch or connection is built twice.
    if (m_app == app)
        return;
    if (m_app) {
        // Both connections to the old app and to its auth are cut, so their signals no longer
        // reach this model.
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(m_app->auth(), nullptr, this, nullptr);
    }
    // The old watch is dropped before the app changes, so it never outlives the container it
    // watches.
    m_dashboard.reset();
    m_app = app;
    if (m_app) {
        // The dashboard of the company session in force; a new company session brings a new
        // one, as long as there is one (nothing is loaded for the way out of one). A switch of
        // mailbox keeps it.
        m_dashboard = std::make_unique<ProviderWatch<DashboardController>>(
            m_app->container(), dashboardProvider, this, [this] { emit changed(); },
            [this] { return company().has_value(); });
        // Texts depend on the language and on the session, so both changes make QML read the
        // properties again.
        connect(m_app, &AppFacade::lChanged, this, &ManagerDashboardModel::changed);
        connect(m_app->auth(), &Notifier::stateChanged, this, &ManagerDashboardModel::changed);
    }
    // This also fires when the app becomes null, so QML reads the empty defaults.
    emit changed();
}

AsyncValue<DashboardData> ManagerDashboardModel::current() const
{
    // Without a watch or a current controller, a default-constructed AsyncValue stands for the
    // state.
    DashboardController *controller = m_dashboard ? m_dashboard->current() : nullptr;
    return controller ? controller->state() : AsyncValue<DashboardData>{};
}

DashboardData ManagerDashboardModel::data() const { return current().value.value_or(DashboardData()); }

std::optional<CompanySession> ManagerDashboardModel::company() const
{
    return m_app ? m_app->auth()->state().company() : std::nullopt;
}

L ManagerDashboardModel::strings() const { return m_app ? m_app->l() : L(); }

QDateTime ManagerDashboardModel::now() const
{
    // The platform clock comes first; without an app or clock, the system time is used.
    const Clock *clock = m_app ? m_app->container().platform().clock : nullptr;
    return clock ? clock->now() : QDateTime::currentDateTime();
}

QString ManagerDashboardModel::area() const
{
    const AsyncValue<DashboardData> state = current();
    // Data on display wins over any error or load.
    if (state.hasValue())
        return QStringLiteral("content");
    // The error view needs a finished load: a failed state that is loading again, such as during a
    // retry, shows the skeleton.
    return state.error && !state.loading ? QStringLiteral("error") : QStringLiteral("skeleton");
}

bool ManagerDashboardModel::loading() const
{
    const AsyncValue<DashboardData> state = current();
    // This is true only for a reload over data on display; a first load shows the skeleton
    // instead.
    return state.loading && state.hasValue();
}

QVariant ManagerDashboardModel::error() const
{
    const AsyncValue<DashboardData> state = current();
    // An error while data is on display is not reported, since the content stays.
    return state.hasValue() ? QVariant() : errorStateValue(state.error);
}

bool ManagerDashboardModel::sessionRefused() const
{
    const AsyncValue<DashboardData> state = current();
    // This needs an unauthorized error with nothing shown and a company session still in force,
    // which signInAgain can end.
    return !state.hasValue() && state.error && state.error->kind() == ApiErrorKind::unauthorized
           && company().has_value();
}

bool ManagerDashboardModel::hasCompany() const { return company().has_value(); }

bool ManagerDashboardModel::coManager() const
{
    const std::optional<CompanySession> session = company();
    return session && session->coManager();
}

QString ManagerDashboardModel::companyLabel() const
{
    const std::optional<CompanySession> session = company();
    return session ? session->label() : QString();
}

QString ManagerDashboardModel::managerEmail() const
{
    const std::optional<CompanySession> session = company();
    return session ? session->email() : QString();
}

QString ManagerDashboardModel::managerLine() const
{
    // Without a company session this still yields the label and separator, followed by an empty
    // email.
    return strings().dashManager() + QStringLiteral(" · ") + managerEmail();
}

QString ManagerDashboardModel::balanceText() const
{
    const std::optional<double> balance = data().balance;
    // A balance of zero or below gives an empty text, the same as an unknown one.
    return balance && *balance > 0 ? DashboardView::amount(*balance) : QString();
}

int ManagerDashboardModel::unpaidCount() const { return int(data().unpaid().size()); }

QString ManagerDashboardModel::unpaidTitle() const { return DashboardView::unpaidTitle(unpaidCount(), strings()); }

QString ManagerDashboardModel::unpaidLine() const { return DashboardView::unpaidLine(data()); }

QVariant ManagerDashboardModel::firstUnpaid() const
{
    const QList<CorvaneInvoice> unpaid = data().unpaid();
    // data() is built once here, so the check and first() use the same list.
    return unpaid.isEmpty() ? QVariant() : QVariant::fromValue(unpaid.first());
}

QVariantList ManagerDashboardModel::attention() const
{
    return DashboardView::attentionRows(data(), strings(), now());
}

QString ManagerDashboardModel::domainsTile() const { return QString::number(data().domains.size()); }

QString ManagerDashboardModel::mailboxesTile() const { return DashboardView::mailboxTile(data()); }

QString ManagerDashboardModel::staffTile() const { return QString::number(data().staffCount); }

int ManagerDashboardModel::openTasks() const { return int(data().openTasks); }

QVariantList ManagerDashboardModel::domains() const
{
    const L l = strings();
    const QDateTime at = now();
    QVariantList cards;
    // All cards share one L and one time, so every date is measured from the same moment.
    for (const DomainInsight &insight : data().domains)
        cards.append(DashboardView::domainCard(insight, l, at));
    return cards;
}

QString ManagerDashboardModel::firstDomain() const
{
    const DashboardData shown = data();
    // The name comes from the first insight's domain; it is empty when there are no domains.
    return shown.domains.isEmpty() ? QString() : shown.domains.first().domain.domain();
}

QVariantList ManagerDashboardModel::invoices() const
{
    const L l = strings();
    const QDateTime at = now();
    QVariantList rows;
    for (const CorvaneInvoice &invoice : data().invoices) {
        // The loop stops at invoicesShown (4) rows, in the order of the data.
        if (rows.size() == invoicesShown)
            break;
        rows.append(DashboardView::invoiceRow(invoice, l, at));
    }
    return rows;
}

QString ManagerDashboardModel::updatedText() const
{
    const AsyncValue<DashboardData> state = current();
    if (!state.hasValue())
        return QString();
    // The load time is written relative to now, in the language shown; it is empty until data
    // exists.
    return strings().dashUpdated(formatListDate(state.value->loadedAt, strings(), now()));
}

void ManagerDashboardModel::refresh()
{
    // Without a current controller the call does nothing.
    if (DashboardController *controller = m_dashboard ? m_dashboard->current() : nullptr)
        controller->reload();
}

void ManagerDashboardModel::signInAgain()
{
    // Without an app or a company session there is nothing to end.
    if (!m_app || !company())
        return;
    AuthController *auth = m_app->auth();
    // A co-manager signs the whole mailbox out, while a manager ends only the company session.
    if (company()->coManager())
        detached(auth->logout(), lcAuth, "signing the co-manager's mailbox out");
    else
        detached(auth->logoutCompany(), lcAuth, "ending the company session");
}

} // namespace vexlo
