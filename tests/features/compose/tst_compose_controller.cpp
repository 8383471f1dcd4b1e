/*
 * Drives ComposeController against a fake mail service and a fake clock, both owned by the Compose
 * helper. Each slot builds a fresh Compose and registers canned replies by method and path. It
 * then edits, validates, saves, sends, schedules or undo-sends, and checks the controller state
 * and the requests the fake service recorded. The layout helper flattens a recorded multipart form
 * into an ordered list of field names, so one comparison checks both field order and file names.
 * Data-driven slots carry FakeReply values through QTest columns.
 */
#include "features/compose/ComposeController.h"
#include "features/compose/ComposeForm.h"
#include "features/scheduled/SendTimes.h"
#include "support/ApiFixture.h"
#include "support/ModelFixture.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexlo;

// Registering FakeReply as a metatype is what lets QTest::addColumn and QFETCH carry it in
// sendWithUndo_data and sendWithUndo.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

// The operations of a compose form against the fake mail service: editing, the checks before
// a send, and the multipart forms of a draft save, a send, a scheduled send and an undo-send
// as the service received them.
class ComposeControllerTest : public QObject {
    Q_OBJECT
private slots:
    void recipientsAndPending();
    void attachmentLimit();
    void validateForSend();
    void replyForm();
    void reopenedDraftSavedAndSent();
    void untouchedDraftSendsStoredBody();
    void bodiesAndSignature();
    void saveDraftSkipsEmptyMessage();
    void unreadableFile();
    void failedDownloadAndDelete();
    void schedule();
    void sendWithUndo_data();
    void sendWithUndo();
    void timingFieldComesBeforeTheFiles_data();
    void timingFieldComesBeforeTheFiles();
};

namespace {

// Reply data for a successful schedule call. Its draft_uid 901 is what schedule and sendWithUndo
// expect to land in state().draftUid, and its id 5 is the id checked after scheduling.
const QJsonObject scheduledAnswer{{"id", 5}, {"draft_uid", 901}, {"status", "pending"},
                                  {"send_at", "2026-03-09T09:00:00+04:00"}};

// A form over the fake service, the clock at 8 March 2026 09:30.
struct Compose {
    // The first dependency lambda captures this and returns the fixture's api. Both api and clock
    // are declared before controller, so they are fully constructed before the controller receives
    // them. The language is LEn(), which is why expected messages are built from LEn().
    explicit Compose(ComposeArgs args = {})
        : controller(std::move(args), {[this] { return &api.api; }, clock, [] { return L(LEn()); },
                                       [] { return quint64(0); }})
    {
    }
    // A form with the state of a reopened draft, without loading it.
    static ComposeArgs reopened(const ComposeState &state)
    {
        ComposeArgs args;
        // Only restored is set; mode, source and draftUid keep their defaults.
        args.restored = std::make_shared<const ComposeState>(state);
        return args;
    }

    // Keeps POSTs in recorded order, so posts().last() is the latest save, send or schedule, with
    // downloads and deletions left out.
    QList<test::RecordedRequest> posts() const
    {
        QList<test::RecordedRequest> found;
        for (const test::RecordedRequest &request : api.service.requests()) {
            if (request.method == "POST")
                found.append(request);
        }
        return found;
    }

