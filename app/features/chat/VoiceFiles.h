#pragma once

#include "core/cache/AttachmentFolder.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexlo {

class ProviderContainer;

// Voice messages on disk: recordings and downloads live in the account's private folder (the
// one of its attachments: 0700, each file new at 0600, never through a link), so they go when
// the account's cache is cleared. Recordings are deleted after their upload.
namespace voicefiles {

inline const QString key = QStringLiteral("vexlo-voice");

// The private folder of the signed-in account.
AttachmentFolder folderOf(ProviderContainer &container);
// The name of a recording started at `epochMs`. It ends in ".mp4", the suffix of the platform
// recorder's container, so that the recorder writes into the very file made for it.
QString recordingName(qint64 epochMs);
// A new empty file for a recording started at `epochMs`; none when it cannot be made.
std::optional<QString> newRecording(ProviderContainer &container, qint64 epochMs);
// The downloaded audio of message `id` in a new file; none when it cannot be written.
std::optional<QString> saveDownload(ProviderContainer &container, qint64 id, const QByteArray &bytes);

} // namespace voicefiles

} // namespace vexlo
