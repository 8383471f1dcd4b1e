/*
 * Checks that texts on several screens change from English to Russian in place when the locale
 * switches. Each data row names a QML snippet to load, a preparatory step, the objectName of the
 * item or popup whose texts are read, and the expected English and Russian text. The test serves
 * canned folders, messages, a chat peer and a scheduled entry from a fake service, signs in two
 * mailboxes and loads the screen. It then does the step and waits for the English text. Finally it
 * sets the locale and requires the Russian text within one second, with the English gone.
 */
#include "core/api/models/ChatPeer.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/MailFilter.h"
#include "features/mail/MailboxController.h"
#include "support/AuthFixture.h"
#include "support/FakeService.h"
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
using namespace vexlo::test::people;

// Texts on screen follow a switch of language at once, in the window as it stands, without the
// screen being built again: those screens build by calling a function, and those a model
// builds for its screen.
class LiveLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void textsFollowTheSwitch_data();
    void textsFollowTheSwitch();
};

namespace {

// Served as the chat list and also set as the thread's peer in the "manager" step, so both chat
// rows expect the manager subtitle.
const QJsonObject managerPeer{{"email", "orxan@acme.az"}, {"name", "Orxan"}, {"is_manager", true}, {"unread", 0}};

QJsonObject folder(const QString &id, const QString &slug)
{
    // The display name equals the id; unread_count 2 gives each folder a count to show.
    return QJsonObject{{"id", id}, {"name", id}, {"slug", slug}, {"unread_count", 2}, {"selectable", true}};
}

// A message of the inbox received shortly before `now`.
QJsonObject row(qint64 uid, const QDateTime &now)
{
    // Dated ten minutes before the scene clock's now, so the list has a recent message under the
    // day header.
    return QJsonObject{{"uid", uid},
                       {"folder_id", "INBOX"},
                       {"subject", "Quarterly report"},
                       {"from", QJsonObject{{"email", "leyla@firma.az"}, {"name", "Leyla"}}},
                       {"date", now.addSecs(-600).toString(Qt::ISODateWithMs)},
                       {"is_unread", true}};
}

// The item of that name in the window (popups included), or the content of the popup of that
// name that `root` holds.
QQuickItem *scopeNamed(QuickScene &scene, QQuickItem *root, const QString &name)
{
    // The whole window is searched first, so items shown outside `root` are found. Otherwise a
    // popup child of `root` lends its contentItem. Null when neither exists.
    if (QQuickItem *item = itemNamed(scene.view().contentItem(), name))
        return item;
    QObject *popup = root->findChild<QObject *>(name);
    return popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
}

} // namespace

void LiveLanguageTest::textsFollowTheSwitch_data()
{
    QTest::addColumn<QByteArray>("screen");
    // What is done before the texts are read: "" (nothing), "unread" (the list's filter),
    // "filterSheet" (the same, and its sheet opened), "askRemoval" (Bob's removal asked) or
    // "manager" (the thread of a manager opened).
    QTest::addColumn<QString>("step");
    // An objectName, resolved through scopeNamed each time the texts are read.
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");

    // Shared by three rows; folderId INBOX matches the folder and messages the service serves.
    const QByteArray mailList = "MailListScreen { width: 480; height: 720; folderId: \"INBOX\" }";
    // The same period buttons at 1200 and at 360 wide, laid out in one row or stacked; both
    // layouts must follow the switch.
    QTest::newRow("analytics period buttons, one row")
        << QByteArray("AnalyticsControls { width: 1200; analytics: CompanyAnalyticsModel { app: App } }") << ""
        << "periodSwitch" << "7 days" << "7 дн.";
    QTest::newRow("analytics period buttons, stacked")
        << QByteArray("AnalyticsControls { width: 360; analytics: CompanyAnalyticsModel { app: App } }") << ""
        << "periodSwitch" << "30 days" << "30 дн.";
    QTest::newRow("mail list: the filter chip") << mailList << "unread" << "filterChip" << "Unread" << "Непрочитанные";
    QTest::newRow("mail list: the filter sheet")
        << mailList << "filterSheet" << "filterRow3" << "With attachments" << "С вложениями";
    QTest::newRow("mail list: the day header") << mailList << "" << "dayHeader" << "Today" << "Сегодня";
    QTest::newRow("mail shell: the folder's title")
        << QByteArray("InboxShell { width: 480; height: 720 }") << "" << "phoneTitle" << "Inbox" << "Входящие";
    QTest::newRow("account switcher: the removal question")
        << QByteArray("AccountSwitcher { width: 400 }") << "askRemoval" << "removeDialog"
        << "bob@acme.az will be removed from this device. Your mail stays on the server."
        << "bob@acme.az будет убран с этого устройства. Письма останутся на сервере.";
    QTest::newRow("signature: the design chips")
        << QByteArray("SignatureControls { width: 400; form: SignatureDesigner { app: App } }") << ""
        << "chip_rounded" << "Rounded" << "Скруглённый";
    QTest::newRow("chat list: a manager's row")
        << QByteArray("ChatListScreen { width: 480; height: 640 }") << "" << "peerSubtitle" << "Manager"
        << "Руководитель";
    QTest::newRow("chat thread: a manager's header")
        << QByteArray("ChatThreadScreen { width: 480; height: 720 }") << "manager" << "chatSubtitle" << "Manager"
        << "Руководитель";
    QTest::newRow("compose: the title") << QByteArray("ComposeScreen { width: 480; height: 720 }") << ""
                                         << "composeTitle" << "New message" << "Новое письмо";
    // The scheduled entry points at a draft uid that no registered reply serves.
    QTest::newRow("scheduled list: a message whose draft is gone")
        << QByteArray("ScheduledListScreen { width: 480; height: 720 }") << "" << "scheduledRows" << "Draft not found"
        << "Черновик не найден";
}