    test::ApiFixture api;
    test::FakeClock clock;
    ComposeController controller;
};

// The field names of a form in order, files written as "name=file name".
QStringList layout(const test::RecordedRequest &request)
{
    QStringList names;
    for (const test::MultipartPart &part : request.parts())
        names.append(part.fileName.isEmpty() ? part.name : part.name + "=" + part.fileName);
    return names;
}

// Builds draft 77 in INBOX.Drafts with stored attachments 2 and 3, then puts a local file between
// them. The list order plan.pdf, local.csv, notes.txt lets the tests check that a send keeps list
// order while a save sends only the local file.
ComposeState draftWithStoredFiles(const QString &localPath)
{
    ComposeState state = ComposeState::fromDraft(DraftDetail::parse(QJsonObject{
        {"uid", 77},
        {"folder_id", "INBOX.Drafts"},
        {"subject", "Plan"},
        {"to", QJsonArray{"a@x.az"}},
        {"body_text", "Body"},
        {"attachments", QJsonArray{QJsonObject{{"id", "2"}, {"name", "plan.pdf"}, {"size", 4}},
                                   QJsonObject{{"id", "3"}, {"name", "notes.txt"}, {"size", 3}}}},
    }));
    // The size 6 matches the six bytes reopenedDraftSavedAndSent writes to this path.
    state.attachments.insert(1, ComposeAttachment{"local.csv", localPath, 6, std::nullopt});
    return state;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed write only warns and the path is still returned, so the failure shows up as a later
    // comparison failure rather than stopping here.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

} // namespace

void ComposeControllerTest::recipientsAndPending()
{
    Compose compose;
    ComposeController &c = compose.controller;
    // Surrounding spaces are trimmed but case is kept, as the comparison below shows.
    c.addRecipient("to", " Kamran@firma.az ");
    c.addRecipient("to", "kamran@FIRMA.az"); // already there, ignoring case
    c.addRecipient("cc", "kamran@firma.az"); // another field may hold it
    c.addRecipient("elsewhere", "team"); // any other name means To; no pattern check here
    // A whitespace-only address adds no chip.
    c.addRecipient("bcc", "   ");
    QCOMPARE(test::emailsOf(c.state().to), (QStringList{"Kamran@firma.az", "team"}));
    QCOMPARE(test::emailsOf(c.state().cc), QStringList{"kamran@firma.az"});
    QVERIFY(c.state().bcc.isEmpty());
    QVERIFY(c.state().dirty);

    // Index 5 is past the end of a two-chip list, so nothing changes; index 1 then removes "team".
    c.removeRecipient("to", 5);
    c.removeRecipient("to", 1);
    QCOMPARE(test::emailsOf(c.state().to), QStringList{"Kamran@firma.az"});

    Compose blank;
    blank.controller.setPending("to", "   ");
    QVERIFY(!blank.controller.state().dirty); // blank typing changes nothing
    QVERIFY(blank.controller.state().isEmpty());
    blank.controller.setPending("cc", "leyla");
    blank.controller.setPending("bcc", "b@x.az ");
    QVERIFY(blank.controller.state().dirty);
    QVERIFY(!blank.controller.state().isEmpty());
    QVERIFY(blank.controller.state().canSend()); // a valid pending address is enough
    // With the second argument true, the invalid cc text is left pending instead of becoming a
    // chip.
    blank.controller.commitPending(QString("cc"), true);
    QCOMPARE(blank.controller.state().pending.value("cc"), QString("leyla")); // invalid stays pending
    // std::nullopt commits every field: the valid bcc text becomes a chip and the blank To entry
    // is dropped.
    blank.controller.commitPending(std::nullopt, true);
    QCOMPARE(test::emailsOf(blank.controller.state().bcc), QStringList{"b@x.az"});
    QVERIFY(!blank.controller.state().pending.contains("bcc"));
    QVERIFY(!blank.controller.state().pending.contains("to")); // blank entries are dropped
    // Without the flag the invalid cc text is committed anyway and becomes a chip.
    blank.controller.commitPending(QString("cc"));
    QCOMPARE(test::emailsOf(blank.controller.state().cc), QStringList{"leyla"});
    QVERIFY(blank.controller.state().pending.isEmpty());

    // Comparing against the starting values keeps the check independent of the default: toggleCc
    // flips visibility without marking the form dirty.
    const bool shown = blank.controller.state().showCc;
    const bool dirty = blank.controller.state().dirty;
    blank.controller.toggleCc();
    QCOMPARE(blank.controller.state().showCc, !shown);
    QCOMPARE(blank.controller.state().dirty, dirty);
}

void ComposeControllerTest::attachmentLimit()
{
    Compose compose;
    ComposeController &c = compose.controller;
    // 20 MiB plus 5 MiB is 26,214,400 bytes, exactly attachmentLimit, so the limit is inclusive.
    QCOMPARE(c.addAttachment("/tmp/a", "a.bin", 20 * 1024 * 1024), std::nullopt);
    QCOMPARE(c.addAttachment("/tmp/b", "b.bin", 5 * 1024 * 1024), std::nullopt); // exactly 25 MiB
    QCOMPARE(c.state().attachmentBytes(), ComposeController::attachmentLimit);
    // One byte over the limit is refused with composeTooLarge, and the list is left unchanged.
    QCOMPARE(c.addAttachment("/tmp/c", "c.bin", 1), std::optional<QString>(LEn().composeTooLarge()));
    QCOMPARE(c.state().attachments.size(), 2);
    // An out-of-range index is ignored.
    c.removeAttachment(7);
    QCOMPARE(c.state().attachments.size(), 2);
    c.removeAttachment(0);
    QCOMPARE(c.state().attachments.first().name, QString("b.bin"));
    // With the 20 MiB file gone, 5 MiB plus 1 byte fits again.
    QCOMPARE(c.addAttachment("/tmp/c", "c.bin", 1), std::nullopt);
}

void ComposeControllerTest::validateForSend()
{
    Compose compose;
    ComposeController &c = compose.controller;
    // An empty form fails with a validation-kind error and no request.
    QVERIFY(!c.validateForSend());
    QCOMPARE(c.state().error->message(), LEn().composeNeedRecipient());
    QCOMPARE(c.state().error->kind(), ApiErrorKind::validation);

    // An invalid pending text becomes a To chip and the error names it.
    c.setPending("to", " kamran ");
    c.addRecipient("cc", "ok@firma.az");
    // A valid cc does not hide the invalid pending To text; that text is committed first and then
    // reported.
    QVERIFY(!c.validateForSend());
    QCOMPARE(test::emailsOf(c.state().to), QStringList{"kamran"});
    QCOMPARE(c.state().error->message(), QString("kamran is not a valid address."));
    QVERIFY(c.state().pending.isEmpty());

    c.removeRecipient("to", 0);
    // The address check rejects more than a missing "@" or dot, since this address has both.
    c.addRecipient("bcc", "x@y.z");
    QVERIFY(!c.validateForSend());
    QCOMPARE(c.state().error->message(), QString("x@y.z is not a valid address."));
    c.removeRecipient("bcc", 0);
    QVERIFY(c.validateForSend());
    // Validation alone never reaches the service, even after the failed attempts above.
    QCOMPARE(compose.api.service.requests().size(), 0);
}

void ComposeControllerTest::replyForm()
{
    ComposeArgs args;
    args.mode = ComposeMode::reply;
    // In reply mode, To comes from the source's sender address and the subject gets "Re: ". The
    // message id loses its angle brackets, the references are split on spaces, and the source's
    // plain body is quoted below the new text.
    args.source = MessageDetail::parse(QJsonObject{
        {"uid", 481}, {"folder_id", "INBOX"}, {"subject", "Budget"},
        {"from", QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla"}}},
        {"body_plain", "Numbers?"},
        {"headers", QJsonObject{{"message_id", "<m1@firma.az>"}, {"references", "<r0@firma.az> <m0@firma.az>"}}}});
    Compose compose(args);
    // Routes are registered without the /api/v1 prefix, while the recorded paths include it.
    compose.api.on("POST", "/messages", test::FakeReply::data(QJsonObject{{"uid", 1}}));
    compose.controller.addRecipient("cc", "team@firma.az");
    compose.controller.setText("Here.");
    QVERIFY(test::await(compose.controller.send()));

    const QList<test::RecordedRequest> posts = compose.posts();
    QCOMPARE(posts.size(), 1);
    const test::RecordedRequest &sent = posts.first();
    QCOMPARE(sent.path, QString("/api/v1/messages"));
    // Field order is fixed: recipients, subject, both bodies, then the threading fields, with one
    // references[] part per reference.
    QCOMPARE(layout(sent), (QStringList{"to[]", "cc[]", "subject", "body_html", "body_text", "in_reply_to",
                                        "references[]", "references[]"}));
    QCOMPARE(sent.fields("to[]"), QStringList{"leyla@firma.az"}); // names are not sent
    QCOMPARE(sent.field("subject"), QString("Re: Budget"));
    QCOMPARE(sent.field("in_reply_to"), QString("m1@firma.az"));
    QCOMPARE(sent.fields("references[]"), (QStringList{"r0@firma.az", "m0@firma.az"}));
    QVERIFY(sent.field("body_html").startsWith("<p>Here.</p><p>--- On "));
    QVERIFY(sent.field("body_text").startsWith("Here.\n\n--- On "));
    QVERIFY(sent.field("body_text").endsWith("wrote: ---\n> Numbers?"));
    QVERIFY(!compose.controller.state().sending);
    // A new reply has no draft uid, so no draft is deleted after the send.
    QCOMPARE(compose.api.service.count("DELETE", "/api/v1/drafts/0"), 0); // no draft to drop

    // A reply whose source had no message id sends neither header.
    args.source = MessageDetail::parse(QJsonObject{{"uid", 482}, {"from", QJsonObject{{"email", "a@x.az"}}}});
    Compose bare(args);
    bare.api.on("POST", "/messages", test::FakeReply::data(QJsonObject()));
    QVERIFY(test::await(bare.controller.send()));
    QVERIFY(!layout(bare.posts().first()).contains("in_reply_to"));
    QVERIFY(!layout(bare.posts().first()).contains("references[]"));
}

void ComposeControllerTest::reopenedDraftSavedAndSent()
{
    QTemporaryDir dir;
    const QString local = writeFile(dir, "local.csv", "a;b\n1;");
    Compose compose(Compose::reopened(draftWithStoredFiles(local)));
    // The second object is the reply's meta. Its schedule_cancelled flag is what sets
    // state().scheduleCancelled after the save.
    compose.api.on("POST", "/drafts", test::FakeReply::data(QJsonObject{{"uid", 78}},
                                                            QJsonObject{{"schedule_cancelled", true}}));
    compose.api.on("POST", "/messages", test::FakeReply::data(QJsonObject{{"uid", 79}}));
    compose.api.on("GET", "/attachments/77/2", test::FakeReply::raw(200, "%PDF"));
    compose.api.on("GET", "/attachments/77/3", test::FakeReply::raw(200, "abc"));
    compose.api.on("DELETE", "/drafts/77", test::FakeReply::empty(204));
    // The draft has uid 77, so saving posts to /drafts rather than /messages/draft.
    compose.controller.setSubject("Plan v2");

    // Saved: the stored files are kept by id, only the local file travels.
    QVERIFY(test::await(compose.controller.saveDraft()));
    QVERIFY(compose.controller.state().scheduleCancelled);
    // The uid 78 in the save reply is not adopted; the form keeps 77.
    QCOMPARE(compose.controller.state().draftUid, std::optional<qint64>(77)); // a save keeps the uid
    const test::RecordedRequest saved = compose.posts().last();
    QCOMPARE(saved.path, QString("/api/v1/drafts"));
    QCOMPARE(layout(saved), (QStringList{"to[]", "subject", "body_html", "body_text", "draft_uid",
                                         "keep_attachments[]", "keep_attachments[]", "attachments[]=local.csv"}));
    QCOMPARE(saved.field("draft_uid"), QString("77"));
    // Stored files are named by id in list order, and nothing is downloaded for a save.
    QCOMPARE(saved.fields("keep_attachments[]"), (QStringList{"2", "3"}));
    QCOMPARE(saved.files("attachments[]").first().data, QByteArray("a;b\n1;"));
    QCOMPARE(compose.api.service.count("GET", "/api/v1/attachments/77/2"), 0);

    // Sent: the stored files are downloaded from the draft's folder and posted in list order.
    QVERIFY(test::await(compose.controller.send()));
    const test::RecordedRequest sent = compose.posts().last();
    QCOMPARE(sent.path, QString("/api/v1/messages"));
    // On send, the stored files are downloaded and posted as files, interleaved with the local one
    // in list order.
    QCOMPARE(layout(sent), (QStringList{"to[]", "subject", "body_html", "body_text", "draft_uid",
                                        "attachments[]=plan.pdf", "attachments[]=local.csv",
                                        "attachments[]=notes.txt"}));
    const QList<test::MultipartPart> files = sent.files("attachments[]");
    QCOMPARE(files.at(0).data, QByteArray("%PDF"));
    // The pdf content type is set on the downloaded stored file.
    QCOMPARE(files.at(0).contentType, QByteArray("application/pdf"));
    QCOMPARE(files.at(2).data, QByteArray("abc"));
    // Every attachment download carries the draft's folder as the folder query item.
    for (const test::RecordedRequest &request : compose.api.service.requests()) {
        if (request.path.startsWith("/api/v1/attachments/"))
            QCOMPARE(request.query.queryItemValue("folder"), QString("INBOX.Drafts"));
    }
    QCOMPARE(compose.api.service.count("DELETE", "/api/v1/drafts/77"), 1); // the old draft goes
}

void ComposeControllerTest::untouchedDraftSendsStoredBody()
{
    const QString storedHtml = "<p style=\"color:red\">Hello <b>team</b></p>";
    ComposeState draft = ComposeState::fromDraft(DraftDetail::parse(QJsonObject{
        {"uid", 0}, {"to", QJsonArray{"a@x.az"}}, {"body_html", storedHtml}, {"has_html", true}}));
    draft.signatureHtml = "<i>sig</i>";
    draft.quoteText = "quoted";
    Compose compose(Compose::reopened(draft));
    compose.api.on("POST", "/messages", test::FakeReply::data(QJsonObject()));
    compose.controller.setSubject("changed subject, same body");
    // The body is untouched, so the stored HTML goes out verbatim. The plain body is derived by
    // dropping tags, and neither the signature nor the quote is appended.
    QVERIFY(test::await(compose.controller.send()));
    test::RecordedRequest sent = compose.posts().last();
    QCOMPARE(sent.field("body_html"), storedHtml);
    QCOMPARE(sent.field("body_text"), QString("Hello team"));
    QVERIFY(!layout(sent).contains("draft_uid")); // uid 0 names no draft
    QCOMPARE(compose.api.service.count("DELETE", "/api/v1/drafts/0"), 0);

    // Once the text changes, the bodies are rebuilt from the text. The HTML gets a paragraph plus
    // the signature div, and the plain body gets a blank line plus quoteText.
    compose.controller.setText("Hello team!");
    QVERIFY(test::await(compose.controller.send()));
    sent = compose.posts().last();
    QCOMPARE(sent.field("body_html"), QString("<p>Hello team!</p><div><i>sig</i></div>"));
    QCOMPARE(sent.field("body_text"), QString("Hello team!\n\nquoted"));
}

void ComposeControllerTest::bodiesAndSignature()
{
    Compose compose;
    // With no draft uid, a save goes to /messages/draft.
    compose.api.on("POST", "/messages/draft", test::FakeReply::data(QJsonObject()));
    ComposeController &c = compose.controller;
    c.addRecipient("to", "a@x.az");
    c.setText("   ");
    c.setSignature("<img src=\"cid:sig-photo\">", {ComposeInlineImage{"sig-photo", QByteArray("\x89PNG")}}, "Leyla");
    QVERIFY(test::await(c.saveDraft()));
    const test::RecordedRequest saved = compose.posts().last();
    QCOMPARE(saved.path, QString("/api/v1/messages/draft"));
    // Whitespace-only text gives an empty paragraph in the HTML body.
    QCOMPARE(saved.field("body_html"), QString("<p></p><div><img src=\"cid:sig-photo\"></div>"));
    QCOMPARE(saved.field("body_text"), QString("   \n\nLeyla")); // the plain body keeps the spaces
    // The inline image part is named after its cid with ".png" added, and it comes after every
    // text field.
    QCOMPARE(layout(saved).last(), QString("inline_images[]=sig-photo.png"));
    QCOMPARE(saved.files("inline_images[]").first().data, QByteArray("\x89PNG"));
    QVERIFY(!layout(saved).contains("draft_uid"));

    // In the HTML body, <, >, & and double quotes are escaped, and a newline becomes <br>.
    c.setText("a <b> & \"c\"\nnext");
    QCOMPARE(composeform::html(c.state()),
             QString("<p>a &lt;b&gt; &amp; &quot;c&quot;<br>next</p><div><img src=\"cid:sig-photo\"></div>"));
}

void ComposeControllerTest::saveDraftSkipsEmptyMessage()
{
    Compose compose;
    compose.controller.setSignature("<b>sig</b>", {}, "sig");
    compose.controller.setPending("to", "  ");
    // A signature and a blank pending entry alone do not count as content, so saveDraft resolves
    // false without a request.
    QVERIFY(!test::await(compose.controller.saveDraft()));
    QCOMPARE(compose.api.service.requests().size(), 0);

    // An invalid pending text stays pending and counts as content: an otherwise empty draft goes out.
    compose.api.on("POST", "/messages/draft", test::FakeReply::data(QJsonObject()));
    compose.controller.setPending("cc", "leyla");
    QVERIFY(test::await(compose.controller.saveDraft()));
    QCOMPARE(compose.controller.state().pending.value("cc"), QString("leyla"));
    // Pending text is not sent: an empty form posts only subject and both bodies.
    QCOMPARE(layout(compose.posts().last()), (QStringList{"subject", "body_html", "body_text"}));
}

void ComposeControllerTest::unreadableFile()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "gone.txt", "x");
    Compose compose;
    compose.api.on("POST", "/messages", test::FakeReply::data(QJsonObject()));
    compose.controller.addRecipient("to", "a@x.az");
    // The file is not read when it is added, so adding it succeeds before it is deleted.
    QCOMPARE(compose.controller.addAttachment(path, "gone.txt", 1), std::nullopt);
    QVERIFY(QFile::remove(path));

