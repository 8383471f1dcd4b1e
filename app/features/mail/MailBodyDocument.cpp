/*
 * Shows a mail body in a QTextDocument and feeds its pictures in as document resources. Each input
 * setter calls requestRender, which does nothing until componentComplete. render sanitises the
 * HTML, puts a transparent pixel under every image name, and starts loading the data, cid and
 * http(s) addresses. Fetches are coroutines tagged with the generation of their render; arrived
 * drops stale ones, stores pictures and arms a zero-delay timer. refill then re-reads the body
 * with a changed trailing comment. fill adds the resources and sets the HTML itself only for a
 * bare QTextDocument.
 */
#include "features/mail/MailBodyDocument.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/platform/Clipboard.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/BodySanitizer.h"
#include "features/mail/RemoteImageFetcher.h"

#include <QLoggingCategory>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace vexlo {

Q_LOGGING_CATEGORY(lcMailBody, "vexlo.ui")

namespace {

// One transparent pixel stands under every named picture until its real one arrives, and stays for
// any that never loads.
QImage emptyPixel()
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    return pixel;
}

// A "data:image/<raster>;base64,…" address decoded; none for anything else.
std::optional<QImage> dataImage(const QString &source)
{
    const qsizetype comma = source.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // mid(5) skips "data:": in "data:image/png;base64,…" the text before the comma is
    // "image/png;base64". Any non-image type, and any type containing "svg", is refused.
    const QString meta = source.mid(5, comma - 5).trimmed().toLower();
    if (!meta.startsWith(QLatin1String("image/")) || meta.contains(QLatin1String("svg")))
        return std::nullopt;
    const QByteArray payload = source.mid(comma + 1).toLatin1();
    // Without ";base64" the payload is read as percent-encoded bytes.
    const QByteArray bytes = meta.endsWith(QLatin1String(";base64"))
                                 ? QByteArray::fromBase64(payload)
                                 : QByteArray::fromPercentEncoding(payload);
    return RemoteImageFetcher::decode(bytes);
}

// The content id of a "cid:" address, as the message's parts carry it (without brackets).
QString contentIdOf(const QString &source)
{
    // mid(4) skips "cid:", and percent escapes are decoded, so "cid:a%40b" gives "a@b".
    return QUrl::fromPercentEncoding(source.mid(4).trimmed().toUtf8());
}

QString bare(QString contentId)
{
    contentId = contentId.trimmed();
    // Brackets are removed only when both are present. Both sides are compared bare, so "cid:a@b"
    // matches a part whose content id is "<a@b>".
    if (contentId.startsWith(u'<') && contentId.endsWith(u'>'))
        contentId = contentId.mid(1, contentId.size() - 2).trimmed();
    return contentId;
}

QCoro::Task<QByteArray> downloadPart(QPointer<VexloApi> api, qint64 uid, QString part,
                                     QString folder)
{
    // The API is held through a QPointer: when it is destroyed before the call, the result is
    // empty bytes and no request is made.
    if (!api)
        co_return QByteArray();
    QByteArray bytes = co_await api->attachment(uid, part, folder);
    co_return bytes;
}

} // namespace

bool MailBodyDocument::framed(const QString &html)
{
    // The pattern matches HTML that begins, after any whitespace, with "<style" or "<div
    // data-vexlo-body" followed by whitespace or ">".
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*<(style|div data-vexlo-body)[\\s>]"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(html).hasMatch();
}

QColor MailBodyDocument::textColor(bool framed, bool lightBackground, const AppColors &c)
{
    // A framed or light-backed body always uses the fixed page text colour, whatever the theme;
    // otherwise the theme text colour applies.
    return framed || lightBackground ? QColor::fromRgba(whitePageText) : c.text;
}

QColor MailBodyDocument::linkColorOf(bool framed, bool lightBackground, const AppColors &c)
{
    return framed || lightBackground ? AppColors::light().accent : c.accent;
}

MailBodyDocument::MailBodyDocument(QObject *parent) : QObject(parent)
{
    // Single-shot with zero delay, refill runs once on the next event-loop pass, however many
    // times start is called before then.
    m_refill.setSingleShot(true);
    m_refill.setInterval(0);
    connect(&m_refill, &QTimer::timeout, this, &MailBodyDocument::refill);
}

MailBodyDocument::~MailBodyDocument() = default;

void MailBodyDocument::setApp(AppFacade *app)
{
    m_app = app;
    // A null app clears m_app only; the loader and fetcher from before remain in place.
    if (!app)
        return;
    ProviderContainer &container = app->container();
    const QPointer<VexloApi> api = container.read(apiProvider);
    setServices(
        [api](qint64 uid, QString part, QString folder) {
            return downloadPart(api, uid, std::move(part), std::move(folder));
        },
        container.read(remoteImageFetcherProvider));
}

