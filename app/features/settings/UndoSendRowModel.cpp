/*
 * Presents the undo-send delay in the settings hub. setApp builds a ProviderWatch over
 * undoSendSecondsProvider and re-emits changed on its changes and on language changes. current()
 * is the single source read by value, tappable and options, and it is empty while the delay loads
 * or after its read failed. choose hands a new delay to the controller's set, which shows it at
 * once, and reports a refusal in the snack bar.
 */
#include "features/settings/UndoSendRowModel.h"

#include "core/widgets/SnackHost.h"

#include <QVariantMap>

namespace vexlo {

UndoSendRowModel::UndoSendRowModel(QObject *parent) : QObject(parent) {}

UndoSendRowModel::~UndoSendRowModel() = default;

QString UndoSendRowModel::label(const L &l, int seconds)
{
    // E.g. 0 gives the Off label and 20 the language's twenty-seconds form; negative values also
    // read as Off.
    return seconds < 1 ? l.secOff() : l.undoSendSeconds(seconds);
}

void UndoSendRowModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    m_setting.reset();
    if (m_app) {
        m_setting = std::make_unique<ProviderWatch<UndoSendSettingController>>(
            m_app->container(), undoSendSecondsProvider, this, [this] { emit changed(); });
        connect(m_app, &AppFacade::lChanged, this, &UndoSendRowModel::changed);
    }
    emit appChanged();
    emit changed();
}

std::optional<int> UndoSendRowModel::current() const
{
    const UndoSendSettingController *setting = m_setting ? m_setting->current() : nullptr;
    // Loading and a failed read both count as unknown, so the row shows nothing and ignores
    // choices.
    if (!setting || setting->state().loading || !setting->state().hasValue())
        return std::nullopt;
    return *setting->state().value;
}

QString UndoSendRowModel::value() const
{
    const std::optional<int> seconds = current();
    return seconds && m_app ? label(m_app->l(), *seconds) : QString();
}

bool UndoSendRowModel::tappable() const { return current().has_value(); }

QVariantList UndoSendRowModel::options() const
{
    QVariantList rows;
    if (!m_app)
        return rows;
    const L l = m_app->l();
    const std::optional<int> seconds = current();
    for (const int choice : choices)
        rows.append(QVariantMap{{QStringLiteral("seconds"), choice},
                                {QStringLiteral("label"), label(l, choice)},
                                {QStringLiteral("current"), seconds == choice}});
    return rows;
}

void UndoSendRowModel::choose(int seconds) { chosen(seconds); }

QCoro::Task<> UndoSendRowModel::chosen(int seconds)
{
    const std::optional<int> before = current();
    // Choosing the delay already shown, or choosing before it is known, sends nothing.
    if (!m_app || !before || *before == seconds)
        co_return;
    // The window's snack bars are taken now: a refusal reaches them however late it comes.
    QPointer<SnackHost> snacks = m_app->snacks();
    // Held by QPointer because the controller can be deleted with its session while set awaits.
    QPointer<UndoSendSettingController> setting = m_setting->current();
    const L l = m_app->l();
    std::optional<QString> failure;
    try {
        co_await setting->set(seconds);
    } catch (const ApiError &error) {
        // An empty or converted error message is replaced by the generic not-saved text; the
        // controller has already put the previous delay back.
        failure = error.message().isEmpty() || error.isConverted() ? l.prefNotSaved() : error.message();
    }
    if (failure && snacks)
        snacks->notice(*failure);
}

} // namespace vexlo
