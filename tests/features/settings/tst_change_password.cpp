/*
 * Drives the password change page in real QML offscreen, over a fake HTTP service. PasswordPage
 * stubs the routes, signs a mailbox in, loads a StackView whose first page is the security screen,
 * clicks the password row to push the password page and then finds its ChangePasswordModel. The
 * POST handler reads reply and hang at request time, so a test may set them before or after
 * open(). The tests cover the page's own checks, the exact JSON body sent, which line or banner a
 * server refusal lands in, and that a save already running blocks a second send.
 */
#include "features/settings/ChangePasswordModel.h"
#include "support/NoticeLog.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/AuthFixture.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"
#include "support/ServiceOverrides.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// A missing item yields an empty string, so checks for an absent line compare equal to QString().
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

// A 422 with a top-level message and per-field errors; the top-level message is what the banner is
// expected to show when no field line takes the refusal.
FakeReply refusal(const QJsonObject &errors)
{
    return FakeReply::json(422, QJsonObject{{"message", "The given data was invalid."}, {"errors", errors}});
}

// The password page pushed on the security page, over the fake mail service.
struct PasswordPage {
    PasswordPage()
    {
        // Points the container at the fake service's origin before anything is loaded.
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/2fa", FakeReply::data(QJsonObject{{"enabled", false}}));
        service.on("GET", "/api/v1/sessions", FakeReply::data(QJsonArray{}));
        // Copies the stored reply and applies the current hang flag, so changing hang between
        // saves affects only later requests.
        service.on("POST", "/api/v1/password", [this](const RecordedRequest &) {
            FakeReply answer = reply;
            answer.hang = hang;
            return answer;
        });
        // The page acts for the mailbox signed in.
        annSignedIn(scene);
        // Drops warnings logged during setup, so later checks see only what the page itself logs.
        WarningLog::clear();
    }

    bool open()
    {
        // scene.load can return null; open() then reports failure instead of crashing later.
        root.reset(scene.load("StackView { anchors.fill: parent; initialItem: SecurityScreen {} }"));
        if (!root || !QTest::qWaitFor([this] { return named("passwordRow"); }, 5000))
            return false;
        click(named("passwordRow"));
        // The model exists only once the pushed page has been created, so its appearance marks the
        // push as done.
        return QTest::qWaitFor([this] { return model(); }, 5000);
    }

    // Clicks the item once the pages have stopped moving (a pushed page slides in).
    void click(QQuickItem *item)
    {
        // The wait's result is ignored on purpose: after a 5 s timeout the click still happens and
        // any failure shows in the checks that follow.
        [[maybe_unused]] const bool still = QTest::qWaitFor([this] { return !root->property("busy").toBool(); }, 5000);
        scene.click(item);
    }
    QQuickItem *named(const char *name) const { return itemNamed(root.get(), name); }
    ChangePasswordModel *model() const
    {
        QQuickItem *page = named("changePasswordScreen");
        return page ? page->findChild<ChangePasswordModel *>() : nullptr;
    }
    void fill(const char *field, const QString &text) { itemNamed(named(field), "input")->setProperty("text", text); }
    void fillAll(const QString &current, const QString &next, const QString &repeat)
    {
        fill("currentPassword", current);
        fill("newPassword", next);
        fill("repeatPassword", repeat);
    }
    QString errorUnder(const char *field) const
    {
        QQuickItem *line = itemNamed(named(field), "error");
        // A hidden error line counts as empty, so text left in an invisible line never satisfies a
        // check.
        return line && line->isVisible() ? textOf(line) : QString();
    }
    QString banner() const { return named("passwordBanner")->isVisible() ? named("passwordBanner")->property("message").toString() : QString(); }
    int posts() const { return service.count("POST", "/api/v1/password"); }
    // 2 while the password page is on the stack over the security screen, 1 after it closes.
    int depth() const { return root->property("depth").toInt(); }
    void enterInRepeat()
    {
        // Focus goes to the repeat field before Return, so the save is triggered from the keyboard
        // rather than the button.
        itemNamed(named("repeatPassword"), "input")->forceActiveFocus();
        QTest::keyClick(&scene.view(), Qt::Key_Return);
    }

