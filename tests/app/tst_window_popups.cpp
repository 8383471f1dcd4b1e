#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "main.h"
#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <memory>

using namespace vexlo;
using vexlo::test::ownedOfClass;

// Popups hang under the window's overlay, not under the screen that opens them: what Qt draws
// there itself, its fallback file dialog, follows the palette and the shown language of the
// application's window, as it starts.
class WindowPopupsTest : public QObject {
    Q_OBJECT
private slots:
    void fallbackFileDialogFollowsTheWindow_data();
    void fallbackFileDialogFollowsTheWindow();
};

void WindowPopupsTest::fallbackFileDialogFollowsTheWindow_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("filter");
    QTest::newRow("dark, Russian") << "dark" << "ru" << QStringList{"Открыть", "Отмена"} << "Все файлы (*)";
    QTest::newRow("light, Turkish") << "light" << "tr" << QStringList{"Aç", "İptal"} << "Tüm Dosyalar (*)";
    // Qt has no Azerbaijani catalogue: its own texts stay in its English.
    QTest::newRow("dark, Azerbaijani: Qt's English") << "dark" << "az" << QStringList{"Open", "Cancel"}
                                                      << "All Files (*)";
}

void WindowPopupsTest::fallbackFileDialogFollowsTheWindow()
{
    QFETCH(QString, theme);
    QFETCH(QString, language);
    QFETCH(QStringList, buttons);
    QFETCH(QString, filter);
    const bool dark = theme == u"dark";
    const AppTheme &palette = dark ? AppTheme::dark() : AppTheme::light();

    test::TestPlatform platform;
    platform.preferences.values.insert(QStringLiteral("vexlo.themeMode"), theme);
    platform.preferences.values.insert(QStringLiteral("vexlo.locale"), language);
    std::unique_ptr<ProviderContainer> container; // the entry's, gone after the window
    QQuickView window;
    QCOMPARE(vexlo::main(window, platform.services()), 0);
    container.reset(QCoreApplication::instance()->findChildren<ProviderContainer *>().last());
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(test::itemNamed(window.rootObject(), QStringLiteral("signUpButton")));

    // The file dialog compose and a task's files open, made in the window as they make it.
    QQmlComponent maker(window.engine(), QUrl(QStringLiteral("qrc:/Vexlo/core/widgets/FilePanel.qml")));
    std::unique_ptr<QObject> panel(maker.beginCreate(window.engine()->rootContext()));
    QVERIFY2(panel, qPrintable(maker.errorString()));
    panel->setParent(window.rootObject()); // the window it opens in
    maker.completeCreate();
    QMetaObject::invokeMethod(panel.get(), "open");
    QObject *dialog = nullptr;
    QTRY_VERIFY((dialog = ownedOfClass(&window, "QQuickFileDialogImpl").value(0)));
    QTRY_VERIFY(dialog->property("opened").toBool());

    // Drawn in the palette: its face, and its buttons in the accent.
    auto *face = dialog->property("background").value<QQuickItem *>();
    QVERIFY(face);
    QCOMPARE(face->property("color").value<QColor>(), palette.background);
    // The style's own version of the dialog: the folder bar too lies on the face, where Qt's
    // plain one draws it white.
    const QList<QQuickItem *> bars = ownedOfClass<QQuickItem>(dialog, "QQuickFolderBreadcrumbBar");
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
             palette.background);
    QStringList shown;
    for (QQuickItem *button : ownedOfClass<QQuickItem>(dialog->property("footer").value<QQuickItem *>(), "QQuickAbstractButton")) {
        if (!button->isVisible() || button->property("text").toString().isEmpty())
            continue;
        shown.append(button->property("text").toString());
        const QColor ink = button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        QVERIFY2(ink == palette.accent || !button->isEnabled(), qPrintable(ink.name() + " " + shown.last()));
    }
    shown.sort();
    QStringList expected = buttons;
    expected.sort();
    QCOMPARE(shown, expected);

    // The name filter in the language shown, where Qt has it.
    QStringList filters;
    for (QQuickItem *box : ownedOfClass<QQuickItem>(dialog->property("footer").value<QQuickItem *>(), "QQuickComboBox"))
        filters.append(box->property("displayText").toString());
    QCOMPARE(filters, QStringList{filter});

    QMetaObject::invokeMethod(panel.get(), "reject");
    panel.reset();
    window.close();
}

QTEST_MAIN(WindowPopupsTest)
#include "tst_window_popups.moc"
