/*
 * Tests two-factor setup in two ways: the code-filtering model on its own, and the setup page in
 * real offscreen QML reached from the security screen over a fake service. SetupPage's route
 * handlers read its own fields at request time, so a test changes status or a reply before the
 * action that sends the request. open() or openSetup() must succeed before any accessor that
 * dereferences root. Its click waits for the StackView to stop moving before clicking. Tests check
 * the model's view and busy flag, banner messages, request counts and bodies, the clipboard and
 * the stack depth.
 */
#include "AppFacade.h"
#include "core/platform/SecretClipboard.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/ThemeController.h"
#include "features/settings/TwoFactorSetupModel.h"
#include "support/AuthFixture.h"
#include "support/NoticeLog.h"
#include "support/FakeService.h"
#include "support/ModalShade.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// Lets FakeReply be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// Gives an empty string for a missing item, so comparisons fail by value instead of crashing.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

// Types the text, one key after the other, into the focused item of the window.
void typeInto(QWindow *window, const QString &text)
{
    // Sends each character as one key click. toLatin1 gives 0 for characters outside Latin-1, so
    // only Latin-1 text types as written.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The enrol reply: the key shown for copying and three recovery codes that tests compare in order.
const QJsonObject enrollment{{"secret", "JBFHX9CSUMMI2IFV"},
                             {"recovery_codes", QJsonArray{"4fq8-x2mb", "p9vh-3ctn", "w6rb-8yfe"}}};

// The setup page in a StackView of its own over the fake mail service. The status starts off;
// `hangConfirm` holds confirmations back.
struct SetupPage {
    // Every handler captures `this` and reads its field when the request arrives, so assigning
    // status, enrollReply, confirmReply, disableReply or hangConfirm affects the next request.
    SetupPage()
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/2fa", [this](const RecordedRequest &) { return FakeReply::data(status); });
        service.on("POST", "/api/v1/2fa/enroll", [this](const RecordedRequest &) { return enrollReply; });
        service.on("POST", "/api/v1/2fa/confirm", [this](const RecordedRequest &) {
            FakeReply reply = confirmReply;
            // Applies hangConfirm per request, so setting it later holds back only confirmations
            // sent after that.
            reply.hang = hangConfirm;
            return reply;
        });
        service.on("POST", "/api/v1/2fa/disable", [this](const RecordedRequest &) { return disableReply; });
        // The page acts for the mailbox signed in.
        annSignedIn(scene);
        WarningLog::clear();
    }

    bool open()
    {
        // root owns the loaded StackView. The wait ends once the security screen item exists, or
        // fails after 5 s.
        root.reset(scene.load("StackView { anchors.fill: parent; initialItem: SecurityScreen {} }"));
        return root && QTest::qWaitFor([this] { return page(); }, 5000);
    }
    // Pushes the setup page on the security page, as a tap on the card does.
    bool openSetup()
    {
        if (!open())
            return false;
        // The card must be tappable before the click, otherwise the tap would be lost.
        if (!QTest::qWaitFor([this] { return card() && card()->property("tappable").toBool(); }, 5000))
            return false;
        click(card());
        // The model is searched under the setup page, so both must exist before this returns true.
        return QTest::qWaitFor([this] { return setup() && model(); }, 5000);
    }

    // With verification on, opens the setup page and on it the question to turn it off; the
    // question's dialog once it is open, or null.
    QObject *openDisableDialog()
    {
        // Sets status before opening, so the first status read reports verification on with 4
        // codes left.
        status = QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 4}};
        if (!openSetup() || !QTest::qWaitFor([this] { return named("turnOff"); }, 5000))
            return nullptr;
        // Looks up the dialog before clicking, because it is then polled for opened. Any timeout
        // yields null, which callers check.
        QObject *dialog = setup()->findChild<QObject *>("disableDialog");
        click(named("turnOff"));
        return QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000) ? dialog : nullptr;
    }

    // Clicks the item once the pages have stopped moving (a pushed page slides in).
    void click(QQuickItem *item)
    {
        // The wait's result is ignored: after 5 s the click goes ahead even if the stack is still
        // busy.
        [[maybe_unused]] const bool still = QTest::qWaitFor([this] { return !root->property("busy").toBool(); }, 5000);
        scene.click(item);
    }
    QQuickItem *page() const { return itemNamed(root.get(), "securityScreen"); }
    QQuickItem *card() const { return itemNamed(root.get(), "twoFactorCard"); }
    QQuickItem *setup() const { return itemNamed(root.get(), "twoFactorSetupScreen"); }
    TwoFactorSetupModel *model() const { return setup() ? setup()->findChild<TwoFactorSetupModel *>() : nullptr; }
    QQuickItem *named(const char *name) const { return itemNamed(root.get(), name); }
    QQuickItem *codeInput() const { return itemNamed(named("codeField"), "input"); }
    // 1 means only the security page; 2 means the setup page is pushed on it.
    int depth() const { return root->property("depth").toInt(); }
    int posts(const char *path) const { return service.count("POST", QStringLiteral("/api/v1/2fa/") + path); }
    // The body of the last request of that method and path, as JSON.
    QJsonObject lastBody(const QByteArray &method, const QString &path) const
    {
        // Keeps overwriting while iterating, so the last matching request wins. Returns an empty
        // object when none matched.
        QJsonObject body;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == path)
                body = request.json().toObject();
        }
        return body;
    }
    int statusReads() const { return service.count("GET", "/api/v1/2fa"); }
    // Returns false for a missing item as well as a disabled one.
    bool enabled(const char *name) const { return named(name) && named(name)->property("enabled").toBool(); }
    void pressEnter() { QTest::keyClick(&scene.view(), Qt::Key_Return); }
    // Puts text into the code field as a paste or typing does.
    void typeCode(const QString &text)
    {
        // Focusing does not clear the field, so calls add to what is there: "12a34", "5", "6-7"
        // end as "123456".
        codeInput()->forceActiveFocus();
        typeInto(&scene.view(), text);
    }

    // A narrow 480 × 800 window.
    QuickScene scene{QSize(480, 800)};
    FakeService service;
    // Verification starts off, and confirm and disable succeed with 204 unless a test replaces
    // them.
    QJsonObject status{{"enabled", false}};
    FakeReply enrollReply = FakeReply::data(enrollment);
    FakeReply confirmReply = FakeReply::empty(204);
    FakeReply disableReply = FakeReply::empty(204);
    bool hangConfirm = false;
    // Declared last, so the QML tree is destroyed before the service and scene.
    std::unique_ptr<QQuickItem> root;
};

} // namespace

