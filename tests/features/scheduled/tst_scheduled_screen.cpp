/*
 * Tests the scheduled list at two levels. ScheduledListModel::rowOf is checked turning one parsed
 * record into the values a row shows. The ScheduledListScreen is then loaded in a QML scene
 * against a fake service to check its rows, the action panel, and what cancel, edit, send now and
 * retry do. init() gives each test a fresh service and scene, with unrouted requests answered by
 * an empty list, and cleanup() releases them; the warning log must stay empty through the screen
 * tests. The summary() and scheduled() helpers build the JSON records the fake list returns.
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/ComposeScreenModel.h"
#include "features/scheduled/ScheduleChipText.h"
#include "features/scheduled/ScheduledListModel.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/ServiceOverrides.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;

namespace {

QJsonObject summary(const QJsonArray &to, const QString &subject = QStringLiteral("Quarterly plan"))
{
    // The snippet carries padding, so the screen test can check that it is shown trimmed.
    return QJsonObject{{"uid", 812}, {"folder_id", "Drafts"}, {"subject", subject},
                       {"snippet", "  The numbers for Q2  "}, {"to", to}};
}

QJsonObject scheduled(qint64 id, const QString &status, const QJsonValue &sendAt, const QJsonValue &message,
                      const QJsonValue &lastError = QJsonValue(), bool draftMissing = false)
{
    // draft_uid is 800 plus the id, so message 1 has draft 801; send_at is always written, even
    // when it is null.
    QJsonObject record{{"id", id}, {"draft_uid", 800 + id}, {"status", status}, {"send_at", sendAt},
                       {"draft_missing", draftMissing}};
    // An undefined value leaves the key out, while a null one is stored as null; the tests use
    // null for a missing summary.
    if (!message.isUndefined())
        record.insert("message", message);
    if (!lastError.isUndefined())
        record.insert("last_error", lastError);
    return record;
}

// The first recipient has a name, so rows show that name followed by +2 for the other two.
const QJsonArray three{QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla Aliyeva"}},
                       QJsonObject{{"email", "orxan@firma.az"}}, QJsonObject{{"email", "team@firma.az"}}};

QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

} // namespace

// The scheduled list: its rows and chips, the action panel and what its actions do.
class ScheduledScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void screenListsOpenMessages();
    void panelOffersByDraft_data();
    void panelOffersByDraft();
    void editSyncsHoweverComposeCloses();
    void sendNowReportsTheOutcome();
    void emptyAndFailedLoad();

private:
    // The action panel's items are searched for from the view's content item rather than from the
    // loaded screen.
    QQuickItem *overlay() { return m_scene->view().contentItem(); }

    std::unique_ptr<test::QuickScene> m_scene;
    std::unique_ptr<test::FakeService> m_service;
};

void ScheduledScreenTest::init()
{
    m_service = std::make_unique<test::FakeService>();
    m_scene = std::make_unique<test::QuickScene>(QSize(720, 900));
    test::useService(m_scene->container(), m_service->origin());
    // The scene must be exposed before the tests lay out and click items.
    QVERIFY(m_scene->isExposed());
    // Any request a test does not route is answered with an empty list.
    m_service->otherwise([](const test::RecordedRequest &) { return test::FakeReply::data(QJsonArray{}); });
    test::WarningLog::clear();
}

void ScheduledScreenTest::cleanup()
{
    // The scene is released before the service it was pointed at.
    m_scene.reset();
    m_service.reset();
}

void ScheduledScreenTest::rows_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QVariantList>("chips"); // timeOnly flags
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("tappable");

    // A failed message with a time shows two chips, the time-only one and then Not sent, plus its
    // last_error text.
    QTest::newRow("failed with a time: its time and Not sent, then the error")
        << scheduled(1, "failed", "2026-03-09T09:00:00Z", summary(three), "Mailbox full")
        << "Leyla Aliyeva +2" << "Quarterly plan" << QVariantList{true, false} << "Mailbox full" << true;
    QTest::newRow("failed without a time: Not sent only")
        << scheduled(2, "failed", QJsonValue::Null, summary(QJsonArray{QJsonObject{{"email", "orxan@firma.az"}}}))
        << "orxan@firma.az" << "Quarterly plan" << QVariantList{false} << "" << true;
    // A sending message cannot be tapped; an empty recipient list and a blank subject give the
    // placeholder texts.
    QTest::newRow("sending: not tappable")
        << scheduled(3, "sending", "2026-03-09T09:00:00Z", summary(QJsonArray{}, "  "))
        << "No recipient" << "(no subject)" << QVariantList{false} << "" << false;
    // A null summary shows Draft not found with no recipient.
    QTest::newRow("no summary: Draft not found")
        << scheduled(4, "pending", QJsonValue::Null, QJsonValue::Null)
        << "No recipient" << "Draft not found" << QVariantList{false} << "" << true;
}

void ScheduledScreenTest::rows()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, recipients);
    QFETCH(QString, subject);
    QFETCH(QVariantList, chips);
    QFETCH(QString, error);
    QFETCH(bool, tappable);
    const QVariantMap row = ScheduledListModel::rowOf(ScheduledMessage::parse(record), L(LEn()));
    QCOMPARE(row.value("recipients").toString(), recipients);
    QCOMPARE(row.value("subject").toString(), subject);
    QCOMPARE(row.value("chips").toList(), chips);
    QCOMPARE(row.value("error").toString(), error);
    QCOMPARE(row.value("tappable").toBool(), tappable);
    // Each row is keyed scheduled-<id>, the object name the screen tests look up.
    QCOMPARE(row.value("key").toString(), QStringLiteral("scheduled-") + QString::number(record.value("id").toInt()));
}

void ScheduledScreenTest::screenListsOpenMessages()
{
    m_service->on("GET", "/api/v1/scheduled", test::FakeReply::data(QJsonArray{
        scheduled(1, "failed", "2026-03-09T09:00:00Z", summary(three), "Mailbox full"),
        scheduled(2, "sent", "2026-03-07T09:00:00Z", summary(three)),
        scheduled(3, "sending", "2026-03-09T09:00:00Z", summary(three)),
        scheduled(5, "pending", QJsonValue::Null, summary(three))}));
    QQuickItem *root = m_scene->load("ScheduledListScreen { anchors.fill: parent }");
    QVERIFY(root);
    // Every open row is there (a busy machine may lay the rows out one by one).
    QTRY_VERIFY(test::itemNamed(root, "scheduled-1") && test::itemNamed(root, "scheduled-3")
                && test::itemNamed(root, "scheduled-5"));
    // Message 2 is sent, so it is not listed.
    QVERIFY(!test::itemNamed(root, "scheduled-2"));
    QQuickItem *failed = test::itemNamed(root, "scheduled-1");
    QStringList chips;
    for (QQuickItem *chip : test::itemsNamed(failed, "rowChip"))
        chips.append(chip->property("text").toString());
    // The expected time chip is built with the same text function the chips use, so the check does
    // not depend on the clock.
    const QVariant at = QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC);
    QCOMPARE(chips, (QStringList{ScheduleChipText::text(L(LEn()), "failed", at, true), "Not sent"}));
    QCOMPARE(textOf(test::itemNamed(failed, "rowError")), QStringLiteral("Mailbox full"));
    QCOMPARE(textOf(test::itemNamed(failed, "rowRecipients")), QStringLiteral("Leyla Aliyeva +2"));
    QCOMPARE(textOf(test::itemNamed(failed, "rowSnippet")), QStringLiteral("The numbers for Q2"));
    // The sending row is shown disabled, as its tappable value is false.
    QVERIFY(!test::itemNamed(root, "scheduled-3")->isEnabled());
    QCOMPARE(test::itemNamed(test::itemNamed(root, "scheduled-5"), "rowChip")->property("text").toString(),
             QStringLiteral("Scheduled"));
    // Saves an image of the laid-out screen.
    QVERIFY(test::savePicture(m_scene->view().grabWindow(), QStringLiteral("scheduled-list.png")));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void ScheduledScreenTest::panelOffersByDraft_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("actions");

    const QStringList all{"action-sendNow", "action-changeTime", "action-edit", "action-cancel"};
    QTest::newRow("with its draft: every action")
        << scheduled(1, "pending", "2026-03-09T09:00:00Z", summary(three)) << "Quarterly plan" << all;
    // With no summary, or with draft_missing set even when a summary exists, only Cancel is
    // offered.
    QTest::newRow("no summary: Draft not found, Cancel only")
        << scheduled(1, "pending", "2026-03-09T09:00:00Z", QJsonValue::Null) << "Draft not found"
        << QStringList{"action-cancel"};
    QTest::newRow("draft missing flag: its subject, Cancel only")
        << scheduled(1, "failed", "2026-03-09T09:00:00Z", summary(three), "Gone", true) << "Quarterly plan"
        << QStringList{"action-cancel"};
}

void ScheduledScreenTest::panelOffersByDraft()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, title);
    QFETCH(QStringList, actions);
    m_service->on("GET", "/api/v1/scheduled", test::FakeReply::data(QJsonArray{record}));
    QQuickItem *root = m_scene->load("ScheduledListScreen { anchors.fill: parent }");
    QVERIFY(root);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = test::itemNamed(root, "scheduled-1")));
    // Clicking the row opens the action panel; the loop below waits until its Cancel item is
    // visible.
    m_scene->click(row);
    QQuickItem *cancel = nullptr;
    QTRY_VERIFY((cancel = test::itemNamed(overlay(), "action-cancel")) && cancel->isVisible());
    QCOMPARE(textOf(test::itemNamed(overlay(), "actionsTitle")), title);
    QStringList shown;
    // Checked in a fixed order so the result compares directly with the expected list.
    for (const char *name : {"action-sendNow", "action-changeTime", "action-edit", "action-cancel"}) {
        if (test::itemNamed(overlay(), name))
            shown.append(QString::fromLatin1(name));
    }
    QCOMPARE(shown, actions);

    // Cancel reports how it went.
    m_service->on("DELETE", "/api/v1/scheduled/1", test::FakeReply::data(record));
    // The DELETE answers the record back, and the snack must confirm the message stays in Drafts.
    m_scene->click(cancel);
    QTRY_COMPARE(m_scene->facade().snacks()->text(), QStringLiteral("Cancelled — the message stays in Drafts"));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void ScheduledScreenTest::editSyncsHoweverComposeCloses()
{
    test::RecordingNavigator &navigator = test::RecordingNavigator::install(m_scene->container());
    m_service->on("GET", "/api/v1/scheduled", test::FakeReply::data(QJsonArray{
        scheduled(1, "pending", "2026-03-09T09:00:00Z", summary(three))}));
    QQuickItem *root = m_scene->load("ScheduledListScreen { anchors.fill: parent }");
    QVERIFY(root);
    auto *list = root->property("list").value<ScheduledListModel *>();
    QTRY_COMPARE(list->rows().size(), 1);
    // Edit opens compose on the message's draft, 801, marked as editing a scheduled message.
    list->edit(1);
    QCOMPARE(navigator.composed.size(), 1);
    QCOMPARE(navigator.composed.first().draftUid, std::optional<qint64>(801));
    QVERIFY(navigator.composed.first().editingScheduled);

    // The compose screen opened with those arguments goes without a send: the lists sync.
    m_service->on("GET", "/api/v1/drafts/801", test::FakeReply::data(QJsonObject{{"uid", 801}}));
    // The fetch count is taken before compose opens, so the check below sees exactly one more
    // fetch.
    const int before = m_service->count("GET", "/api/v1/scheduled");
    {
        // Scoped so the compose screen is destroyed without sending, which must still trigger one
        // list refetch.
        ComposeScreenModel screen;
        screen.setApp(&m_scene->facade());
        screen.setArgs(QVariant::fromValue(navigator.composed.first()));
        screen.componentComplete();
        QVERIFY(screen.controller());
    }
    QTRY_COMPARE(m_service->count("GET", "/api/v1/scheduled"), before + 1);
}

void ScheduledScreenTest::sendNowReportsTheOutcome()
{
    m_service->on("GET", "/api/v1/scheduled", test::FakeReply::data(QJsonArray{
        scheduled(1, "pending", "2026-03-09T09:00:00Z", summary(three))}));
    // Send now is answered with the message marked failed, so the outcome reported is Not sent.
    m_service->on("POST", "/api/v1/scheduled/1/send",
                  test::FakeReply::data(scheduled(1, "failed", "2026-03-09T09:00:00Z", summary(three), QJsonValue::Null)));
    QQuickItem *root = m_scene->load("ScheduledListScreen { anchors.fill: parent }");
    QVERIFY(root);
    auto *list = root->property("list").value<ScheduledListModel *>();
    QTRY_COMPARE(list->rows().size(), 1);
    list->sendNow(1);
    QTRY_COMPARE(m_scene->facade().snacks()->text(), QStringLiteral("Not sent"));
    QCOMPARE(m_service->count("POST", "/api/v1/scheduled/1/send"), 1);
}

void ScheduledScreenTest::emptyAndFailedLoad()
{
    // Captured by reference, so the handler answers 503 first and an empty list after the retry.
    int status = 503;
    m_service->on("GET", "/api/v1/scheduled", [&status](const test::RecordedRequest &) {
        return status == 200 ? test::FakeReply::data(QJsonArray{})
                             : test::FakeReply::json(status, QJsonObject{{"message", "Down for a moment"}});
    });
    QQuickItem *root = m_scene->load("ScheduledListScreen { anchors.fill: parent }");
    QVERIFY(root);
    QTRY_VERIFY(test::itemNamed(root, "scheduledError"));
    QVERIFY(test::textsIn(root).contains(QStringLiteral("Down for a moment")));
    status = 200;
    // Retry fetches again, and the empty list then shows the empty state.
    m_scene->click(test::itemNamed(root, "retryButton"));
    QQuickItem *empty = nullptr;
    QTRY_VERIFY((empty = test::itemNamed(root, "scheduledEmpty")) && empty->isVisible());
    QVERIFY(test::textsIn(root).contains(QStringLiteral("No scheduled messages")));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

QTEST_MAIN(ScheduledScreenTest)
#include "tst_scheduled_screen.moc"