    // The file is read when sending, and the failure stops the send before any request.
    QVERIFY(!test::await(compose.controller.send()));
    QCOMPARE(compose.controller.state().error->message(), LEn().composeAttachmentUnreadable());
    QCOMPARE(compose.controller.state().attachments.size(), 1); // left for the user to remove
    QVERIFY(!compose.controller.state().sending);
    QCOMPARE(compose.api.service.requests().size(), 0);
    // A draft save reads the same file and fails the same way, with savingDraft reset.
    QVERIFY(!test::await(compose.controller.saveDraft()));
    QVERIFY(!compose.controller.state().savingDraft);
    QCOMPARE(compose.controller.state().error->message(), LEn().composeAttachmentUnreadable());
}

void ComposeControllerTest::failedDownloadAndDelete()
{
    // The empty path is never read, because that local attachment is removed first.
    Compose compose(Compose::reopened(draftWithStoredFiles(QString())));
    compose.controller.removeAttachment(1); // the local file
    // Only attachment 2 is routed; its 404 aborts the send before any POST, and the status is kept
    // on the error.
    compose.api.on("GET", "/attachments/77/2", test::FakeReply::json(404, QJsonObject{{"message", "No such attachment."}}));
    QVERIFY(!test::await(compose.controller.send()));
    QCOMPARE(compose.controller.state().error->status(), std::optional<int>(404));
    QCOMPARE(compose.posts().size(), 0);

    // A failed delete of the sent draft never fails the send.
    compose.api.on("GET", "/attachments/77/2", test::FakeReply::raw(200, "%PDF"));
    compose.api.on("GET", "/attachments/77/3", test::FakeReply::raw(200, "abc"));
    compose.api.on("POST", "/messages", test::FakeReply::data(QJsonObject()));
    // The old draft's deletion answers 500, yet send resolves true and leaves no error.
    compose.api.on("DELETE", "/drafts/77", test::FakeReply::json(500, QJsonObject{{"message", "Oops"}}));
    QVERIFY(test::await(compose.controller.send()));
    QVERIFY(!compose.controller.state().error);
}

