/*
 * Hands a checkout link to the system's URL opener, falling back to the clipboard, and, when
 * watching, shows the dialog and suspends open() until close() emits dialogClosed; each dialog
 * action ends in close(), which stores the result first.
 */
#include "core/webview/PaymentWebView.h"

#include "core/config/Env.h"
#include "core/platform/Clipboard.h"
#include "core/platform/Platform.h"
#include "core/platform/UrlOpener.h"
#include "core/state/ProviderContainer.h"

#include <QCoro/QCoroSignal>

namespace vexlo {

PaymentWebView::PaymentWebView(UrlOpener &urls, Clipboard &clipboard, QObject *parent)
    : QObject(parent), m_urls(urls), m_clipboard(clipboard)
{
}

QCoro::Task<std::optional<PaymentResult>> PaymentWebView::open(QPointer<QObject> context, QUrl url,
                                                               PaymentOptions options)
{
    // A non-https address is neither opened nor copied.
    if (!Env::isSecureAddress(url))
        co_return std::nullopt;
    const bool opened = m_urls.openUrl(url);
    // The user can still paste the link into a browser by hand.
    if (!opened)
        m_clipboard.setText(url.toString(QUrl::FullyEncoded));
    // The context is only checked here, before the dialog shows.
    if (!options.watchCallbacks || !context)
        co_return std::nullopt;

    // Guards the read after the await, should this object be deleted while the dialog is up.
    QPointer<PaymentWebView> self(this);
    m_url = url;
    // Clears the previous dialog's result so it cannot leak into this one.
    m_result.reset();
    m_browserOpened = opened;
    m_dialogShown = true;
    emit dialogChanged();
    co_await qCoro(this, &PaymentWebView::dialogClosed);
    if (!self)
        co_return std::nullopt;
    const std::optional<PaymentResult> result = self->m_result;
    co_return result;
}

void PaymentWebView::cancel() { close(PaymentResult::cancel); }

void PaymentWebView::paid() { close(PaymentResult::unknown); }

void PaymentWebView::dismiss() { close(std::nullopt); }

void PaymentWebView::openAgain()
{
    if (m_dialogShown)
        m_urls.openUrl(m_url);
}

void PaymentWebView::close(std::optional<PaymentResult> result)
{
    // A second close, or one with no dialog shown, changes neither the result nor the signals.
    if (!m_dialogShown)
        return;
    // Set before dialogClosed is emitted, since the awaiting open() reads it as soon as it
    // resumes.
    m_result = result;
    m_dialogShown = false;
    emit dialogChanged();
    emit dialogClosed();
}

const Provider<PaymentWebView> paymentWebViewProvider{[](ProviderContainer &container) {
    return new PaymentWebView(*container.platform().urls, *container.platform().clipboard);
}};

} // namespace vexlo
