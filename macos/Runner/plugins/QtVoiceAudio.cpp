/*
 * Records voice messages as AAC in MP4 and plays them back through QtMultimedia. The recorder ties
 * its capture session to one input and one recorder when it is constructed. start picks the
 * default input and checks the file name, then configures and starts the recorder. It waits up to
 * five seconds for recording to begin and then for the first duration, and only after that opens a
 * second stream from the same device to measure the level. stop closes that level stream before it
 * stops the recorder. The player forwards position changes and end of media as its own signals.
 */
#include "plugins/QtVoiceAudio.h"

#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QFile>
#include <QMimeType>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroSignal>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace vexlo {

namespace {

// Each wait for a recorder or player signal gives up after this long.
constexpr auto settleTime = std::chrono::seconds(5);

class QtVoiceRecorder : public VoiceRecorderBackend {
public:
    QtVoiceRecorder()
    {
        m_session.setAudioInput(&m_input);
        m_session.setRecorder(&m_recorder);
    }

    // No permission is asked for; the answer is always true.
    QCoro::Task<bool> hasPermission() override { co_return true; }

    QCoro::Task<> start(QString path, VoiceRecordingSettings settings) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        // With no default input, start throws NoAudioInput before anything is configured.
        if (device.isNull())
            throw NoAudioInput();
        m_input.setDevice(device);
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        // The recorder writes into a file whose name ends in its format's suffix, which keeps
        // the owner-only mode the file was made with; for any other name it would make a file
        // of its own, under the process's default mode.
        if (!path.endsWith(QLatin1Char('.') + format.mimeType().preferredSuffix()))
            throw std::runtime_error("a recording file must end in the recorder's own suffix");
        m_recorder.setMediaFormat(format);
        m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        m_recorder.setAudioBitRate(settings.bitRate);
        m_recorder.setAudioSampleRate(settings.sampleRate);
        m_recorder.setAudioChannelCount(settings.channels);
        m_recorder.setOutputLocation(QUrl::fromLocalFile(path));
        m_path = path;
        m_failure.clear();
        // The error text is collected only while start runs. The handler is disconnected below
        // once recording has begun or failed, so a later error never writes m_failure.
        QObject::connect(&m_recorder, &QMediaRecorder::errorOccurred, &m_recorder,
                         [this](QMediaRecorder::Error, const QString &text) { m_failure = text; });
        m_recorder.record();
        // An error raised synchronously by record has already set m_failure, so the wait is
        // skipped and that text is thrown below.
        if (m_recorder.recorderState() != QMediaRecorder::RecordingState && m_failure.isEmpty()) {
            QPointer<QMediaRecorder> recorder(&m_recorder);
            co_await qCoro(&m_recorder, &QMediaRecorder::recorderStateChanged, settleTime);
            // The recorder is a member, so if it was destroyed during the suspension the whole
            // object is gone and nothing more may be touched.
            if (!recorder)
                throw std::runtime_error("recorder gone");
        }
        QObject::disconnect(&m_recorder, &QMediaRecorder::errorOccurred, nullptr, nullptr);
        // A timed-out wait also ends up here. stop undoes a half-started recording, and then the
        // recorder's own error text is thrown when one arrived.
        if (m_recorder.recorderState() != QMediaRecorder::RecordingState) {
            m_recorder.stop();
            throw std::runtime_error(m_failure.isEmpty() ? std::string("recording did not start")
                                                         : m_failure.toStdString());
        }
        // The recording counts from its first sound: a sound server may take a moment to
        // deliver the input.
        if (m_recorder.duration() <= 0) {
            QPointer<QMediaRecorder> recorder(&m_recorder);
            // A timeout here is no error: recording carries on even if no duration appears within
            // five seconds.
            co_await qCoro(&m_recorder, &QMediaRecorder::durationChanged, settleTime);
            if (!recorder)
                throw std::runtime_error("recorder gone");
        }
        // The level stream opens only after recording is confirmed, so a failed start leaves no
        // source open.
        startLevel(device);
    }

    QCoro::Task<std::optional<QString>> stop() override
    {
        stopLevel();
        // An already stopped recorder is left alone. The stored path is returned however the wait
        // ended.
        if (m_recorder.recorderState() != QMediaRecorder::StoppedState) {
            m_recorder.stop();
            if (m_recorder.recorderState() != QMediaRecorder::StoppedState)
                co_await qCoro(&m_recorder, &QMediaRecorder::recorderStateChanged, settleTime);
        }
        co_return std::optional<QString>(m_path);
    }

