#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace vexlo;
using test::itemNamed;

// The manager shell's frame in a window, in English, over test services.
class CompanyShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::WarningLog::install(); }
    void railOrBottomBarByWidth_data();
    void railOrBottomBarByWidth();
};

void CompanyShellTest::railOrBottomBarByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rail");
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
    QQuickItem *shell = scene.load(QByteArray("CompanyShell { height: 700; width: ") + QByteArray::number(width) + " }");
    QVERIFY(shell);
    QCOMPARE(itemNamed(shell, "sideRail")->isVisible(), rail);
    QCOMPARE(itemNamed(shell, "bottomBar")->isVisible(), !rail);
    QCOMPARE(itemNamed(shell, "shellTitle")->property("text").toString(), "Manager panel");
    QVERIFY(itemNamed(shell, "tabPage0")->isVisible());
    QVERIFY(!itemNamed(shell, "tabPage2")->isVisible());
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

QTEST_MAIN(CompanyShellTest)
#include "tst_company_shell.moc"
