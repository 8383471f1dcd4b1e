/*
 * Loads the manager shell into a window sized to each row and checks what it shows by object name.
 * It shows a side rail at widths of 1000 and up and a bottom bar below that, the long title and
 * short first label in each language, and that a resize keeps the chosen tab and the very page
 * item. All tab pages from tabPage0 to tabPage4 are built at once, and opening a task detail
 * through the navigator leaves the tab alone. Tests that check for warnings clear the shared log
 * just before loading.
 */
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/TaskDetailOpening.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace vexlo;
using test::itemNamed;

// The manager shell's frame in a window, in English, over test services.
class CompanyShellTest : public QObject {
    Q_OBJECT
private slots:
    // The warning log is installed once for the whole run, so tests that expect no warnings clear
    // it right before their own load and earlier tests' warnings don't count.
    void initTestCase() { test::WarningLog::install(); }
    void railOrBottomBarByWidth_data();
    void railOrBottomBarByWidth();
    void narrowLabelAndTitle_data();
    void narrowLabelAndTitle();
    void resizeKeepsTheTab();
    void tabsAreOneStack();
    void taskDetailOpensThroughTheNavigator_data();
    void taskDetailOpensThroughTheNavigator();
};

void CompanyShellTest::railOrBottomBarByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rail");
    // The two rows sit on either side of the breakpoint: 1000 itself already gets the rail, so the
    // rule is width of 1000 or more, not more than 1000.
    QTest::newRow("exactly 1000: side rail") << 1000 << true;
    QTest::newRow("999: bottom bar") << 999 << false;
}

void CompanyShellTest::railOrBottomBarByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, rail);
    test::QuickScene scene(QSize(width, 700));
    QVERIFY(scene.isExposed());
    test::WarningLog::clear();
    // The shell gets the same width as the window in its load text, so the breakpoint sees exactly
    // the row's value.
    QQuickItem *shell = scene.load(QByteArray("CompanyShell { height: 700; width: ") + QByteArray::number(width) + " }");
    QVERIFY(shell);
    QCOMPARE(itemNamed(shell, "sideRail")->isVisible(), rail);
    QCOMPARE(itemNamed(shell, "bottomBar")->isVisible(), !rail);
    QCOMPARE(itemNamed(shell, "shellTitle")->property("text").toString(), "Manager panel");
    // Only the first tab's page is visible on load; tabPage2 stands for a page that is built but
    // hidden.
    QVERIFY(itemNamed(shell, "tabPage0")->isVisible());
    QVERIFY(!itemNamed(shell, "tabPage2")->isVisible());
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void CompanyShellTest::narrowLabelAndTitle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::newRow("en") << "en" << "Manager panel" << "Panel";
    QTest::newRow("ru") << "ru" << "Панель руководителя" << "Панель";
    QTest::newRow("tr profile is Profil") << "tr" << "Yönetici paneli" << "Panel";
}

// On a narrow window the first destination is the short label while the bar says the title.
void CompanyShellTest::narrowLabelAndTitle()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, label);
    test::QuickScene scene(QSize(999, 700));
    // The locale is switched before the shell loads, so its first texts are already in that
    // language; a failed switch stops the row here.
    QVERIFY(scene.container().read(localeProvider)->set(language));
    QQuickItem *shell = scene.load("CompanyShell { width: 999; height: 700 }");
    QVERIFY(shell);
    QCOMPARE(itemNamed(shell, "shellTitle")->property("text").toString(), title);
    const QStringList labels = test::textsIn(itemNamed(shell, "bottomBar"));
    // The bottom bar's first text is the first destination's short label, while shellTitle carries
    // the long title.
    QCOMPARE(labels.first(), label);
    if (language == "tr")
        QCOMPARE(labels.last(), "Profil");
    delete shell;
}