    QuickScene scene{QSize(480, 800)};
    FakeService service;
    // The default answer is a bodiless 204, which the page treats as success.
    FakeReply reply = FakeReply::empty(204);
    // When set, the fake never answers, keeping the save busy.
    bool hang = false;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

// The password page with real QML offscreen: its own checks, the request, and where a refusal
// shows.
class ChangePasswordTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void newPasswordLength_data();
    void newPasswordLength();
    void allChecksAtOnceAndNothingSent();
    void sendsTheFieldsAsTypedAndClosesWithANotice();
    void serverRefusal_data();
    void serverRefusal();
    void serverMessageStaysUntilTheNextSave();
    void enterWhileSavingSendsOnce();
};

void ChangePasswordTest::newPasswordLength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    // The minimum is 8: 7 characters fail and 8 pass.
    QTest::newRow("7 characters") << "abcdefg" << false;
    QTest::newRow("8 characters") << "abcdefgh" << true;
    // Counted in UTF-16 code units, as the service counts: one letter outside the basic plane
    // counts twice.
    QTest::newRow("7 code points, one outside the basic plane") << QString::fromUtf8("abcdef\xF0\x9F\x94\x91") << true;
    // Seven spaces and one letter make 8, showing the length check does not trim.
    QTest::newRow("spaces count") << "       a" << true;
}

void ChangePasswordTest::newPasswordLength()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    PasswordPage p;
    QVERIFY(p.open());
    p.fillAll("old-pass", password, password);

    p.click(p.named("savePassword"));

    if (accepted) {
        QTRY_COMPARE(p.posts(), 1);
        QCOMPARE(p.errorUnder("newPassword"), QString());
    } else {
        QTRY_COMPARE(p.errorUnder("newPassword"), QStringLiteral("Must be at least 8 characters."));
        // Gives a wrongly sent request 50 ms to show up before asserting that none was sent.
        QTest::qWait(50);
        QCOMPARE(p.posts(), 0);
    }
}

void ChangePasswordTest::allChecksAtOnceAndNothingSent()
{
    PasswordPage p;
    QVERIFY(p.open());
    // The current field stays empty and the repeat differs only in case, so two checks fail
    // together and the comparison is case-sensitive.
    p.fill("newPassword", "long enough");
    p.fill("repeatPassword", "Long enough");

    p.click(p.named("savePassword"));

    QTRY_COMPARE(p.errorUnder("currentPassword"), QStringLiteral("Enter your current password."));
    QCOMPARE(p.errorUnder("repeatPassword"), QStringLiteral("The passwords do not match."));
    // The new password itself is long enough, so its line stays empty while the others show.
    QCOMPARE(p.errorUnder("newPassword"), QString());
    QTest::qWait(50);
    QCOMPARE(p.posts(), 0);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ChangePasswordTest::sendsTheFieldsAsTypedAndClosesWithANotice()
{
    PasswordPage p;
    QVERIFY(p.open());
    NoticeLog notices(*p.scene.facade().snacks());
    // Leading and trailing spaces are expected to reach the body unchanged, so no field is
    // trimmed.
    p.fillAll(" old pass ", "new pass 2024 ", "new pass 2024 ");

    p.enterInRepeat();

    QTRY_COMPARE(p.posts(), 1);
    // Compared byte for byte, which also fixes the key order and names of the request body.
    QCOMPARE(p.service.last().body,
             QByteArray(R"({"current_password":" old pass ","new_password":"new pass 2024 ","new_password_confirmation":"new pass 2024 "})"));
    // Success closes the password page back to the security screen and posts one notice.
    QTRY_COMPARE(p.depth(), 1);
    QTRY_COMPARE(notices.texts, QStringList{QStringLiteral("Password changed.")});
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ChangePasswordTest::serverRefusal_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("underCurrent");
    QTest::addColumn<QString>("underNew");
    QTest::addColumn<QString>("banner");

    QTest::newRow("current password wrong: under its field")
        << refusal(QJsonObject{{"current_password", QJsonArray{"The current password is not correct."}}})
        << "The current password is not correct." << "" << "";
    QTest::newRow("new password refused: under its field")
        << refusal(QJsonObject{{"new_password", QJsonArray{"Choose a password you have not used."}}})
        << "" << "Choose a password you have not used." << "";
    // The confirmation field has no server line of its own, so its refusal falls back to the
    // banner with the top-level message.
    QTest::newRow("only the confirmation refused: in the banner")
        << refusal(QJsonObject{{"new_password_confirmation", QJsonArray{"The passwords do not match."}}})
        << "" << "" << "The given data was invalid.";
    // A non-422 answer is no validation error, so its message goes to the banner rather than under
    // a field.
    QTest::newRow("not a validation error: in the banner")
        << FakeReply::json(429, QJsonObject{{"message", "Too many attempts."}}) << "" << "" << "Too many attempts.";
}

void ChangePasswordTest::serverRefusal()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, underCurrent);
    QFETCH(QString, underNew);
    QFETCH(QString, banner);
    PasswordPage p;
    p.reply = reply;
    QVERIFY(p.open());
    p.fillAll("old-pass", "new-pass-1", "new-pass-1");

    p.click(p.named("savePassword"));

    QTRY_COMPARE(p.posts(), 1);
    // posts() reaching 1 only means the request was sent; waiting for busy to clear ensures the
    // answer has been handled before the lines are read.
    QTRY_VERIFY(!p.model()->busy());
    QCOMPARE(p.errorUnder("currentPassword"), underCurrent);
    QCOMPARE(p.errorUnder("newPassword"), underNew);
    // The repeat line never takes a server message in any of these rows.
    QCOMPARE(p.errorUnder("repeatPassword"), QString());
    QCOMPARE(p.banner(), banner);
    // Any refusal leaves the page open at depth 2.
    QCOMPARE(p.depth(), 2);
}

