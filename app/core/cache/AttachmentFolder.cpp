/*
 * Writes attachment bytes into a private per-account folder under the application data folder,
 * naming each file from a key and a cleaned, shortened name. The constructor only computes the
 * paths. Each write calls ensureFolder to create or re-check both folders, then tries the base
 * name and numbered variants. Each file is created exclusively, synced, and removed again if
 * writing fails. clear deletes the account folder with everything in it.
 */
#include "core/cache/AttachmentFolder.h"

#include "core/cache/PrivateFolder.h"
#include "core/platform/PathRemoval.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcAttachments, "vexlo.files")

constexpr QFile::Permissions fileMode = QFile::ReadOwner | QFile::WriteOwner;
// Highest suffix tried. Once the base name and "(2)" to "(999)" are all taken, write gives up.
constexpr int maxNumber = 999;

// True for C0 control characters, DEL and each character of `reserved`; fileName turns every such
// unit into "_".
bool unsafeChar(QChar c)
{
    static const QString reserved = QStringLiteral("\\/:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || reserved.contains(c);
}

// Drops characters from the end of the stem until the name fits.
QString shortened(const QString &name)
{
    // The limit is a byte count, so it is measured in UTF-8: 100 two-byte characters make 200
    // bytes and still fit.
    if (name.toUtf8().size() <= AttachmentFolder::maxNameBytes)
        return name;
    // dot > 0 means a leading dot, as in ".profile", is part of the stem, not an extension.
    const int dot = name.lastIndexOf(u'.');
    QString extension = dot > 0 ? name.mid(dot) : QString();
    // An extension over a quarter of the limit (50 bytes of 200) is dropped, and the whole name is
    // then cut as one stem.
    if (extension.toUtf8().size() > AttachmentFolder::maxNameBytes / 4)
        extension.clear();
    QString stem = extension.isEmpty() ? name : name.left(dot);
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > AttachmentFolder::maxNameBytes) {
        stem.chop(1);
        // Chopping one UTF-16 unit can leave a lone high surrogate when a pair was split; removing
        // it too keeps the text well-formed.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

// "481_report.pdf" -> "481_report (2).pdf"
QString numbered(const QString &fileName, int number)
{
    const int dot = fileName.lastIndexOf(u'.');
    const int underscore = fileName.indexOf(u'_');
    // An extension counts only if the last dot comes after the character following the first
    // underscore. "481_report" has none, and "a.b_report" keeps its key's dot inside the stem.
    const bool hasExtension = dot > underscore + 1;
    const QString stem = hasExtension ? fileName.left(dot) : fileName;
    const QString extension = hasExtension ? fileName.mid(dot) : QString();
    return stem + QStringLiteral(" (") + QString::number(number) + u')' + extension;
}

bool taken(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link reports exists() as false, so isSymLink is checked too; either way write
    // moves on to the next number.
    return info.isSymLink() || info.exists();
}

// flush only hands Qt's buffer to the system. On Unix, fsync then asks for the data to reach the
// disk; elsewhere a successful flush is enough.
bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

AttachmentFolder::AttachmentFolder(const QString &appSupport, const std::optional<QString> &account)
{
    // Without a data folder there is no private place: nothing is written, nothing removed.
    if (appSupport.isEmpty())
        return;
    m_root = QDir(appSupport).filePath(folderName);
    const QByteArray digest =
        QCryptographicHash::hash(account.value_or(QString()).toUtf8(), QCryptographicHash::Sha256);
    // The folder is named by the first 32 hex digits of the SHA-256 of the account key, so the
    // address never appears in the path. Every session without an account shares the folder
    // derived from empty text.
    m_path = QDir(m_root).filePath(QString::fromLatin1(digest.toHex().left(32)));
}

QString AttachmentFolder::fileName(qint64 uid, const QString &name) { return fileName(QString::number(uid), name); }

QString AttachmentFolder::fileName(const QString &key, const QString &name)
{
    QString cleaned = name;
    for (QChar &c : cleaned) {
        if (unsafeChar(c))
            c = u'_';
    }
    // The key goes in unchanged: key "481" with "a/b.pdf" gives "481_a_b.pdf".
    return key + u'_' + shortened(cleaned);
}

bool AttachmentFolder::ensureFolder() const
{
    if (m_path.isEmpty())
        return false;
    // The parent of the root is the application data folder itself; it is made private before
    // anything inside it.
    const QString parent = QFileInfo(m_root).absolutePath();
    if (!makePrivateFolder(parent))
        return false;
    // The root is checked before the account folder, so the account folder is only made inside a
    // root that passed.
    for (const QString &folder : {m_root, m_path}) {
        const QFileInfo info(folder);
        if (info.isSymLink())
            return false; // never write through a link someone put in place
        if (!info.exists()) {
            // A folder made here gets the private mode at creation, so the owner and mode checks
            // below are skipped for it.
            if (!QDir().mkdir(folder, privateFolderMode))
                return false;
            continue;
        }
        if (!info.isDir())
            return false;
#ifdef Q_OS_UNIX
        // On Unix, an existing folder owned by another user is refused.
        if (info.ownerId() != ::getuid())
            return false;
#endif
        // An existing folder has its mode reset to private on every write.
        if (!QFile::setPermissions(folder, privateFolderMode))
            return false;
    }
    return true;
}

std::optional<QString> AttachmentFolder::write(qint64 uid, const QString &name,
                                               const QByteArray &bytes) const
{
    return write(QString::number(uid), name, bytes);
}

std::optional<QString> AttachmentFolder::write(const QString &key, const QString &name,
                                               const QByteArray &bytes) const
{
    if (!ensureFolder()) {
        qCWarning(lcAttachments) << "attachment folder not usable";
        return std::nullopt;
    }
    const QString base = fileName(key, name);
    const QDir folder(m_path);
    for (int number = 1; number <= maxNumber; ++number) {
        const QString path = folder.filePath(number == 1 ? base : numbered(base, number));
        // The key is ours and the name is cleaned of separators; whatever comes, the file
        // stays directly inside the folder.
        if (QFileInfo(path).absoluteDir() != QDir(folder.absolutePath())) {
            qCWarning(lcAttachments) << "attachment file name leaves the folder";
            return std::nullopt;
        }
        QFile file(path);
        // NewOnly fails on any existing entry, so nothing is overwritten. A failure whose path is
        // not taken, such as a permission error, ends the write instead of trying further numbers.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, fileMode)) {
            if (taken(path))
                continue;
            qCWarning(lcAttachments) << "attachment file not created:" << file.errorString();
            return std::nullopt;
        }
        // A short write and a failed sync both count as failure.
        const bool written = file.write(bytes) == bytes.size() && syncToDisk(file);
        file.close();
        if (!written) {
            qCWarning(lcAttachments) << "attachment file not written";
            // Removing the partial file leaves no truncated attachment in the folder.
            QFile::remove(path);
            return std::nullopt;
        }
        return path;
    }
    qCWarning(lcAttachments) << "attachment file not created: every numbered name is taken";
    return std::nullopt;
}

// With no path there is nothing to delete, which counts as success.
bool AttachmentFolder::clear() const { return m_path.isEmpty() || removePath(m_path); }

} // namespace vexlo
