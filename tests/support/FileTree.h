#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace vexlo::test {

// A folder's contents as text, for building fixtures and comparing results. Keys are paths
// relative to the folder; values are "dir", "file:<content>" or "link:<absolute target>".
// Symbolic links are recorded as links and never followed.
using Tree = QMap<QString, QString>;

namespace tree_detail {
constexpr auto allEntries =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
} // namespace tree_detail

// Creates every entry of `tree` under `root` (parent folders included).
inline bool buildTree(const QString &root, const Tree &tree)
{
    const QDir base(root);
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString path = base.filePath(it.key());
        const QString &spec = it.value();
        if (spec == QLatin1String("dir")) {
            if (!base.mkpath(it.key()))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        if (spec.startsWith(QLatin1String("link:"))) {
            if (!QFile::link(spec.mid(5), path))
                return false;
        } else if (spec.startsWith(QLatin1String("file:"))) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(spec.mid(5).toUtf8()) < 0)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads what lies under `root`; empty when it does not exist.
inline Tree readTree(const QString &root)
{
    Tree tree;
    const QDir base(root);
    QDirIterator it(root, tree_detail::allEntries, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = base.relativeFilePath(path);
        if (info.isSymLink()) {
            tree.insert(key, QStringLiteral("link:") + info.symLinkTarget());
        } else if (info.isDir()) {
            tree.insert(key, QStringLiteral("dir"));
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            tree.insert(key, QStringLiteral("file:") + QString::fromUtf8(file.readAll()));
        }
    }
    return tree;
}

// Copies `from` into `to` (created when missing) as the system's copy tool does: folders
// recursively, files with their permissions, symbolic links as links.
inline bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &info : source.entryInfoList(tree_detail::allEntries)) {
        const QString target = QDir(to).filePath(info.fileName());
        bool ok = false;
        if (info.isSymLink())
            ok = QFile::link(info.symLinkTarget(), target);
        else if (info.isDir())
            ok = copyTree(info.filePath(), target);
        else
            ok = QFile::copy(info.filePath(), target);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace vexlo::test
