/*
 * Drives the UpdateBanner QML item in a fresh 600×400 scene for each case. Each case sets the
 * banner's update, installStage and installProgress properties directly and reads its named child
 * parts back. init loads the banner and clears the warning log; cleanup fails the case if anything
 * was logged and then drops the scene, so every case starts with a banner that has no offer. One
 * case reaches the install controller through the scene's provider container and a fake service,
 * and the last loads the whole VexloApp root.
 */
#include "core/state/ProviderContainer.h"
#include "core/update/DesktopUpdate.h"
#include "core/update/UpdateInstallController.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace vexlo;
using test::itemNamed;

namespace {

// Wraps a DesktopUpdate whose version is derived from the build: offer(42) gives version "2.0.42"
// and build 42, which is the text the subtitle checks expect.
QVariant offer(qint64 build, const QString &url = QStringLiteral("https://dl.vexlo.app/Vexlo.dmg"))
{
    DesktopUpdate update;
    update.version = QStringLiteral("2.0.%1").arg(build);
    update.build = build;
    update.macUrl = url;
    return QVariant::fromValue(update);
}

} // namespace

// The banner in a window, in English, with the application's facade over test services.
class UpdateBannerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void takesNoSpaceWithoutAnOffer();
    void laterHidesTheBuildUntilALargerOneIsOffered();
    void closeButtonInFailedDismissesLikeLater();
    void contentPerStage_data();
    void contentPerStage();
    void downloadOfUnknownSizeRunsWithoutAFraction();
    void updateAndRetryStartTheInstall();
    void sitsAboveTheScreenInTheRoot();

private:
    // Finds a descendant of the banner by objectName; shows() is false both for a hidden part and
    // for one that does not exist, so an absent part counts as not shown.
    QQuickItem *part(const char *name) const { return itemNamed(m_banner, QString::fromLatin1(name)); }
    bool shows(const char *name) const { return part(name) && part(name)->isVisible(); }
    void click(const char *name) { m_scene->click(part(name)); }

    std::unique_ptr<test::QuickScene> m_scene;
    QQuickItem *m_banner = nullptr;
};

// The warning log is installed once for the whole run; init clears it so each case sees only its
// own warnings.
void UpdateBannerTest::initTestCase() { test::WarningLog::install(); }

void UpdateBannerTest::init()
{
    m_scene = std::make_unique<test::QuickScene>(QSize(600, 400));
    QVERIFY(m_scene->isExposed());
    test::WarningLog::clear();
    // The fixed width of 600 makes the card's centring checkable: (600 − 460) / 2 = 70.
    m_banner = m_scene->load("UpdateBanner { width: 600 }");
    QVERIFY(m_banner);
}

void UpdateBannerTest::cleanup()
{
    // Any QML warning during a case fails it, with the collected warnings as the failure message.
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    m_banner = nullptr;
    m_scene.reset();
}

void UpdateBannerTest::takesNoSpaceWithoutAnOffer()
{
    QVERIFY(!m_banner->property("update").isValid());
    QVERIFY(!m_banner->isVisible());
    QCOMPARE(m_banner->height(), 0.0);
    QCOMPARE(m_banner->implicitHeight(), 0.0);
}

void UpdateBannerTest::laterHidesTheBuildUntilALargerOneIsOffered()
{
    m_banner->setProperty("update", offer(42));
    QVERIFY(m_banner->isVisible());
    QVERIFY(m_banner->height() > 40);
    QCOMPARE(part("updateSubtitle")->property("text").toString(),
             QStringLiteral("Version 2.0.42 is ready to download."));

    // Later hides the banner, and resending build 42 keeps it hidden. Only build 43 brings it
    // back, so the dismissal is tied to the build that was dismissed.
    click("updateLater");
    QVERIFY(!m_banner->isVisible());
    QCOMPARE(m_banner->height(), 0.0);

    // The hourly check offers the same build again.
    m_banner->setProperty("update", offer(42));
    QVERIFY(!m_banner->isVisible());
    QCOMPARE(m_banner->height(), 0.0);

    m_banner->setProperty("update", offer(43));
    QVERIFY(m_banner->isVisible());
    QVERIFY(m_banner->height() > 40);
}

void UpdateBannerTest::closeButtonInFailedDismissesLikeLater()
{
    m_banner->setProperty("update", offer(42));
    m_banner->setProperty("installStage", QStringLiteral("failed"));
    QVERIFY(shows("updateClose"));
    click("updateClose");
    QVERIFY(!m_banner->isVisible());
    // Going back to idle leaves the banner hidden, so Close dismisses the offered build rather
    // than only the failed stage.
    m_banner->setProperty("installStage", QStringLiteral("idle"));
    QVERIFY(!m_banner->isVisible());
}

void UpdateBannerTest::contentPerStage_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("shown"); // of close, later, install, retry, progress
    QTest::newRow("idle") << QStringLiteral("idle") << QStringLiteral("Version 2.0.42 is ready to download.")
                          << QStringList{"updateClose", "updateLater", "updateInstall"};
    QTest::newRow("downloading") << QStringLiteral("downloading") << QStringLiteral("Downloading…")
                                 << QStringList{"updateProgress"};
    QTest::newRow("launching: nothing to press") << QStringLiteral("launching")
                                                 << QStringLiteral("Opening installer…") << QStringList{};
    QTest::newRow("installing: nothing to press")
        << QStringLiteral("installing") << QStringLiteral("Installing — Vexlo will reopen by itself…")
        << QStringList{};
    QTest::newRow("failed") << QStringLiteral("failed") << QStringLiteral("Update failed. Try again later.")
                            << QStringList{"updateClose", "updateRetry"};
}