// Two-step setup with real QML offscreen against the fake mail service: enrolment, the code
// field, confirmation, the recovery codes and turning verification off.
class TwoFactorSetupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void codeFieldKeepsSixDigits_data();
    void codeFieldKeepsSixDigits();
    void typedCodeFollowsTheButtonAndEnter();
    void startKeyConfirmRecoveryCodes();
    void doubleEnterConfirmsOnce();
    void refusalsShowInTheBanner_data();
    void refusalsShowInTheBanner();
    void enrolmentWithoutCodesShowsAnEmptyBox();
    void copiesGoThroughTheSecretClipboard();
    void disableCancelledSendsNothing();
    void disableDialogShadeIsDark_data();
    void disableDialogShadeIsDark();
    void disableWithAWrongPasswordStaysOn();
    void disableClosesThePage();
};

void TwoFactorSetupTest::codeFieldKeepsSixDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("canConfirm");

    // Only ASCII digits are kept and cut to six: "12a34-5678" keeps 12345678, then 123456.
    // Arabic-Indic digits all drop, leaving "". canConfirm needs exactly six.
    QTest::newRow("pasted with letters and signs") << "12a34-5678" << "123456" << true;
    QTest::newRow("five digits") << "12345" << "12345" << false;
    QTest::newRow("six digits") << "123456" << "123456" << true;
    QTest::newRow("longer: cut to six") << "98765432" << "987654" << true;
    QTest::newRow("spaces of a grouped code") << "123 456" << "123456" << true;
    QTest::newRow("other scripts' digits dropped") << "١٢٣٤٥٦" << "" << false;
}

