// Every action of the scheduled list, answered with the two malformed answers: the list stays
// as it was, the unexpected-response text is shown, the picker is idle again and nothing more is
// changed on the server.
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/scheduled/SendTimePickerModel.h"
#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/ScheduledListModel.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/MalformedAnswers.h"
#include "support/SentRequests.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The one message the list shows; every action targets its id, 5.
const QJsonObject pending{{"id", 5}, {"draft_uid", 805}, {"status", "pending"}, {"send_at", "2026-03-09T09:00:00Z"}};

// The rows as shown: every value but the message object a row carries for its actions, which
// has no equality of its own.
QVariantList shown(const QVariantList &rows)
{
    QVariantList shownRows;
    for (const QVariant &row : rows) {
        QVariantMap values = row.toMap();
        values.remove(QStringLiteral("message"));
        shownRows.append(values);
    }
    return shownRows;
}

} // namespace

class ScheduledFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void action_data();
    void action();
    void listLoad_data();
    void listLoad();
};

void ScheduledFailuresTest::action_data()
{
    // Each addMalformedRows call adds a row for each malformed answer, carrying the step name and
    // the one request that step must send.
    addMalformedColumn();
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("sent");
    addMalformedRows("cancel", QStringLiteral("cancel"), QStringLiteral("DELETE /api/v1/scheduled/5"));
    addMalformedRows("send now", QStringLiteral("send now"), QStringLiteral("POST /api/v1/scheduled/5/send"));
    addMalformedRows("reschedule", QStringLiteral("reschedule"), QStringLiteral("PATCH /api/v1/scheduled/5"));
}

void ScheduledFailuresTest::action()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, step);
    QFETCH(QString, sent);
    FakeService service;
    QuickScene scene;
    useService(scene.container(), service.origin());
    service.on("GET", "/api/v1/scheduled", FakeReply::data(QJsonArray{pending}));
    // Any request without its own route below is answered with an empty list.
    service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
    service.on("DELETE", "/api/v1/scheduled/5", malformedReply(malformed));
    service.on("POST", "/api/v1/scheduled/5/send", malformedReply(malformed));
    service.on("PATCH", "/api/v1/scheduled/5", malformedReply(malformed));
    ScheduledListModel list;
    list.setApp(&scene.facade());
    list.componentComplete();
    // Waits for the loaded list before recording the rows it shows.
    QTRY_COMPARE(list.body(), QStringLiteral("list"));
    const QVariantList rowsBefore = shown(list.rows());
    SnackHost &snacks = *scene.container().read(snackHostProvider);
    const QString unexpected = scene.facade().l().errUnexpected();
    // Requests counted from here on are the ones the action causes.
    const qsizetype before = service.requests().size();

    if (step == QStringLiteral("reschedule")) {
        SendTimePickerModel picker;
        picker.setApp(&scene.facade());
        picker.setTarget(list.rescheduleTarget(5));
        picker.componentComplete();
        // Picks the first offered time so that submit has a time to send.
        picker.select(picker.rows().first().toMap().value("key").toString());
        QSignalSpy finished(&picker, &SendTimePickerModel::finished);
        picker.submit();
        QVERIFY(picker.busy());
        QTRY_VERIFY(!picker.busy());
        QCOMPARE(picker.error(), unexpected);
        // A failed submit never emits finished, so the picker stays open.
        QCOMPARE(finished.size(), 0);
    } else {
        if (step == QStringLiteral("cancel"))
            list.cancel(5);
        else
            list.sendNow(5);
        QTRY_COMPARE(snacks.text(), unexpected);
    }

    // Only the action's own request went out after the list loaded, as sentSince lists them.
    QCOMPARE(sentSince(service, before, true), QStringList{sent});
    // Polled because the list may be fetched again after the failure; its shown rows must come
    // back equal to those before.
    QTRY_COMPARE(shown(list.rows()), rowsBefore);
}

void ScheduledFailuresTest::listLoad_data()
{
    addMalformedColumn();
    addMalformedRows("list");
}

// A list that cannot be read shows the list's own failure text, as any other failure of it.
void ScheduledFailuresTest::listLoad()
{
    QFETCH(Malformed, malformed);
    FakeService service;
    QuickScene scene;
    useService(scene.container(), service.origin());
    service.on("GET", "/api/v1/scheduled", malformedReply(malformed, true));
    ScheduledListModel list;
    list.setApp(&scene.facade());
    list.componentComplete();

    QTRY_COMPARE(list.body(), QStringLiteral("error"));
    ScheduledController *controller = scene.container().read(scheduledProvider);
    QVERIFY(!controller->state().loading);
    // The message is the list's generic failure text, not the unexpected-response text the actions
    // show.
    QCOMPARE(list.error().toMap().value("message").toString(), scene.facade().l().errorStateFailed());
    // No request counted by sentSince went out at all.
    QCOMPARE(sentSince(service, 0, true), QStringList{});
}

QTEST_MAIN(ScheduledFailuresTest)
#include "tst_scheduled_failures.moc"
