#include "core/cache/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vexlo {

bool makePrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Made with its mode, so it is never readable by others, not even for a moment.
    return QDir().mkdir(info.absoluteFilePath(), privateFolderMode) || QFileInfo(path).isDir();
}

} // namespace vexlo