// Crossing 1000 swaps rail and bottom bar but keeps the tab and the very page it shows.
void CompanyShellTest::resizeKeepsTheTab()
{
    test::QuickScene scene(QSize(1200, 700));
    test::WarningLog::clear();
    QQuickItem *shell = scene.load("CompanyShell { width: 1200; height: 700 }");
    QVERIFY(shell);
    // The page item is held before the resize so the later compares prove the same object
    // survives, not just an item with the same name.
    QQuickItem *page = itemNamed(shell, "tabPage2");
    shell->setProperty("tab", 2);
    QVERIFY(page->isVisible());
    // The shell's width was fixed in its load text, so resizing the view alone would not change
    // it; both are set each time.
    scene.view().resize(999, 700);
    shell->setWidth(999);
    QTRY_VERIFY(itemNamed(shell, "bottomBar")->isVisible());
    QCOMPARE(shell->property("tab").toInt(), 2);
    QCOMPARE(itemNamed(shell, "tabPage2"), page);
    QVERIFY(page->isVisible());
    // In the narrow layout the tasks page drops its tasksWorkspace and the bar title becomes the
    // tab's name; going wide again brings the workspace back.
    QTRY_VERIFY(!itemNamed(page, "tasksWorkspace"));
    QCOMPARE(itemNamed(shell, "shellTitle")->property("text").toString(), "Tasks");
    scene.view().resize(1000, 700);
    shell->setWidth(1000);
    QTRY_VERIFY(itemNamed(shell, "sideRail")->isVisible());
    QCOMPARE(itemNamed(shell, "tabPage2"), page);
    QVERIFY(page->isVisible());
    QTRY_VERIFY(itemNamed(page, "tasksWorkspace"));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    delete shell;
}

// The manager panel is the first tab, embedded; the colleague chats, the tasks area, the
// analytics (embedded) and the profile are built with it.
void CompanyShellTest::tabsAreOneStack()
{
    test::QuickScene scene(QSize(1200, 700));
    QQuickItem *shell = scene.load("CompanyShell { width: 1200; height: 700 }");
    QVERIFY(shell);
    QQuickItem *panel = itemNamed(shell, "tabPage0");
    QVERIFY(panel->property("embedded").toBool());
    QVERIFY(itemNamed(panel, "dashboardList"));
    // The embedded panel keeps its list but hides its own dashboardBar inside the shell.
    QVERIFY(!itemNamed(panel, "dashboardBar")->isVisible());
    QVERIFY(itemNamed(itemNamed(shell, "tabPage1"), "chatRows"));
    QVERIFY(itemNamed(itemNamed(shell, "tabPage2"), "tasksWorkspace"));
    QQuickItem *analytics = itemNamed(shell, "tabPage3");
    QCOMPARE(analytics->objectName(), "tabPage3");
    QVERIFY(analytics->property("embedded").toBool());
    QVERIFY(itemNamed(analytics, "analyticsControls"));
    QVERIFY(itemNamed(itemNamed(shell, "tabPage4"), "settingsRow"));
    delete shell;
}

void CompanyShellTest::taskDetailOpensThroughTheNavigator_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // A wide window opens the detail as a side panel, a narrow one as a page.
    QTest::newRow("wide: side panel") << 1200 << true;
    QTest::newRow("narrow: page") << 999 << false;
}

// A task's detail asked of the navigator opens over the manager shell in either layout, on
// whichever tab is shown, and leaves the tab as it was once closed.
void CompanyShellTest::taskDetailOpensThroughTheNavigator()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    test::FakeService service;
    test::QuickScene scene(QSize(width, 700));
    test::useService(scene.container(), service.origin());
    QQuickItem *shell = scene.load(QByteArray("CompanyShell { height: 700; width: ") + QByteArray::number(width) + " }");
    QVERIFY(shell);
    shell->setProperty("tab", 2);
    // QTest macros failing inside a helper return only from that helper, so currentTestFailed is
    // checked to stop this test as well.
    test::checkTaskDetailOpens(scene, service, shell, wide);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(shell->property("tab").toInt(), 2);
    QVERIFY(itemNamed(shell, "tabPage2")->isVisible());
    delete shell;
}

QTEST_MAIN(CompanyShellTest)
#include "tst_company_shell.moc"