    QCoro::Task<double> level() override
    {
        // Asking for a level without a running level stream throws instead of reporting silence.
        if (!m_level || !m_levelDevice)
            throw std::runtime_error("no level");
        // readAll drains the buffer, so each call measures only the samples that arrived since the
        // previous call, and it throws when there are none.
        const QByteArray samples = m_levelDevice->readAll();
        const QAudioFormat format = m_level->format();
        const int bytes = format.bytesPerSample();
        if (samples.isEmpty() || bytes <= 0)
            throw std::runtime_error("no samples");
        float peak = 0;
        // The peak is the largest absolute normalised sample. A partial sample left at the end is
        // skipped.
        for (qsizetype at = 0; at + bytes <= samples.size(); at += bytes)
            peak = std::max(peak, std::abs(format.normalizedSampleValue(samples.constData() + at)));
        // The peak is converted to decibels of full scale. A peak of 0.5 gives 20 times log10 of
        // 0.5, about -6.0, and a peak of zero gives the floor of -160.
        co_return peak > 0 ? 20.0 * std::log10(double(peak)) : -160.0;
    }

private:
    void startLevel(const QAudioDevice &device)
    {
        QAudioFormat format;
        // 16 kHz mono 16-bit is asked for first. A device without that format falls back to its
        // preferred format, which normalizedSampleValue in level reads just as well.
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        m_level = std::make_unique<QAudioSource>(device, format);
        m_levelDevice = m_level->start();
    }

    void stopLevel()
    {
        if (m_level)
            m_level->stop();
        // The buffer device belongs to the source, so the pointer is cleared before the source is
        // released.
        m_levelDevice = nullptr;
        m_level.reset();
    }

    QMediaCaptureSession m_session;
    QAudioInput m_input;
    QMediaRecorder m_recorder;
    std::unique_ptr<QAudioSource> m_level;
    QIODevice *m_levelDevice = nullptr;
    QString m_path;
    QString m_failure;
};

class QtVoicePlayer : public VoicePlaybackBackend {
public:
    QtVoicePlayer()
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::positionChanged, this, &VoicePlaybackBackend::positionChanged);
        // finished is emitted only when the media plays to its end, not on stop or pause.
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                emit finished();
        });
    }

    QCoro::Task<> load(QString path) override
    {
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(path));
        QPointer<QtVoicePlayer> self(this);
        // The wait repeats one status change at a time while the source is loading or not yet set.
        // It stops early when five seconds pass without a change.
        while (m_player.mediaStatus() == QMediaPlayer::LoadingMedia || m_player.mediaStatus() == QMediaPlayer::NoMedia) {
            const auto changed = co_await qCoro(&m_player, &QMediaPlayer::mediaStatusChanged, settleTime);
            if (!self)
                throw std::runtime_error("player gone");
            if (!changed)
                break;
        }
        // After such a timeout the status may still be LoadingMedia, and load then returns without
        // throwing.
        if (m_player.mediaStatus() == QMediaPlayer::InvalidMedia || m_player.error() != QMediaPlayer::NoError)
            throw std::runtime_error(m_player.errorString().toStdString());
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void seek(qint64 positionMs) override { m_player.setPosition(positionMs); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    qint64 position() const override { return m_player.position(); }

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
};

} // namespace

std::unique_ptr<VoiceRecorderBackend> QtVoiceAudio::createRecorder() { return std::make_unique<QtVoiceRecorder>(); }

std::unique_ptr<VoicePlaybackBackend> QtVoiceAudio::createPlayer() { return std::make_unique<QtVoicePlayer>(); }

bool QtVoiceAudio::canRecordAac()
{
    // Both checks are needed: MP4 must be an encodable container, and AAC must be an encodable
    // audio codec inside MP4.
    QMediaFormat any;
    QMediaFormat mp4(QMediaFormat::MPEG4);
    return any.supportedFileFormats(QMediaFormat::Encode).contains(QMediaFormat::MPEG4)
           && mp4.supportedAudioCodecs(QMediaFormat::Encode).contains(QMediaFormat::AudioCodec::AAC);
}

} // namespace vexlo
