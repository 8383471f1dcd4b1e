#pragma once

#include "core/state/Provider.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vexlo {

class AudioOutput;
class AudioPlayer;
class NotifyPrefs;

// The incoming-mail and sent-mail sounds. Nothing plays while sounds are switched off; a sound
// that cannot be played is logged and otherwise ignored.
class SoundFx : public QObject {
    Q_OBJECT
public:
    static constexpr const char *incomingAsset = "assets/sounds/mail_in.wav";
    static constexpr const char *sentAsset = "assets/sounds/mail_out.wav";

    SoundFx(NotifyPrefs &prefs, AudioOutput *output, QObject *parent = nullptr);
    ~SoundFx() override;

    QCoro::Task<void> incoming();
    QCoro::Task<void> sent();
    // Plays the incoming sound and says how it went: "ok", "ayarda söndürülüb" (switched off)
    // or "XƏTA " and the error.
    QCoro::Task<QString> incomingChecked();

private:
    // Empty when it played (or sounds are off), else the error.
    QCoro::Task<QString> play(QString asset);

    NotifyPrefs &m_prefs;
    AudioOutput *m_output;
    std::unique_ptr<AudioPlayer> m_player;
};

extern const Provider<SoundFx> soundFxProvider;

} // namespace vexlo
