/*
 * Deletes a path without following links: links and files go through QFile::remove, folders are
 * removed recursively, and an absent path counts as success.
 */
#include "core/platform/PathRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexlo {

bool removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (!info.exists())
        return true;
    return QDir(path).removeRecursively();
}

} // namespace vexlo
