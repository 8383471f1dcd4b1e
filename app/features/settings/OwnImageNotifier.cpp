/*
 * Keeps one own picture's bytes in step with an account record. follow runs on construction and on
 * each change of the record, and chooses from the record's state between the default state, a
 * failure, none, or a fresh download. download stores its result unless a later follow or session
 * has superseded it. m_request is the counter that ties each download to the follow that started
 * it.
 */
#include "features/settings/OwnImageNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace vexlo {

Q_LOGGING_CATEGORY(lcAccount, "vexlo.account")

using ImageState = AsyncValue<std::optional<QByteArray>>;

OwnImageNotifier::OwnImageNotifier(ProviderContainer &container, Services services, Picture picture, QObject *parent)
    : StateNotifier(ImageState{}, parent)
    , m_services(std::move(services))
    , m_picture(std::move(picture))
    , m_session(std::make_unique<ProviderWatch<MeNotifier>>(container, meProvider, this, [this] { follow(); }))
{
    // Runs at once, since the record may already hold a value.
    follow();
}

OwnImageNotifier::OwnImageNotifier(MeNotifier &record, Services services, Picture picture, QObject *parent)
    : StateNotifier(ImageState{}, parent)
    , m_services(std::move(services))
    , m_picture(std::move(picture))
    , m_record(&record)
{
    connect(&record, &Notifier::stateChanged, this, &OwnImageNotifier::follow);
    follow();
}

const MeNotifier *OwnImageNotifier::record() const
{
    // The watch wins when present; otherwise the QPointer is used, which turns null if the record
    // is destroyed.
    return m_session ? m_session->current() : m_record.data();
}

QVariant OwnImageNotifier::bytes() const
{
    // Both layers must be set: no value yet, or a value of none, gives undefined.
    return state().value && *state().value ? QVariant(**state().value) : QVariant();
}

void OwnImageNotifier::follow()
{
    const MeNotifier *me = record();
    // Bumping the counter makes any running download's guard false, even on the early returns
    // below.
    ++m_request; // whatever was downloading belongs to an earlier record
    if (!me || me->state().loading) {
        // The reset is skipped only when the state already loads with no value, which avoids a
        // redundant stateChanged.
        if (!state().loading || state().hasValue())
            setState(ImageState{});
        return;
    }
    if (!me->state().value) {
        // The record's own error is passed on; a missing one becomes an unknown error with empty
        // text.
        setState(ImageState::failed(me->state().error.value_or(ApiError(ApiErrorKind::unknown, QString()))));
        return;
    }
    const std::optional<QString> address = m_picture.address(*me->state().value);
    // A missing or blank address means no picture, with no request made.
    if (!address || address->trimmed().isEmpty()) {
        setState(ImageState::of(std::nullopt));
        return;
    }
    if (!state().loading || state().hasValue())
        setState(ImageState{});
    download();
}

QCoro::Task<> OwnImageNotifier::download()
{
    // live captures the session generation and the request counter as they are now; a later follow
    // or session makes it false.
    const AnswerGuard live(this, m_services.generation, &m_request);
    VexloApi *api = m_services.api();
    const char *what = m_picture.what;
    std::optional<QByteArray> bytes;
    try {
        const QByteArray body = co_await m_picture.download(*api);
        // An empty body is stored as none, the same as a failed download.
        if (!body.isEmpty())
            bytes = body;
    } catch (const ApiError &error) {
        // No picture: the initials show instead.
        qCDebug(lcAccount) << what << error.what();
    }
    if (!live)
        co_return;
    // After a failure bytes is none, so the stored state is a value, not an error.
    live->setState(ImageState::of(bytes));
}

OwnImageNotifier::Services ownImageServices(ProviderContainer &container)
{
    // The QPointer lets generation return 0 once the container is gone.
    QPointer<ProviderContainer> owner(&container);
    return {
        [owner]() { return owner->read(apiProvider); },
        [owner] { return owner ? owner->sessionGeneration() : 0; },
    };
}

} // namespace vexlo
