#pragma once

#include <QString>

#include <optional>

namespace vexlo {

// The icon of an attachment row, by its MIME type and file name (both compared in lower
// case): pictures, sound, video, PDF, archives, documents, tables, else a generic file.
QString attachmentIcon(const std::optional<QString> &mime, const QString &name);

} // namespace vexlo
