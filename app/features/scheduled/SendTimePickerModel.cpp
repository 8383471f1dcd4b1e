/*
 * Backs the QML send-time picker. QML sets app, target and current, and componentComplete then
 * picks the starting choice: the preset equal to the current time, else a custom time, else the
 * first preset. The clock is read once, lazily, and the presets built from it are cached, so rows,
 * ranges and customStart all share one moment. select and setCustom change the choice. submit
 * checks the chosen time against a fresh clock reading, sets busy and starts runSubmit detached.
 * runSubmit reports success through finished, or puts the failure in the problem or error text.
 */
#include "features/scheduled/SendTimePickerModel.h"

#include "core/errors/ApiError.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/StartedState.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcPicker, "vexlo.compose.picker")

QString presetLabel(SchedulePresetKind kind, const L &l)
{
    // thisEvening breaks out to the shared return, which also labels any value outside the listed
    // enumerators.
    switch (kind) {
    case SchedulePresetKind::tomorrowMorning:
        return l.presetTomorrowMorning();
    case SchedulePresetKind::tomorrowAfternoon:
        return l.presetTomorrowAfternoon();
    case SchedulePresetKind::mondayMorning:
        return l.presetMondayMorning();
    case SchedulePresetKind::thisEvening:
        break;
    }
    return l.presetThisEvening();
}

} // namespace

SendTimePickerModel::SendTimePickerModel(QObject *parent) : QObject(parent) {}

void SendTimePickerModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit changed();
}

void SendTimePickerModel::setTarget(SendTimeTarget *target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit changed();
}

QVariant SendTimePickerModel::current() const
{
    // An undefined QVariant when no start time was set or the one given was invalid.
    return m_current ? QVariant(*m_current) : QVariant();
}

void SendTimePickerModel::setCurrent(const QVariant &current)
{
    const QDateTime time = current.toDateTime();
    // A valid value is kept in local time so it can equal a preset's local time in chooseInitial.
    // Anything that is not a valid date-time clears it.
    m_current = time.isValid() ? std::optional<QDateTime>(time.toLocalTime()) : std::nullopt;
    // Before componentComplete the choice is not made yet, so the order in which QML assigns app
    // and current does not matter.
    if (m_complete)
        chooseInitial();
    emit changed();
}

void SendTimePickerModel::componentComplete()
{
    m_complete = true;
    chooseInitial();
    emit changed();
}

QDateTime SendTimePickerModel::clockNow() const
{
    // The platform clock, when the container provides one, decides the moment; otherwise the
    // system clock is used.
    if (m_app && m_app->container().platform().clock)
        return m_app->container().platform().clock->now().toLocalTime();
    return QDateTime::currentDateTime();
}

L SendTimePickerModel::strings() const
{
    return m_app ? m_app->l() : L();
}

void SendTimePickerModel::ensureNow() const
{
    if (m_now)
        return;
    // m_now and m_presets are mutable so const getters can fill them. Once set they stay for the
    // object's life, even across midnight.
    m_now = clockNow();
    m_presets = SendTimes::schedulePresets(*m_now);
}

const QDateTime &SendTimePickerModel::now() const
{
    ensureNow();
    return *m_now;
}

const QList<SchedulePreset> &SendTimePickerModel::presets() const
{
    ensureNow();
    return m_presets;
}

void SendTimePickerModel::chooseInitial()
{
    m_selected.reset();
    m_custom.reset();
    if (!m_current) {
        if (!presets().isEmpty())
            m_selected = 0;
        return;
    }
    // Exact equality: a start time with seconds, or one minute off a preset, matches nothing and
    // becomes the custom time.
    for (qsizetype i = 0; i < presets().size(); ++i) {
        if (presets().at(i).time == *m_current) {
            m_selected = int(i);
            return;
        }
    }
    m_custom = *m_current;
}

QVariantList SendTimePickerModel::rows() const
{
    const L l = strings();
    QVariantList rows;
    for (qsizetype i = 0; i < presets().size(); ++i) {
        const SchedulePreset &preset = presets().at(i);
        // A preset on today's date shows only HH:mm. Other presets get the weekday date form
        // followed by the clock.
        const QString time = SendTimes::sameDay(preset.time, now())
                                 ? preset.time.time().toString(QStringLiteral("HH:mm"))
                                 : SendTimes::formatSendTime(preset.time, l, now());
        rows.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("preset-") + SendTimes::presetKindName(preset.kind)},
                                {QStringLiteral("label"), presetLabel(preset.kind, l)},
                                {QStringLiteral("time"), time},
                                {QStringLiteral("selected"), m_selected == int(i)}});
    }
    return rows;
}

