#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vexlo {

// A multipart/form-data body: plain fields and files, sent in the order they were added.
class MultipartForm {
public:
    struct Part {
        QString name;
        QString fileName; // empty for a plain field
        QByteArray contentType;
        QByteArray data;
    };

    MultipartForm &addField(const QString &name, const QString &value);
    MultipartForm &addFile(const QString &name, const QString &fileName, const QByteArray &data,
                           const QByteArray &contentType = "application/octet-stream");

    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

} // namespace vexlo
