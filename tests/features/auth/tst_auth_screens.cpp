/*
 * Checks that the auth screens load offscreen without warnings, and that the payment dialog stays
 * open until one of its own buttons is pressed. The warning log is installed in initTestCase,
 * before any test slot runs. loadsWithoutWarnings loads one QML body per data row and fails with
 * whatever problem text the load returns. The payment test builds a scene, hands a PaymentWebView
 * to the dialog, starts a payment, then clicks inside the overlay.
 */
#include "AppFacade.h"
#include "core/webview/PaymentWebView.h"
#include "support/Await.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickView>

#include <QQuickItem>
#include <QtTest>

using namespace vexlo;

// The screens of this folder come up offscreen without a warning.
class AuthScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::WarningLog::install(); }
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();
    void paymentDialogClosesOnlyThroughItsActions();
};

void AuthScreensTest::loadsWithoutWarnings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("two-step screen") << QByteArray("TwoFactorScreen { width: 480; height: 640 }");
    QTest::newRow("registration screen") << QByteArray("RegisterScreen { width: 480; height: 640 }");
    // handOff is null here, so the dialog loads with no PaymentWebView attached.
    QTest::newRow("payment dialog") << QByteArray("Item { width: 480; height: 640; PaymentDialog { handOff: null } }");
}

void AuthScreensTest::loadsWithoutWarnings()
{
    QFETCH(QByteArray, body);
    const QByteArray problems = test::problemsLoading(body);
    QVERIFY2(problems.isEmpty(), problems.constData());
}

void AuthScreensTest::paymentDialogClosesOnlyThroughItsActions()
{
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // Opening URLs is made to fail, and the body is then expected to show the copied-link text
    // checked below.
    scene.platform().urls.succeed = false;
    PaymentWebView handOff(scene.platform().urls, scene.platform().clipboard);
    QQuickItem *item = scene.load("Item { anchors.fill: parent; property alias dialog: d; PaymentDialog { id: d } }");
    QVERIFY(item);
    QObject *dialog = item->property("dialog").value<QObject *>();
    // Set before open is called, so the dialog is bound to this hand-off when the payment starts.
    dialog->setProperty("handOff", QVariant::fromValue(&handOff));
    QObject screen;

    auto call = handOff.open(&screen, QUrl(QStringLiteral("https://pay.epoint.test/c/1")));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QQuickItem *overlay = scene.view().contentItem();
    QQuickItem *body = test::itemNamed(overlay, "paymentBody");
    QVERIFY(body);
    QCOMPARE(body->property("text").toString(), scene.facade().l().paymentCopiedBody());

    // A tap outside the dialog does nothing.
    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(handOff.dialogShown());
    QVERIFY(dialog->property("visible").toBool());

    scene.click(test::itemNamed(overlay, "openAgain"));
    // Two URLs have been opened: one by open and one by the openAgain button.
    QCOMPARE(scene.platform().urls.openedUrls.size(), 2);
    QVERIFY(handOff.dialogShown());
    scene.click(test::itemNamed(overlay, "paid"));
    // The call only resolves once "paid" is pressed, and its result is unknown.
    QCOMPARE(test::await(std::move(call)), std::optional(PaymentResult::unknown));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    delete item;
}

QTEST_MAIN(AuthScreensTest)
#include "tst_auth_screens.moc"