void LiveLanguageTest::textsFollowTheSwitch()
{
    QFETCH(QByteArray, screen);
    QFETCH(QString, step);
    QFETCH(QString, scope);
    QFETCH(QString, english);
    QFETCH(QString, russian);

    FakeService service;
    QuickScene scene(QSize(1280, 840));
    QVERIFY(scene.isExposed());
    useService(scene.container(), service.origin());
    const QDateTime now = scene.platform().clock.now();
    // The messages reply carries paging data for a single page holding both rows.
    service.on("GET", "/api/v1/folders", FakeReply::data(QJsonArray{folder("INBOX", "inbox"), folder("Sent", "sent")}));
    service.on("GET", "/api/v1/messages",
               FakeReply::data(QJsonArray{row(2, now), row(1, now)},
                               QJsonObject{{"page", 1}, {"per_page", 40}, {"total", 2}, {"last_page", 1},
                                           {"folder_id", "INBOX"}}));
    service.on("GET", "/api/v1/chat", FakeReply::data(QJsonArray{managerPeer}));
    service.on("GET", "/api/v1/scheduled",
               FakeReply::data(QJsonArray{QJsonObject{{"id", 5}, {"draft_uid", 805}, {"status", "pending"},
                                                      {"send_at", "2026-03-09T09:00:00Z"}}}));
    answerMeByToken(service);
    // Every unregistered request gets an empty array, so screens waiting on other data still load.
    service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
    signedIn(scene, mailboxes({ann, bob}, ann.email()));

    QQuickItem *root = scene.load(screen);
    QVERIFY(root);
    if (step == "unread" || step == "filterSheet") {
        // The filter is picked on the INBOX mailbox model from the provider rather than by a tap;
        // the wait makes sure the chip is shown before the texts are read.
        scene.container().read(mailboxProvider, QStringLiteral("INBOX"))->pickFilter(int(MailFilter::unread));
        QTRY_VERIFY(itemNamed(root, "filterChip") && itemNamed(root, "filterChip")->isVisible());
    }
    if (step == "filterSheet")
        QVERIFY(QMetaObject::invokeMethod(root, "showMailFilterSheet"));
    if (step == "manager") {
        root->setProperty("peer", QVariant::fromValue(ChatPeer::parse(managerPeer)));
        // Its messages have come: nothing is built anew after the switch but by the switch.
        auto *thread = root->property("thread").value<QObject *>();
        // Waiting for the thread body to settle keeps its later rebuild from being taken for the
        // switch's effect.
        QTRY_COMPARE(thread->property("body").toString(), QStringLiteral("empty"));
    }
    if (step == "askRemoval") {
        QObject *dialog = root->findChild<QObject *>("removeDialog");
        QVERIFY(dialog);
        QVERIFY(QMetaObject::invokeMethod(dialog, "ask", Q_ARG(QVariant, bob.email())));
    }
    // The scope is looked up again on every call, so each poll reads the items as they stand now.
    const auto texts = [&] { return textsIn(scopeNamed(scene, root, scope)); };
    QTRY_VERIFY2(texts().contains(english), qPrintable(texts().join(" | ")));

    // At once: well before any list polls again and brings its texts anew.
    scene.container().read(localeProvider)->set(QStringLiteral("ru"));
    // Only one second is allowed, so texts brought by a later poll of the lists cannot pass the
    // row.
    QTRY_VERIFY2_WITH_TIMEOUT(texts().contains(russian), qPrintable(texts().join(" | ")), 1000);
    // Catches screens that show the Russian text while stale English text remains.
    QVERIFY2(!texts().contains(english), qPrintable(texts().join(" | ")));
}

QTEST_MAIN(LiveLanguageTest)
#include "tst_live_language.moc"
