#pragma once

#include "AppFacade.h"
#include "core/auth/PageOwner.h"
#include "features/chat/VoiceSource.h"

#include <QPointer>

#include <optional>

namespace vexlo {

// The audio of a voice message in the members' chats a manager reads: fetched from the
// company's chat files with the token of the company session the page was opened in, and not
// at all once that session has ended or been replaced.
//   CompanyVoiceSource { id: companyVoice; app: App }
class CompanyVoiceSource : public VoiceSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
public:
    using VoiceSource::VoiceSource;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    // Throws, when called, the ApiError of an ended session without a company session.
    VoicePlayer::Loader loaderFor(const ChatMessage &message) const override;

signals:
    void appChanged();

private:
    QPointer<AppFacade> m_app;
    std::optional<PageOwner> m_company;
};

} // namespace vexlo
