#include "features/company/DashboardController.h"

#include "core/api/CorvaneApi.h"
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/i18n/LNotifier.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>

#include <vector>

namespace vexlo {

namespace {

// The answer of one call whose failure leaves its part empty; `refused` marks a refusal of
// the token it carried.
template <class T>
struct Fetched {
    T value{};
    bool refused = false;
};

template <class T>
QCoro::Task<Fetched<T>> fetched(QCoro::Task<T> call)
{
    try {
        T value = co_await std::move(call);
        co_return Fetched<T>{std::move(value), false};
    } catch (const ApiError &error) {
        co_return Fetched<T>{T(), error.kind() == ApiErrorKind::unauthorized};
    } catch (...) {
        co_return Fetched<T>{};
    }
}

// A part that is not asked for (a co-manager asks nothing of the hosting provider).
template <class T>
QCoro::Task<Fetched<T>> notAsked()
{
    co_return Fetched<T>{};
}

QCoro::Task<std::optional<ServiceUsage>> noUsage()
{
    co_return std::nullopt;
}

// A domain's mailboxes; none when they cannot be read.
QCoro::Task<std::optional<QList<CorvaneMailbox>>> mailboxesOf(QCoro::Task<QList<CorvaneMailbox>> call)
{
    try {
        QList<CorvaneMailbox> list = co_await std::move(call);
        co_return std::optional<QList<CorvaneMailbox>>(std::move(list));
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<CorvaneMailbox>>> noMailboxes()
{
    co_return std::nullopt;
}

// The account's "balance": a number as it is, a text holding a number read as one.
std::optional<double> balanceOf(const QJsonObject &account)
{
    const QJsonValue balance = account.value(QStringLiteral("balance"));
    if (balance.isDouble())
        return balance.toDouble();
    const QString text = balance.isString() ? balance.toString().trimmed() : QString();
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// What a load works with; all of them live as long as the process's container.
struct Sources {
    QPointer<AuthController> auth;
    QPointer<VexloApi> api;
    QPointer<CorvaneApi> corvane;
    L strings;
};

ApiError sessionEnded(const L &strings)
{
    return ApiError(ApiErrorKind::unauthorized, strings.errSession());
}

QCoro::Task<DashboardData> loadDashboard(Sources sources)
{
    const std::optional<CompanySession> company =
        sources.auth ? sources.auth->state().company() : std::nullopt;
    if (!company)
        throw sessionEnded(sources.strings);
    const bool full = !company->coManager();
    const QString jwt = company->jwt();
    const QString token = company->token();

    const std::optional<PageOwner> owner = PageOwner::company(sources.auth->state());

    QCoro::Task<> refreshed = sources.auth->refreshCompany(true);
    co_await refreshed;
    // The domains read now must be the same session's as the tokens taken before: a session
    // ended or replaced meanwhile is asked nothing more.
    if (!sources.auth || !sources.api || !sources.corvane || !owner || !owner->aliveIn(sources.auth->state()))
        throw sessionEnded(sources.strings);

    QList<CompanyDomain> kept;
    for (const CompanyDomain &domain : sources.auth->state().company()->domains()) {
        if (!domain.isPendingOrder())
            kept.append(domain);
    }

    // Every request starts here and they all run at the same time.
    VexloApi *api = sources.api;
    CorvaneApi *corvane = sources.corvane;
    QCoro::Task<Fetched<QJsonObject>> account =
        full ? fetched(corvane->me(jwt)) : notAsked<QJsonObject>();
    QCoro::Task<Fetched<QList<CorvaneInvoice>>> invoices =
        full ? fetched(corvane->invoices(jwt)) : notAsked<QList<CorvaneInvoice>>();
    QCoro::Task<Fetched<QList<StaffMember>>> staff = fetched(api->staff(token));
    QCoro::Task<Fetched<QList<TodoItem>>> todos = fetched(api->todos(token));
    std::vector<QCoro::Task<std::optional<ServiceUsage>>> usages;
    std::vector<QCoro::Task<std::optional<QList<CorvaneMailbox>>>> mailboxes;
    const int detailed = std::min<int>(kept.size(), DashboardController::detailedDomains);
    for (int i = 0; i < detailed; ++i) {
        const std::optional<qint64> service = kept.at(i).corvaneServiceId();
        const bool asked = full && service.has_value();
        usages.push_back(asked ? corvane->usage(jwt, *service) : noUsage());
        mailboxes.push_back(asked ? mailboxesOf(corvane->mailboxes(jwt, *service)) : noMailboxes());
    }

    const Fetched<QJsonObject> accountAnswer = co_await account;
    const Fetched<QList<CorvaneInvoice>> invoiceAnswer = co_await invoices;
    const Fetched<QList<StaffMember>> staffAnswer = co_await staff;
    const Fetched<QList<TodoItem>> todoAnswer = co_await todos;
    QList<std::optional<ServiceUsage>> usageAnswers;
    for (QCoro::Task<std::optional<ServiceUsage>> &usage : usages) {
        std::optional<ServiceUsage> answer = co_await usage;
        usageAnswers.append(answer);
    }
    QList<std::optional<QList<CorvaneMailbox>>> mailboxAnswers;
    for (QCoro::Task<std::optional<QList<CorvaneMailbox>>> &list : mailboxes) {
        std::optional<QList<CorvaneMailbox>> answer = co_await list;
        mailboxAnswers.append(answer);
    }

    // A refused token means the session is over, not that the company is empty.
    if (accountAnswer.refused || invoiceAnswer.refused || staffAnswer.refused || todoAnswer.refused)
        throw sessionEnded(sources.strings);

    QHash<QString, qint64> staffPerDomain;
    for (const StaffMember &member : staffAnswer.value)
        ++staffPerDomain[member.domain()];

    DashboardData data;
    for (int i = 0; i < kept.size(); ++i) {
        DomainInsight insight;
        insight.domain = kept.at(i);
        if (i < detailed) {
            insight.usage = usageAnswers.at(i);
            insight.mailboxes = mailboxAnswers.at(i);
        }
        const qint64 counted = staffPerDomain.value(insight.domain.domain());
        insight.staffCount = counted > 0 ? counted : insight.domain.staffCount();
        data.domains.append(insight);
    }
    data.invoices = invoiceAnswer.value;
    data.balance = balanceOf(accountAnswer.value);
    data.staffCount = staffAnswer.value.size();
    for (const TodoItem &todo : todoAnswer.value) {
        if (!todo.doneAt())
            ++data.openTasks;
    }
    co_return data;
}

} // namespace

DashboardController::DashboardController(ProviderContainer &container, QObject *parent)
    : StateNotifier(AsyncValue<DashboardData>{}, parent), m_container(container)
{
    run();
}

QCoro::Task<> DashboardController::refresh()
{
    return run();
}

void DashboardController::reload()
{
    run();
}

QCoro::Task<> DashboardController::run()
{
    ++m_request;
    const AnswerGuard live(this, AnswerGuardBase::companySessionOf(&m_container), &m_request);
    setState(AsyncValue<DashboardData>{true, state().value, std::nullopt});

    const L strings = m_container.read(lProvider)->state();
    Sources sources{m_container.read(authControllerProvider), m_container.read(apiProvider),
                    m_container.read(corvaneApiProvider), strings};
    std::optional<DashboardData> data;
    std::optional<ApiError> failure;
    try {
        data = co_await loadDashboard(sources);
    } catch (...) {
        // The keychain's own failures under the company refresh too.
        failure = ApiError::of(std::current_exception(), strings);
    }
    if (!live)
        co_return;
    // The clock is the container's: read only once the controller is known to be alive.
    if (data) {
        const Clock *clock = live->m_container.platform().clock;
        data->loadedAt = clock ? clock->now() : QDateTime::currentDateTime();
    }
    live->setState(data ? AsyncValue<DashboardData>::of(*data)
                        : AsyncValue<DashboardData>::failed(*failure, live->state().value));
}

const Provider<DashboardController> dashboardProvider{
    [](ProviderContainer &container) { return new DashboardController(container); },
    ProviderScope::company};

} // namespace vexlo