void ComposeControllerTest::schedule()
{
    Compose compose;
    compose.api.on("POST", "/messages/schedule", test::FakeReply::data(scheduledAnswer));
    const QDateTime now = compose.clock.now();

    // A time under a minute ahead fails on the time before any recipient check.
    try {
        // 59 seconds ahead is refused and 60 seconds is accepted on time. The time check runs
        // before the recipient check, and the refusal is thrown rather than stored in
        // state().error.
        test::await(compose.controller.schedule(now.addSecs(59)));
        QFAIL("a time 59 s ahead was accepted");
    } catch (const ApiError &error) {
        QCOMPARE(error.kind(), ApiErrorKind::validation);
        QCOMPARE(error.field("send_at"), std::optional<QString>(LEn().sendTimePast()));
        QCOMPARE(error.message(), LEn().sendTimePast());
    }
    QVERIFY(!compose.controller.state().error);
    try {
        test::await(compose.controller.schedule(now.addSecs(60)));
        QFAIL("a message without recipients was scheduled");
    } catch (const ApiError &error) {
        QCOMPARE(error.message(), LEn().composeNeedRecipient());
    }

    compose.controller.addRecipient("to", "a@x.az");
    // A local-time send moment; the posted send_at is compared with SendTimes::isoWithOffset of
    // it.
    const QDateTime at(QDate(2026, 3, 9), QTime(9, 0), Qt::LocalTime);
    const ScheduledMessage answer = test::await(compose.controller.schedule(at));
    QCOMPARE(answer.id(), 5);
    // The form adopts the draft uid from the schedule reply.
    QCOMPARE(compose.controller.state().draftUid, std::optional<qint64>(901));
    QVERIFY(!compose.controller.state().scheduling);
    const test::RecordedRequest posted = compose.posts().last();
    // send_at is the last field, and no undo_seconds field is sent with a scheduled send.
    QCOMPARE(layout(posted).last(), QString("send_at"));
    QCOMPARE(posted.field("send_at"), SendTimes::isoWithOffset(at));
    QVERIFY(!layout(posted).contains("undo_seconds"));

    // The server's refusal goes to the caller, not into the banner.
    compose.api.on("POST", "/messages/schedule", test::FakeReply::json(422, QJsonObject{
        {"message", "Bad time."}, {"errors", QJsonObject{{"send_at", QJsonArray{"Bad time."}}}}}));
    try {
        test::await(compose.controller.schedule(at));
        QFAIL("a refused schedule succeeded");
    } catch (const ApiError &error) {
        QCOMPARE(error.field("send_at"), std::optional<QString>("Bad time."));
    }
    QVERIFY(!compose.controller.state().scheduling);
    QVERIFY(!compose.controller.state().error);
}

