// Every step of the compose screen that waits on the service, answered with the two malformed
// answers: the busy state ends, the unexpected-response text is shown, and nothing more is sent.
// A send whose draft deletion fails is still a send.
#include "AppFacade.h"
#include "core/navigation/ComposeArgs.h"
#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/ComposeScreenModel.h"
#include "features/compose/RecipientFieldModel.h"
#include "features/scheduled/SendTimePickerModel.h"
#include "features/compose/UndoSendSession.h"
#include "support/AuthFixture.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/MalformedAnswers.h"
#include "support/QuickScene.h"
#include "support/SentRequests.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"
#include "support/ShownNotices.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Reply data for a schedule call, used here as the record the undo session starts from.
const QJsonObject scheduledRecord{{"id", 5}, {"draft_uid", 901}, {"status", "pending"},
                                  {"send_at", "2026-03-09T09:00:00+00:00"}};

// A reopened draft with one recipient, kept on the server as draft 77.
ComposeArgs reopenedDraft()
{
    // draftUid is set both in the restored state and in the args, so a successful send deletes
    // draft 77, as sentDraftNotDeletedIsStillSent expects.
    ComposeState state;
    state.to = {*MailAddress::parse(QJsonValue(QStringLiteral("leyla@firma.az")))};
    state.subject = QStringLiteral("Plan");
    state.text = QStringLiteral("Numbers attached.");
    state.draftUid = 77;
    ComposeArgs args;
    args.draftUid = 77;
    args.restored = std::make_shared<const ComposeState>(state);
    return args;
}

// The compose screen's logic in a window's container, over the fake mail service.
struct ComposeScene {
    explicit ComposeScene(int undoSeconds = 0)
    {
        // The container is pointed at the fake service. Signatures come back empty and settings
        // carry the undo window the scene was built with.
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/signatures", FakeReply::data(QJsonArray{}));
        service.on("GET", "/api/v1/settings",
                   FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", undoSeconds}}}}));
        // Any unregistered route answers 404, so a stray request still completes and shows in the
        // request log.
        service.otherwise([](const RecordedRequest &) { return FakeReply::json(404, QJsonObject{{"message", "Not found"}}); });
        // Compose acts for the mailbox signed in when it opens.
        annSignedIn(scene);
    }

    // Args are set before componentComplete, which runs the screen's setup using them.
    std::unique_ptr<ComposeScreenModel> form(const ComposeArgs &args = reopenedDraft())
    {
        auto model = std::make_unique<ComposeScreenModel>();
        model->setApp(&scene.facade());
        model->setArgs(QVariant::fromValue(args));
        model->componentComplete();
        return model;
    }

    // What was sent from the request numbered `from` on, reads left out.
    QStringList writesFrom(qsizetype from) const { return sentSince(service, from, true); }

    SnackHost &snacks() { return *scene.container().read(snackHostProvider); }
    // The expected error text comes from the facade's language, so it matches whatever language
    // the scene uses.
    QString unexpected() { return scene.facade().l().errUnexpected(); }

    FakeService service;
    QuickScene scene{QSize(480, 640)};
};

} // namespace

class ComposeFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void send_data();
    void send();
    void sentDraftNotDeletedIsStillSent_data();
    void sentDraftNotDeletedIsStillSent();
    void schedule_data();
    void schedule();
    void undoSend_data();
    void undoSend();
    void suggestions_data();
    void suggestions();
};

void ComposeFailuresTest::send_data()
{
    addMalformedColumn();
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("sent");
    // A send and a draft save read only the answer's meta, so a success is one whatever its
    // "data" holds: only a refusal, or a page in place of the answer, can be malformed there.
    addUnreadableRows("send", QStringLiteral("send"), QStringLiteral("POST /api/v1/messages"));
    addMalformedRows("send with an undo window", QStringLiteral("undo"), QStringLiteral("POST /api/v1/messages/schedule"));
    addUnreadableRows("save as draft", QStringLiteral("draft"), QStringLiteral("POST /api/v1/messages/draft"));
}

void ComposeFailuresTest::send()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, way);
    QFETCH(QString, sent);
    // An undo window of 5 seconds makes sendFlow take the schedule route, while 0 sends directly.
    ComposeScene s(way == QStringLiteral("undo") ? 5 : 0);
    // All three write endpoints return the malformed answer, so whichever one the way uses fails.
    for (const char *path : {"/api/v1/messages", "/api/v1/messages/schedule", "/api/v1/messages/draft"})
        s.service.on("POST", QString::fromLatin1(path), malformedReply(malformed));
    const std::unique_ptr<ComposeScreenModel> form = s.form();
    QSignalSpy closes(form.get(), &ComposeScreenModel::closeRequested);
    // Counting first keeps the setup reads and writes out of the writes checked below.
    const qsizetype before = s.service.requests().size();

    if (way == QStringLiteral("draft"))
        QVERIFY(!await(form->saveAndLeaveFlow()));
    else
        await(form->sendFlow());

    QVERIFY(!form->busy());
    QVERIFY(!form->view().value("sendBusy").toBool());
    QVERIFY(form->view().value("attachEnabled").toBool());
    QCOMPARE(form->view().value("error").toString(), s.unexpected());
    // Exactly one write went out and was not retried; the list holds only the row's request.
    QCOMPARE(s.writesFrom(before), QStringList{sent});
    // A failed send or save never asks the screen to close.
    QCOMPARE(closes.size(), 0);
    // Nothing was sent or stored: the message stays as it was written.
    QCOMPARE(form->view().value("subject").toString(), QStringLiteral("Plan"));
    QCOMPARE(form->view().value("text").toString(), QStringLiteral("Numbers attached."));
}

