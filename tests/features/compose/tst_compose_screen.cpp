/*
 * Tests for the compose screen, loaded in a window with no screen, that drive it the way a user
 * would and check what the mail service receives and what the screen shows. Before each test, init
 * builds a new service and scene, points the scene's container at the service, answers signatures
 * with an empty list and any other unregistered route with 404, then signs Ann in. Each test
 * registers its own routes, loads a ComposeScreen through open() or its own QML, and works through
 * named items found in the window. A test passes when it finds the expected request counts,
 * request fields, snack text and form state. Afterwards, cleanup drops the borrowed root pointer
 * before the scene that holds the item.
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/ComposeScreenModel.h"
#include "features/scheduled/SendTimePickerModel.h"
#include "core/i18n/LocaleController.h"
#include "core/i18n/QtTranslations.h"
#include "core/theme/AppPalette.h"
#include "core/theme/ThemeController.h"
#include "features/settings/SignatureMeta.h"
#include "support/AuthFixture.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;

namespace {

// The stored draft that a GET of a draft returns. Only the uid and the plain body vary, so the
// tests can count on the subject "Quarterly plan" and one recipient, Leyla.
QJsonObject draftRecord(qint64 uid, const QString &text)
{
    return QJsonObject{{"uid", uid},
                       {"folder_id", "Drafts"},
                       {"subject", "Quarterly plan"},
                       {"to", QJsonArray{QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla"}}}},
                       {"body_text", text}};
}

// A pending scheduled entry whose draft_uid points at the draft it will send. The undo bar and the
// send-later flow read its id for the DELETE that cancels it.
QJsonObject scheduledRecord(qint64 id, qint64 draftUid)
{
    return QJsonObject{{"id", id}, {"draft_uid", draftUid}, {"status", "pending"},
                       {"send_at", "2026-03-09T09:00:00+00:00"}};
}

// Returns an empty string for a null item, so a missing item makes a comparison fail instead of
// crashing the test.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

// Types ASCII text into the window's focused item, key by key.
void keys(QWindow *window, const QString &text)
{
    // Each character is narrowed with toLatin1 and sent as one key press and release. The window
    // passes it to its focused item, so the caller must give focus first, as type() does.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

// The compose screen loaded offscreen against the fake mail service: the address rows, the
// three ways out (send, send later, leave), picked files and the signature.
class ComposeScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run; init clears it before each test, so a check for an empty
    // log sees only that test's warnings.
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void commaMakesChip();
    void focusLossKeepsOnlyValidAddresses();
    void clickBesideTheInputFocusesIt();
    void cursorIsTheAccent();
    void olderLookupAnswerIgnored();
    void doubleSendPostsOnce();
    void directSendClosesWithNotice();
    void unsupportedUndoSendsDirectly();
    void undoDelayHandsTheSendToTheUndoBar();
    void scheduleFlows();
    void pickerClosedWhileSchedulingPostsOnce();
    void leaveFlow_data();
    void leaveFlow();
    void filesStopAtTheFirstTooLarge();
    void fallbackFileDialogPicture_data();
    void fallbackFileDialogPicture();
    void templateSignatureWithoutPhoto();
    void signatureReadableInEveryTheme_data();
    void signatureReadableInEveryTheme();
    void editingScheduledMessage();
    void reopenedDraftStaysClean_data();
    void reopenedDraftStaysClean();
    void replyOpensWithQuote();

private:
    // Loads a ComposeScreen with the given argument text and keeps it as m_root; callers wrap the
    // call in QVERIFY and so require a non-null result.
    QQuickItem *open(const QByteArray &args);
    ComposeScreenModel *form() const;
    // Searches by objectName from the window's content item down, not only under m_root, and gives
    // null when nothing matches.
    QQuickItem *find(const QString &name) const { return test::itemNamed(m_scene->view().contentItem(), name); }
    void type(QQuickItem *input, const QString &text);
    void settings(int undoSeconds);
    void shoot(const QString &name);
    // The text of the notice the app's snack host holds now, which is the latest one shown.
    QString snack() const { return m_scene->facade().snacks()->text(); }

    // Made again in init and dropped in cleanup, so no test sees routes, requests or state left by
    // another.
    std::unique_ptr<test::QuickScene> m_scene;
    std::unique_ptr<test::FakeService> m_service;
    // Borrowed, not owned: it points at an item that the scene or a test owns, and is cleared
    // before that item goes.
    QQuickItem *m_root = nullptr;
};

void ComposeScreenTest::init()
{
    // The service is created first, because the scene's container is pointed at its origin just
    // below.
    m_service = std::make_unique<test::FakeService>();
    m_scene = std::make_unique<test::QuickScene>(QSize(720, 900));
    test::useService(m_scene->container(), m_service->origin());
    // Clicks, key events and window grabs need an exposed window; the tests stop here if it isn't.
    QVERIFY(m_scene->isExposed());
    // A signature-less account unless a test says otherwise.
    m_service->on("GET", "/api/v1/signatures", test::FakeReply::data(QJsonArray{}));
    // Every route a test does not register answers 404 with a message, so an unexpected call shows
    // up as a failed request.
    m_service->otherwise([](const test::RecordedRequest &) { return test::FakeReply::json(404, QJsonObject{{"message", "Not found"}}); });
    // Compose acts for the mailbox signed in when it opens.
    test::annSignedIn(*m_scene);
    // Drops anything logged while signing in, so the empty-log checks count only what the test
    // itself causes.
    test::WarningLog::clear();
}

void ComposeScreenTest::cleanup()
{
    // Cleared first, since the item it points at goes away with the scene on the next line.
    m_root = nullptr;
    // The scene, whose container was pointed at the service, is destroyed before the service.
    m_scene.reset();
    m_service.reset();
}

QQuickItem *ComposeScreenTest::open(const QByteArray &args)
{
    // The args text goes into the QML verbatim, so it must be a valid expression such as an object
    // literal. closeAction only counts, so a test reads "closes" instead of seeing the screen
    // leave. The SnackHostView inside shows the notices.
    m_root = m_scene->load("ComposeScreen { anchors.fill: parent; property int closes: 0; "
                           "closeAction: () => closes += 1; args: " + args + "; SnackHostView {} }");
    return m_root;
}

ComposeScreenModel *ComposeScreenTest::form() const
{
    // The screen's model, read from its "form" property; null before open() and after cleanup.
    return m_root ? m_root->property("form").value<ComposeScreenModel *>() : nullptr;
}

void ComposeScreenTest::type(QQuickItem *input, const QString &text)
{
    // A QVERIFY failing in this helper records the failure and leaves only the helper, so the
    // calling test carries on after it.
    QVERIFY(input);
    input->forceActiveFocus();
    // Waits until focus has really moved, because key clicks go to whichever item holds focus when
    // they arrive.
    QTRY_VERIFY(input->hasActiveFocus());
    keys(&m_scene->view(), text);
}

void ComposeScreenTest::settings(int undoSeconds)
{
    // The account's undo delay. As the tests below show, 0 makes a send post /messages directly,
    // while 5 sends it through /messages/schedule with undo_seconds.
    m_service->on("GET", "/api/v1/settings",
                  test::FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", undoSeconds}}}}));
}

// Writes the window into the folder VEXLO_PICTURES names (docs/screens/ of the source tree);
// nothing without one.
void ComposeScreenTest::shoot(const QString &name)
{
    // Grabs the window as it is drawn now and saves it under the given name with ".png" appended.
    QVERIFY(test::savePicture(m_scene->view().grabWindow(), name + QStringLiteral(".png")));
}

void ComposeScreenTest::commaMakesChip()
{
    QVERIFY(open(R"({ "mode": "fresh" })"));
    QQuickItem *to = find("toField");
    QQuickItem *input = test::itemNamed(to, "recipientInput");
    // The trailing comma ends the address: the row makes a chip of it and empties the input.
    type(input, "leyla@firma.az,");
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 1);
    QCOMPARE(textOf(test::itemNamed(to, "chipText")), QStringLiteral("leyla@firma.az"));
    QCOMPARE(textOf(input), QString());
    // The controller's pending text for the row is empty too, not just the field on screen.
    QCOMPARE(form()->controller()->state().pending.value("to"), QString());

    // A space ends an address too; a comma into an empty input is swallowed.
    type(input, "orxan@firma.az ");
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 2);
    // A comma typed into the empty input is swallowed: no chip is made and no text is left.
    type(input, ",");
    QCOMPARE(textOf(input), QString());
    QCOMPARE(test::itemsNamed(to, "recipientChip").size(), 2);

    // The chip's close control takes the address out.
    shoot("compose-new");
    // Removes the first chip, Leyla's, so the remaining recipient must be the one typed second.
    m_scene->click(test::itemNamed(test::itemsNamed(to, "recipientChip").first(), "chipRemove"));
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 1);
    QCOMPARE(form()->controller()->state().to.first().email(), QStringLiteral("orxan@firma.az"));
    // Every step above must run without a QML warning; the log text is shown when one appears.
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void ComposeScreenTest::focusLossKeepsOnlyValidAddresses()
{
    QVERIFY(open(R"({ "mode": "fresh" })"));
    QQuickItem *to = find("toField");
    QQuickItem *input = test::itemNamed(to, "recipientInput");
    // "leyla" has no "@", so moving focus away leaves it as typed text and no chip is made.
    type(input, "leyla");
    find("subjectInput")->forceActiveFocus();
    QCOMPARE(textOf(input), QStringLiteral("leyla"));
    QCOMPARE(test::itemsNamed(to, "recipientChip").size(), 0);

    type(input, "@firma.az");
    find("subjectInput")->forceActiveFocus();
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 1);
    QCOMPARE(textOf(input), QString());

    // A name without "@" confirmed with the done key is a chip, and the send names it.
    type(input, "orxan");
    // Return confirms even an address without "@", so a chip is made that the send check then
    // refuses.
    QTest::keyClick(&m_scene->view(), Qt::Key_Return);
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 2);
    // validateForSend refuses the list and puts an error that names the bad entry on the screen.
    QVERIFY(!form()->controller()->validateForSend());
    QTRY_COMPARE(find("composeError")->property("message").toString(), QStringLiteral("orxan is not a valid address."));
}

// The input is narrower than its row: a click on the row's free space, right of a chip and the
// input, puts the cursor into the input all the same.
void ComposeScreenTest::clickBesideTheInputFocusesIt()
{
    QVERIFY(open(R"({ "mode": "fresh" })"));
    QQuickItem *to = find("toField");
    QQuickItem *input = test::itemNamed(to, "recipientInput");
    type(input, "leyla@firma.az,");
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 1);
    find("subjectInput")->forceActiveFocus();
    QVERIFY(!input->hasActiveFocus());

    // A point 60 pixels right of the input's right edge at half its height, mapped into window
    // coordinates.
    const QPointF beside = input->mapToScene(QPointF(input->width() + 60, input->height() / 2));
    // Makes sure the point still lies in the row, so the click lands on the row's free space and
    // not outside it.
    QVERIFY(to->contains(to->mapFromScene(beside)));
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, beside.toPoint());
    QTRY_VERIFY(input->hasActiveFocus());
    QCOMPARE(test::itemsNamed(to, "recipientChip").size(), 1);
}

// The text cursor of the address rows is drawn in the palette's accent, not the style's pink.
void ComposeScreenTest::cursorIsTheAccent()
{
    QVERIFY(open(R"({ "mode": "fresh" })"));
    QQuickItem *input = test::itemNamed(find("toField"), "recipientInput");
    input->forceActiveFocus();
    QTRY_VERIFY(input->hasActiveFocus());
    // The cursor: the one thin coloured item the focused input draws.
    const auto thinItems = [input] {
        QList<QQuickItem *> found;
        QList<QQuickItem *> queue = input->childItems();
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            queue.append(item->childItems());
            if (item->isVisible() && item->width() <= 3 && item->height() > 8 && item->property("color").isValid())
                found.append(item);
        }
        return found;
    };
    // The cursor may be created after focus arrives, so the count is retried until exactly one
    // shows; it is then read once more to compare its colour.
    QTRY_COMPARE(thinItems().size(), 1);
    const QList<QQuickItem *> thin = thinItems();
    QCOMPARE(thin.size(), 1);
    QCOMPARE(thin.first()->property("color").value<QColor>(), m_scene->facade().appTheme().accent);
}

void ComposeScreenTest::olderLookupAnswerIgnored()
{
    // The answer for "le" is held back 400 ms. Any other query gets seven entries at once, one of
    // them the chip's address in capitals.
    m_service->on("GET", "/api/v1/contacts/autocomplete", [](const test::RecordedRequest &request) {
        const QString q = request.query.queryItemValue("q");
        if (q == QLatin1String("le")) {
            test::FakeReply slow = test::FakeReply::data(QJsonArray{QJsonObject{{"email", "lejla@old.az"}}});
            slow.delay = 400ms;
            return slow;
        }
        return test::FakeReply::data(QJsonArray{
            QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla Aliyeva"}},
            QJsonObject{{"email", "ORXAN@firma.az"}},
            QJsonObject{{"email", "ley2@firma.az"}}, QJsonObject{{"email", "ley3@firma.az"}},
            QJsonObject{{"email", "ley4@firma.az"}}, QJsonObject{{"email", "ley5@firma.az"}},
            QJsonObject{{"email", "ley6@firma.az"}}});
    });
    QVERIFY(open(R"({ "mode": "fresh", "to": "orxan@firma.az" })"));
    QQuickItem *to = find("toField");
    QQuickItem *input = test::itemNamed(to, "recipientInput");
    type(input, "l");
    // One letter sends no lookup; the short wait gives a request time to appear if one were sent.
    QTest::qWait(50);
    QCOMPARE(m_service->count("GET", "/api/v1/contacts/autocomplete"), 0);
    // Typing "ey" queries "le" and then "ley". The slow "le" answer arrives after the "ley" one
    // and must not replace it.
    type(input, "ey");
    QTRY_COMPARE(m_service->count("GET", "/api/v1/contacts/autocomplete"), 2);
    QTRY_VERIFY(test::itemNamed(to, "suggestions")->isVisible());
    QTest::qWait(600); // the older answer arrives late
    QStringList titles;
    for (QQuickItem *title : test::itemsNamed(to, "suggestionTitle"))
        titles.append(textOf(title));
    // The chip's address is left out (in any case); five at most.
    QCOMPARE(titles, (QStringList{"Leyla Aliyeva", "ley2@firma.az", "ley3@firma.az", "ley4@firma.az", "ley5@firma.az"}));

    // Choosing a suggestion adds it next to orxan's chip, closes the list and empties the input.
    m_scene->click(test::itemsNamed(to, "suggestion").first());
    QTRY_COMPARE(test::itemsNamed(to, "recipientChip").size(), 2);
    QVERIFY(!test::itemNamed(to, "suggestions")->isVisible());
    QCOMPARE(textOf(input), QString());
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void ComposeScreenTest::doubleSendPostsOnce()
{
    settings(0);
    // The send is held 300 ms, so the second send below arrives while the first is still under
    // way.
    test::FakeReply slow = test::FakeReply::data(QJsonObject{});
    slow.delay = 300ms;
    m_service->on("POST", "/api/v1/messages", slow);
    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    QQuickItem *send = find("composeSend");
    QTRY_VERIFY(send->isEnabled());
    m_scene->click(send);
    // A second send straight after the click must not post again; the screen still closes once.
    form()->send();
    QTRY_COMPARE(m_root->property("closes").toInt(), 1);
    // Leaves time for a second POST to show up, so a count of one means one was sent.
    QTest::qWait(100);
    QCOMPARE(m_service->count("POST", "/api/v1/messages"), 1);
}

void ComposeScreenTest::directSendClosesWithNotice()
{
    settings(0);
    m_service->on("POST", "/api/v1/messages", test::FakeReply::data(QJsonObject{}));
    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    type(find("bodyInput"), "Hello");
    m_scene->click(find("composeSend"));
    QTRY_COMPARE(m_root->property("closes").toInt(), 1);
    QCOMPARE(m_service->count("POST", "/api/v1/messages"), 1);
    QCOMPARE(m_service->count("POST", "/api/v1/messages/schedule"), 0);
    QCOMPARE(m_service->last().field("body_text"), QStringLiteral("Hello"));
    QCOMPARE(snack(), QStringLiteral("Message sent."));
    // A sound plays for the direct send; it is retried because playback may be triggered after the
    // close.
    QTRY_COMPARE(m_scene->platform().audio.played.size(), 1);
}

void ComposeScreenTest::unsupportedUndoSendsDirectly()
{
    settings(5);
    // With a 5 s undo delay the send goes to /messages/schedule first; a 405 there makes the
    // screen post the message directly.
    m_service->on("POST", "/api/v1/messages/schedule", test::FakeReply::json(405, QJsonObject{{"message", "Method not allowed"}}));
    m_service->on("POST", "/api/v1/messages", test::FakeReply::data(QJsonObject{}));
    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    m_scene->click(find("composeSend"));
    QTRY_COMPARE(m_root->property("closes").toInt(), 1);
    QCOMPARE(m_service->count("POST", "/api/v1/messages/schedule"), 1);
    QCOMPARE(m_service->count("POST", "/api/v1/messages"), 1);
    QCOMPARE(snack(), QStringLiteral("Message sent."));
    // The controller may already be gone after the close; if it is still there, the 405 has left
    // no error on it.
    QVERIFY(!form()->controller() || !form()->controller()->state().error);
}

void ComposeScreenTest::undoDelayHandsTheSendToTheUndoBar()
{
    settings(5);
    m_service->on("POST", "/api/v1/messages/schedule", test::FakeReply::data(scheduledRecord(31, 812)));
    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    m_scene->click(find("composeSend"));
    QTRY_COMPARE(m_root->property("closes").toInt(), 1);
    // The form field carries the account's delay as text. No direct POST follows, because sending
    // is left to the undo bar.
    QCOMPARE(m_service->last().field("undo_seconds"), QStringLiteral("5"));
    QCOMPARE(m_service->count("POST", "/api/v1/messages"), 0);
    QCOMPARE(m_scene->facade().snacks()->key(), QStringLiteral("undo-send-bar"));
    // The bar starts counting down from the account's 5 seconds, and the countdown item shows the
    // same number.
    QCOMPARE(m_scene->facade().snacks()->extra().value("remaining").toInt(), 5);
    QTRY_VERIFY(find("snackCountdown") && find("snackCountdown")->isVisible());
    QCOMPARE(textOf(find("snackSeconds")), QStringLiteral("5"));
    shoot("undo-send-bar");
}

void ComposeScreenTest::scheduleFlows()
{
    // Captured by reference, so changing it later in the test changes what the same route answers.
    // 422 returns a send_at field error; any other value accepts.
    int scheduleStatus = 422;
    m_service->on("POST", "/api/v1/messages/schedule", [&scheduleStatus](const test::RecordedRequest &) {
        if (scheduleStatus == 422)
            return test::FakeReply::json(422, QJsonObject{{"message", "The given data was invalid."},
                                                          {"errors", QJsonObject{{"send_at", QJsonArray{"Pick a working day."}}}}});
        return test::FakeReply::data(scheduledRecord(40, 815));
    });
    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    QQuickItem *later = find("compose-schedule");
    QTRY_VERIFY(later->isEnabled());
    m_scene->click(later);
    QQuickItem *confirm = nullptr;
    QTRY_VERIFY((confirm = find("schedule-confirm")) && confirm->isVisible());

    // A past custom time is refused without a request.
    auto *picker = find("sendTimeTitle")->parentItem()->property("model").value<SendTimePickerModel *>();
    QVERIFY(picker);
    const QDateTime now = m_scene->platform().clock.now();
    // A custom time at the clock's current hour and minute is not in the future, so the panel
    // refuses it without asking the service.
    picker->setCustom(now.date(), now.time().hour(), now.time().minute());
    m_scene->click(confirm);
    QTRY_VERIFY(find("sendTimeProblem")->isVisible());
    QCOMPARE(textOf(find("sendTimeProblem")), m_scene->facade().l().sendTimePast());
    QCOMPARE(m_service->count("POST", "/api/v1/messages/schedule"), 0);

    // The service's send_at error shows under the rows; the panel stays.
    m_scene->click(find("preset-tomorrowMorning"));
    m_scene->click(confirm);
    QTRY_COMPARE(textOf(find("sendTimeProblem")), QStringLiteral("Pick a working day."));
    QCOMPARE(m_service->count("POST", "/api/v1/messages/schedule"), 1);
    // The field error shows in the rows' problem line, not in the general error item, and the
    // screen stays open.
    QVERIFY(!find("sendTimeError")->isVisible());
    QCOMPARE(m_root->property("closes").toInt(), 0);
    shoot("compose-send-later");

    // Accepted: the screen closes and the bar offers Cancel.
    scheduleStatus = 200;
    m_scene->click(confirm);
    QTRY_COMPARE(m_root->property("closes").toInt(), 1);
    QVERIFY(snack().startsWith(QStringLiteral("The message will be sent on ")));
    QCOMPARE(m_scene->facade().snacks()->actionLabel(), QStringLiteral("Cancel"));
    QVERIFY(!form()->busy());

    // Registered only now, after the screen has closed; the Cancel action on the bar sends it for
    // entry 40.
    m_service->on("DELETE", "/api/v1/scheduled/40", test::FakeReply::data(scheduledRecord(40, 815)));
    m_scene->facade().snacks()->act();
    QTRY_COMPARE(snack(), QStringLiteral("Cancelled — the message stays in Drafts"));
    QCOMPARE(m_service->count("DELETE", "/api/v1/scheduled/40"), 1);
}

// The picker closed while its time is being scheduled: the screen stays busy (a send now
// would post the message a second time and delete the draft the scheduled entry points at),
// then finishes the scheduling as the picker would have.
void ComposeScreenTest::pickerClosedWhileSchedulingPostsOnce()
{
    test::FakeReply slow = test::FakeReply::data(scheduledRecord(40, 77));
    // Delayed so the panel can be closed while the schedule request is still running.
    slow.delay = 400ms;
    m_service->on("POST", "/api/v1/messages/schedule", slow);
    m_service->on("GET", "/api/v1/drafts/77", test::FakeReply::data(draftRecord(77, "Numbers")));
    QVERIFY(open(R"({ "mode": "fresh", "draftUid": 77 })"));
    QQuickItem *later = find("compose-schedule");
    QTRY_VERIFY(later->isEnabled());
    m_scene->click(later);
    QQuickItem *confirm = nullptr;
    QTRY_VERIFY((confirm = find("schedule-confirm")) && confirm->isVisible());
    m_scene->click(find("preset-tomorrowMorning"));
    m_scene->click(confirm);
    // Waits until the request has started before the panel is closed.
    QTRY_VERIFY(form()->controller()->state().scheduling);

    // A click at the window's top left corner, outside the panel, closes it.
    QTest::mouseClick(&m_scene->view(), Qt::LeftButton, {}, QPoint(10, 10)); // outside the panel
    QTRY_VERIFY(!find("schedule-confirm"));
    QVERIFY(form()->busy());
    // A send while busy must not post /messages; the screen closes once the scheduling finishes.
    form()->send();
    QTRY_COMPARE(m_root->property("closes").toInt(), 1);

    QVERIFY(snack().startsWith(QStringLiteral("The message will be sent on ")));
    QCOMPARE(m_service->count("POST", "/api/v1/messages/schedule"), 1);
    QCOMPARE(m_service->count("POST", "/api/v1/messages"), 0);
    // Draft 77 is kept, because the scheduled entry points at it.
    QCOMPARE(m_service->count("DELETE", "/api/v1/drafts/77"), 0);
    QVERIFY(!form()->busy());
}

void ComposeScreenTest::leaveFlow_data()
{
    // Each row gives the screen's args, the text typed before leaving, the label the sheet must
    // show (empty when it closes at once), the button pressed, the draft save status and the
    // expected close count.
    QTest::addColumn<QByteArray>("args");
    QTest::addColumn<QString>("typed");   // into the body before leaving
    QTest::addColumn<QString>("asks");    // "" closes at once, else the discard label
    QTest::addColumn<QString>("choice");  // "leaveDiscard" or "leaveSave"
    QTest::addColumn<int>("saveStatus");
    QTest::addColumn<int>("closes");

    QTest::newRow("reopened draft unchanged closes without asking")
        << QByteArray(R"({ "mode": "fresh", "draftUid": 77 })") << "" << "" << "" << 0 << 1;
    QTest::newRow("one keystroke asks; Discard changes calls nothing")
        << QByteArray(R"({ "mode": "fresh", "draftUid": 77 })") << "x" << "Discard changes" << "leaveDiscard" << 0 << 1;
    QTest::newRow("empty new message closes")
        << QByteArray(R"({ "mode": "fresh" })") << "" << "" << "" << 0 << 1;
    QTest::newRow("new message asks Discard")
        << QByteArray(R"({ "mode": "fresh" })") << "Hi" << "Discard" << "leaveDiscard" << 0 << 1;
    QTest::newRow("saved draft closes with its notice")
        << QByteArray(R"({ "mode": "fresh" })") << "Hi" << "Discard" << "leaveSave" << 200 << 1;
    // The 500 reply keeps the screen open, so 0 closes is expected and the save's message shows as
    // the error.
    QTest::newRow("failed save keeps the screen with the banner")
        << QByteArray(R"({ "mode": "fresh" })") << "Hi" << "Discard" << "leaveSave" << 500 << 0;
}

void ComposeScreenTest::leaveFlow()
{
    QFETCH(QByteArray, args);
    QFETCH(QString, typed);
    QFETCH(QString, asks);
    QFETCH(QString, choice);
    QFETCH(int, saveStatus);
    QFETCH(int, closes);
    // The draft route is always registered. Rows opened without a draftUid never call it, and the
    // save route answers 200 or 500 according to the row.
    m_service->on("GET", "/api/v1/drafts/77", test::FakeReply::data(draftRecord(77, "Stored text")));
    m_service->on("POST", "/api/v1/messages/draft",
                  saveStatus == 500 ? test::FakeReply::json(500, QJsonObject{{"message", "Drafts are full."}})
                                    : test::FakeReply::data(QJsonObject{}));
    QVERIFY(open(args));
    QTRY_VERIFY(find("bodyInput"));
    // Typing starts only after the stored draft has loaded into the form.
    QTRY_VERIFY(!form()->controller()->state().loadingDraft);
    if (!typed.isEmpty()) {
        QQuickItem *bodyInput = find("bodyInput");
        bodyInput->forceActiveFocus();
        QTRY_VERIFY(bodyInput->hasActiveFocus());
        // Ctrl+End puts the cursor after the stored text, so the typed keys add to it.
        QTest::keyClick(&m_scene->view(), Qt::Key_End, Qt::ControlModifier);
        keys(&m_scene->view(), typed);
    }
    // Forgets the requests made while opening, so changesNothing judges only what leaving the
    // screen sends.
    m_service->clearRequests();
    m_scene->click(find("composeClose"));
    // Reading the signature and the undo delay may still be under way; nothing else is asked.
    const auto changesNothing = [this] {
        for (const test::RecordedRequest &request : m_service->requests()) {
            if (request.method != "GET")
                return false;
        }
        return true;
    };
    if (asks.isEmpty()) {
        QTRY_COMPARE(m_root->property("closes").toInt(), 1);
        QVERIFY(!find("leaveSheet") || !find("leaveSheet")->isVisible());
        QVERIFY(changesNothing());
        return;
    }
    QQuickItem *discard = nullptr;
    QTRY_VERIFY((discard = find("leaveDiscard")) && discard->isVisible());
    QObject *sheet = m_root->findChild<QObject *>(QStringLiteral("leaveSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());
    // The bottom edge of the Discard button lies inside the window, so the whole sheet can be
    // reached.
    QVERIFY(discard->mapToScene(QPointF(0, discard->height())).y() <= m_scene->view().height());
    QVERIFY(test::textsIn(discard).contains(asks));
    QCOMPARE(m_root->property("closes").toInt(), 0);
    m_scene->click(find(choice));
    QTRY_COMPARE(m_root->property("closes").toInt(), closes);
    if (choice == QLatin1String("leaveDiscard")) {
        QVERIFY(changesNothing());
        return;
    }
    QTRY_COMPARE(m_service->count("POST", "/api/v1/messages/draft"), 1);
    if (saveStatus == 200) {
        QCOMPARE(snack(), QStringLiteral("Saved to Drafts."));
    } else {
        QTRY_COMPARE(find("composeError")->property("message").toString(), QStringLiteral("Drafts are full."));
        // Waits briefly so a close arriving late would still show in the count.
        QTest::qWait(50);
        QCOMPARE(m_root->property("closes").toInt(), 0);
    }
}

void ComposeScreenTest::filesStopAtTheFirstTooLarge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes a file of the given size by resizing it, without writing its content. It returns an
    // empty string when this fails, which the check below catches.
    const auto make = [&dir](const QString &name, qint64 size) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return QString();
        return QUrl::fromLocalFile(file.fileName()).toString();
    };
    // 2048 bytes, 26,214,400 bytes (25 × 1,048,576) and 3 × 1,048,576 bytes, in that order.
    const QStringList files{make("notes.txt", 2048), make("video.mov", 26'214'400), make("plan.pdf", 3 * 1048576)};
    QVERIFY(!files.contains(QString()));
    m_root = m_scene->load(QByteArray(R"(
        ComposeScreen {
            anchors.fill: parent
            args: ({ mode: "fresh" })
            filePicker: Component {
                QtObject {
                    property var selectedFiles: [")") + files.join(QStringLiteral("\", \"")).toUtf8() + R"("]
                    signal accepted()
                    signal rejected()
                    function open() { accepted() }
                }
            }
        }
    )");
    QVERIFY(m_root);
    m_scene->click(find("attachButton"));
    // Only notes.txt is attached: the picking stops at video.mov, and plan.pdf, listed after it,
    // is not added. 2048 bytes shows as "2 KB".
    QTRY_COMPARE(test::itemsNamed(m_root, "attachmentRow").size(), 1);
    QCOMPARE(textOf(find("attachmentName")), QStringLiteral("notes.txt"));
    QCOMPARE(textOf(find("attachmentSize")), QStringLiteral("2 KB"));
    QCOMPARE(snack(), m_scene->facade().l().composeTooLarge());

    // A picker that cannot be made says so.
    m_root->setProperty("filePicker", QVariant());
    m_scene->click(find("attachButton"));
    QTRY_COMPARE(snack(), QStringLiteral("Could not open the file picker."));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void ComposeScreenTest::fallbackFileDialogPicture_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    QTest::newRow("dark, Russian") << "dark" << "ru";
    QTest::newRow("light, Turkish") << "light" << "tr";
}

// Without a dialog of the desktop's, Qt's own file dialog shows: in the palette's colours (its
// selected row readable) and, where Qt ships the language, in the shown language. A picture
// to look at, written when VEXLO_PICTURES names a folder.
void ComposeScreenTest::fallbackFileDialogPicture()
{
    QFETCH(QString, theme);
    QFETCH(QString, language);
    // The test only produces a picture, so it is skipped when no folder is named.
    if (qEnvironmentVariableIsEmpty("VEXLO_PICTURES"))
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    QVERIFY(m_scene->facade().theme()->set(theme));
    m_scene->container().read(localeProvider)->set(language);
    QtTranslations qtTexts;
    qtTexts.show(language);
    // Retranslates so bindings using translated texts pick up the new language.
    m_scene->view().engine()->retranslate();
    // The application palette is global, so the current one is saved here and put back at the end
    // for the tests that follow.
    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(qtPaletteOf(m_scene->facade().c()));
    QTemporaryDir dir;
    // Three one-byte files, so the listed folder has rows to show and one to select.
    for (const char *name : {"offer.pdf", "plan.xlsx", "photo.png"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    }

    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    // Opens the picker through the screen's own function. The dialog found just below is the
    // QQuickFileDialog owned by the root.
    QMetaObject::invokeMethod(m_root, "pickFiles");
    QObject *dialog = test::ownedOfClass(m_root, "QQuickFileDialog").value(0);
    QVERIFY(dialog);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(dir.path()));
    QTest::qWait(600); // the folder is listed and the dialog opened
    QQuickTest::qWaitForPolish(&m_scene->view());
    shoot(QStringLiteral("compose-file-dialog-") + theme);
    // Closes the dialog without a choice before the palette is restored.
    QMetaObject::invokeMethod(dialog, "reject");
    QGuiApplication::setPalette(before);
}

void ComposeScreenTest::templateSignatureWithoutPhoto()
{
    settings(0);
    SignatureFields fields;
    fields.name = QStringLiteral("Aysel Məmmədova");
    fields.title = QStringLiteral("Sales lead");
    fields.phone = QStringLiteral("+994 50 123 45 67");
    fields.photo = true;
    // The stored HTML is appended after the encoded signature data, as a stored signature body
    // carries it.
    const QString body = signature::encodeMeta(SignatureTemplateId::pro, fields, SignatureStyle())
                         + QStringLiteral("\n<div>stored</div>");
    m_service->on("GET", "/api/v1/signatures", test::FakeReply::data(QJsonArray{QJsonObject{{"id", 3}, {"body", body}}}));
    m_service->on("GET", "/api/v1/auth/me",
                  test::FakeReply::data(QJsonObject{{"user", QJsonObject{{"email", "aysel@firma.az"},
                                                                         {"avatar_url", "https://mail.example/me/avatar"}}}}));
    // The photo is switched on, but the avatar download fails with 500, so the signature is used
    // without its photo.
    m_service->on("GET", "/api/v1/me/avatar", test::FakeReply::empty(500));
    m_service->on("POST", "/api/v1/messages", test::FakeReply::data(QJsonObject{}));

    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    QTRY_VERIFY(find("signaturePreview") && find("signatureBox")->isVisible());
    // The avatar is tried exactly once. The signature is still shown with no inline image, and
    // loading it does not make the form dirty.
    QTRY_COMPARE(m_service->count("GET", "/api/v1/me/avatar"), 1);
    QVERIFY(!form()->controller()->state().signatureHtml.isEmpty());
    QVERIFY(form()->controller()->state().inlineImages.isEmpty());
    QVERIFY(!form()->controller()->state().dirty);
    QTemporaryDir dir;
    QFile file(dir.filePath("offer.pdf"));
    // 1,300,000 bytes ÷ 1,048,576 ≈ 1.24, shown as "1.2 MB".
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(1'300'000));
    file.close();
    form()->addFiles({QUrl::fromLocalFile(file.fileName())});
    QTRY_COMPARE(textOf(find("attachmentSize")), QStringLiteral("1.2 MB"));
    type(find("subjectInput"), "Offer for March");
    shoot("compose-signature");

    m_scene->click(find("composeSend"));
    QTRY_COMPARE(m_service->count("POST", "/api/v1/messages"), 1);
    const test::RecordedRequest sent = m_service->last();
    // With no photo, nothing is sent as an inline image and the HTML has no cid reference; the
    // picked file goes as the one attachment.
    QVERIFY(sent.files("inline_images[]").isEmpty());
    QCOMPARE(sent.files("attachments[]").size(), 1);
    QVERIFY(!sent.field("body_html").contains(QStringLiteral("cid:sig-photo")));
    QVERIFY(sent.field("body_html").contains(QStringLiteral("Aysel Məmmədova")));
    // The plain text carries the name and the title on separate lines.
    QVERIFY(sent.field("body_text").contains(QStringLiteral("Aysel Məmmədova\nSales lead")));
}

void ComposeScreenTest::signatureReadableInEveryTheme_data()
{
    QTest::addColumn<QString>("theme");
    // The layout is carried as an int and cast back to SignatureTemplateId in the test.
    QTest::addColumn<int>("layout");
    QTest::newRow("dark, minimal (no box of its own)") << "dark" << int(SignatureTemplateId::minimal);
    QTest::newRow("dark, classic") << "dark" << int(SignatureTemplateId::classic);
    QTest::newRow("light, minimal") << "light" << int(SignatureTemplateId::minimal);
}

// The preview draws a signature as a mail program shows it, dark text on a white page; in the
// dark palette it keeps that page, or its name is near-black on the dark screen.
void ComposeScreenTest::signatureReadableInEveryTheme()
{
    QFETCH(QString, theme);
    QFETCH(int, layout);
    QVERIFY(m_scene->facade().theme()->set(theme));
    SignatureFields fields;
    fields.name = QStringLiteral("Aysel Məmmədova");
    fields.title = QStringLiteral("Sales lead");
    const QString body = signature::encodeMeta(SignatureTemplateId(layout), fields, SignatureStyle());
    m_service->on("GET", "/api/v1/signatures", test::FakeReply::data(QJsonArray{QJsonObject{{"id", 3}, {"body", body}}}));
    QVERIFY(open(R"({ "mode": "fresh", "to": "leyla@firma.az" })"));
    QQuickItem *preview = nullptr;
    QTRY_VERIFY((preview = find("signaturePreview")) && find("signatureBox")->isVisible() && preview->height() > 0);
    QQuickTest::qWaitForPolish(&m_scene->view());

    const QImage shot = m_scene->view().grabWindow();
    const QRectF area = preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height()));
    // The lightest and darkest pixels of the preview: a page behind the text, and text on it.
    int lightest = 0;
    int darkest = 255;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            const int lightness = shot.pixelColor(x, y).lightness();
            lightest = std::max(lightest, lightness);
            darkest = std::min(darkest, lightness);
        }
    }
    // Above 240 means a near-white page behind the text; below 110 means dark text is drawn on it.
    QVERIFY2(lightest > 240, qPrintable(QString::number(lightest)));
    QVERIFY2(darkest < 110, qPrintable(QString::number(darkest)));
    // Around the name, the page: the pixel left of the preview is white, not the screen.
    QVERIFY2(shot.pixelColor(int(area.left()) - 4, int(area.top()) + 2).lightness() > 240,
             qPrintable(shot.pixelColor(int(area.left()) - 4, int(area.top()) + 2).name()));
    shoot(QStringLiteral("compose-signature-") + theme + QString::number(layout));
}

void ComposeScreenTest::editingScheduledMessage()
{
    m_service->on("GET", "/api/v1/signatures",
                  test::FakeReply::data(QJsonArray{QJsonObject{{"id", 3}, {"body", "Best wishes, Aysel"}}}));
    m_service->on("GET", "/api/v1/drafts/90", test::FakeReply::data(draftRecord(90, "Stored text")));
    QVERIFY(open(R"({ "mode": "fresh", "draftUid": 90, "editingScheduled": true })"));
    QTRY_COMPARE(textOf(find("bodyInput")), QStringLiteral("Stored text"));
    QCOMPARE(textOf(find("composeTitle")), QStringLiteral("Draft"));
    QVERIFY(find("scheduledNotice")->isVisible());
    QCOMPARE(textOf(find("subjectInput")), QStringLiteral("Quarterly plan"));
    // Gives a signature request time to be made, so the zero count below means none was sent.
    QTest::qWait(100);
    // A scheduled message being edited keeps its stored body, so no signature is read or shown and
    // the form stays clean.
    QCOMPARE(m_service->count("GET", "/api/v1/signatures"), 0);
    QVERIFY(!find("signatureBox")->isVisible());
    QCOMPARE(form()->controller()->state().text, QStringLiteral("Stored text"));
    QVERIFY(!form()->controller()->state().dirty);
}

void ComposeScreenTest::reopenedDraftStaysClean_data()
{
    QTest::addColumn<QString>("stored");
    // Stored texts whose line ends or spaces the field shows changed: CRLF, lone CR, no-break
    // spaces, and all of them together.
    QTest::newRow("CRLF line ends") << QStringLiteral("Line one\r\nLine two\r\n");
    QTest::newRow("lone CR") << QStringLiteral("Line one\rLine two");
    QTest::newRow("no-break spaces") << QStringLiteral("Total:\u00a0120\u00a0AZN");
    QTest::newRow("both") << QStringLiteral("Dear\u00a0Leyla,\r\n\r\nSee you.");
}

// The body field shows a stored text with its line ends and spaces made plain; showing it is
// no edit: the draft stays clean, leaves without asking and keeps its stored HTML.
void ComposeScreenTest::reopenedDraftStaysClean()
{
    QFETCH(QString, stored);
    QJsonObject record = draftRecord(91, stored);
    record.insert("body_html", "<p><b>Stored</b> HTML</p>");
    m_service->on("GET", "/api/v1/drafts/91", test::FakeReply::data(record));
    QVERIFY(open(R"({ "mode": "fresh", "draftUid": 91 })"));
    QTRY_VERIFY(!form()->controller()->state().loadingDraft);
    QTRY_VERIFY(!textOf(find("bodyInput")).isEmpty());
    QTest::qWait(50); // any change the field makes of its own arrives with the next events

    QVERIFY(!form()->controller()->state().dirty);
    QCOMPARE(form()->leaveQuestion(), QString());
    // The form keeps the stored text exactly, not the changed form the field shows.
    QCOMPARE(form()->controller()->state().text, stored);

    // A real edit still counts.
    find("bodyInput")->setProperty("text", textOf(find("bodyInput")) + QStringLiteral(" More."));
    QVERIFY(form()->controller()->state().dirty);
}

void ComposeScreenTest::replyOpensWithQuote()
{
    m_service->on("GET", "/api/v1/signatures",
                  test::FakeReply::data(QJsonArray{QJsonObject{{"id", 3}, {"body", "Best wishes, Aysel"}}}));
    // Built in C++ because a parsed MessageDetail cannot be passed through a QML map.
    ComposeArgs args;
    args.mode = ComposeMode::replyAll;
    args.ownEmail = QStringLiteral("me@firma.az");
    args.source = MessageDetail::parse(QJsonObject{
        {"uid", 481},
        {"folder_id", "INBOX"},
        {"subject", "Quarterly report"},
        {"headers", QJsonObject{{"message_id", "<q1@firma.az>"}}},
        {"from", QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla Aliyeva"}}},
        {"to", QJsonArray{QJsonObject{{"email", "me@firma.az"}}, QJsonObject{{"email", "team@firma.az"}}}},
        {"body_plain", "Numbers attached.\nLeyla"}});
    QQuickItem *holder = m_scene->load("Item { anchors.fill: parent }");
    QVERIFY(holder);
    // A source message cannot travel in a QML map: the arguments are given as they are.
    QQmlComponent component(m_scene->view().engine());
    component.setData("import QtQuick\nimport Vexlo\nComposeScreen { anchors.fill: parent }", QUrl());
    // beginCreate leaves the component unfinished, so args can be set before the screen completes
    // and reads them. The unique_ptr owns the screen.
    std::unique_ptr<QQuickItem> screen(qobject_cast<QQuickItem *>(component.beginCreate(m_scene->view().rootContext())));
    QVERIFY2(screen, qPrintable(component.errorString()));
    screen->setProperty("args", QVariant::fromValue(args));
    screen->setParentItem(holder);
    component.completeCreate();
    // Borrowed for find() and form(); the pointer is cleared at the end, before the unique_ptr
    // deletes the screen.
    m_root = screen.get();

    QTRY_COMPARE(textOf(find("subjectInput")), QStringLiteral("Re: Quarterly report"));
    QCOMPARE(textOf(find("composeTitle")), QStringLiteral("Reply all"));
    QVERIFY(find("ccField")->isVisible());
    QCOMPARE(textOf(test::itemNamed(find("ccField"), "chipText")), QStringLiteral("team@firma.az"));
    QVERIFY(find("quote")->isVisible());
    // The quote is there but folded until its toggle is clicked.
    QVERIFY(!find("quoteText")->isVisible());
    QTRY_VERIFY(find("bodyInput")->hasActiveFocus());
    // The plain signature goes above the cursor's line, below an empty line.
    QTRY_COMPARE(textOf(find("bodyInput")), QStringLiteral("\n\nBest wishes, Aysel"));
    m_scene->click(find("quoteToggle"));
    QTRY_VERIFY(find("quoteText")->isVisible());
    // Each line of the source message is quoted with "> ".
    QVERIFY(textOf(find("quoteText")).endsWith(QStringLiteral("> Numbers attached.\n> Leyla")));
    shoot("compose-reply");
    m_root = nullptr;
}

// Creates the application and runs each private slot with its data rows; the .moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(ComposeScreenTest)
#include "tst_compose_screen.moc"
