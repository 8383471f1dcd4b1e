/*
 * Builds the application's root QML behind an installed facade and a test platform, and fails on
 * any warning or error logged while it is created. It then checks that the splash shows the name
 * and a tagline that follows each change of the locale provider.
 */
#include "AppFacade.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

using namespace vexlo;
using vexlo::test::textsIn;

namespace {

// Filled only while the handler below is installed, and cleared just before the component is
// created.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info lines pass through; warnings, criticals and fatals are kept so the failure
    // message can list them.
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

} // namespace

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void showsNameAndTaglineInTheChosenLanguage();
};

void SplashTest::showsNameAndTaglineInTheChosenLanguage()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    AppFacade facade(container);
    AppFacade::install(&facade);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    warnings.clear();
    // Only messages from creating the component are caught: the previous handler is put back right
    // after create().
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Vexlo/VexloApp.qml")));
    std::unique_ptr<QObject> root(component.create());
    qInstallMessageHandler(previous);
    QVERIFY2(root, qPrintable(component.errorString()));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

    auto *item = qobject_cast<QQuickItem *>(root.get());
    QVERIFY(item);
    QVERIFY(textsIn(item).contains(QStringLiteral("Vexlo")));
    QVERIFY(textsIn(item).contains(QStringLiteral("Peşəkar biznes poçtu")));

    // The same item is read again after each switch: the tagline changes in place, with no new
    // component.
    container.read(localeProvider)->set(QStringLiteral("ru"));
    QVERIFY(textsIn(item).contains(QStringLiteral("Профессиональная деловая почта")));
    container.read(localeProvider)->set(QStringLiteral("en"));
    QVERIFY(textsIn(item).contains(QStringLiteral("Professional Business Email")));
    // Unset so the facade, gone at the end of this scope, is not left installed.
    AppFacade::install(nullptr);
}

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