void UpdateBannerTest::contentPerStage()
{
    QFETCH(QString, stage);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, shown);
    m_banner->setProperty("update", offer(42));
    m_banner->setProperty("installStage", stage);
    // A determinate progress of 0.5 is set for every row, so the stage alone decides what is
    // shown.
    m_banner->setProperty("installProgress", 0.5);

    QVERIFY(m_banner->isVisible());
    QCOMPARE(part("updateTitle")->property("text").toString(), QStringLiteral("New version available"));
    QCOMPARE(part("updateSubtitle")->property("text").toString(), subtitle);
    // Each of the five parts must be visible exactly when its row lists it; the part's name is the
    // failure message.
    for (const char *name : {"updateClose", "updateLater", "updateInstall", "updateRetry", "updateProgress"})
        QVERIFY2(shows(name) == shown.contains(QLatin1String(name)), name);
    if (shows("updateInstall")) {
        QCOMPARE(part("updateInstall")->property("label").toString(), QStringLiteral("Update"));
        // The Update button is laid out to the right of Later.
        QVERIFY(part("updateInstall")->x() > part("updateLater")->x());
    }
    if (shows("updateRetry"))
        QCOMPARE(part("updateRetry")->property("label").toString(), QStringLiteral("Retry"));
    // A card at most 460 wide, centred, 16 below the strip's top, and nothing below it.
    QQuickItem *card = part("updateCard");
    QCOMPARE(card->width(), 460.0);
    QCOMPARE(card->x(), 70.0);
    QCOMPARE(card->y(), 16.0);
    // The banner ends at the card's bottom edge, so its height is 16 plus the card's height, with
    // no margin below.
    QCOMPARE(m_banner->height(), card->y() + card->height());
}

void UpdateBannerTest::downloadOfUnknownSizeRunsWithoutAFraction()
{
    m_banner->setProperty("update", offer(42));
    m_banner->setProperty("installStage", QStringLiteral("downloading"));
    m_banner->setProperty("installProgress", 0.25);
    QQuickItem *progress = part("updateProgress");
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->property("indeterminate").toBool(), false);
    QCOMPARE(progress->property("value").toDouble(), 0.25);

    // A progress of −1 stands for a download of unknown size and switches the bar to
    // indeterminate.
    m_banner->setProperty("installProgress", -1);
    QCOMPARE(progress->property("indeterminate").toBool(), true);
}

void UpdateBannerTest::updateAndRetryStartTheInstall()
{
    test::FakeService service;
    // The fake service answers 404, so each download attempt fails quickly without touching the
    // network; the offer's URL points at the fake's origin.
    service.on("GET", QStringLiteral("/Vexlo-2.0.dmg"), test::FakeReply::empty(404));
    const QString url = service.origin().toString() + QStringLiteral("/Vexlo-2.0.dmg");
    auto *controller = m_scene->container().read(updateInstallProvider);
    m_banner->setProperty("update", offer(42, url));

    click("updateInstall");
    // The click moves the controller to downloading at once, and the banner's installStage mirrors
    // that stage by name.
    QCOMPARE(controller->state().stage, UpdateStage::downloading);
    QCOMPARE(m_banner->property("installStage").toString(), QStringLiteral("downloading"));
    QTRY_COMPARE_WITH_TIMEOUT(controller->state().stage, UpdateStage::failed, 10000);
    // One request per attempt; the retry below must produce the second.
    QCOMPARE(service.requests().size(), 1);
    // The failure's own text is not shown.
    QCOMPARE(part("updateSubtitle")->property("text").toString(),
             QStringLiteral("Update failed. Try again later."));

    QVERIFY(shows("updateRetry"));
    click("updateRetry");
    QCOMPARE(controller->state().stage, UpdateStage::downloading);
    QTRY_COMPARE_WITH_TIMEOUT(service.requests().size(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(controller->state().stage, UpdateStage::failed, 10000);
}

void UpdateBannerTest::sitsAboveTheScreenInTheRoot()
{
    // Loads the whole application root into the same scene and finds the banner in it by
    // objectName.
    QQuickItem *root = m_scene->load("VexloApp { width: 600; height: 400 }");
    QVERIFY(root);
    QQuickItem *banner = itemNamed(root, QStringLiteral("updateBanner"));
    QVERIFY(banner);
    QCOMPARE(banner->height(), 0.0);
    QQuickItem *below = nullptr;
    // Takes the last child of the banner's parent other than the banner itself as the content laid
    // out below it.
    for (QQuickItem *sibling : banner->parentItem()->childItems()) {
        if (sibling != banner)
            below = sibling;
    }
    QVERIFY(below);
    QTRY_COMPARE(below->y(), 0.0);
    QCOMPARE(below->height(), 400.0);

    banner->setProperty("update", offer(42));
    QTRY_VERIFY(banner->height() > 40);
    // Positions are rounded because layout may give fractional values. The content moves down by
    // the banner's height while its bottom stays at 400, so it shrinks instead of being pushed off
    // the window.
    QTRY_COMPARE(qRound(below->y()), qRound(banner->height()));
    QCOMPARE(qRound(below->y() + below->height()), 400);
    QCOMPARE(banner->width(), 600.0);
}

QTEST_MAIN(UpdateBannerTest)
#include "tst_update_banner.moc"
