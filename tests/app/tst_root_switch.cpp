/*
 * Checks RootSwitch without a window. rootKeyFor maps an AuthState to the key of the screen the
 * root shows, and RootSwitch::setState stores that key and emits keyChanged only when the key
 * actually differs. clampTextScale bounds the system text scale and maps values that are not
 * finite to 1.0. loggedIn builds signed-in states with or without an active mailbox.
 */
#include "RootSwitch.h"
#include "core/theme/TextScale.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace vexlo;

namespace {

// Without a mailbox the state is built directly; with one it goes through copyWith from checking,
// so that activeEmail is set along with the loggedIn stage.
AuthState loggedIn(std::optional<QString> active)
{
    AuthState::Change change{.activeEmail = active, .stage = AuthStage::loggedIn};
    if (!active)
        return AuthState(AuthStage::loggedIn);
    return AuthState(AuthStage::checking).copyWith(change);
}

} // namespace

class RootSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void keyOfStage_data();
    void keyOfStage();
    void anotherActiveMailboxKeepsTheScreen();
    void lastMailboxGoneWithCompanyLeftChangesScreen();
    void textScaleIsClamped_data();
    void textScaleIsClamped();
};

void RootSwitchTest::keyOfStage_data()
{
    QTest::addColumn<AuthState>("state");
    QTest::addColumn<QString>("key");
    QTest::newRow("checking: splash") << AuthState(AuthStage::checking) << "splash";
    QTest::newRow("signed out: sign-in screen") << AuthState(AuthStage::loggedOut) << "login";
    QTest::newRow("second step due") << AuthState(AuthStage::twoFactor) << "2fa";
    QTest::newRow("signed in, no mailbox: manager shell") << loggedIn(std::nullopt) << "company";
    QTest::newRow("signed in with a mailbox: mail shell") << loggedIn(QStringLiteral("ann@acme.az"))
                                                          << "inbox";
    // The key follows the stage, so keeping Ann active while adding a mailbox still shows the
    // sign-in screen.
    QTest::newRow("adding a mailbox: sign-in screen, the active one kept")
        << AuthState(AuthStage::checking)
               .copyWith({.activeEmail = QStringLiteral("ann@acme.az"), .addingAccount = true,
                          .stage = AuthStage::loggedOut})
        << "login";
    QTest::newRow("mailbox kept during the second step")
        << AuthState(AuthStage::checking)
               .copyWith({.activeEmail = QStringLiteral("ann@acme.az"), .stage = AuthStage::twoFactor})
        << "2fa";
}

void RootSwitchTest::keyOfStage()
{
    QFETCH(AuthState, state);
    QFETCH(QString, key);
    QCOMPARE(rootKeyFor(state), key);

    // The free function and the RootSwitch object must agree on each row.
    RootSwitch root;
    root.setState(state);
    QCOMPARE(root.key(), key);
}

void RootSwitchTest::anotherActiveMailboxKeepsTheScreen()
{
    RootSwitch root;
    // The spy is attached before the first state, so the move from the initial key to "inbox"
    // counts as one emission.
    QSignalSpy changed(&root, &RootSwitch::keyChanged);
    root.setState(loggedIn(QStringLiteral("ann@acme.az")));
    QCOMPARE(changed.count(), 1);

    root.setState(loggedIn(QStringLiteral("bob@acme.az")));
    // Neither another active mailbox nor a busy flag changes the key, so the count stays at 1.
    root.setState(loggedIn(QStringLiteral("bob@acme.az")).copyWith({.busy = true}));
    QCOMPARE(root.key(), "inbox");
    QCOMPARE(changed.count(), 1);
}

void RootSwitchTest::lastMailboxGoneWithCompanyLeftChangesScreen()
{
    RootSwitch root;
    root.setState(loggedIn(QStringLiteral("ann@acme.az")));
    // The spy is attached after the first state, so only the move to "company" is counted.
    QSignalSpy changed(&root, &RootSwitch::keyChanged);
    root.setState(loggedIn(std::nullopt));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(root.key(), "company");
}

void RootSwitchTest::textScaleIsClamped_data()
{
    QTest::addColumn<double>("system");
    QTest::addColumn<double>("shown");
    // The bounds are 0.9 and 1.6, and both are inclusive.
    QTest::newRow("2.0 shows at the upper bound") << 2.0 << 1.6;
    QTest::newRow("0.8 shows at the lower bound") << 0.8 << 0.9;
    QTest::newRow("1.0 unchanged") << 1.0 << 1.0;
    QTest::newRow("1.3 unchanged") << 1.3 << 1.3;
    QTest::newRow("exactly 0.9") << 0.9 << 0.9;
    QTest::newRow("exactly 1.6") << 1.6 << 1.6;
    QTest::newRow("zero") << 0.0 << 0.9;
    QTest::newRow("not a number: unscaled") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    // Infinity gives 1.0, not the upper bound 1.6, and zero clamps to 0.9.
    QTest::newRow("infinite: unscaled") << std::numeric_limits<double>::infinity() << 1.0;
}

void RootSwitchTest::textScaleIsClamped()
{
    QFETCH(double, system);
    QFETCH(double, shown);
    // QCOMPARE on doubles compares fuzzily, so 1.6 and 0.9 need not match bit for bit.
    QCOMPARE(clampTextScale(system), shown);
}

QTEST_GUILESS_MAIN(RootSwitchTest)
#include "tst_root_switch.moc"
