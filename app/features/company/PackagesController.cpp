/*
 * Loads the provider's hosting catalogue into an async state as soon as the controller is built,
 * keeps only the orderable packages in disk order, and turns an API failure into a failed state.
 * retry starts another run only when no load is in flight and no catalogue is held. Separately
 * from the catalogue, beginOrder and endOrder guard one ordering flag, so only one order flow runs
 * at a time. Each change to that flag is announced through orderingChanged.
 */
#include "features/company/PackagesController.h"

#include "core/api/CorvaneApi.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>

#include <algorithm>

namespace vexlo {

QList<CorvanePackage> orderablePackages(const QList<CorvanePackage> &catalogue)
{
    QList<CorvanePackage> kept;
    for (const CorvanePackage &package : catalogue) {
        // A package without a category counts as 0, which matches neither kept category, so it is
        // dropped.
        const qint64 category = package.categoryId().value_or(0);
        if (category == PackagesController::hostingCategory || category == PackagesController::workspaceCategory)
            kept.append(package);
    }
    // stable_sort keeps the catalogue order among equal disks: disks 10, none, 10 come out as none
    // (0), then the first 10, then the second 10.
    std::stable_sort(kept.begin(), kept.end(), [](const CorvanePackage &a, const CorvanePackage &b) {
        return a.diskMb().value_or(0) < b.diskMb().value_or(0);
    });
    return kept;
}

PackagesController::PackagesController(ProviderContainer &container, QObject *parent)
    : StateNotifier(AsyncValue<QList<CorvanePackage>>{}, parent), m_container(container)
{
    // The load starts from the constructor, and the returned task is not awaited here.
    run();
}

QCoro::Task<> PackagesController::retry()
{
    // A load in flight or a held catalogue means nothing is fetched. Only an idle state without a
    // value reaches run.
    if (state().loading || state().hasValue())
        co_return;
    co_await run();
}

QCoro::Task<> PackagesController::run()
{
    // The controller may be gone by the time the catalogue answers, so the guard is checked after
    // the await and used instead of this.
    const AnswerGuard live(this);
    // The strings are read before the request, so the failure text can be built after the await
    // without going back to the container.
    const L strings = m_container.read(lProvider)->state();
    setState(AsyncValue<QList<CorvanePackage>>{true, std::nullopt, std::nullopt});
    CorvaneApi *corvane = m_container.read(corvaneApiProvider);
    std::optional<QList<CorvanePackage>> packages;
    std::optional<ApiError> failure;
    try {
        const QList<CorvanePackage> catalogue = co_await corvane->hostingPackages();
        packages = orderablePackages(catalogue);
    } catch (const ApiError &error) {
        // A catalogue of the wrong shape has a text of its own.
        failure = error.isConverted() ? ApiError(ApiErrorKind::unknown, strings.packagesFailed()) : error;
    }
    if (!live)
        co_return;
    // When this is reached, exactly one of packages and failure is set: an exception other than
    // ApiError leaves the coroutine before this point.
    live->setState(packages ? AsyncValue<QList<CorvanePackage>>::of(*packages)
                            : AsyncValue<QList<CorvanePackage>>::failed(*failure));
}

bool PackagesController::beginOrder()
{
    // Returns false without signalling while another flow holds the flag. A true result must be
    // paired with a later endOrder.
    if (m_ordering)
        return false;
    m_ordering = true;
    emit orderingChanged();
    return true;
}

void PackagesController::endOrder()
{
    if (!m_ordering)
        return;
    m_ordering = false;
    emit orderingChanged();
}

const Provider<PackagesController> packagesProvider{
    [](ProviderContainer &container) { return new PackagesController(container); }};

} // namespace vexlo
