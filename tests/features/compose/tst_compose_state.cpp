/*
 * Qt Test cases for the compose form's state, run as private slots of one QObject class. Each
 * data-driven slot reads the rows of its matching _data slot through QFETCH and QTEST. The cases
 * check which ComposeArgs fields take part in equality and hashing, and the first state
 * ComposeController::build makes for each opening. They also cover how a restored state or a
 * parsed draft feeds that state, the asynchronous draft load with its failure and retry, and when
 * ProviderContainer keeps or drops a shared compose entry.
 */
#include "core/state/ProviderContainer.h"
#include "features/compose/ComposeController.h"
#include "features/compose/ComposeText.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/ModelFixture.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;

// The arguments of a compose form, its first state for every way of opening it, a loaded
// draft, a restored state, and the life of a form's entry while screens hold it.
class ComposeStateTest : public QObject {
    Q_OBJECT
private slots:
    // Qt pairs each slot ending in _data with the slot of the same name, running the second once
    // per row the first adds.
    void argsEquality_data();
    void argsEquality();
    void firstState_data();
    void firstState();
    void restoredState();
    void fromDraft();
    void draftLoad();
    void heldWhileShown();
};

namespace {

// The subject mixes "RE:" and "fwd:" prefixes so the reply and forward rows can show them reduced
// to one clean prefix. The uid and folder defaults form the key that equality compares, and rows
// pass other values to make pairs differ. The headers supply a message id and two references,
// which reply rows expect back without angle brackets.
MessageDetail sourceMessage(qint64 uid = 481, const QString &folder = "INBOX")
{
    return MessageDetail::parse(QJsonObject{
        {"uid", uid},
        {"folder_id", folder},
        {"subject", "RE: fwd:  Budget"},
        {"from", QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla"}}},
        {"to", QJsonArray{QJsonObject{{"email", "me@firma.az"}}, QJsonObject{{"email", "team@firma.az"}}}},
        {"body_plain", "Numbers attached."},
        {"headers", QJsonObject{{"message_id", "<m1@firma.az>"}, {"references", "<r0@firma.az> <m0@firma.az>"}}},
    });
}

// Sets only mode and source and leaves every other field at its ComposeArgs default, so each row
// can change one field at a time.
ComposeArgs argsOf(ComposeMode mode, std::optional<MessageDetail> source = std::nullopt)
{
    ComposeArgs args;
    args.mode = mode;
    args.source = std::move(source);
    return args;
}

} // namespace

// Each row gives two arguments and whether they must compare equal.
void ComposeStateTest::argsEquality_data()
{
    QTest::addColumn<ComposeArgs>("a");
    QTest::addColumn<ComposeArgs>("b");
    QTest::addColumn<bool>("same");
    const ComposeArgs reply = argsOf(ComposeMode::reply, sourceMessage());
    ComposeArgs otherOwn = reply;
    otherOwn.ownEmail = "other@firma.az";
    QTest::newRow("own address takes no part") << reply << otherOwn << true;
    // The second source has only the same uid and folder, with no subject or body, and still
    // compares equal, so source content takes no part in equality.
    QTest::newRow("same source key, other content")
        << reply << argsOf(ComposeMode::reply, MessageDetail::parse({{"uid", 481}, {"folder_id", "INBOX"}})) << true;
    QTest::newRow("other mode") << reply << argsOf(ComposeMode::replyAll, sourceMessage()) << false;
    QTest::newRow("other uid") << reply << argsOf(ComposeMode::reply, sourceMessage(482)) << false;
    QTest::newRow("other folder") << reply << argsOf(ComposeMode::reply, sourceMessage(481, "Archive")) << false;
    QTest::newRow("source against none") << reply << argsOf(ComposeMode::reply) << false;
    ComposeArgs to = argsOf(ComposeMode::fresh);
    to.initialTo = "a@x.az";
    QTest::newRow("prefilled address") << to << argsOf(ComposeMode::fresh) << false;
    ComposeArgs draft = argsOf(ComposeMode::fresh);
    draft.draftUid = 7;
    ComposeArgs scheduled = draft;
    scheduled.editingScheduled = true;
    QTest::newRow("scheduled edit flag") << draft << scheduled << false;
    ComposeArgs otherDraft = draft;
    otherDraft.draftUid = 8;
    QTest::newRow("draft uid") << draft << otherDraft << false;
    // The restored state is compared by pointer identity: two default-built states that are equal
    // in value still make the arguments differ.
    const auto kept = std::make_shared<const ComposeState>();
    ComposeArgs restored = draft;
    restored.restored = kept;
    ComposeArgs sameObject = draft;
    sameObject.restored = kept;
    ComposeArgs equalValue = draft;
    equalValue.restored = std::make_shared<const ComposeState>();
    QTest::newRow("same restored object") << restored << sameObject << true;
    QTest::newRow("equal restored value, other object") << restored << equalValue << false;
}

// Hashes are compared only for equal pairs, since unequal pairs may collide. Equal arguments must
// hash alike for ComposeArgs to work as a hash key.
void ComposeStateTest::argsEquality()
{
    QFETCH(ComposeArgs, a);
    QFETCH(ComposeArgs, b);
    QFETCH(bool, same);
    QCOMPARE(a == b, same);
    if (same)
        QCOMPARE(qHash(a), qHash(b));
}

// The columns are the fields each opening must produce.
void ComposeStateTest::firstState_data()
{
    QTest::addColumn<ComposeArgs>("args");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QStringList>("cc");
    QTest::addColumn<bool>("showCc");
    QTest::addColumn<QString>("inReplyTo");
    QTest::addColumn<QStringList>("references");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("new message") << argsOf(ComposeMode::fresh) << "" << QStringList() << QStringList() << false << ""
                                 << QStringList() << false;
    ComposeArgs to = argsOf(ComposeMode::fresh);
    // The padded address must come out trimmed, and an address of spaces alone must give no
    // recipient.
    to.initialTo = " kamran@firma.az ";
    QTest::newRow("prefilled address") << to << "" << QStringList{"kamran@firma.az"} << QStringList() << false << ""
                                       << QStringList() << false;
    ComposeArgs blank = argsOf(ComposeMode::fresh);
    blank.initialTo = "  ";
    QTest::newRow("blank prefilled address") << blank << "" << QStringList() << QStringList() << false << ""
                                             << QStringList() << false;
    QTest::newRow("forward") << argsOf(ComposeMode::forward, sourceMessage()) << "Fwd: Budget" << QStringList()
                             << QStringList() << false << "" << QStringList() << true;
    QTest::newRow("reply") << argsOf(ComposeMode::reply, sourceMessage()) << "Re: Budget"
                           << QStringList{"leyla@firma.az"} << QStringList() << false << "m1@firma.az"
                           << QStringList{"r0@firma.az", "m0@firma.az"} << true;
    ComposeArgs all = argsOf(ComposeMode::replyAll, sourceMessage());
    all.ownEmail = "ME@firma.az";
    QTest::newRow("reply to all") << all << "Re: Budget" << QStringList{"leyla@firma.az"}
                                  << QStringList{"team@firma.az"} << true << "m1@firma.az"
                                  << QStringList{"r0@firma.az", "m0@firma.az"} << true;
    // This source has no subject or headers, so the subject becomes "Re: " and there is no
    // in-reply-to and no references. Its only other recipient is the own address, so Cc stays
    // empty and closed.
    ComposeArgs alone = argsOf(ComposeMode::replyAll, MessageDetail::parse({{"from", QJsonObject{{"email", "a@x.az"}}},
                                                                            {"to", QJsonArray{"me@x.az"}}}));
    alone.ownEmail = "me@x.az";
    QTest::newRow("reply to all with nobody left for Cc")
        << alone << "Re: " << QStringList{"a@x.az"} << QStringList() << false << "" << QStringList() << true;
}

// Builds with LEn() and compares each field to its row.
void ComposeStateTest::firstState()
{
    QFETCH(ComposeArgs, args);
    QFETCH(bool, quoted);
    const ComposeState state = ComposeController::build(args, LEn());
    QTEST(state.subject, "subject");
    QTEST(test::emailsOf(state.to), "to");
    QTEST(test::emailsOf(state.cc), "cc");
    QTEST(state.showCc, "showCc");
    QTEST(state.inReplyTo.value_or(QString()), "inReplyTo");
    QTEST(state.references, "references");
    // Text and HTML quotes exist together exactly when the mode carries a source. The text quote
    // ends with "\n> " followed by the source's plain body.
    QCOMPARE(!state.quoteText.isEmpty(), quoted);
    QCOMPARE(!state.quoteHtml.isEmpty(), quoted);
    if (quoted)
        QVERIFY(state.quoteText.endsWith("\n> " + composetext::plainOf(*args.source)));
    QVERIFY(!state.dirty);
    QVERIFY(!state.loadingDraft);
    QVERIFY(state.attachments.isEmpty());
}

void ComposeStateTest::restoredState()
{
    // Builds a reply state, then sets transient flags and an error so the rebuild can show which
    // of them are dropped.
    ComposeState kept = ComposeController::build(argsOf(ComposeMode::reply, sourceMessage()), LEn());
    kept = kept.copyWith({.dirty = true, .text = "Hello", .sending = true,
                          .error = ApiError(ApiErrorKind::server, "down")});
    kept.scheduleCancelled = true;
    ComposeArgs args = argsOf(ComposeMode::fresh);
    args.restored = std::make_shared<const ComposeState>(kept);

    // A restored state takes precedence over the fresh mode: text and quote come from it, while
    // sending, dirty, scheduleCancelled and error are reset.
    ComposeState state = ComposeController::build(args, LEn());
    QCOMPARE(state.draftUid, std::optional<qint64>(0)); // neither the arguments nor the state name one
    QCOMPARE(state.text, QString("Hello"));
    QCOMPARE(state.quoteText, kept.quoteText);
    QVERIFY(!state.sending && !state.dirty && !state.scheduleCancelled && !state.error);

    // A draft uid in the arguments wins over the restored one, and no load starts even though a
    // uid is set.
    args.draftUid = 91;
    QCOMPARE(ComposeController::build(args, LEn()).draftUid, std::optional<qint64>(91));
    QVERIFY(!ComposeController::build(args, LEn()).loadingDraft); // a restored state loads nothing
    // With no uid in the arguments, the restored state's own uid of 55 is used.
    kept.draftUid = 55;
    args.draftUid.reset();
    args.restored = std::make_shared<const ComposeState>(kept);
    QCOMPARE(ComposeController::build(args, LEn()).draftUid, std::optional<qint64>(55));
}

void ComposeStateTest::fromDraft()
{
    // The blank body_text makes the text come from the HTML. The four attachments show that
    // entries with a content_id or kind "inline" are left out.
    const DraftDetail draft = DraftDetail::parse(QJsonObject{
        {"uid", 77},
        {"folder_id", "INBOX.Drafts"},
        {"subject", "Plan"},
        {"to", QJsonArray{"a@x.az"}},
        {"bcc", QJsonArray{"b@x.az"}},
        {"body_text", " "},
        {"body_html", "<p>Hello <b>team</b></p>"},
        {"has_html", true},
        {"references", QJsonArray{"r1@x.az"}},
        {"attachments", QJsonArray{QJsonObject{{"id", "2"}, {"name", "plan.pdf"}, {"size", 1200}},
                                   QJsonObject{{"id", "3"}, {"name", "logo.png"}, {"content_id", "logo"}},
                                   QJsonObject{{"id", "4"}, {"name", "inline.png"}, {"kind", "inline"}},
                                   QJsonObject{{"id", "5"}, {"name", "notes.txt"}}}},
    });
    const ComposeState state = ComposeState::fromDraft(draft);
    // The text comes from "<p>Hello <b>team</b></p>" with its tags removed, giving "Hello team".
    QCOMPARE(state.text, QString("Hello team"));
    QCOMPARE(state.loadedText, std::optional<QString>("Hello team"));
    QCOMPARE(state.loadedHtml, std::optional<QString>("<p>Hello <b>team</b></p>"));
    QVERIFY(state.showCc); // a Bcc address opens the rows
    QVERIFY(!state.inReplyTo);
    QVERIFY(state.references.isEmpty()); // references only come with in-reply-to
    QCOMPARE(state.draftUid, std::optional<qint64>(77));
    QCOMPARE(state.draftFolder, std::optional<QString>("INBOX.Drafts"));
    // The kept attachments carry their name, an empty second field, their size (0 when missing)
    // and their id.
    const QList<ComposeAttachment> expected{{"plan.pdf", "", 1200, QString("2")}, {"notes.txt", "", 0, QString("5")}};
    QCOMPARE(state.attachments, expected);
    QVERIFY(!state.dirty && !state.loadingDraft);

    // Plain text wins when it is not blank; HTML is kept only when the draft says it has some.
    const ComposeState plain = ComposeState::fromDraft(DraftDetail::parse(QJsonObject{
        {"uid", 78}, {"body_text", "Typed"}, {"body_html", "<p>x</p>"}, {"in_reply_to", "m@x.az"},
        {"references", QJsonArray{"r@x.az"}}}));
    // Without has_html the HTML body is not kept, even though body_html is present. The
    // in_reply_to keeps the references, and with no Cc or Bcc the rows stay closed.
    QCOMPARE(plain.text, QString("Typed"));
    QVERIFY(!plain.loadedHtml);
    QCOMPARE(plain.references, QStringList{"r@x.az"});
    QVERIFY(!plain.showCc);
}

void ComposeStateTest::draftLoad()
{
    test::ApiFixture api;
    test::FakeClock clock;
    // The fixture answers the draft request with a 503 whose message the controller must surface
    // as loadError.
    api.on("GET", "/drafts/77", test::FakeReply::json(503, QJsonObject{{"message", "Try later."}}));
    ComposeArgs args = argsOf(ComposeMode::fresh);
    args.draftUid = 77;
    // The controller takes an API getter, the fake clock, a language provider and a quint64 source
    // returning 0.
    ComposeController controller(args, {[&api] { return &api.api; }, clock, [] { return L(LEn()); }, [] { return quint64(0); }});
    // The first state shows the load; the load itself starts after the build.
    QVERIFY(controller.state().loadingDraft);
    QCOMPARE(api.service.requests().size(), 0);
    // QTRY_VERIFY runs the event loop until the queued load finishes with its failure.
    QTRY_VERIFY(!controller.state().loadingDraft);
    QVERIFY(controller.state().loadError);
    QCOMPARE(controller.state().loadError->message(), QString("Try later."));

    // The route is registered again with a successful reply, which the retry then receives.
    api.on("GET", "/drafts/77", test::FakeReply::data(QJsonObject{{"uid", 77}, {"subject", "Plan"}}));
    controller.setText("typed while it failed");
    // Waits for the retry's result before checking the state it replaced.
    test::await(controller.retryLoad());
    QCOMPARE(controller.state().subject, QString("Plan"));
    QVERIFY(!controller.state().loadError);
    QCOMPARE(controller.state().text, QString()); // a loaded draft replaces everything
}

void ComposeStateTest::heldWhileShown()
{
    // The fake platform supplies the services the container needs to create entries.
    test::TestPlatform platform;
    ProviderContainer container(platform.services());
    const ComposeArgs reply = argsOf(ComposeMode::reply, sourceMessage());
    ComposeArgs otherOwn = reply;
    otherOwn.ownEmail = "me@firma.az";

    // The two arguments differ only in ownEmail, which equality ignores, so both holds reach one
    // entry.
    auto [first, firstHold] = container.hold(composeProvider, reply);
    auto [second, secondHold] = container.hold(composeProvider, otherOwn);
    QCOMPARE(first, second); // two screens answering one message share the form
    QSignalSpy disposed(first, &Notifier::disposed);
    // Releasing one of two holds keeps the entry. Only releasing the last hold disposes it,
    // exactly once.
    firstHold.reset();
    QVERIFY(container.contains(composeProvider, reply));
    secondHold.reset();
    QCOMPARE(disposed.size(), 1);
    QVERIFY(!container.contains(composeProvider, reply));

    // A new session drops the form; the late release of an older share leaves the new one alone.
    auto [old, oldHold] = container.hold(composeProvider, reply);
    // Raising the session key drops the held entry, so the next hold creates a new one. Releasing
    // the older hold afterwards must not remove that new entry.
    container.setSessionKey(container.sessionKey() + 1);
    auto [fresh, freshHold] = container.hold(composeProvider, reply);
    oldHold.reset();
    QVERIFY(container.contains(composeProvider, reply));
    freshHold.reset();
    QVERIFY(!container.contains(composeProvider, reply));
    // The bound notifiers are unused and are marked so to avoid compiler warnings.
    Q_UNUSED(old);
    Q_UNUSED(fresh);
}

// QTEST_MAIN generates main, which runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ComposeStateTest)
#include "tst_compose_state.moc"
