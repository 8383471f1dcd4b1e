#include "support/QuickScene.h"

#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/WindowMaterial.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtQuickTest/quicktest.h>

namespace vexlo::test {

namespace {

QStringList collected;
QtMessageHandler passedOn = nullptr;
bool collecting = false;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        collected.append(message);
    if (passedOn)
        passedOn(type, context, message);
}

} // namespace

QuickScene::QuickScene(QSize size)
{
    // Once per process: the style cannot change after the first Controls import.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled);
    m_platform = std::make_unique<TestPlatform>();
    m_platform->appearance.scheme = SystemAppearance::Scheme::light;
    m_platform->preferences.values.insert(QStringLiteral("vexlo.locale"), QStringLiteral("en"));
    m_container = std::make_unique<ProviderContainer>(m_platform->services());
    m_facade = std::make_unique<AppFacade>(*m_container);
    AppFacade::install(m_facade.get());
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
    const QByteArray importPath = qgetenv("QML_IMPORT_PATH");
    if (!importPath.isEmpty())
        m_view->engine()->addImportPath(QString::fromLocal8Bit(importPath));
    // The window has the palette's Material settings, as the application's has.
    applyWindowMaterial(*m_view);
    m_view->setColor(Qt::white);
    m_view->resize(size);
    m_view->show();
    m_exposed = QTest::qWaitForWindowExposed(m_view.get());
    QCoreApplication::processEvents(); // the stored language is read
}

QuickScene::~QuickScene()
{
    // What was loaded goes first, while the window is whole, as a view deletes its own root:
    // deleted with the window, an item would close its open popups into an overlay gone.
    for (const QPointer<QQuickItem> &item : std::as_const(m_loaded))
        delete item.data();
    m_view.reset();
    AppFacade::install(nullptr);
    m_facade.reset();
    m_container.reset();
    m_platform.reset();
}

QQuickItem *QuickScene::load(const QByteArray &body)
{
    QQmlComponent component(m_view->engine());
    component.setData("import QtQuick\nimport QtQuick.Controls.Material\nimport Vexlo\n" + body,
                      QUrl(QStringLiteral("qrc:/test/Snippet.qml")));
    if (component.isError()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    QObject *object = component.create();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(m_view.get());
    item->setParentItem(m_view->contentItem());
    m_loaded.append(item);
    return item;
}

bool QuickScene::savePicture(const QString &name)
{
    if (qEnvironmentVariableIsEmpty("VEXLO_PICTURES"))
        return true;
    QTest::qWait(300); // animations of opening panels end
    return test::savePicture(m_view->grabWindow(), name);
}

void QuickScene::click(QQuickItem *item)
{
    // Layouts place their children on the next polish; a click computed before it lands on
    // the old geometry.
    QQuickTest::qWaitForPolish(m_view.get());
    // A missing item is the test's failure to report, not a crash of the whole program.
    if (!item) {
        qWarning("QuickScene::click: no item to click");
        return;
    }
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centreOf(item));
}

void QuickScene::drag(QPoint from, QPoint to)
{
    QQuickTest::qWaitForPolish(m_view.get());
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
    // A hand's drag reaches the window as many small moves: whatever reacts at a few pixels
    // sees the pointer there before whatever waits for more.
    const int steps = qMax(1, (to - from).manhattanLength() / 4);
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(m_view.get(), from + (to - from) * step / steps);
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, to);
}

void QuickScene::turnWheel(QQuickItem *item, int angle)
{
    QQuickTest::qWaitForPolish(m_view.get());
    if (!item) {
        qWarning("QuickScene::turnWheel: no item to turn the wheel over");
        return;
    }
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QGuiApplication::sendEvent(m_view.get(), &event);
}

QByteArray problemsLoading(const QByteArray &body, int settleMs)
{
    QuickScene scene;
    if (!scene.isExposed())
        return "the window did not come up";
    WarningLog::clear();
    std::unique_ptr<QQuickItem> item(scene.load(body));
    if (!item)
        return "did not load: " + WarningLog::text();
    QTest::qWait(settleMs);
    return WarningLog::text();
}

void WarningLog::install()
{
    if (collecting)
        return;
    collecting = true;
    passedOn = qInstallMessageHandler(collect);
}

const QStringList &WarningLog::messages() { return collected; }

void WarningLog::clear() { collected.clear(); }

QByteArray WarningLog::text() { return collected.join(QLatin1Char('\n')).toLocal8Bit(); }

} // namespace vexlo::test
