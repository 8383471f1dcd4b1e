/*
 * Checks that the scheduled-message list, and the badge and by-draft providers derived from it,
 * are built per signed-in session. A fake mail server answers GET /scheduled by bearer token: one
 * pending row for Ann, and a pending and a failed row for Bob. A session switch must drop Ann's
 * list and any reply still in flight for it.
 */
#include "features/scheduled/ScheduledBadgeNotifier.h"
#include "features/scheduled/ScheduledByDraftNotifier.h"
#include "features/scheduled/ScheduledController.h"
#include "support/SessionFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// The scheduled list and its derived providers as the application builds them, per session.
class ScheduledSessionTest : public QObject {
    Q_OBJECT
private slots:
    void derivedProvidersFollowTheList();
    void newSessionNeverShowsTheEarlierList();
};

namespace {

// Ann has one pending message (draft 10); Bob a pending (draft 20) and a failed one (draft 21).
struct Lists {
    Lists()
    {
        const QString soon = f.platform.clock.current.addSecs(120).toString(Qt::ISODate);
        // Bob's token gets his two rows at once. Any other request is answered as Ann's, and that
        // reply waits annDelay. The lambda reads annDelay through this when the handler runs, so a
        // test may set it after construction and still affect later requests.
        f.onMail("GET", "/scheduled", [this, soon](const RecordedRequest &request) {
            if (request.header("authorization") == "Bearer token-bob") {
                return FakeReply::data(QJsonArray{
                    QJsonObject{{"id", 2}, {"draft_uid", 20}, {"status", "pending"}, {"send_at", soon}},
                    QJsonObject{{"id", 3}, {"draft_uid", 21}, {"status", "failed"}},
                });
            }
            FakeReply reply = FakeReply::data(
                QJsonArray{QJsonObject{{"id", 1}, {"draft_uid", 10}, {"status", "pending"}, {"send_at", soon}}});
            reply.delay = annDelay;
            return reply;
        });
        f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    }

    SessionFixture f;
    std::chrono::milliseconds annDelay{0};
};

} // namespace

void ScheduledSessionTest::derivedProvidersFollowTheList()
{
    Lists l;
    ScheduledBadgeNotifier *badge = l.f.container.read(scheduledBadgeProvider);
    ScheduledByDraftNotifier *byDraft = l.f.container.read(scheduledByDraftUidProvider);
    // The count is zero until the fake reply lands, then one for Ann's single pending row.
    QCOMPARE(badge->state().count, 0);
    QTRY_COMPARE(badge->state().count, 1);
    QVERIFY(!badge->state().anyFailed);
    QCOMPARE(byDraft->forDraft(10).value<ScheduledMessage>().id(), 1);
    // Draft 20 is Bob's, so Ann's map has no entry for it.
    QVERIFY(!byDraft->forDraft(20).isValid());
    QCOMPARE(l.f.container.read(scheduledProvider)->armedDelay(), std::optional<std::chrono::milliseconds>(195s));
}

void ScheduledSessionTest::newSessionNeverShowsTheEarlierList()
{
    Lists l;
    l.annDelay = 300ms;
    QPointer<ScheduledController> annList = l.f.container.read(scheduledProvider);
    // Waiting for Ann's request to go out makes the switch happen while her 300 ms reply is still
    // pending.
    QTRY_COMPARE(l.f.mailCount("GET", "/scheduled"), 1);
    await(l.f.container.read(authControllerProvider)->switchTo("bob@acme.az"));
    // Ann's controller is either destroyed, which clears the QPointer, or left marked disposed.
    QVERIFY(!annList || annList->isDisposed());

    ScheduledBadgeNotifier *badge = l.f.container.read(scheduledBadgeProvider);
    ScheduledByDraftNotifier *byDraft = l.f.container.read(scheduledByDraftUidProvider);
    QTRY_COMPARE(badge->state().count, 2);
    QVERIFY(badge->state().anyFailed);
    QTest::qWait(400); // Ann's answer comes late and is dropped
    // Once Ann's late answer has passed, Bob's two rows remain and draft 10 is still unknown.
    QCOMPARE(badge->state().count, 2);
    QVERIFY(!byDraft->forDraft(10).isValid());
    QCOMPARE(byDraft->forDraft(21).value<ScheduledMessage>().id(), 3);
}

QTEST_GUILESS_MAIN(ScheduledSessionTest)
#include "tst_scheduled_session.moc"
