/*
 * Decodes image bytes with QImageReader over an in-memory buffer, refusing vector and unrecognised
 * formats and pictures over the allocation limit; fittedSize computes a proportional size within a
 * square, of the kind `scaledTo` returns.
 */
#include "core/widgets/ImageBytes.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace vexlo {

QSize fittedSize(QSize size, int side)
{
    if (size.width() <= side && size.height() <= side)
        return size;
    const auto scaled = [](int length, int from, int to) {
        // Rounds to the nearest pixel but keeps at least 1, so a 4000 by 10 picture fitted into
        // 100 gives 100 by 1 rather than 100 by 0.
        return std::max(1, static_cast<int>(std::lround(double(length) * to / from)));
    };
    return size.width() >= size.height() ? QSize(side, scaled(size.height(), size.width(), side))
                                         : QSize(scaled(size.width(), size.height(), side), side);
}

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
    // An empty format means the reader could not tell the format from the bytes.
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return QImage();
    if (scaledTo) {
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return QImage();
        const QSize target = scaledTo(size);
        if (!target.isValid() || target.isEmpty())
            return QImage();
        // A target equal to the picture's own size sets no scaled size, so the reader decodes at
        // full size.
        if (target != size)
            reader.setScaledSize(target);
    }
    return reader.read();
}

} // namespace vexlo
