#include "core/widgets/ImageBytes.h"

#include <QBuffer>
#include <QImageReader>

namespace vexlo {

QImage decodeImageBytes(const QByteArray &bytes, const std::function<QSize(QSize)> &scaledTo)
{
    if (bytes.isEmpty())
        return QImage();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(imageAllocationLimitMb);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return QImage();
    if (scaledTo) {
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return QImage();
        const QSize target = scaledTo(size);
        if (!target.isValid() || target.isEmpty())
            return QImage();
        if (target != size)
            reader.setScaledSize(target);
    }
    return reader.read();
}

} // namespace vexlo
