#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace vexlo::test {

// The picture encoded as a file of that format would hold it ("PNG", "JPEG", ...).
inline QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace vexlo::test
