/*
 * Reads and saves the undo-send delay kept in the service's settings record. parseUndoSendSeconds
 * turns the stored JSON into 0 or 5 to 30. UndoSendSettingController loads the record when
 * constructed and keeps it in m_record. On set it shows the new value at once and writes the whole
 * record back with only the delay replaced. undoSecondsOrDefault waits up to a deadline for a
 * pending load and otherwise falls back to 10; undoSecondsOf uses the session's controller or
 * builds a temporary one for another owner.
 */
#include "features/settings/UndoSendSetting.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"

#include <QLoggingCategory>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

namespace vexlo {

namespace {
Q_LOGGING_CATEGORY(lcUndoSetting, "vexlo.settings.undodelay")
const QString delayKey = QStringLiteral("undo_send_seconds");
} // namespace

int parseUndoSendSeconds(const QJsonValue &value)
{
    std::optional<qint64> read;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number))
            read = qint64(std::trunc(std::clamp(number, -1e12, 1e12)));
    } else if (value.isString()) {
        bool ok = false;
        // Base 10 after trimming: " 15 " reads 15, while "15s" or "1.5" fail and give the fallback
        // 10.
        const qint64 number = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            read = number;
    }
    if (!read)
        return UndoSendSettingController::fallbackSeconds;
    if (*read <= 0)
        return 0;
    // E.g. 3 gives 5, 12 stays 12, 45 gives 30.
    return int(std::clamp<qint64>(*read, 5, 30));
}

UndoSendSettingController::UndoSendSettingController(Services services, QObject *parent)
    : StateNotifier(AsyncValue<int>{}, parent), m_services(std::move(services))
{
    detached(load(), lcUndoSetting, "undo delay read");
}

QCoro::Task<> UndoSendSettingController::load()
{
    // The guard also compares session generations, so an answer arriving after a session change,
    // or after the controller is gone, is dropped.
    const AnswerGuard live(this, m_services.generation);
    VexloApi *api = m_services.api();
    std::optional<QJsonObject> record;
    std::optional<ApiError> failure;
    try {
        record = co_await api->settings();
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // No record means the call threw an ApiError, so failure is set here.
    if (!record) {
        live->setState(AsyncValue<int>::failed(*failure));
        co_return;
    }
    live->m_record = *record;
    live->setState(AsyncValue<int>::of(parseUndoSendSeconds(record->value(delayKey))));
}

QCoro::Task<void> UndoSendSettingController::set(int seconds)
{
    const AnswerGuard live(this, m_services.generation);
    const AsyncValue<int> previous = state();
    // Shown before any request; StartedState restores `previous` unless keep() is reached, so a
    // throwing read or save puts it back while the exception still reaches the caller.
    setState(AsyncValue<int>::of(seconds));
    StartedState shown(live, [this, previous] { setState(previous); });
    VexloApi *api = m_services.api();
    QJsonObject record;
    // When no record was read yet, for instance because the first read failed, it is fetched now
    // so the save keeps the other settings.
    if (m_record)
        record = *m_record;
    else
        record = co_await api->settings();
    // The API acts for the account the setting was made for: a record read before a switch of
    // mailbox is saved back into that account, never into the next one.
    record.insert(delayKey, seconds);
    co_await api->saveSettings(record);
    if (!live)
        co_return;
    // The saved record becomes the base of the next change.
    live->m_record = record;
    shown.keep();
}

QCoro::Task<int> undoSecondsOrDefault(QPointer<UndoSendSettingController> setting, std::chrono::milliseconds wait)
{
    // Waits for a single stateChanged or the timeout; a state still loading, or failed, afterwards
    // gives 10.
    if (setting && setting->loading())
        co_await qCoro(setting.data(), &UndoSendSettingController::stateChanged, wait);
    if (!setting || setting->loading() || !setting->state().value)
        co_return UndoSendSettingController::fallbackSeconds;
    co_return *setting->state().value;
}

QCoro::Task<int> undoSecondsOf(ProviderContainer &container, std::optional<PageOwner> owner,
                               std::chrono::milliseconds wait)
{
    std::unique_ptr<UndoSendSettingController> own;
    QPointer<UndoSendSettingController> setting;
    // Another owner gets a controller built for this read alone, with generation always 0, held by
    // `own` and deleted when this coroutine finishes.
    if (!owner || owner->activeIn(container.read(authControllerProvider)->state())) {
        setting = container.read(undoSendSecondsProvider);
    } else {
        QPointer<VexloApi> api = owner->api(container);
        own.reset(new UndoSendSettingController(
            UndoSendSettingController::Services{[api] { return api.data(); }, [] { return quint64(0); }}));
        setting = own.get();
    }
    const int seconds = co_await undoSecondsOrDefault(setting, wait);
    co_return seconds;
}

const Provider<UndoSendSettingController> undoSendSecondsProvider{
    [](ProviderContainer &container) {
        // The QPointer makes the generation read 0 once the container is gone.
        QPointer<ProviderContainer> owner(&container);
        // Read and written for the account it was made for: a record read before a switch of
        // mailbox is never saved into the next account's settings.
        return new UndoSendSettingController(UndoSendSettingController::Services{
            ownerApiSource(container),
            [owner] { return owner ? owner->sessionGeneration() : 0; },
        });
    },
    ProviderScope::session};

} // namespace vexlo
