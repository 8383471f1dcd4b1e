#pragma once

#include <QFileDevice>
#include <QString>

namespace vexlo {

// Owner only: what the folders holding cached mail and attachments are created with.
inline constexpr QFileDevice::Permissions privateFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the folder when it is missing: missing parents as usual, the folder itself 0700.
// An existing folder is left as it is. True when the path is a folder afterwards.
bool makePrivateFolder(const QString &path);

} // namespace vexlo
