#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;

namespace vexlo {

// A multipart/form-data body: plain fields and files, sent in the order they were added.
class MultipartForm {
public:
    struct Part {
        QString name;
        QString fileName; // empty for a plain field
        QByteArray contentType;
        QByteArray data;
        // A file sent straight from disk instead of `data`; opened when it was added.
        std::shared_ptr<QIODevice> device{};
    };

    MultipartForm &addField(const QString &name, const QString &value);
    MultipartForm &addFile(const QString &name, const QString &fileName, const QByteArray &data,
                           const QByteArray &contentType = "application/octet-stream");

    // A file streamed from `path` while the request is sent, never read into memory whole.
    // False, adding nothing, when the file cannot be opened for reading.
    bool addFileFromDisk(const QString &name, const QString &fileName, const QString &path,
                         const QByteArray &contentType = "application/octet-stream");

    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

} // namespace vexlo
