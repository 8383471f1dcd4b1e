/*
 * Prepares a picked picture for the profile photo upload without blocking the caller. prepareNow
 * reads the file, decodes it fitted to profilePhotoSide, and then either hands back the untouched
 * bytes with a type taken from the file's content, or encodes the scaled picture again.
 * prepareProfilePhoto runs prepareNow on QtConcurrent's pool and awaits the future from a
 * coroutine.
 */
#include "features/settings/ProfilePhotoFile.h"

#include "core/widgets/ImageBytes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace vexlo {

namespace {

constexpr int jpegQuality = 85;

std::optional<ProfilePhotoFile> prepareNow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > profilePhotoFileLimit)
        return std::nullopt;
    const QByteArray original = file.readAll();
    QSize originalSize;
    // The callback sees the stored size before decoding, and recording it lets the later
    // comparison tell whether scaling took place.
    const QImage picture = decodeImageBytes(original, [&originalSize](QSize size) {
        originalSize = size;
        return fittedSize(size, profilePhotoSide);
    });
    if (picture.isNull())
        return std::nullopt;
    const QFileInfo info(path);
    // Equal sizes mean nothing was scaled, so the original file is sent byte for byte.
    if (picture.size() == originalSize) {
        const QByteArray format = QImageReader::imageFormat(path);
        return ProfilePhotoFile{original, info.fileName(),
                                format.isEmpty() ? QByteArray("application/octet-stream") : "image/" + format};
    }
    // JPEG has no alpha channel, so only a transparent picture pays for PNG.
    const bool png = picture.hasAlphaChannel();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : jpegQuality))
        return std::nullopt;
    // A name such as ".png" has an empty complete base name, and "photo" keeps the upload name
    // non-empty.
    const QString stem = info.completeBaseName().isEmpty() ? QStringLiteral("photo") : info.completeBaseName();
    return ProfilePhotoFile{encoded, stem + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")),
                            png ? QByteArray("image/png") : QByteArray("image/jpeg")};
}

} // namespace

QCoro::Task<std::optional<ProfilePhotoFile>> prepareProfilePhoto(QString path)
{
    // The path is moved into the lambda, so the worker thread holds its own string.
    QFuture<std::optional<ProfilePhotoFile>> work =
        QtConcurrent::run([path = std::move(path)] { return prepareNow(path); });
    const std::optional<ProfilePhotoFile> result = co_await work;
    co_return result;
}

} // namespace vexlo