void ComposeControllerTest::sendWithUndo_data()
{
    QTest::addColumn<test::FakeReply>("answer");
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<bool>("unsupported");
    QTest::addColumn<QString>("error");
    // A successful answer returns the scheduled message, and the draft uid 901 is adopted.
    QTest::newRow("held back") << test::FakeReply::data(scheduledAnswer) << true << false << "";
    // 404 and 405 both mark undo-send unsupported and set no error message.
    QTest::newRow("404: no scheduled sending")
        << test::FakeReply::json(404, QJsonObject{{"message", "Not found."}}) << false << true << "";
    QTest::newRow("405: no scheduled sending")
        << test::FakeReply::json(405, QJsonObject{{"message", "Method not allowed."}}) << false << true << "";
    // Any other failure leaves the message in state().error.
    QTest::newRow("500: an error")
        << test::FakeReply::json(500, QJsonObject{{"message", "Server down."}}) << false << false << "Server down.";
}

void ComposeControllerTest::sendWithUndo()
{
    QFETCH(test::FakeReply, answer);
    QFETCH(bool, scheduled);
    QFETCH(bool, unsupported);
    Compose compose;
    compose.api.on("POST", "/messages/schedule", answer);
    compose.controller.addRecipient("to", "a@x.az");
    // sendWithUndo posts to /messages/schedule with undo_seconds, returning a value only when held
    // back.
    const std::optional<ScheduledMessage> result = test::await(compose.controller.sendWithUndo(10));
    QCOMPARE(result.has_value(), scheduled);
    QCOMPARE(compose.controller.undoUnsupported(), unsupported);
    QTEST(compose.controller.state().error ? compose.controller.state().error->message() : QString(), "error");
    QVERIFY(!compose.controller.state().sending);
    QCOMPARE(compose.controller.state().draftUid, scheduled ? std::optional<qint64>(901) : std::nullopt);
    // The request is made in every row, including the refused ones.
    const test::RecordedRequest posted = compose.posts().last();
    QCOMPARE(layout(posted).last(), QString("undo_seconds"));
    QCOMPARE(posted.field("undo_seconds"), QString("10"));
    QVERIFY(!layout(posted).contains("send_at"));
}

