/*
 * Gives the voice player one loader per message, which fetches the audio with the company session
 * captured when the app was set. Each loader checks, at the moment it is called, that the app
 * still lives and that this session is still alive.
 */
#include "features/company/CompanyVoiceSource.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

void CompanyVoiceSource::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // The owner is captured once, so a later new session makes the loaders refuse rather than
    // follow it.
    m_company = m_app && m_app->auth() ? PageOwner::company(m_app->auth()->state()) : std::nullopt;
    emit appChanged();
}

VoicePlayer::Loader CompanyVoiceSource::loaderFor(const ChatMessage &message) const
{
    QPointer<AppFacade> app = m_app;
    const std::optional<PageOwner> company = m_company;
    const qint64 id = message.id();
    return [app, company, id]() -> QCoro::Task<QByteArray> {
        if (!app || !app->auth() || !company || !company->aliveIn(app->auth()->state()))
            throw ApiError(ApiErrorKind::unauthorized, app ? app->l().errSession() : L().errSession());
        QPointer<VexloApi> api = app->container().read(apiProvider);
        const QByteArray bytes = co_await api->companyChatFile(id, company->token());
        co_return bytes;
    };
}

} // namespace vexlo
