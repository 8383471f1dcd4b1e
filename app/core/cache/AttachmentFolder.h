#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexlo {

// The private folder that receives the mail attachments a user opens, one per mailbox:
// "<application support>/attachments/<digest of the account key>". The folders are made
// 0700, each file is created new (never over an existing file or through a link) with 0600,
// and a file whose name is taken gets a number: "481_report (2).pdf". The folder goes with
// the account's cached mail (AuthController clears both).
class AttachmentFolder {
public:
    static inline const QString folderName = QStringLiteral("attachments");
    // Longest cleaned attachment name, in UTF-8 bytes, so that a name with its uid and a
    // number stays within the file systems' 255 bytes.
    static constexpr int maxNameBytes = 200;

    // `appSupport`: the application's own data folder; `account`: the cache's account key
    // (the active mailbox's address), none for a session without a mailbox. Without an
    // application-support folder the folder has no path: writes fail and clearing does nothing.
    AttachmentFolder(const QString &appSupport, const std::optional<QString> &account);

    const QString &path() const { return m_path; }

    // The file name of an attachment: the uid, "_" and the name with each of \ / : * ? " < > |
    // and every control character replaced by "_", shortened to maxNameBytes (keeping its
    // extension). It never holds a separator, and never names "." or "..".
    static QString fileName(qint64 uid, const QString &name);
    // The same with another key before the "_" ("task42" for a task's file).
    static QString fileName(const QString &key, const QString &name);

    // Writes the bytes to a new file of the folder, flushed to disk; its path, or none when
    // the folder or the file could not be made or written (a partial file is removed).
    std::optional<QString> write(qint64 uid, const QString &name, const QByteArray &bytes) const;
    std::optional<QString> write(const QString &key, const QString &name, const QByteArray &bytes) const;

    // Deletes the folder with everything in it; true when nothing is left.
    bool clear() const;

private:
    bool ensureFolder() const;

    QString m_root;
    QString m_path;
};

} // namespace vexlo
