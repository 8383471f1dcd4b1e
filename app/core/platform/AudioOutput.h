#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vexlo {

// Plays one sound at a time.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Loads a sound of the application's assets ("assets/sounds/mail_in.wav") and starts it
    // without waiting for its end. Throws std::runtime_error when it cannot be played.
    virtual QCoro::Task<void> play(QString asset) = 0;
};

// Makes audio players.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
};

} // namespace vexlo