// A server message stays while the field is corrected; a field's own check takes its line
// while it shows; the next save sends and clears it.
void ChangePasswordTest::serverMessageStaysUntilTheNextSave()
{
    PasswordPage p;
    p.reply = refusal(QJsonObject{{"current_password", QJsonArray{"The current password is not correct."}}});
    QVERIFY(p.open());
    p.fillAll("old-pass", "new-pass-1", "new-pass-1");
    p.click(p.named("savePassword"));
    QTRY_COMPARE(p.errorUnder("currentPassword"), QStringLiteral("The current password is not correct."));

    // Emptying the field does not clear the server's message; it stays until the next save.
    p.fill("currentPassword", "");
    QCOMPARE(p.errorUnder("currentPassword"), QStringLiteral("The current password is not correct."));
    p.click(p.named("savePassword"));
    // The local check takes the line over and blocks the send, so the count stays at 1.
    QTRY_COMPARE(p.errorUnder("currentPassword"), QStringLiteral("Enter your current password."));
    QCOMPARE(p.posts(), 1);

    // Hanging keeps the third save pending, so the line is seen cleared on sending rather than
    // after some answer.
    p.hang = true;
    p.fill("currentPassword", "right-pass");
    p.click(p.named("savePassword"));
    QTRY_COMPARE(p.posts(), 2);
    QCOMPARE(p.errorUnder("currentPassword"), QString());
}

void ChangePasswordTest::enterWhileSavingSendsOnce()
{
    PasswordPage p;
    // Set before open so the first save never ends and the model stays busy.
    p.hang = true;
    QVERIFY(p.open());
    p.fillAll("old-pass", "new-pass-1", "new-pass-1");

    p.enterInRepeat();
    QTRY_COMPARE(p.posts(), 1);
    QVERIFY(p.model()->busy());
    // A second Return and a button click while busy must both be ignored.
    p.enterInRepeat();
    p.click(p.named("savePassword"));
    // Leaves 50 ms for a duplicate request to be recorded before counting.
    QTest::qWait(50);

    QCOMPARE(p.posts(), 1);
}

QTEST_MAIN(ChangePasswordTest)
#include "tst_change_password.moc"
