#include "support/QuickScene.h"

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
};

void AuthScreensTest::loadsWithoutWarnings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("two-step screen") << QByteArray("TwoFactorScreen { width: 480; height: 640 }");
    QTest::newRow("registration screen") << QByteArray("RegisterScreen { width: 480; height: 640 }");
    QTest::newRow("payment dialog") << QByteArray("Item { width: 480; height: 640; PaymentDialog { handOff: null } }");
}

void AuthScreensTest::loadsWithoutWarnings()
{
    QFETCH(QByteArray, body);
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    test::WarningLog::clear();
    QQuickItem *item = scene.load(body);
    QVERIFY(item);
    QTest::qWait(0);
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    delete item;
}

QTEST_MAIN(AuthScreensTest)
#include "tst_auth_screens.moc"
