#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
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

// Writes a picture for people to look at into the folder VEXLO_PICTURES names (docs/screens/ of
// the source tree) as `fileName`; without such a folder nothing is written. Whether it went well.
inline bool savePicture(const QImage &image, const QString &fileName)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    if (folder.isEmpty())
        return true;
    return !image.isNull() && image.save(QDir(folder).filePath(fileName));
}

} // namespace vexlo::test
