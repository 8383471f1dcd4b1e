#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace vexlo {

// A local file of a form that could not be opened or measured (gone, unreadable, not
// allowed). Never an ApiError: nothing reached the server.
class LocalFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A multipart/form-data body: plain fields and files, sent in the order they were added.
// A file given by its path is streamed from the disk while the request is sent, never read
// whole into memory.
class MultipartForm {
public:
    struct Part {
        QString name;
        QString fileName; // empty for a plain field
        QByteArray contentType;
        QByteArray data;
        QString path; // a file read from the disk at sending time instead of `data`
    };

    MultipartForm &addField(const QString &name, const QString &value);
    MultipartForm &addFile(const QString &name, const QString &fileName, const QByteArray &data,
                           const QByteArray &contentType = "application/octet-stream");
    // A file streamed from `path` when the request goes out; throws LocalFileError when the
    // file cannot be opened then.
    MultipartForm &addDiskFile(const QString &name, const QString &fileName, const QString &path,
                               const QByteArray &contentType = "application/octet-stream");

    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

} // namespace vexlo
