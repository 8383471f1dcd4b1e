#include "core/networking/MultipartForm.h"

namespace vexlo {

MultipartForm &MultipartForm::addField(const QString &name, const QString &value)
{
    m_parts.append({name, QString(), QByteArray(), value.toUtf8(), QString()});
    return *this;
}

MultipartForm &MultipartForm::addFile(const QString &name, const QString &fileName,
                                      const QByteArray &data, const QByteArray &contentType)
{
    m_parts.append({name, fileName, contentType, data, QString()});
    return *this;
}

MultipartForm &MultipartForm::addDiskFile(const QString &name, const QString &fileName,
                                          const QString &path, const QByteArray &contentType)
{
    m_parts.append({name, fileName, contentType, QByteArray(), path});
    return *this;
}

} // namespace vexlo
