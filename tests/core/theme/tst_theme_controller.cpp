/*
 * Tests ThemeController, read through themeModeProvider, and AppColorsScope, read through
 * appColorsScopeProvider, against a TestPlatform that supplies stored preferences and the desktop
 * colour scheme. The controller starts dark and takes the stored mode only after pending events
 * run, so tests call processEvents before checking its effect. Setting a mode emits stateChanged
 * before the preference is written, and the mode sticks for the session even when the write fails.
 * The scope turns the mode and desktop scheme into one of the two shared palettes and emits
 * colorsChanged only when that palette actually changes.
 */
#include "core/state/ProviderContainer.h"
#include "core/theme/AppColorsScope.h"
#include "core/theme/ThemeController.h"
#include "support/TestPlatform.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using Scheme = SystemAppearance::Scheme;

// Registers ThemeMode so it can serve as a data column type.
Q_DECLARE_METATYPE(ThemeMode)

class ThemeControllerTest : public QObject {
    Q_OBJECT
private slots:
    void storedValue_data();
    void storedValue();
    void setPublishesThenStores();
    void failedWriteKeepsTheModeForTheSession();
    void choiceBeforeTheStoredOneIsReadWins();
    void unknownNameChangesNothing();
    void paletteInForce_data();
    void paletteInForce();
    void systemChangeRepaintsOnlyWhenThePaletteChanges();
    void darkToSystemWhileSystemIsLightRepaintsLight();
};

void ThemeControllerTest::storedValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<ThemeMode>("mode");
    // Only the exact lowercase names are accepted. Different case, padding, an empty string, a
    // missing key or a number all leave the dark default.
    QTest::newRow("light") << QVariant(QStringLiteral("light")) << ThemeMode::light;
    QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << ThemeMode::dark;
    QTest::newRow("system") << QVariant(QStringLiteral("system")) << ThemeMode::system;
    QTest::newRow("Light is not light") << QVariant(QStringLiteral("Light")) << ThemeMode::dark;
    QTest::newRow("DARK is not dark") << QVariant(QStringLiteral("DARK")) << ThemeMode::dark;
    QTest::newRow("padded light") << QVariant(QStringLiteral(" light")) << ThemeMode::dark;
    QTest::newRow("empty") << QVariant(QString()) << ThemeMode::dark;
    QTest::newRow("nothing stored") << QVariant() << ThemeMode::dark;
    QTest::newRow("a number") << QVariant(1) << ThemeMode::dark;
}

void ThemeControllerTest::storedValue()
{
    QFETCH(QVariant, stored);
    QFETCH(ThemeMode, mode);
    test::TestPlatform platform;
    // An invalid QVariant row inserts no key at all.
    if (stored.isValid())
        platform.preferences.values.insert(QStringLiteral("vexlo.themeMode"), stored);
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    // Dark until the stored choice has been read.
    QCOMPARE(theme->state(), ThemeMode::dark);
    // The stored choice is applied only once pending events have run.
    QCoreApplication::processEvents();
    QCOMPARE(theme->state(), mode);
    // Reading the stored mode never writes it back.
    QCOMPARE(platform.preferences.writes, 0);
}

void ThemeControllerTest::setPublishesThenStores()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    QCoreApplication::processEvents();

    QVariant storedWhenPublished;
    // Records what was stored at the moment stateChanged fires, which shows whether the signal
    // comes before or after the write.
    connect(theme, &ThemeController::stateChanged, this, [&] {
        storedWhenPublished = platform.preferences.values.value(QStringLiteral("vexlo.themeMode"));
    });
    // set returns true when storing the new mode succeeded.
    QVERIFY(theme->set(ThemeMode::light));
    QCOMPARE(theme->state(), ThemeMode::light);
    QVERIFY2(!storedWhenPublished.isValid(), "the mode is shown before it is stored");
    QCOMPARE(platform.preferences.values.value(QStringLiteral("vexlo.themeMode")).toString(),
             QStringLiteral("light"));

    // The string overload accepts the same names that the stored value uses, and modeName gives
    // the current name back.
    QVERIFY(theme->set(QStringLiteral("system")));
    QCOMPARE(theme->modeName(), QStringLiteral("system"));
    QCOMPARE(platform.preferences.values.value(QStringLiteral("vexlo.themeMode")).toString(),
             QStringLiteral("system"));
}

void ThemeControllerTest::failedWriteKeepsTheModeForTheSession()
{
    test::TestPlatform platform;
    platform.preferences.values.insert(QStringLiteral("vexlo.themeMode"), QStringLiteral("dark"));
    // Every preference write fails from here on.
    platform.preferences.failWrites = true;
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    QCoreApplication::processEvents();

    // set reports the failed write with false, yet the new mode is still in force.
    QVERIFY(!theme->set(ThemeMode::light));
    QCOMPARE(theme->state(), ThemeMode::light);
}

