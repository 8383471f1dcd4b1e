#pragma once

#include "core/platform/VoiceAudio.h"

namespace vexlo {

// Voice messages through QtMultimedia: recording with QMediaRecorder into AAC in an MP4
// container from the default input device (the input level read beside it with QAudioSource),
// playback with QMediaPlayer. Linux has no microphone permission and no audio session: the
// permission is granted, the session setup does nothing; a machine without an input device
// fails the start.
class QtVoiceAudio : public VoiceAudio {
public:
    std::unique_ptr<VoiceRecorderBackend> createRecorder() override;
    std::unique_ptr<VoicePlaybackBackend> createPlayer() override;

    // Whether this machine can encode AAC into MP4 (the GStreamer encoder plug-in is there).
    static bool canRecordAac();
};

} // namespace vexlo
