/*
 * Tests the QML sign-in screen and the root switch, as rendered in a QuickScene window. init makes
 * a fresh 1000 by 800 scene for every test and clears the warning log. cleanup fails the test if
 * any warning was logged, then drops the root pointer before the scene. Each test loads a QML
 * snippet, finds items by name with itemNamed, sets properties or clicks, and reads properties
 * back. QTRY_ macros poll where bindings, signals or animations settle later.
 */
#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace vexlo;
using test::itemNamed;

// The sign-in screen and the root switch in a window, in English, over test services.
class LoginScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The warning log is installed once for the whole run; init and cleanup only clear it and read
    // it.
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void localChecksShowUnderTheFieldsOnlyOnSubmit();
    void modeSwitchChangesSubtitleAndHintKeepingTheFields();
    void rootShowsTheSignInScreenOnceRestored();
    void addMailboxVariantDropsSwitchSignUpAndFooter();
    void layoutByWidth_data();
    void layoutByWidth();
    void selectedModeFilledAndTaglineBalanced_data();
    void selectedModeFilledAndTaglineBalanced();
    void languageMenuTakesThePalette_data() { selectedModeFilledAndTaglineBalanced_data(); }
    void languageMenuTakesThePalette();

private:
    // A missing item gives the text "<missing name>" instead of a null, so a wrong name shows up
    // in the QCOMPARE failure message rather than crashing the test.
    QString textOf(const char *name) const
    {
        QQuickItem *item = itemNamed(m_root, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    std::unique_ptr<test::QuickScene> m_scene;
    // Points into the scene's item tree, so it is set to null in cleanup before the scene is
    // destroyed.
    QQuickItem *m_root = nullptr;
};

void LoginScreenTest::init()
{
    m_scene = std::make_unique<test::QuickScene>(QSize(1000, 800));
    // The window must be exposed before any load or click is tried.
    QVERIFY(m_scene->isExposed());
    // Cleared after the scene is built, so only warnings raised during the test body fail it in
    // cleanup.
    test::WarningLog::clear();
}

void LoginScreenTest::cleanup()
{
    // The collected warning text serves as the failure message.
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    m_root = nullptr;
    m_scene.reset();
}

void LoginScreenTest::localChecksShowUnderTheFieldsOnlyOnSubmit()
{
    m_root = m_scene->load("LoginScreen { width: 1000; height: 800 }");
    QVERIFY(m_root);
    QQuickItem *email = itemNamed(m_root, "emailField");
    QQuickItem *password = itemNamed(m_root, "passwordField");
    QVERIFY(email && password);
    QCOMPARE(email->property("error").toString(), QString());

    // Typing an invalid address raises no error yet; errors appear only after submit is clicked.
    email->setProperty("text", "ann@acme");
    QCOMPARE(email->property("error").toString(), QString());
    m_scene->click(itemNamed(m_root, "submitButton"));
    QTRY_COMPARE(email->property("error").toString(), "Enter a valid email address.");
    QCOMPARE(password->property("error").toString(), "Enter your password.");
    // Local failures are shown under the fields, never in the error banner.
    QVERIFY(!itemNamed(m_root, "errorBanner")->isVisible());
}

void LoginScreenTest::modeSwitchChangesSubtitleAndHintKeepingTheFields()
{
    m_root = m_scene->load("LoginScreen { width: 1000; height: 800 }");
    QVERIFY(m_root);
    QQuickItem *email = itemNamed(m_root, "emailField");
    QQuickItem *password = itemNamed(m_root, "passwordField");
    email->setProperty("text", "boss@acme.az");
    password->setProperty("text", "pw");
    QCOMPARE(textOf("cardSubtitle"), "to continue to Vexlo Mail");
    QCOMPARE(password->property("hint").toString(), "Your mailbox password");

    // modeOption1 is the second mode; switching to it changes the subtitle and the password hint.
    m_scene->click(itemNamed(m_root, "modeOption1"));
    QTRY_COMPARE(textOf("cardSubtitle"), "For the manager: your Corvane e-mail and password.");
    QCOMPARE(password->property("hint").toString(), "Your Corvane password");
    // The typed address and password survive the mode switch.
    QCOMPARE(email->property("text").toString(), "boss@acme.az");
    QCOMPARE(password->property("text").toString(), "pw");
}

void LoginScreenTest::rootShowsTheSignInScreenOnceRestored()
{
    m_root = m_scene->load("Root { width: 1000; height: 800 }");
    QVERIFY(m_root);
    // The root's key becomes "login" once the start-up restore ends with no session.
    QTRY_COMPARE(m_root->property("key").toString(), "login");
    QTRY_COMPARE(textOf("cardTitle"), "Sign in");
    // The splash screen fades out and is gone.
    QTRY_COMPARE(m_root->property("current").value<QQuickItem *>()->opacity(), 1.0);
    // Only one child item remains once the splash screen has been removed.
    QTRY_COMPARE(m_root->childItems().size(), 1);
}

void LoginScreenTest::addMailboxVariantDropsSwitchSignUpAndFooter()
{
    // The controller is read from the scene's container, the same one the QML uses.
    AuthController *auth = m_scene->container().read(authControllerProvider);
    // The test waits for the start-up check to finish before asking to add an account.
    QTRY_VERIFY(auth->state().stage() != AuthStage::checking);
    // Adding is begun before the screen loads, so the screen opens in its adding variant.
    auth->beginAddAccount();
    m_root = m_scene->load("LoginScreen { width: 1000; height: 800 }");
    QVERIFY(m_root);
    QCOMPARE(textOf("cardTitle"), "New mailbox");
    QCOMPARE(textOf("cardSubtitle"), "With another mailbox's address and password.");
    QVERIFY(!itemNamed(m_root, "modeOption0")->isVisible());
    QVERIFY(!itemNamed(m_root, "footer")->isVisible());
    QVERIFY(!itemNamed(m_root, "signUpLine")->isVisible());
    QVERIFY(itemNamed(m_root, "closeAdding")->isVisible());
    QVERIFY(itemNamed(m_root, "hero")->isVisible());

    // With nothing signed in, the close button leaves the screen as it is.
    m_scene->click(itemNamed(m_root, "closeAdding"));
    // Pending events are run so the click is handled before the state is checked.
    QCoreApplication::processEvents();
    QVERIFY(auth->state().addingAccount());
}

void LoginScreenTest::layoutByWidth_data()
{
    // The wide flag is set only above 900 pixels, and the compact flag at 520 or below; widths
    // from 521 to 900 set neither.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("compact");
    QTest::newRow("901 is wide") << 901 << true << false;
    QTest::newRow("exactly 900 is not wide") << 900 << false << false;
    QTest::newRow("521 is between") << 521 << false << false;
    QTest::newRow("exactly 520 is compact") << 520 << false << true;
}

void LoginScreenTest::layoutByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    QFETCH(bool, compact);
    // The QML text is built with the row's width, so the flags are computed from that width when
    // the screen loads.
    m_root = m_scene->load(QByteArray("LoginScreen { height: 800; width: ") + QByteArray::number(width) + " }");
    QVERIFY(m_root);
    QCOMPARE(m_root->property("wide").toBool(), wide);
    QCOMPARE(m_root->property("compact").toBool(), compact);
    // The hero shows only in the wide layout, and the mail label is hidden only in the compact
    // layout.
    QCOMPARE(itemNamed(m_root, "hero")->isVisible(), wide);
    QCOMPARE(itemNamed(m_root, "mailLabel")->isVisible(), !compact);
}