void ComposeControllerTest::timingFieldComesBeforeTheFiles_data()
{
    QTest::addColumn<bool>("later"); // else: held back for the undo window
    QTest::addColumn<QString>("field");
    QTest::newRow("scheduled send") << true << "send_at";
    QTest::newRow("undo window") << false << "undo_seconds";
}

// The timing field is the last text field: every file (attachments, then inline images) after it.
void ComposeControllerTest::timingFieldComesBeforeTheFiles()
{
    QFETCH(bool, later);
    QFETCH(QString, field);
    QTemporaryDir dir;
    Compose compose;
    compose.api.on("POST", "/messages/schedule", test::FakeReply::data(scheduledAnswer));
    compose.controller.addRecipient("to", "a@x.az");
    // addAttachment returns std::nullopt on success, so the negation holds when the file is added.
    QVERIFY(!compose.controller.addAttachment(writeFile(dir, "plan.csv", "a,b\n"), "plan.csv", 4));
    compose.controller.setSignature("<img src=\"cid:sig-logo\">", {{"sig-logo", QByteArray("png")}}, "Sig");

    // The scheduled reply is not inspected; only the posted layout matters in both rows.
    if (later)
        test::await(compose.controller.schedule(QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::LocalTime)));
    else
        QVERIFY(test::await(compose.controller.sendWithUndo(10)));

    // Either timing field sits after the text fields and before the attachment, which comes before
    // the inline image.
    QCOMPARE(layout(compose.posts().last()),
             (QStringList{"to[]", "subject", "body_html", "body_text", field, "attachments[]=plan.csv",
                          "inline_images[]=sig-logo.png"}));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ComposeControllerTest)
#include "tst_compose_controller.moc"
