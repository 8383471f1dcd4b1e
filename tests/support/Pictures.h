#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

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

// The PNG bytes of a picture of one colour.
inline QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return encoded(image);
}

inline QByteArray pngBytes(int width, int height, QColor colour = Qt::red)
{
    return pngBytes(QSize(width, height), colour);
}

} // namespace vexlo::test
