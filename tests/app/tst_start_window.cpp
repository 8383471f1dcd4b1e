#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppColors.h"
#include "main.h"
#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using vexlo::test::textsIn;

// The application's entry in a window of its own, as the host starts it: what the window's
// first frame shows, and what waits behind the splash.
class StartWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstFrameIsThePaletteAndTheSplash_data();
    void firstFrameIsThePaletteAndTheSplash();
};

void StartWindowTest::firstFrameIsThePaletteAndTheSplash_data()
{
    QTest::addColumn<QVariant>("stored"); // "vexlo.themeMode"
    QTest::addColumn<bool>("dark");

    QTest::newRow("nothing stored: dark") << QVariant() << true;
    QTest::newRow("stored light") << QVariant(QStringLiteral("light")) << false;
    QTest::newRow("stored dark") << QVariant(QStringLiteral("dark")) << true;
    QTest::newRow("unknown value: dark") << QVariant(QStringLiteral("Light")) << true;
}

void StartWindowTest::firstFrameIsThePaletteAndTheSplash()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, dark);
    const QColor background = AppColors::forDark(dark).background;

    test::TestPlatform platform;
    if (stored.isValid())
        platform.preferences.values.insert(QStringLiteral("vexlo.themeMode"), stored);
    platform.appearance.scheme = SystemAppearance::Scheme::light;
    // The vault's take-over waits: everything after it waits too.
    platform.keychain.stall = true;

    std::unique_ptr<ProviderContainer> container; // the entry's, gone after the window
    QQuickView window;
    int frames = 0;
    QColor firstColour;
    QStringList firstTexts;
    connect(&window, &QQuickWindow::frameSwapped, this, [&] {
        if (frames++ == 0) {
            firstColour = window.color();
            firstTexts = textsIn(window.rootObject());
        }
    });
    QCOMPARE(vexlo::main(window, platform.services()), 0);
    container.reset(QCoreApplication::instance()->findChildren<ProviderContainer *>().last());

    // Cleared in the palette before anything was painted.
    QCOMPARE(window.color(), background);
    window.resize(800, 600);
    window.show();
    QTRY_VERIFY(frames > 0);
    QCOMPARE(firstColour, background);
    QVERIFY2(firstTexts.contains(QStringLiteral("Vexlo")), qPrintable(firstTexts.join(", ")));

    // The session is read only once the take-over is done.
    QTRY_VERIFY(platform.keychain.stalled() > 0);
    QVERIFY(!container->contains(authControllerProvider));
    QVERIFY(!AppFacade::create(nullptr, nullptr)->started());
    platform.keychain.stall = false;
    platform.keychain.release();
    QTRY_VERIFY(container->contains(authControllerProvider));
    QTRY_COMPARE(container->read(authControllerProvider)->state().stage(), AuthStage::loggedOut);
    QTRY_VERIFY(test::itemNamed(window.rootObject(), QStringLiteral("signUpButton")));
    QCOMPARE(window.color(), background);
    window.close();
}

QTEST_MAIN(StartWindowTest)
#include "tst_start_window.moc"
