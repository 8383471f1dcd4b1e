/*
 * Builds the signed-in account's attachment folder from the platform's app-support path and the
 * cache account state, and writes voice files there under the voice key.
 */
#include "features/chat/VoiceFiles.h"

#include "core/cache/CacheAccountNotifier.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

namespace vexlo::voicefiles {

AttachmentFolder folderOf(ProviderContainer &container)
{
    const Platform &platform = container.platform();
    const QString appSupport = platform.paths ? platform.paths->appSupport() : QString();
    return AttachmentFolder(appSupport, container.read(cacheAccountProvider)->state());
}

QString recordingName(qint64 epochMs) { return QString::number(epochMs) + QStringLiteral(".mp4"); }

std::optional<QString> newRecording(ProviderContainer &container, qint64 epochMs)
{
    // The recording starts as an empty file, so the recorder writes into a file that already
    // exists; start time 12345 gives "12345.mp4".
    return folderOf(container).write(key, recordingName(epochMs), QByteArray());
}

std::optional<QString> saveDownload(ProviderContainer &container, qint64 id, const QByteArray &bytes)
{
    // Downloads are named by message id with ".m4a", e.g. "42.m4a".
    return folderOf(container).write(key, QString::number(id) + QStringLiteral(".m4a"), bytes);
}

} // namespace vexlo::voicefiles
