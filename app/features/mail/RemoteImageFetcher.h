#pragma once

#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include "core/state/Provider.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// Fetches the remote images of a message body once the reader allowed them: a plain GET of an
// http or https address, without cookies, credentials or referrer, through its own network
// manager (nothing of the mail-service session goes along), cut off above `maxBytes`, and
// decoded only when the picture stays within `maxPixels` on each side.
class RemoteImageFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultMaxBytes = 5 * 1024 * 1024;
    static constexpr int defaultMaxPixels = 4096;

    explicit RemoteImageFetcher(QObject *parent = nullptr);

    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

    // The picture, or none for another scheme, a failed or refused request, an answer over
    // the limit or data that is no picture. Never throws.
    QCoro::Task<std::optional<QImage>> fetch(QUrl url);

    // The picture in `data` when it decodes within the pixel limit.
    static std::optional<QImage> decode(const QByteArray &data, int maxPixels = defaultMaxPixels);

private:
    QNetworkAccessManager m_network;
    qint64 m_maxBytes = defaultMaxBytes;
};

// One fetcher for the whole process: it outlives every body view, so no request is cut off
// under a view that closed (its answer is simply dropped).
extern const Provider<RemoteImageFetcher> remoteImageFetcherProvider;

} // namespace vexlo
