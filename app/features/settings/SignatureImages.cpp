/*
 * Resizes an encoded picture for a sent signature away from the calling thread. resizeImage moves
 * the bytes into a QtConcurrent task that runs resizeNow and awaits its future. resizeNow decodes
 * through decodeImageBytes, which asks decodedSize for the target size. For a square picture it
 * then crops the centre into a transparent 192-pixel canvas, and it encodes the result as PNG. A
 * failed decode or encode gives none.
 */
#include "features/settings/SignatureImages.h"

#include "core/widgets/ImageBytes.h"

#include <QBuffer>
#include <QPainter>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cmath>

namespace vexlo {

namespace {

// The decoded size: proportions kept, the shorter side (square) or the longer side (fitted,
// only when the picture is larger) made 192.
QSize decodedSize(QSize size, bool square)
{
    const int side = signatureImageSide;
    if (!square)
        return fittedSize(size, side);
    const auto scaled = [](int length, int from, int to) {
        // Proportions are kept and rounded, with at least one pixel. For a 400 by 300 square photo
        // the wider side becomes lround(400 × 192 / 300) = 256, giving 256 by 192.
        return std::max(1, static_cast<int>(std::lround(double(length) * to / from)));
    };
    return size.width() >= size.height() ? QSize(scaled(size.width(), size.height(), side), side)
                                         : QSize(side, scaled(size.height(), size.width(), side));
}

std::optional<QByteArray> resizeNow(const QByteArray &bytes, bool square)
{
    QImage frame = decodeImageBytes(bytes, [square](QSize size) { return decodedSize(size, square); });
    if (frame.isNull())
        return std::nullopt;
    QImage result;
    if (square) {
        const int side = signatureImageSide;
        result = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        // For that 256-pixel-wide frame, left is (256 - 192) / 2 = 32. The clamp keeps the offset
        // from going negative when the frame is narrower than the side.
        const qreal left = std::clamp((frame.width() - side) / 2.0, 0.0, qreal(frame.width()));
        const qreal top = std::clamp((frame.height() - side) / 2.0, 0.0, qreal(frame.height()));
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QRectF(0, 0, side, side), frame, QRectF(left, top, side, side));
    } else {
        // The logo keeps its decoded size; there is no canvas and no crop.
        result = std::move(frame);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!result.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> resizeImage(QByteArray bytes, bool square)
{
    // The lambda takes ownership of the bytes, so the worker never reads the caller's array.
    QFuture<std::optional<QByteArray>> work =
        QtConcurrent::run([bytes = std::move(bytes), square] { return resizeNow(bytes, square); });
    const std::optional<QByteArray> result = co_await work;
    co_return result;
}

} // namespace vexlo