QString SendTimePickerModel::customText() const
{
    return m_custom ? SendTimes::formatSendTime(*m_custom, strings(), now()) : QString();
}

QDate SendTimePickerModel::firstDate() const
{
    return now().date();
}

QDate SendTimePickerModel::lastDate() const
{
    const QDate today = now().date();
    // 29 February a year on is 1 March.
    const QDate same(today.year() + 1, today.month(), today.day());
    // Only 29 February can be invalid a year on. For example, 2024-02-29 has no 2025-02-29, so the
    // range ends 2025-03-01; month()+1 is always 3 here.
    return same.isValid() ? same : QDate(today.year() + 1, today.month() + 1, 1);
}

QDateTime SendTimePickerModel::customStart() const
{
    // Priority is the custom time, then the selected preset, then tomorrow 09:00.
    QDateTime start = m_custom ? *m_custom
                      : m_selected ? presets().at(*m_selected).time
                                   : SendTimes::defaultSendTime(now());
    // An old custom or start time may lie outside today through a year on. Only its date is
    // clamped and its clock is kept; firstDate is never after lastDate, as std::clamp requires.
    const QDate date = std::clamp(start.date(), firstDate(), lastDate());
    start.setDate(date);
    return start;
}

std::optional<QDateTime> SendTimePickerModel::chosen() const
{
    // A selected preset wins over a custom time. select leaves m_custom in place, so customText
    // still shows it while customSelected is false.
    if (m_selected)
        return presets().at(*m_selected).time;
    return m_custom;
}

void SendTimePickerModel::select(const QString &key)
{
    if (m_busy)
        return;
    for (qsizetype i = 0; i < presets().size(); ++i) {
        // A key that matches no preset changes nothing and emits nothing.
        if (QStringLiteral("preset-") + SendTimes::presetKindName(presets().at(i).kind) == key) {
            m_selected = int(i);
            m_problem.clear();
            m_error.clear();
            emit changed();
            return;
        }
    }
}

void SendTimePickerModel::setCustom(const QDate &date, int hour, int minute)
{
    if (m_busy || !date.isValid())
        return;
    m_custom = QDateTime(date, QTime(hour, minute, 0));
    m_selected.reset();
    m_error.clear();
    // The problem text is shown at once but does not block the selection. submit checks the time
    // again.
    m_problem = SendTimes::sendTimeProblemText(SendTimes::sendTimeProblem(*m_custom, clockNow()), strings())
                    .value_or(QString());
    emit changed();
}

void SendTimePickerModel::submit()
{
    const std::optional<QDateTime> time = chosen();
    // The busy check keeps a second submit from starting while one is running.
    if (!time || m_busy)
        return;
    // This uses a fresh clock reading, not the cached moment. A preset that has passed while the
    // picker stayed open, such as this evening's 18:00, is reported as past.
    if (const auto problem = SendTimes::sendTimeProblem(*time, clockNow())) {
        m_problem = SendTimes::sendTimeProblemText(problem, strings()).value_or(QString());
        emit changed();
        return;
    }
    m_busy = true;
    m_problem.clear();
    m_error.clear();
    emit changed();
    detached(runSubmit(*time), lcPicker, "send-time submit");
}

QCoro::Task<> SendTimePickerModel::runSubmit(QDateTime time)
{
    // Set by submit(); the picker is idle again however the step ends.
    const AnswerGuard live(this);
    StartedState busy(live, [this] {
        m_busy = false;
        emit changed();
    });
    // The target and strings are captured before the await, because the picker or target may be
    // destroyed while it waits.
    QPointer<SendTimeTarget> target = m_target;
    const L l = strings();
    std::optional<QVariant> result;
    std::optional<ApiError> failure;
    try {
        if (!target)
            throw ApiError::unexpected(l);
        result = co_await target->submitSendTime(time);
    } catch (...) {
        failure = ApiError::of(std::current_exception(), l);
    }
    // live tests that the picker still exists. If it is gone, the answer is dropped without
    // touching members.
    if (!live)
        co_return;
    // Busy ends before finished or the failure text is emitted, so QML sees the picker idle in
    // either case.
    busy.end();
    if (result) {
        emit live->finished(*result);
        co_return;
    }
    const QStringList field{QStringLiteral("send_at")};
    // Only an error on the send_at field goes under the rows. Any other failure, including a
    // missing target, goes to the banner.
    if (failure->shownAt(field) && failure->field(field.first()))
        live->m_problem = *failure->field(field.first());
    else
        live->m_error = failure->message();
    emit live->changed();
}

} // namespace vexlo
