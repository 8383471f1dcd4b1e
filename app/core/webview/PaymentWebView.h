#pragma once

#include "core/state/Provider.h"
#include "core/webview/PaymentResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

class Clipboard;
class UrlOpener;

// How a hand-off is made.
struct PaymentOptions {
    QString title; // accepted, not shown
    bool watchCallbacks = true;
};

// Hands a checkout link over to the default browser and, unless told not to, holds the calling
// screen with a dialog until the user says how it went. It never sees the payment: `unknown`
// means "ask the hosting provider now", `cancel` and no result mean nothing was paid.
//
// The dialog is QML (PaymentDialog) bound to `dialogShown` and `browserOpened`; its actions
// call cancel(), paid() and openAgain(), and its removal calls dismiss().
class PaymentWebView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the screens that take payments")
    Q_PROPERTY(bool dialogShown READ dialogShown NOTIFY dialogChanged)
    Q_PROPERTY(bool browserOpened READ browserOpened NOTIFY dialogChanged)
public:
    PaymentWebView(UrlOpener &urls, Clipboard &clipboard, QObject *parent = nullptr);

    // Opens `url` (https only; anything else is not opened and gives no result). `context` is
    // the calling screen: once it is gone, no dialog shows and no result comes.
    QCoro::Task<std::optional<PaymentResult>> open(QPointer<QObject> context, QUrl url, PaymentOptions options = PaymentOptions());

    bool dialogShown() const { return m_dialogShown; }
    bool browserOpened() const { return m_browserOpened; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void paid();
    // Asks the system once more to open the link; the dialog stays, a failure shows nothing.
    Q_INVOKABLE void openAgain();
    // The dialog's page was removed some other way.
    Q_INVOKABLE void dismiss();

signals:
    void dialogChanged();
    void dialogClosed();

private:
    void close(std::optional<PaymentResult> result);

    UrlOpener &m_urls;
    Clipboard &m_clipboard;
    QUrl m_url;
    bool m_dialogShown = false;
    bool m_browserOpened = false;
    std::optional<PaymentResult> m_result;
};

// The window's one payment hand-off over the platform's URL opener and clipboard; the
// window's PaymentDialog shows its dialog (App.payments).
extern const Provider<PaymentWebView> paymentWebViewProvider;

} // namespace vexlo
