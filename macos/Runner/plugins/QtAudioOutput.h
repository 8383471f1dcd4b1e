#pragma once

#include "core/platform/AudioOutput.h"

namespace vexlo {

// Short sounds of the application's assets through QtMultimedia's sound effects.
class QtAudioOutput : public AudioOutput {
public:
    std::unique_ptr<AudioPlayer> createPlayer() override;
};

} // namespace vexlo
