#include "features/company/CompanyVoiceSource.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"

#include <stdexcept>

namespace vexlo {

void CompanyVoiceSource::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}

VoicePlayer::Loader CompanyVoiceSource::loaderFor(const ChatMessage &message) const
{
    QPointer<AppFacade> app = m_app;
    const qint64 id = message.id();
    return [app, id]() -> QCoro::Task<QByteArray> {
        if (!app)
            throw std::runtime_error("no application");
        const std::optional<CompanySession> company = app->auth()->state().company();
        if (!company)
            throw ApiError(ApiErrorKind::unauthorized, app->l().errSession());
        QPointer<VexloApi> api = app->container().read(apiProvider);
        const QByteArray bytes = co_await api->companyChatFile(id, company->token());
        co_return bytes;
    };
}

} // namespace vexlo