QString MailBodyDocument::plainText(int from, int to) const
{
    if (!m_document)
        return {};
    // characterCount includes the final paragraph separator, so end is the last position. In a
    // document with characterCount 11, from -5 and to 100 select 0 to 10.
    const int end = m_document->characterCount() - 1;
    QTextCursor cursor(m_document);
    cursor.setPosition(qBound(0, from, end));
    cursor.setPosition(qBound(0, to, end), QTextCursor::KeepAnchor);
    QString text = cursor.selection().toPlainText();
    // Pictures sit in the text as object replacement characters, which mean nothing as copied
    // text.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

void MailBodyDocument::copy(int from, int to) const
{
    Clipboard *clipboard = m_app ? m_app->container().platform().clipboard : nullptr;
    const QString text = plainText(from, to);
    // An empty selection leaves the clipboard as it was instead of clearing it.
    if (clipboard && !text.isEmpty())
        clipboard->setText(text);
}

void MailBodyDocument::setServices(PartLoader loader, RemoteImageFetcher *fetcher)
{
    m_loader = std::move(loader);
    m_fetcher = fetcher;
    requestRender();
}

void MailBodyDocument::setDocument(QQuickTextDocument *document)
{
    if (m_quickDocument == document)
        return;
    m_quickDocument = document;
    emit documentChanged();
    // The underlying QTextDocument is passed on, or null when the QML document is cleared.
    setTextDocument(document ? document->textDocument() : nullptr);
}

void MailBodyDocument::setTextDocument(QTextDocument *document)
{
    // Unlike setDocument, there is no equality check, so the same document is restyled and
    // rendered again.
    m_document = document;
    styleLinks();
    requestRender();
}

void MailBodyDocument::setLinkColor(const QColor &color)
{
    if (m_linkColor == color)
        return;
    m_linkColor = color;
    emit linkColorChanged();
    // An invalid colour is stored but leaves the default style sheet as it was, since styleLinks
    // ignores it.
    styleLinks();
    // The style applies when the HTML is read: a body shown already is read again.
    if (!m_rendered.isEmpty())
        refill();
}

// The document's default style colours links; the body's own styles come after it and win.
void MailBodyDocument::styleLinks()
{
    if (m_document && m_linkColor.isValid())
        m_document->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(m_linkColor.name(QColor::HexRgb)));
}

void MailBodyDocument::setHtml(const QString &html)
{
    if (m_html == html)
        return;
    m_html = html;
    emit htmlChanged();
    requestRender();
}

void MailBodyDocument::setRemoteImages(bool on)
{
    if (m_remoteImages == on)
        return;
    m_remoteImages = on;
    emit remoteImagesChanged();
    requestRender();
}

bool MailBodyDocument::sameInlineParts(const MessageDetail &a, const MessageDetail &b)
{
    // Attachments are compared in order, so the same parts in a different order count as different
    // pictures.
    if (a.uid() != b.uid() || a.folderId() != b.folderId() || a.attachments().size() != b.attachments().size())
        return false;
    for (qsizetype i = 0; i < a.attachments().size(); ++i) {
        const Attachment &x = a.attachments().at(i);
        const Attachment &y = b.attachments().at(i);
        if (x.id() != y.id() || x.contentId() != y.contentId())
            return false;
    }
    return true;
}

void MailBodyDocument::setMessage(const QVariant &message)
{
    setMessageDetail(message.canConvert<MessageDetail>() ? message.value<MessageDetail>()
                                                         : MessageDetail());
}

void MailBodyDocument::setMessageDetail(const MessageDetail &message)
{
    // A new reading of the same message (a flag changed, an attachment is being opened)
    // names the same pictures: the body already shown stays, its pictures are not fetched again.
    const bool samePictures = sameInlineParts(m_message, message);
    // The detail is stored even when the pictures match, so later cid loads read the newest
    // attachment list; messageChanged is not emitted then.
    m_message = message;
    if (samePictures)
        return;
    emit messageChanged();
    requestRender();
}

void MailBodyDocument::componentComplete()
{
    m_complete = true;
    // The first render happens here; before this point, setters only store their values.
    render();
}

void MailBodyDocument::requestRender()
{
    if (m_complete)
        render();
}

void MailBodyDocument::render()
{
    // m_pending is reset and the timer stopped below, so only fetches of this body are counted and
    // no refill of the old body runs.
    ++m_generation; // pictures still on their way for the previous body are dropped
    m_images.clear();
    m_pending = 0;
    const BodySanitizer::Result body = BodySanitizer::sanitize(m_html);
    m_sanitised = body.html;
    m_rendered = m_sanitised;
    m_hasBodyWrapper = body.hasBodyWrapper;
    for (qsizetype i = 0; i < body.images.size(); ++i) {
        const QString name = BodySanitizer::imageName(i);
        m_images.insert(name, emptyPixel());
        // Images past maxImages are named and keep the transparent pixel, but nothing is loaded
        // for them.
        if (i < maxImages)
            load(name, body.images.at(i));
    }
    m_refill.stop();
    fill();
}

