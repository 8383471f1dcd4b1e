#pragma once

#include "core/api/models/ChatMessage.h"
#include "features/chat/VoicePlayer.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// Where a voice bubble fetches the audio of its message when it is first played, for bubbles
// whose messages are not the user's own chats (those come from the chat-file endpoint).
//   VoiceBubble { message: row.message; source: companyVoice }
class VoiceSource : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;

    // Fetches the audio of `message`; the fetch runs when the returned loader is called.
    virtual VoicePlayer::Loader loaderFor(const ChatMessage &message) const = 0;
};

} // namespace vexlo