void ComposeFailuresTest::sentDraftNotDeletedIsStillSent_data()
{
    addMalformedColumn();
    addMalformedRows("draft deletion");
}

void ComposeFailuresTest::sentDraftNotDeletedIsStillSent()
{
    QFETCH(Malformed, malformed);
    ComposeScene s;
    s.service.on("POST", "/api/v1/messages", FakeReply::data(QJsonObject{{"uid", 901}}));
    // The send succeeds and only the draft deletion gets the malformed answer.
    s.service.on("DELETE", "/api/v1/drafts/77", malformedReply(malformed));
    const std::unique_ptr<ComposeScreenModel> form = s.form();
    QSignalSpy closes(form.get(), &ComposeScreenModel::closeRequested);
    const qsizetype before = s.service.requests().size();

    await(form->sendFlow());

    // The close is requested once, with true as its argument.
    QCOMPARE(closes.size(), 1);
    QCOMPARE(closes.first().first().toBool(), true);
    QVERIFY(!form->busy());
    QVERIFY(!form->view().value("sendBusy").toBool());
    QCOMPARE(form->view().value("error").toString(), QString());
    // The sent notice replaces any error about the deletion.
    QCOMPARE(s.snacks().text(), s.scene.facade().l().composeSent());
    QCOMPARE(s.writesFrom(before),
             (QStringList{QStringLiteral("POST /api/v1/messages"), QStringLiteral("DELETE /api/v1/drafts/77")}));
}

void ComposeFailuresTest::schedule_data()
{
    addMalformedColumn();
    addMalformedRows("schedule");
}

void ComposeFailuresTest::schedule()
{
    QFETCH(Malformed, malformed);
    ComposeScene s;
    s.service.on("POST", "/api/v1/messages/schedule", malformedReply(malformed));
    const std::unique_ptr<ComposeScreenModel> form = s.form();
    SendTimePickerModel picker;
    picker.setApp(&s.scene.facade());
    // The picker works on the form's schedule target, and beginSchedule must succeed before
    // submit.
    picker.setTarget(form->scheduleTarget());
    picker.componentComplete();
    QVERIFY(picker.canSubmit());
    QVERIFY(form->beginSchedule());
    QSignalSpy finished(&picker, &SendTimePickerModel::finished);
    const qsizetype before = s.service.requests().size();

    picker.submit();
    // Busy is set at submit and cleared only once the reply is handled, which QTRY waits for on
    // the event loop.
    QVERIFY(picker.busy());
    QTRY_VERIFY(!picker.busy());

    QCOMPARE(picker.error(), s.unexpected());
    // The failed schedule keeps the picker open, and the compose form stays usable.
    QCOMPARE(finished.size(), 0);
    QVERIFY(!form->view().value("sendBusy").toBool());
    QCOMPARE(s.writesFrom(before), QStringList{QStringLiteral("POST /api/v1/messages/schedule")});
}

void ComposeFailuresTest::undoSend_data()
{
    addMalformedColumn();
    QTest::addColumn<bool>("undo"); // else: the window runs out and the message is released
    addMalformedRows("undo", true);
    addMalformedRows("release", false);
}

void ComposeFailuresTest::undoSend()
{
    QFETCH(Malformed, malformed);
    QFETCH(bool, undo);
    ComposeScene s;
    // The session is for scheduled record 5: undoing deletes it and releasing posts its send.
    s.service.on("DELETE", "/api/v1/scheduled/5", malformedReply(malformed));
    s.service.on("POST", "/api/v1/scheduled/5/send", malformedReply(malformed));
    ProviderContainer &container = s.scene.container();
    UndoSendSession *session = startUndoSend(container, s.snacks(), *container.read(navigatorProvider),
                                             ScheduledMessage::parse(scheduledRecord), 5, std::nullopt, nullptr);
    QPointer<UndoSendSession> watched(session);
    const qsizetype before = s.service.requests().size();

    // Acting on the snackbar undoes; swiping it away releases the held message.
    if (undo)
        s.snacks().act();
    else
        s.snacks().swipe();

    // The session either ends (the QPointer goes null) or stays with an error, so both outcomes
    // are accepted.
    QTRY_VERIFY(watched.isNull() || watched->error().has_value());
    QTRY_COMPARE(s.snacks().text(), s.unexpected());
    QCOMPARE(s.writesFrom(before), QStringList{undo ? QStringLiteral("DELETE /api/v1/scheduled/5")
                                      : QStringLiteral("POST /api/v1/scheduled/5/send")});
}

void ComposeFailuresTest::suggestions_data()
{
    addMalformedColumn();
    addMalformedRows("address suggestions");
}

void ComposeFailuresTest::suggestions()
{
    QFETCH(Malformed, malformed);
    ComposeScene s;
    s.service.on("GET", "/api/v1/contacts/autocomplete", malformedReply(malformed, true));
    const std::unique_ptr<ComposeScreenModel> form = s.form(ComposeArgs{});
    RecipientFieldModel field;
    field.setApp(&s.scene.facade());
    field.setController(form->controller());
    field.setField(QStringLiteral("to"));
    const qsizetype before = s.service.requests().size();

    // An autocomplete lookup is a read, so the malformed answer shows the snackbar text, leaves
    // suggestions empty and adds no writes.
    await(field.lookup(QStringLiteral("ley")));

    QVERIFY(field.suggestions().isEmpty());
    QCOMPARE(s.snacks().text(), s.unexpected());
    QCOMPARE(s.service.count("GET", "/api/v1/contacts/autocomplete"), 1);
    QCOMPARE(s.writesFrom(before), QStringList{});
}

// QTEST_MAIN creates the full application that QuickScene's window needs.
QTEST_MAIN(ComposeFailuresTest)
#include "tst_compose_failures.moc"
