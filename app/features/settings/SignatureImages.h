#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The side, in pixels, of the photo and the logo that a sent signature carries.
inline constexpr int signatureImageSide = 192;

// A PNG copy of an encoded picture fitted to 192 pixels, for a sent signature. With `square`
// (the profile photo) it is decoded so that its shorter side is 192 and cut to the 192 by 192
// square at its centre; without (the logo) a picture larger than 192 on either side is decoded
// so that its longer side is 192, a smaller one at its own size. Decoding, drawing and
// encoding run on a worker thread. None when the bytes are no picture or cannot be decoded
// within the allocation limit.
QCoro::Task<std::optional<QByteArray>> resizeImage(QByteArray bytes, bool square = false);

} // namespace vexlo
