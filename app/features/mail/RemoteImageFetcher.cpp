/*
 * Fetches remote image addresses through a network manager of its own and decodes the answer into
 * a QImage under size limits. fetch checks the address, sends a GET with cookies and credential
 * reuse set to manual, and passes a 2xx body to decode. decode turns down formats that are not
 * raster and pictures that are too large.
 */
#include "features/mail/RemoteImageFetcher.h"

#include "core/networking/HttpExchange.h"
#include "core/state/ProviderContainer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>

namespace vexlo {

const Provider<RemoteImageFetcher> remoteImageFetcherProvider{
    [](ProviderContainer &) { return new RemoteImageFetcher; }};

RemoteImageFetcher::RemoteImageFetcher(QObject *parent) : QObject(parent)
{
    // Redirects that would drop from https to http are refused.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

std::optional<QImage> RemoteImageFetcher::decode(const QByteArray &data, int maxPixels)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only raster formats: a vector picture could name further resources.
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return std::nullopt;
    // The declared size is checked before decoding, so a huge picture is turned down unread; when
    // the header gives no size, the check after read still applies.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxPixels || size.height() > maxPixels))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxPixels || image.height() > maxPixels)
        return std::nullopt;
    return image;
}

QCoro::Task<std::optional<QImage>> RemoteImageFetcher::fetch(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setMaximumRedirectsAllowed(3);
    request.setRawHeader("Accept", "image/*");

    const qint64 limit = m_maxBytes;
    const HttpTimeouts timeouts{std::chrono::milliseconds(10000), std::chrono::milliseconds(15000)};
    const RequestBody noBody;
    // The fetcher may be destroyed while the exchange runs, so the guard is checked after the
    // await.
    QPointer<RemoteImageFetcher> self(this);
    const HttpOutcome outcome =
        co_await exchange(m_network, request, QByteArray("GET"), noBody, timeouts, limit);
    // Only a delivered answer with a 2xx status goes on to decoding.
    if (!self || !outcome.delivered() || outcome.status < 200 || outcome.status > 299)
        co_return std::nullopt;
    co_return decode(outcome.body);
}

} // namespace vexlo
