#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The longest side, in pixels, of a profile photo that is uploaded.
inline constexpr int profilePhotoSide = 1024;
// The largest picture file that is read for an upload.
inline constexpr qint64 profilePhotoFileLimit = qint64(64) * 1024 * 1024;

// A picked picture made ready for the photo upload.
struct ProfilePhotoFile {
    QByteArray data;
    QString fileName;
    QByteArray contentType;
};

// Reads the picture file at `path` and fits it into 1024 by 1024 pixels: a picture that fits
// goes as it is, under its own name; a larger one is decoded at the size whose longer side is
// 1024 and encoded again, as JPEG of quality 85, or as PNG when it has transparency, named
// after the original with the new format's suffix. Reading, decoding and encoding run on a
// worker thread. None when the file cannot be read, is larger than 64 MB, or is no picture
// that decodes within the allocation limit.
QCoro::Task<std::optional<ProfilePhotoFile>> prepareProfilePhoto(QString path);

} // namespace vexlo