void TwoFactorSetupTest::codeFieldKeepsSixDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, canConfirm);
    TwoFactorSetupModel model;

    // typeCode returns the kept text and also stores it as code().
    QCOMPARE(model.typeCode(typed), kept);
    QCOMPARE(model.code(), kept);
    QCOMPARE(model.canConfirm(), canConfirm);
}

void TwoFactorSetupTest::typedCodeFollowsTheButtonAndEnter()
{
    SetupPage p;
    QVERIFY(p.openSetup());
    p.click(p.named("startSetup"));
    QTRY_VERIFY(p.codeInput());

    // The letter is filtered in the field too, so "12a34" shows "1234".
    p.typeCode("12a34");
    QCOMPARE(textOf(p.codeInput()), QStringLiteral("1234"));
    p.typeCode("5");
    QVERIFY(!p.enabled("confirm"));
    // At five digits confirm is disabled, and Enter must not send. The 50 ms wait gives a stray
    // request time to be recorded.
    p.pressEnter();
    QTest::qWait(50);
    QCOMPARE(p.posts("confirm"), 0);

    // The 7 after the sixth digit is cut, leaving "123456".
    p.typeCode("6-7");
    QCOMPARE(textOf(p.codeInput()), QStringLiteral("123456"));
    QVERIFY(p.enabled("confirm"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TwoFactorSetupTest::startKeyConfirmRecoveryCodes()
{
    SetupPage p;
    QVERIFY(p.openSetup());
    QTRY_VERIFY(p.named("introView"));
    p.click(p.named("startSetup"));
    // After start the key appears and the model is in the enroll view.
    QTRY_COMPARE(textOf(p.named("secret")), QStringLiteral("JBFHX9CSUMMI2IFV"));
    QCOMPARE(p.model()->view(), QStringLiteral("enroll"));

    p.typeCode("480213");
    p.click(p.named("confirm"));
    QTRY_COMPARE(p.model()->view(), QStringLiteral("recovery"));
    // The confirm body carries only the typed code.
    QCOMPARE(p.lastBody("POST", "/api/v1/2fa/confirm"), (QJsonObject{{"code", "480213"}}));
    QStringList shown;
    for (QQuickItem *line : itemsNamed(p.root.get(), "recoveryCode"))
        shown.append(textOf(line));
    QCOMPARE(shown, QStringList({"4fq8-x2mb", "p9vh-3ctn", "w6rb-8yfe"}));
    // The status is read again for whoever shows it.
    QTRY_COMPARE(p.statusReads(), 2);

    // Finishing pops the setup page, leaving the security page alone.
    p.click(p.named("finish"));
    QTRY_COMPARE(p.depth(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// Enter while a confirmation runs does nothing: one request, not a second that fails after the
// first succeeded.
void TwoFactorSetupTest::doubleEnterConfirmsOnce()
{
    SetupPage p;
    // Confirmations hang, so the first stays in flight and the model stays busy.
    p.hangConfirm = true;
    QVERIFY(p.openSetup());
    p.click(p.named("startSetup"));
    QTRY_VERIFY(p.codeInput());
    p.typeCode("480213");

    p.pressEnter();
    QTRY_COMPARE(p.posts("confirm"), 1);
    QVERIFY(p.model()->busy());
    // A second Enter and a click on confirm while busy must not add a request.
    p.pressEnter();
    p.click(p.named("confirm"));
    QTest::qWait(50);

    QCOMPARE(p.posts("confirm"), 1);
}

void TwoFactorSetupTest::refusalsShowInTheBanner_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("view");

    // atStart picks the enrol route or the confirm route. A reply with recovery_codes but no
    // secret counts as malformed. A 422 with field errors puts its message in the banner and
    // leaves the enroll view.
    QTest::newRow("start refused") << true << FakeReply::json(429, QJsonObject{{"message", "Too many attempts."}})
                                   << "Too many attempts." << "intro";
    QTest::newRow("start answered with no enrolment") << true << FakeReply::data(QJsonObject{{"recovery_codes", 5}})
                                                      << "Unexpected response received." << "intro";
    QTest::newRow("confirm: 422") << false
                                  << FakeReply::json(422, QJsonObject{{"message", "The code is not correct."},
                                                                      {"errors", QJsonObject{{"code", QJsonArray{"The code is not correct."}}}}})
                                  << "The code is not correct." << "enroll";
}

// A refusal stands in the banner above the view it happened in, which stays for another try;
// the next try takes the banner away as it begins.
void TwoFactorSetupTest::refusalsShowInTheBanner()
{
    QFETCH(bool, atStart);
    QFETCH(FakeReply, reply);
    QFETCH(QString, banner);
    QFETCH(QString, view);
    SetupPage p;
    (atStart ? p.enrollReply : p.confirmReply) = reply;
    QVERIFY(p.openSetup());
    QTRY_VERIFY(p.named("startSetup"));
    p.click(p.named("startSetup"));
    if (!atStart) {
        QTRY_VERIFY(p.codeInput());
        p.typeCode("111111");
        p.pressEnter();
    }
    QQuickItem *error = p.named("setupError");
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->property("message").toString(), banner);
    QCOMPARE(p.model()->view(), view);
    QVERIFY(!p.model()->busy());

    // Tried again, held back: the banner is gone while the request runs.
    p.enrollReply.hang = true;
    p.hangConfirm = true;
    if (atStart)
        p.click(p.named("startSetup"));
    else
        p.pressEnter();
    QTRY_VERIFY(!error->isVisible());
    // A failed confirm keeps the typed code for the retry.
    if (!atStart)
        QCOMPARE(textOf(p.codeInput()), QStringLiteral("111111"));
}

void TwoFactorSetupTest::enrolmentWithoutCodesShowsAnEmptyBox()
{
    SetupPage p;
    // An enrolment with a key but no recovery_codes still reaches the recovery view, with no code
    // lines.
    p.enrollReply = FakeReply::data(QJsonObject{{"secret", "ABC"}});
    QVERIFY(p.openSetup());
    p.click(p.named("startSetup"));
    QTRY_VERIFY(p.codeInput());
    p.typeCode("480213");
    p.pressEnter();
    QTRY_VERIFY(p.named("recoveryView"));
    QVERIFY(itemsNamed(p.root.get(), "recoveryCode").isEmpty());
}

void TwoFactorSetupTest::copiesGoThroughTheSecretClipboard()
{
    SetupPage p;
    QVERIFY(p.openSetup());
    // NoticeLog records every snack text, and FakeClipboard records the content and whether it was
    // marked concealed.
    NoticeLog notices(*p.scene.facade().snacks());
    FakeClipboard &clipboard = p.scene.platform().clipboard;
    p.click(p.named("startSetup"));
    QTRY_VERIFY(p.named("copyKey"));

    p.click(p.named("copyKey"));
    // Copying the key puts it on the clipboard marked concealed, with a notice.
    QCOMPARE(clipboard.content, QStringLiteral("JBFHX9CSUMMI2IFV"));
    QVERIFY(clipboard.concealed);
    QCOMPARE(notices.texts.value(notices.texts.size() - 1), QStringLiteral("Key copied"));

    p.typeCode("480213");
    p.pressEnter();
    QTRY_VERIFY(p.named("copyAll"));
    p.click(p.named("copyAll"));
    // The codes are joined one per line, in the order given.
    QCOMPARE(clipboard.content, QStringLiteral("4fq8-x2mb\np9vh-3ctn\nw6rb-8yfe"));
    QVERIFY(clipboard.concealed);
    QCOMPARE(notices.texts.value(notices.texts.size() - 1), QStringLiteral("Recovery codes copied"));

    // The delay runs out with the codes still there: they go.
    SecretClipboard *secrets = p.scene.container().read(secretClipboardProvider);
    QVERIFY(secrets->pending());
    // expire() runs the clearing at once instead of waiting out the delay, and the clipboard is
    // emptied.
    secrets->expire();
    QCOMPARE(clipboard.content, QString());
}

void TwoFactorSetupTest::disableCancelledSendsNothing()
{
    SetupPage p;
    // On with 4 codes left: the on view's text includes that count.
    p.status = QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 4}};
    QVERIFY(p.openSetup());
    QTRY_VERIFY(p.named("onView"));
    QCOMPARE(textOf(p.named("onText")),
             QStringLiteral("Every sign-in asks for the code from your authenticator app. 4 recovery codes left."));
    QObject *dialog = p.setup()->findChild<QObject *>("disableDialog");

    // Closes the same dialog once with Cancel and once with Escape. Neither may send a disable
    // request.
    for (const bool viaEscape : {false, true}) {
        p.click(p.named("turnOff"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *confirm = dialog->findChild<QQuickItem *>("disableConfirm");
        // Confirm stays disabled while no password has been typed.
        QVERIFY(!confirm->property("enabled").toBool());
        if (viaEscape)
            QTest::keyClick(&p.scene.view(), Qt::Key_Escape);
        else
            p.click(dialog->findChild<QQuickItem *>("disableCancel"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    QCOMPARE(p.posts("disable"), 0);
    QVERIFY(!p.model()->busy());
    QCOMPARE(p.model()->view(), QStringLiteral("on"));
}

void TwoFactorSetupTest::disableDialogShadeIsDark_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("dark palette") << "dark";
    QTest::newRow("light palette") << "light";
}

// The question to turn verification off darkens the window behind it in either palette.
void TwoFactorSetupTest::disableDialogShadeIsDark()
{
    QFETCH(QString, theme);
    SetupPage p;
    // The theme is set before the page loads. The shade must be dark (lightness below 0.2) and
    // visible (alpha above 0.2) in both palettes.
    QVERIFY(p.scene.facade().theme()->set(theme));
    QVERIFY(p.openDisableDialog());

    const QColor shade = modalShadeOf(p.scene.view());
    QVERIFY(shade.isValid());
    QVERIFY2(shade.lightnessF() < 0.2 && shade.alphaF() > 0.2, qPrintable(shade.name(QColor::HexArgb)));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TwoFactorSetupTest::disableWithAWrongPasswordStaysOn()
{
    SetupPage p;
    // The disable route refuses with 422 and a message.
    p.disableReply = FakeReply::json(422, QJsonObject{{"message", "The password is not correct."}});
    QObject *dialog = p.openDisableDialog();
    QVERIFY(dialog);
    // Types into the item the open dialog has focused. The recorded body shows it reaches the
    // password field.
    typeInto(&p.scene.view(), "not-my-pass");
    p.click(dialog->findChild<QQuickItem *>("disableConfirm"));

    QTRY_COMPARE(p.posts("disable"), 1);
    QCOMPARE(p.lastBody("POST", "/api/v1/2fa/disable"), (QJsonObject{{"password", "not-my-pass"}}));
    // The refusal shows in the banner while the page stays open in the on view, at depth 2, with
    // turnOff still usable.
    QTRY_COMPARE(p.named("setupError")->property("message").toString(), QStringLiteral("The password is not correct."));
    QCOMPARE(p.model()->view(), QStringLiteral("on"));
    QCOMPARE(p.depth(), 2);
    QVERIFY(p.enabled("turnOff"));
}

void TwoFactorSetupTest::disableClosesThePage()
{
    SetupPage p;
    QVERIFY(p.openDisableDialog());
    typeInto(&p.scene.view(), "demo-pass");
    // Switches the status before confirming, so the read after disabling shows Off on the card.
    p.status = QJsonObject{{"enabled", false}};
    // Return confirms the dialog. The page then pops back to depth 1.
    QTest::keyClick(&p.scene.view(), Qt::Key_Return);

    QTRY_COMPARE(p.depth(), 1);
    QCOMPARE(p.posts("disable"), 1);
    QTRY_COMPARE(textOf(itemNamed(p.card(), "subtitle")), QStringLiteral("Off"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(TwoFactorSetupTest)
#include "tst_two_factor_setup.moc"
