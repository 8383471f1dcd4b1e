/*
 * Collects form parts in the order they are added. Fields are stored as UTF-8 bytes with no file
 * name or content type, in-memory files keep their bytes and content type, and disk files are kept
 * as an already open read-only file with empty data.
 */
#include "core/networking/MultipartForm.h"

#include <QFile>

namespace vexlo {

MultipartForm &MultipartForm::addField(const QString &name, const QString &value)
{
    // A plain field: the file name and content type stay empty, and the text is stored as its
    // UTF-8 bytes.
    m_parts.append({name, QString(), QByteArray(), value.toUtf8(), {}});
    return *this;
}

// Returns the form itself, so calls can be chained.
MultipartForm &MultipartForm::addFile(const QString &name, const QString &fileName,
                                      const QByteArray &data, const QByteArray &contentType)
{
    m_parts.append({name, fileName, contentType, data, {}});
    return *this;
}

bool MultipartForm::addFileFromDisk(const QString &name, const QString &fileName,
                                    const QString &path, const QByteArray &contentType)
{
    auto file = std::make_shared<QFile>(path);
    // The file is opened now, not when the request is sent; on failure nothing is added and the
    // caller gets false.
    if (!file->open(QIODevice::ReadOnly))
        return false;
    // The data stays empty; the shared handle keeps the open file alive for as long as any copy of
    // the part holds it.
    m_parts.append({name, fileName, contentType, QByteArray(), std::move(file)});
    return true;
}

} // namespace vexlo
