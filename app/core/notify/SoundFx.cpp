/*
 * Plays the two mail sounds through one player that the audio output makes on first use and that
 * is kept for later plays. Each public call goes through play(), which checks the sounds
 * preference, turns any std::exception into error text and logs it. incomingChecked then turns
 * that text into a status string.
 */
#include "core/notify/SoundFx.h"

#include "core/notify/NotifyLog.h"
#include "core/notify/NotifyPrefs.h"
#include "core/platform/AudioOutput.h"


#include <stdexcept>

namespace vexlo {

SoundFx::SoundFx(NotifyPrefs &prefs, AudioOutput *output, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_output(output)
{
}

SoundFx::~SoundFx() = default;

QCoro::Task<QString> SoundFx::play(QString asset)
{
    // With sounds off this returns empty, the same as a success, so incomingChecked reads the
    // preference itself first in order to report the switched-off case.
    if (!m_prefs.state().sounds)
        co_return QString();
    QString error;
    try {
        // If the output is null or createPlayer throws, m_player stays empty, and the next call
        // tries again to make a player.
        if (!m_player) {
            if (!m_output)
                throw std::runtime_error("no audio output");
            m_player = m_output->createPlayer();
        }
        AudioPlayer *player = m_player.get();
        co_await player->play(asset);
    } catch (const std::exception &failure) {
        // Only std::exception is caught here; its what() text becomes the returned error and the
        // logged detail.
        error = QString::fromUtf8(failure.what());
    }
    if (!error.isEmpty())
        notifyLog(QStringLiteral("səs çalınmadı (%1): %2").arg(asset, error));
    co_return error;
}

QCoro::Task<void> SoundFx::incoming()
{
    const QString asset = QString::fromLatin1(incomingAsset);
    co_await play(asset);
}

QCoro::Task<void> SoundFx::sent()
{
    const QString asset = QString::fromLatin1(sentAsset);
    co_await play(asset);
}

QCoro::Task<QString> SoundFx::incomingChecked()
{
    if (!m_prefs.state().sounds)
        co_return QStringLiteral("ayarda söndürülüb");
    const QString asset = QString::fromLatin1(incomingAsset);
    const QString error = co_await play(asset);
    if (error.isEmpty())
        co_return QStringLiteral("ok");
    co_return QStringLiteral("XƏTA ") + error;
}

} // namespace vexlo