// In both palettes the selected option of the mode switch stands out from the card it lies on,
// and the tagline under the hero takes two lines of about equal length, narrower than its
// 330-pixel limit, instead of a full line and a lone word.
void LoginScreenTest::selectedModeFilledAndTaglineBalanced_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void LoginScreenTest::selectedModeFilledAndTaglineBalanced()
{
    QFETCH(QString, theme);
    // The theme is set on the facade before the screen loads, so the screen's palette starts out
    // in that theme.
    QVERIFY(m_scene->facade().theme()->set(theme));
    m_root = m_scene->load("LoginScreen { width: 1000; height: 800 }");
    QVERIFY(m_root);
    // The card color is read from the screen's ink map and serves as the reference for the
    // contrast check.
    const QColor card = m_root->property("ink").toMap().value("card").value<QColor>();
    QQuickItem *selected = itemNamed(m_root, "modeOption0");
    QQuickItem *other = itemNamed(m_root, "modeOption1");
    QVERIFY(selected && other && card.isValid());
    // The selected option must differ from the card by at least 12 lightness points; the check is
    // polled in case the color changes after loading.
    QTRY_VERIFY(std::abs(selected->property("color").value<QColor>().lightness() - card.lightness()) >= 12);
    // The unselected option is fully transparent.
    QCOMPARE(other->property("color").value<QColor>().alpha(), 0);

    QQuickItem *tagline = itemNamed(m_root, "heroTagline");
    QVERIFY(tagline);
    QCOMPARE(tagline->property("lineCount").toInt(), 2);
    QVERIFY2(tagline->width() < 300, qPrintable(QString::number(tagline->width())));
}

// A popup takes its style from the window, not from the screen it is declared in: the language
// menu of a dark sign-in screen must not open light.
void LoginScreenTest::languageMenuTakesThePalette()
{
    QFETCH(QString, theme);
    QVERIFY(m_scene->facade().theme()->set(theme));
    m_root = m_scene->load("LoginScreen { width: 1000; height: 800 }");
    QVERIFY(m_root);
    auto *menu = m_root->findChild<QObject *>(QStringLiteral("languageMenu"));
    QVERIFY(menu);
    // The menu is opened by calling its open method through the meta-object system.
    QMetaObject::invokeMethod(menu, "open");
    QTRY_VERIFY(menu->property("opened").toBool());
    auto *background = menu->property("background").value<QQuickItem *>();
    QVERIFY(background);
    // The thresholds are wide apart: under 96 for the dark theme and over 160 for the light one,
    // so only a popup that has clearly taken the wrong palette fails.
    const int lightness = background->property("color").value<QColor>().lightness();
    if (theme == QLatin1String("dark"))
        QVERIFY2(lightness < 96, qPrintable(QString::number(lightness)));
    else
        QVERIFY2(lightness > 160, qPrintable(QString::number(lightness)));
}

QTEST_MAIN(LoginScreenTest)
#include "tst_login_screen.moc"
