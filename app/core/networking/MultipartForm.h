#pragma once

#include "core/errors/ApiError.h"

#include <QByteArray>
#include <QList>
#include <QString>


namespace vexlo {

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
