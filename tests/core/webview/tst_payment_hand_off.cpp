/*
 * Drives PaymentWebView's hand-off of a link to the browser through a FakeUrlOpener and a
 * FakeClipboard, and checks three things: the dialog it shows, what gets opened or copied, and the
 * optional PaymentResult that its open() task finally yields. Each test builds its own opener,
 * clipboard and hand-off, calls open() with a screen object, may act on the dialog, and then
 * awaits the task. The result is empty in four cases: the dialog closes without a choice, the
 * screen is deleted while opening, callbacks are not watched, or the URL is refused.
 */
#include "core/webview/PaymentWebView.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// Lets QTest data columns and QFETCH carry an optional result, where an empty value means the call
// ended without any outcome.
Q_DECLARE_METATYPE(std::optional<PaymentResult>)

namespace {

// The query holds an encoded plus sign, so the clipboard checks compare against
// toString(QUrl::FullyEncoded) rather than the display form.
const QUrl checkout(QStringLiteral("https://pay.epoint.test/checkout?order=7&sig=a%2Bb"));

// An opener that closes the calling screen while it opens the link.
class ClosingOpener : public FakeUrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        // Deleting the screen before delegating means open() sees its screen destroyed while the
        // browser is opening; the base opener still records the URL, as closedScreenGetsNothing
        // counts.
        delete screen;
        return FakeUrlOpener::openUrl(url);
    }
    QObject *screen = nullptr;
};

} // namespace

class PaymentHandOffTest : public QObject {
    Q_OBJECT
private slots:
    void dialogActions_data();
    void dialogActions();
    void withoutWatchingNoDialog_data();
    void withoutWatchingNoDialog();
    void closedScreenGetsNothing();
    void onlyHttpsIsOpened_data();
    void onlyHttpsIsOpened();
};

void PaymentHandOffTest::dialogActions_data()
{
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<int>("openAgain"); // presses of "Open again" first
    QTest::addColumn<QString>("action");
    QTest::addColumn<std::optional<PaymentResult>>("result");

    // The paid action yields PaymentResult::unknown, not a confirmed outcome; only cancel gives a
    // definite result, and dismiss gives none.
    QTest::newRow("paid") << true << 0 << "paid" << std::optional(PaymentResult::unknown);
    QTest::newRow("cancel") << true << 0 << "cancel" << std::optional(PaymentResult::cancel);
    QTest::newRow("dialog removed otherwise") << true << 0 << "dismiss" << std::optional<PaymentResult>();
    QTest::newRow("open again three times, then paid") << true << 3 << "paid" << std::optional(PaymentResult::unknown);
    // With the browser failing, open() copies the link to the clipboard; the one press of Open
    // again retries the browser without copying again.
    QTest::newRow("browser failed, link copied, paid") << false << 1 << "paid" << std::optional(PaymentResult::unknown);
}

void PaymentHandOffTest::dialogActions()
{
    QFETCH(bool, browserOpens);
    QFETCH(int, openAgain);
    QFETCH(QString, action);
    QFETCH(std::optional<PaymentResult>, result);

    FakeUrlOpener urls;
    urls.succeed = browserOpens;
    FakeClipboard clipboard;
    PaymentWebView handOff(urls, clipboard);
    QObject screen;

    auto call = handOff.open(&screen, checkout);
    QVERIFY(handOff.dialogShown());
    QCOMPARE(handOff.browserOpened(), browserOpens);
    QCOMPARE(clipboard.content, browserOpens ? QString() : checkout.toString(QUrl::FullyEncoded));
    // Cleared so the emptiness check after the loop shows that Open again copies nothing, even
    // when the browser keeps failing.
    clipboard.content.clear();
    for (int i = 0; i < openAgain; ++i)
        handOff.openAgain();
    QVERIFY(handOff.dialogShown()); // stays through "Open again"
    // One opening from open() plus one per press: the three-press row expects 1 + 3 = 4 identical
    // entries.
    QCOMPARE(urls.openedUrls, QList<QUrl>(1 + openAgain, checkout));
    QVERIFY(clipboard.content.isEmpty()); // a failed second attempt copies nothing
    // Calls the slot named by the row (paid, cancel or dismiss) by name through the meta-object
    // system, so each must be invokable on PaymentWebView.
    QMetaObject::invokeMethod(&handOff, action.toLatin1().constData());
    QVERIFY(!handOff.dialogShown());
    // The task only finishes once the dialog has closed, so awaiting it after the action gives the
    // row's expected result.
    QCOMPARE(await(std::move(call)), result);

    // Actions after the dialog closed do nothing.
    handOff.openAgain();
    // Still one plus the presses: openAgain after the dialog closed adds no entry.
    QCOMPARE(urls.openedUrls.size(), 1 + openAgain);
}

void PaymentHandOffTest::withoutWatchingNoDialog_data()
{
    QTest::addColumn<bool>("browserOpens");
    QTest::newRow("browser opened") << true;
    QTest::newRow("browser failed: copied silently") << false;
}

void PaymentHandOffTest::withoutWatchingNoDialog()
{
    QFETCH(bool, browserOpens);
    FakeUrlOpener urls;
    urls.succeed = browserOpens;
    FakeClipboard clipboard;
    PaymentWebView handOff(urls, clipboard);
    QObject screen;
    QSignalSpy dialog(&handOff, &PaymentWebView::dialogChanged);

    const QUrl pdf(QStringLiteral("https://corvane.test/invoices/7.pdf"));
    // With watchCallbacks false no dialog is shown and the call completes with an empty result
    // once the link is opened or copied.
    QCOMPARE(await(handOff.open(&screen, pdf, {.title = "Invoice", .watchCallbacks = false})),
             std::optional<PaymentResult>());
    QCOMPARE(dialog.count(), 0);
    QCOMPARE(urls.openedUrls, QList<QUrl>{pdf});
    QCOMPARE(clipboard.content, browserOpens ? QString() : pdf.toString(QUrl::FullyEncoded));
}

void PaymentHandOffTest::closedScreenGetsNothing()
{
    ClosingOpener urls;
    urls.screen = new QObject;
    FakeClipboard clipboard;
    PaymentWebView handOff(urls, clipboard);
    QSignalSpy dialog(&handOff, &PaymentWebView::dialogChanged);
    // The screen dies inside openUrl, so the call ends empty and dialogChanged never fires, though
    // the link was opened once.
    QCOMPARE(await(handOff.open(urls.screen, checkout)), std::optional<PaymentResult>());
    QCOMPARE(dialog.count(), 0);
    QCOMPARE(urls.openedUrls.size(), 1);
}

void PaymentHandOffTest::onlyHttpsIsOpened_data()
{
    QTest::addColumn<QString>("url");
    // Each row lacks https or a host, or is empty; open() must refuse every one before touching
    // the opener or the clipboard.
    QTest::newRow("plain http") << "http://pay.epoint.test/checkout";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("custom scheme") << "javascript:alert(1)";
    QTest::newRow("no host") << "https:///checkout";
    QTest::newRow("empty") << "";
}

void PaymentHandOffTest::onlyHttpsIsOpened()
{
    QFETCH(QString, url);
    FakeUrlOpener urls;
    FakeClipboard clipboard;
    PaymentWebView handOff(urls, clipboard);
    QObject screen;
    QCOMPARE(await(handOff.open(&screen, QUrl(url))), std::optional<PaymentResult>());
    QVERIFY(urls.openedUrls.isEmpty());
    QVERIFY(clipboard.content.isEmpty());
    QVERIFY(!handOff.dialogShown());
}

QTEST_MAIN(PaymentHandOffTest)
#include "tst_payment_hand_off.moc"
