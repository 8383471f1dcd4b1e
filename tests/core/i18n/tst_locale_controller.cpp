/*
 * Drives LocaleController and the text notifier through a ProviderContainer built on a
 * TestPlatform whose stored preferences and system languages each test sets. The tests check that
 * a stored choice is read on the event loop after creation, with az shown until events run. They
 * check that set persists the choice under vexlo.locale so a new container restores it, and that a
 * refused write still changes the choice for the running session. They also check that the
 * notifier's locale follows the choice, or without one the first supported system language.
 */
#include "core/i18n/LNotifier.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "support/TestPlatform.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;

class LocaleControllerTest : public QObject {
    Q_OBJECT
private slots:
    void loadsTheStoredChoice_data();
    void loadsTheStoredChoice();
    void setStoresTheChoice_data();
    void setStoresTheChoice();
    void refusedWriteKeepsTheChoiceForThisRun();
    void textsFollowTheChoice_data();
    void textsFollowTheChoice();
};

void LocaleControllerTest::loadsTheStoredChoice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected"); // "" = follow the system
    QTest::newRow("absent stays az") << QVariant() << "az";
    QTest::newRow("empty stays az") << QVariant("") << "az";
    QTest::newRow("system follows the system") << QVariant("system") << "";
    QTest::newRow("en") << QVariant("en") << "en";
    QTest::newRow("ru") << QVariant("ru") << "ru";
    QTest::newRow("tr") << QVariant("tr") << "tr";
    // Only exact supported codes are taken: de and upper-case RU both leave the default az.
    QTest::newRow("unsupported de is ignored") << QVariant("de") << "az";
    QTest::newRow("upper-case RU is ignored") << QVariant("RU") << "az";
}

void LocaleControllerTest::loadsTheStoredChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    test::TestPlatform platform;
    if (stored.isValid())
        platform.preferences.values.insert("vexlo.locale", stored);
    ProviderContainer container(platform.services());
    LocaleController *locale = container.read(localeProvider);
    // Azerbaijani until the stored choice has been read.
    QCOMPARE(locale->state().code, QStringLiteral("az"));
    // The stored choice is applied from the event loop, so the state changes only once events are
    // processed.
    QCoreApplication::processEvents();
    QCOMPARE(locale->state().code, expected);
    QCOMPARE(locale->state().followsSystem(), expected.isEmpty());
    // Loading never writes back, even when it discards an unsupported value.
    QCOMPARE(platform.preferences.writes, 0);
}

void LocaleControllerTest::setStoresTheChoice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    // An empty code means follow the system and is stored as the word system.
    QTest::newRow("follow the system") << "" << "system";
    QTest::newRow("russian") << "ru" << "ru";
    QTest::newRow("english") << "en" << "en";
}

void LocaleControllerTest::setStoresTheChoice()
{
    QFETCH(QString, code);
    QFETCH(QString, stored);
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    LocaleController *locale = container.read(localeProvider);
    // Lets the initial load finish first, so the spy counts only the change that set makes.
    QCoreApplication::processEvents();
    QSignalSpy changed(locale, &Notifier::stateChanged);
    QVERIFY(locale->set(code));
    // Exactly one stateChanged per set.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(locale->state().code, code);
    QCOMPARE(platform.preferences.values.value("vexlo.locale").toString(), stored);

    // A later start restores it.
    ProviderContainer next(platform.services());
    LocaleController *restored = next.read(localeProvider);
    QCoreApplication::processEvents();
    QCOMPARE(restored->state().code, code);
}

void LocaleControllerTest::refusedWriteKeepsTheChoiceForThisRun()
{
    test::TestPlatform platform;
    // Every preference write now fails, so set reports false.
    platform.preferences.failWrites = true;
    ProviderContainer container(platform.services());
    LocaleController *locale = container.read(localeProvider);
    QVERIFY(!locale->set(QStringLiteral("tr")));
    // The refused write still applies the choice in memory, and the text notifier follows it to
    // tr.
    QCOMPARE(locale->state().code, QStringLiteral("tr"));
    QCOMPARE(container.read(lProvider)->state().localeName(), QStringLiteral("tr"));
}

void LocaleControllerTest::textsFollowTheChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chosen russian") << "ru" << QStringList{"en-US"} << "ru";
    // With no choice, the first supported system language wins: en-US gives en before az is
    // reached.
    QTest::newRow("system english then azerbaijani") << "" << QStringList{"en-US", "az"} << "en";
    // When no system language is supported, the texts fall back to az.
    QTest::newRow("system german then french") << "" << QStringList{"de-DE", "fr-FR"} << "az";
    QTest::newRow("system turkish") << "" << QStringList{"tr-TR"} << "tr";
}

void LocaleControllerTest::textsFollowTheChoice()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    test::TestPlatform platform;
    platform.appInfo.languages = system;
    ProviderContainer container(platform.services());
    LNotifier *texts = container.read(lProvider);
    QCOMPARE(texts->state().localeName(), QStringLiteral("az"));
    QSignalSpy changed(texts, &Notifier::stateChanged);
    // Even the rows whose texts end as az expect exactly one stateChanged from this set.
    container.read(localeProvider)->set(choice);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(texts->state().localeName(), expected);
}

QTEST_GUILESS_MAIN(LocaleControllerTest)
#include "tst_locale_controller.moc"
