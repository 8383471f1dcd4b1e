#pragma once

#include "AppFacade.h"
#include "core/api/models/MessageDetail.h"
#include "core/theme/AppColors.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QString>
#include <QTextDocument>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class RemoteImageFetcher;

// The rendering side of the message body view. It sanitises the body's HTML (BodySanitizer)
// and fills the text document of the view's TextEdit with it, together with every picture the
// body refers to, so the renderer never loads anything by itself:
// - "data:" pictures (raster formats) are decoded in place;
// - "cid:" pictures come from the message's inline parts, downloaded from the mail service;
// - http and https pictures are fetched (RemoteImageFetcher) only while `remoteImages` is on;
//   while it is off no request for them is made;
// - every other picture, and each one until it has arrived, is an empty transparent pixel.
class MailBodyDocument : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp)
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(bool remoteImages READ remoteImages WRITE setRemoteImages NOTIFY remoteImagesChanged)
    // The MessageDetail the body belongs to: its uid, folder and inline parts.
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool framed READ isFramed NOTIFY htmlChanged)
    // Whether the body holds the service's wrapper element (data-vexlo-body).
    Q_PROPERTY(bool hasBodyWrapper READ hasBodyWrapper NOTIFY rendered)
    // The sanitised HTML for the TextEdit's `text`. It changes again when late pictures have
    // arrived, so the TextEdit lays the body out anew with them.
    Q_PROPERTY(QString renderedHtml READ renderedHtml NOTIFY rendered)
    // The colour of links that the body does not colour itself (see linkColorOf).
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)

public:
    // Downloads one part of a message: uid, part id, folder id.
    using PartLoader = std::function<QCoro::Task<QByteArray>(qint64, QString, QString)>;

    static constexpr int maxImages = 100;
    // The text colour of a white page, the same in the light and the dark theme.
    static constexpr QRgb whitePageText = 0xFF16181D;

    // Whether the body is the mail service's own wrapper: after optional white space it
    // begins with a "style" element or a "div" whose first attribute is data-vexlo-body.
    static bool framed(const QString &html);
    // The base text colour: near black on a white page (framed or light background), else
    // the theme's text colour.
    Q_INVOKABLE static QColor textColor(bool framed, bool lightBackground, const vexlo::AppColors &c);
    // The colour of the body's links: the palette's link colour (its accent), on a white page
    // the light palette's, whatever the theme. A colour the body gives its links itself wins.
    Q_INVOKABLE static QColor linkColorOf(bool framed, bool lightBackground, const vexlo::AppColors &c);

    explicit MailBodyDocument(QObject *parent = nullptr);
    ~MailBodyDocument() override;

    AppFacade *app() const { return m_app; }
    // Takes the part loader (the mail-service API) and the fetcher from the application.
    void setApp(AppFacade *app);
    // The services given directly (tests, or a host without the facade).
    void setServices(PartLoader loader, RemoteImageFetcher *fetcher);

    QQuickTextDocument *document() const { return m_quickDocument; }
    void setDocument(QQuickTextDocument *document);
    // The document to fill, without a TextEdit around it.
    void setTextDocument(QTextDocument *document);
    QTextDocument *textDocument() const { return m_document; }

    const QString &html() const { return m_html; }
    void setHtml(const QString &html);
    bool remoteImages() const { return m_remoteImages; }
    void setRemoteImages(bool on);
    QVariant message() const { return QVariant::fromValue(m_message); }
    void setMessage(const QVariant &message);
    // A message with the same uid, folder and parts as the one shown changes nothing.
    void setMessageDetail(const MessageDetail &message);

    bool isFramed() const { return framed(m_html); }
    bool hasBodyWrapper() const { return m_hasBodyWrapper; }

    const QString &renderedHtml() const { return m_rendered; }
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    // Images that are still on their way.
    int pendingImages() const { return m_pending; }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // Renders the body again now (normally done when a property changes).
    void render();

    // Puts the document's text between two positions on the clipboard as text only: plain
    // text, without the characters that stand for its pictures (U+FFFC). Without a clipboard,
    // or with no text between the positions, nothing happens.
    Q_INVOKABLE void copy(int from, int to) const;

signals:
    void linkColorChanged();
    void documentChanged();
    void htmlChanged();
    void remoteImagesChanged();
    void messageChanged();
    // The document was filled again (also after late pictures arrived).
    void rendered();

private:
    // The document's text between two positions, as copy() puts it on the clipboard.
    QString plainText(int from, int to) const;
    void requestRender();
    void showImage(const QString &name, const QImage &image);
    void load(const QString &name, const QString &source);
    void fill();
    void refill();
    void styleLinks();

    static QCoro::Task<> fetchPart(QPointer<MailBodyDocument> self, quint64 generation,
                                   QString name, PartLoader loader, qint64 uid, QString part,
                                   QString folder);
    static QCoro::Task<> fetchRemote(QPointer<MailBodyDocument> self, quint64 generation,
                                     QString name, QPointer<RemoteImageFetcher> fetcher, QUrl url);
    void arrived(quint64 generation, const QString &name, const QImage &image);

    QPointer<AppFacade> m_app;
    PartLoader m_loader;
    QPointer<RemoteImageFetcher> m_fetcher;
    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<QTextDocument> m_document;
    QString m_html;
    bool m_remoteImages = false;
    // Whether the two name the same inline parts (same message, same part ids and content ids).
    static bool sameInlineParts(const MessageDetail &a, const MessageDetail &b);

    MessageDetail m_message;
    bool m_complete = true;
    quint64 m_generation = 0;
    QString m_sanitised;
    QString m_rendered;
    int m_revision = 0;
    QColor m_linkColor;
    bool m_hasBodyWrapper = false;
    QHash<QString, QImage> m_images;
    int m_pending = 0;
    QTimer m_refill;
};

} // namespace vexlo