void ThemeControllerTest::choiceBeforeTheStoredOneIsReadWins()
{
    // A choice made before the stored value was read must not be undone by that read, even
    // when storing the choice failed and the old value is still stored.
    test::TestPlatform platform;
    platform.preferences.values.insert(QStringLiteral("vexlo.themeMode"), QStringLiteral("dark"));
    platform.preferences.failWrites = true;
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    // Called before processEvents, so the stored "dark" is read only after this choice has been
    // made.
    QVERIFY(!theme->set(ThemeMode::light));
    QCoreApplication::processEvents();
    QCOMPARE(theme->state(), ThemeMode::light);
}

void ThemeControllerTest::unknownNameChangesNothing()
{
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    QCoreApplication::processEvents();
    QSignalSpy changes(theme, &ThemeController::stateChanged);
    // A capitalised name is unknown: set returns false, emits no signal and makes no write.
    QVERIFY(!theme->set(QStringLiteral("Light")));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(platform.preferences.writes, 0);
}

void ThemeControllerTest::paletteInForce_data()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::addColumn<Scheme>("desktop");
    QTest::addColumn<bool>("dark");
    // An explicit light or dark mode ignores the desktop. System follows the desktop, and an
    // unknown desktop scheme counts as dark.
    QTest::newRow("light, desktop dark") << ThemeMode::light << Scheme::dark << false;
    QTest::newRow("dark, desktop light") << ThemeMode::dark << Scheme::light << true;
    QTest::newRow("system, desktop light") << ThemeMode::system << Scheme::light << false;
    QTest::newRow("system, desktop dark") << ThemeMode::system << Scheme::dark << true;
    QTest::newRow("system, desktop says nothing") << ThemeMode::system << Scheme::unknown << true;
}

void ThemeControllerTest::paletteInForce()
{
    QFETCH(ThemeMode, mode);
    QFETCH(Scheme, desktop);
    QFETCH(bool, dark);
    test::TestPlatform platform;
    platform.appearance.scheme = desktop;
    // The stored value is the name themeModeName gives for the row's mode.
    platform.preferences.values.insert(QStringLiteral("vexlo.themeMode"), themeModeName(mode));
    ProviderContainer container(platform.services());
    AppColorsScope *scope = container.read(appColorsScopeProvider);
    // Before events run, the scope is dark whatever was stored.
    QVERIFY2(scope->c().isDark, "dark before the stored choice is read");
    QCoreApplication::processEvents();
    // Compares addresses: the scope must hand out the shared palette itself and the AppTheme that
    // AppTheme::of keeps for it.
    QCOMPARE(&scope->c(), &AppColors::forDark(dark));
    QCOMPARE(&scope->theme(), &AppTheme::of(AppColors::forDark(dark)));
}


void ThemeControllerTest::systemChangeRepaintsOnlyWhenThePaletteChanges()
{
    test::TestPlatform platform;
    platform.appearance.scheme = Scheme::dark;
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    AppColorsScope *scope = container.read(appColorsScopeProvider);
    QCoreApplication::processEvents();
    // The spy is made after startup, so switching to the stored mode at startup is not counted.
    QSignalSpy repaints(scope, &AppColorsScope::colorsChanged);

    theme->set(ThemeMode::system); // dark → system while the desktop is dark: same palette
    QCOMPARE(repaints.count(), 0);
    // appearance.set, unlike assigning scheme, notifies listeners of the change.
    platform.appearance.set(Scheme::unknown); // still dark
    QCOMPARE(repaints.count(), 0);
    platform.appearance.set(Scheme::light);
    QCOMPARE(repaints.count(), 1);
    QVERIFY(!scope->c().isDark);
    theme->set(ThemeMode::light); // system (light) → light: same palette
    QCOMPARE(repaints.count(), 1);
    platform.appearance.set(Scheme::dark); // the desktop no longer matters
    QCOMPARE(repaints.count(), 1);
    QVERIFY(!scope->c().isDark);
}

void ThemeControllerTest::darkToSystemWhileSystemIsLightRepaintsLight()
{
    test::TestPlatform platform;
    platform.appearance.scheme = Scheme::light;
    ProviderContainer container(platform.services());
    ThemeController *theme = container.read(themeModeProvider);
    AppColorsScope *scope = container.read(appColorsScopeProvider);
    QCoreApplication::processEvents();
    // Nothing was stored, so the mode stays dark even though the desktop is light.
    QVERIFY(scope->c().isDark);
    QSignalSpy repaints(scope, &AppColorsScope::colorsChanged);
    // Switching to system picks up the light desktop: exactly one repaint, now with the light
    // palette.
    theme->set(ThemeMode::system);
    QCOMPARE(repaints.count(), 1);
    QCOMPARE(&scope->c(), &AppColors::light());
}

QTEST_GUILESS_MAIN(ThemeControllerTest)
#include "tst_theme_controller.moc"
