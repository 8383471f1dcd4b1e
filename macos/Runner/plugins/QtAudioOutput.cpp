/*
 * Hands out players that each own one sound effect and play application assets from the resource
 * tree under qrc:/Vexlo/. A player reloads only when the asset changes and waits up to five
 * seconds for a load in progress.
 */
#include "plugins/QtAudioOutput.h"

#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroSignal>

#include <chrono>
#include <stdexcept>

namespace vexlo {

namespace {

class SoundEffectPlayer : public AudioPlayer {
public:
    QCoro::Task<void> play(QString asset) override
    {
        const QUrl source(QStringLiteral("qrc:/Vexlo/") + asset);
        // Setting the same source again is skipped, so a repeated sound plays from the already
        // loaded effect.
        if (m_effect.source() != source)
            m_effect.setSource(source);
        if (m_effect.status() == QSoundEffect::Loading) {
            // Loading a short file takes milliseconds; give up after a few seconds.
            const auto loaded = co_await qCoro(&m_effect, &QSoundEffect::statusChanged,
                                               std::chrono::seconds(5));
            // A timed-out wait leaves the status at Loading, which the check below turns into an
            // exception.
            Q_UNUSED(loaded);
        }
        if (m_effect.status() != QSoundEffect::Ready)
            throw std::runtime_error("the sound could not be loaded");
        m_effect.play();
    }

private:
    QSoundEffect m_effect;
};

} // namespace

std::unique_ptr<AudioPlayer> QtAudioOutput::createPlayer()
{
    return std::make_unique<SoundEffectPlayer>();
}

} // namespace vexlo
