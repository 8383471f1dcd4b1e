#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace vexlo {

// The most memory one decoded picture from outside bytes may take, in megabytes (a 4096 by
// 4096 picture in 32 bits); a larger one is refused instead of exhausting memory.
inline constexpr int imageAllocationLimitMb = 64;

// The size of a picture fitted into a square of `side`: its proportions kept and its longer
// side made `side` when it is larger, the size itself when it fits already.
QSize fittedSize(QSize size, int side);

// Decodes encoded raster image bytes (vector formats are refused) within the allocation limit.
// `scaledTo`, when given, picks the decoded size from the picture's own size, so a decoder that
// can decode at a smaller size does. A null image when the bytes do not decode.
QImage decodeImageBytes(const QByteArray &bytes, const std::function<QSize(QSize)> &scaledTo = {});

} // namespace vexlo