void MailBodyDocument::load(const QString &name, const QString &source)
{
    const QString scheme = source.section(u':', 0, 0).trimmed().toLower();
    if (scheme == QLatin1String("data")) {
        // A data picture is decoded right away and counts no pending fetch; it replaces the pixel
        // before render calls fill.
        if (const std::optional<QImage> image = dataImage(source))
            m_images.insert(name, *image);
    } else if (scheme == QLatin1String("cid")) {
        const QString wanted = bare(contentIdOf(source));
        if (wanted.isEmpty() || !m_loader)
            return;
        for (const Attachment &part : m_message.attachments()) {
            if (part.contentId() && bare(*part.contentId()) == wanted) {
                // The count is raised before the task starts, because the coroutine runs eagerly
                // and may reach arrived before this call returns.
                ++m_pending;
                fetchPart(this, m_generation, name, m_loader, m_message.uid(), part.id(),
                          m_message.folderId());
                // Only the first attachment with a matching content id is fetched; with no match,
                // the pixel stays.
                return;
            }
        }
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!m_remoteImages || !m_fetcher)
            return; // blocked: no request leaves the machine
        ++m_pending;
        // StrictMode parsing means an address that is not a valid URL gives an invalid QUrl.
        fetchRemote(this, m_generation, name, m_fetcher, QUrl(source, QUrl::StrictMode));
    }
}

QCoro::Task<> MailBodyDocument::fetchPart(QPointer<MailBodyDocument> self, quint64 generation,
                                          QString name, PartLoader loader, qint64 uid,
                                          QString part, QString folder)
{
    // Arguments are taken by value so they live in the coroutine frame after load returns; a
    // loader failure is only logged and leaves the bytes empty.
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> download = loader(uid, part, folder);
        bytes = co_await std::move(download);
    } catch (const std::exception &error) {
        qCDebug(lcMailBody) << "inline part not loaded:" << error.what();
    } catch (...) {
        qCDebug(lcMailBody) << "inline part not loaded";
    }
    // The document may be destroyed during the download, so it is checked again before use.
    if (!self)
        co_return;
    const std::optional<QImage> image = RemoteImageFetcher::decode(bytes);
    // A failed or undecodable part still reaches arrived, as a null image, so the pending count
    // goes down.
    self->arrived(generation, name, image.value_or(QImage()));
}

QCoro::Task<> MailBodyDocument::fetchRemote(QPointer<MailBodyDocument> self, quint64 generation,
                                            QString name, QPointer<RemoteImageFetcher> fetcher,
                                            QUrl url)
{
    std::optional<QImage> image;
    // A fetcher destroyed before the call leaves the image empty, and arrived gets a null image.
    if (fetcher) {
        QCoro::Task<std::optional<QImage>> fetching = fetcher->fetch(url);
        image = co_await std::move(fetching);
    }
    if (!self)
        co_return;
    self->arrived(generation, name, image.value_or(QImage()));
}

void MailBodyDocument::arrived(quint64 generation, const QString &name, const QImage &image)
{
    // A fetch from an earlier render is ignored without touching m_pending, which render has
    // already reset.
    if (generation != m_generation)
        return;
    --m_pending;
    if (!image.isNull()) {
        m_images.insert(name, image);
        // Restarting the single-shot timer merges pictures that arrive in the same pass into one
        // refill.
        m_refill.start(); // pictures arriving together are shown with one refill
    } else if (m_pending == 0 && !m_refill.isActive()) {
        // With no refill coming, this last failed fetch is the only place left to signal that
        // rendering is finished.
        emit rendered();
    }
}

void MailBodyDocument::refill()
{
    // A different text makes the TextEdit read the body again, now with the new pictures.
    m_rendered = m_sanitised + QStringLiteral("<!--") + QString::number(++m_revision) +
                 QStringLiteral("-->");
    fill();
}

void MailBodyDocument::fill()
{
    if (m_document) {
        // Every picture the body names is in the document before the HTML, so the document
        // never looks for one by itself. (Setting HTML keeps the document's resources.)
        for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
            m_document->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
        // A TextEdit's document takes the HTML through the TextEdit's `text`, bound to
        // renderedHtml, so the TextEdit's own state follows it; a bare document is set here.
        if (!m_quickDocument)
            m_document->setHtml(m_rendered);
    }
    // The signal is emitted even without a document, so listeners are not left waiting.
    emit rendered();
}

} // namespace vexlo
