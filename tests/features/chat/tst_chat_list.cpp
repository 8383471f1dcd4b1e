/*
 * Tests the chat list: ChatListModel::subtitle's choice of row text in several languages, and
 * ChatListScreen loaded as real QML in an offscreen QuickScene over a fake service. ListScreen
 * signs Ann in, answers every GET /api/v1/chat with its mutable `answer`, records navigation, and
 * exposes the body state ("list", "empty" or "error") of the screen's list model. Tests change
 * `answer` between loads to drive reloads, pulls and retries, and find rows by object names such
 * as "peer-<address>".
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "features/chat/ChatListModel.h"
#include "features/chat/ChatPeersNotifier.h"
#include "support/AuthFixture.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Maps a language code to its strings; any code not listed falls back to English.
L strings(const QString &language)
{
    if (language == "tr")
        return LTr();
    if (language == "az")
        return LAz();
    if (language == "ru")
        return LRu();
    return LEn();
}

ChatPeer peer(const QJsonObject &fields)
{
    QJsonObject record = fields;
    if (!record.contains("email"))
        record.insert("email", "nur@acme.az");
    return ChatPeer::parse(record);
}

// Nur has unread messages and a last message, while Orxan is a manager with neither, so the two
// rows differ in badge, time, weight and subtitle.
const QJsonObject nur{{"email", "nur@acme.az"}, {"name", "Nur Aliyeva"}, {"position", "Designer"},
                      {"unread", 2}, {"last_message", "See you"}, {"last_at", "2026-03-09T08:15:00Z"}};
const QJsonObject orxan{{"email", "orxan@acme.az"}, {"name", "Orxan"}, {"is_manager", true}, {"unread", 0}};

// The chat list in a window over Ann's signed-in mailbox on the fake service.
struct ListScreen {
    explicit ListScreen(FakeReply peers)
    {
        useService(scene.container(), service.origin());
        // The handler reads `answer` when each request arrives, so assigning it later changes the
        // next reply.
        service.on("GET", "/api/v1/chat", [this](const RecordedRequest &) { return answer; });
        answer = std::move(peers);
        // Installed before the screen loads, so taps on rows are recorded instead of navigating.
        navigator = &RecordingNavigator::install(scene.container());
        annSignedIn(scene);
        // Warnings from sign-in are cleared, so WarningLog later holds only those of the QML load.
        WarningLog::clear();
        screen = scene.load("ChatListScreen { width: 480; height: 640 }");
    }
    // The destructor body runs before members are destroyed, so the screen is deleted while its
    // scene still exists.
    ~ListScreen() { delete screen; }

    QString body() const { return screen->property("list").value<QObject *>()->property("body").toString(); }
    int requests() const { return service.count("GET", "/api/v1/chat"); }

    QuickScene scene;
    FakeService service;
    FakeReply answer = FakeReply::data(QJsonArray{});
    RecordingNavigator *navigator = nullptr;
    QQuickItem *screen = nullptr;
};

} // namespace

// The chat list: what each row says, and the states of the screen with real QML offscreen.
class ChatListTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void subtitle_data();
    void subtitle();
    void rowsShowPeersInServerOrder();
    void tapOpensTheThread();
    void emptyStateAndPullToRefresh();
    void failedReloadShowsTheErrorOverRows();
};

void ChatListTest::subtitle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("expected");

    // Subtitle rules as the rows check them: a trimmed own last message gets the localized "You"
    // prefix; another's is shown alone; with no usable message a manager gets the manager label
    // even if a position is set, then the position, and a blank position falls back to the
    // address.
    const QJsonObject manager{{"is_manager", true}, {"position", "Director"}};
    QTest::newRow("own last message, English: You and the trimmed text")
        << "en" << QJsonObject{{"last_message", "  Done  "}, {"last_from_me", true}} << "You: Done";
    QTest::newRow("own last message, Turkish: Siz")
        << "tr" << QJsonObject{{"last_message", "Tamam"}, {"last_from_me", true}} << "Siz: Tamam";
    QTest::newRow("own last message, Azerbaijani: Siz")
        << "az" << QJsonObject{{"last_message", "Oldu"}, {"last_from_me", true}} << "Siz: Oldu";
    QTest::newRow("their last message: the text alone")
        << "en" << QJsonObject{{"last_message", "Call me"}, {"position", "Designer"}} << "Call me";
    QTest::newRow("spaces only, manager: Manager even with a position")
        << "en" << QJsonObject{{"last_message", "   "}, {"is_manager", true}, {"position", "Director"}} << "Manager";
    QTest::newRow("manager in Azerbaijani") << "az" << manager << "Rəhbər";
    QTest::newRow("manager in Turkish") << "tr" << manager << "Yönetici";
    QTest::newRow("no message: the position")
        << "en" << QJsonObject{{"position", "Designer"}} << "Designer";
    QTest::newRow("blank position: the address")
        << "en" << QJsonObject{{"last_message", " "}, {"position", "  "}} << "nur@acme.az";
    QTest::newRow("nothing at all: the address") << "tr" << QJsonObject{} << "nur@acme.az";
}

void ChatListTest::subtitle()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, fields);
    QTEST(ChatListModel::subtitle(peer(fields), strings(language)), "expected");
}

void ChatListTest::rowsShowPeersInServerOrder()
{
    ListScreen s(FakeReply::data(QJsonArray{orxan, nur}, QJsonObject{{"unread_total", 2}}));
    QVERIFY(s.screen);
    // The first load of real QML gets a five-second allowance.
    QTRY_COMPARE_WITH_TIMEOUT(s.body(), QString("list"), 5000);
    QTRY_VERIFY(itemNamed(s.screen, "peer-nur@acme.az"));
    const QList<QQuickItem *> names = itemsNamed(s.screen, "peerName");
    QCOMPARE(names.size(), 2);
    // Orxan stays above Nur as the server sent them, although Nur has unread messages and a newer
    // last message.
    QVERIFY(names[0]->mapToScene({0, 0}).y() < names[1]->mapToScene({0, 0}).y());
    QCOMPARE(names[0]->property("text").toString(), QString("Orxan"));

    QQuickItem *orxanRow = itemNamed(s.screen, "peer-orxan@acme.az");
    QQuickItem *nurRow = itemNamed(s.screen, "peer-nur@acme.az");
    // No unread: no badge, regular weight, no time without a last message.
    QCOMPARE(itemNamed(orxanRow, "peerSubtitle")->property("text").toString(), QString("Manager"));
    QVERIFY(!itemNamed(orxanRow, "peerBadge")->isVisible());
    QVERIFY(!itemNamed(orxanRow, "peerTime")->isVisible());
    // Unread: bold name and subtitle, the badge with the count, the time of the last message.
    QCOMPARE(itemNamed(nurRow, "peerSubtitle")->property("text").toString(), QString("See you"));
    QVERIFY(itemNamed(nurRow, "peerBadge")->isVisible());
    QCOMPARE(itemNamed(nurRow, "peerBadge")->property("count").toInt(), 2);
    QVERIFY(itemNamed(nurRow, "peerTime")->isVisible());
    QVERIFY(!itemNamed(nurRow, "peerTime")->property("text").toString().isEmpty());
    const auto weight = [](QQuickItem *item) { return item->property("font").value<QFont>().weight(); };
    // Unread rows are compared by font weight, not by a fixed value, so the theme's weights may
    // change.
    QVERIFY(weight(itemNamed(nurRow, "peerName")) > weight(itemNamed(orxanRow, "peerName")));
    QVERIFY(weight(itemNamed(nurRow, "peerSubtitle")) > weight(itemNamed(orxanRow, "peerSubtitle")));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ChatListTest::tapOpensTheThread()
{
    ListScreen s(FakeReply::data(QJsonArray{orxan, nur}));
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "peer-nur@acme.az"), 5000);
    s.scene.click(itemNamed(s.screen, "peer-nur@acme.az"));
    // One click records exactly one opened chat, carrying the address and the display name as
    // label.
    QCOMPARE(s.navigator->chats.size(), 1);
    QCOMPARE(s.navigator->chats.first().email(), QString("nur@acme.az"));
    QCOMPARE(s.navigator->chats.first().label(), QString("Nur Aliyeva"));
}

void ChatListTest::emptyStateAndPullToRefresh()
{
    ListScreen s(FakeReply::data(QJsonArray{}));
    QTRY_COMPARE_WITH_TIMEOUT(s.body(), QString("empty"), 5000);
    QTRY_VERIFY(itemNamed(s.screen, "chatEmpty") && itemNamed(s.screen, "chatEmpty")->isVisible());
    QVERIFY(textsIn(s.screen).contains("No one else in the company yet."));
    // Only the initial load has asked so far.
    QCOMPARE(s.requests(), 1);

    // The empty state is a list: pulling it down reloads and shows the new peers.
    s.answer = FakeReply::data(QJsonArray{nur});
    QQuickItem *rows = itemNamed(s.screen, "chatRows");
    const QPoint from = centreOf(rows);
    QTest::mousePress(&s.scene.view(), Qt::LeftButton, {}, from);
    // Twelve steps of 20 pixels, 20 ms apart, drag the empty list down 240 pixels before release.
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(&s.scene.view(), from + QPoint(0, step * 20), 20);
    QTest::mouseRelease(&s.scene.view(), Qt::LeftButton, {}, from + QPoint(0, 240), 20);
    QTRY_COMPARE_WITH_TIMEOUT(s.requests(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(s.body(), QString("list"), 5000);
}

void ChatListTest::failedReloadShowsTheErrorOverRows()
{
    ListScreen s(FakeReply::data(QJsonArray{nur}));
    QTRY_COMPARE_WITH_TIMEOUT(s.body(), QString("list"), 5000);
    // A 500 whose message should appear in the error view over the existing rows.
    s.answer = FakeReply::json(500, QJsonObject{{"message", "Chat is down"}});
    auto *model = s.screen->property("list").value<ChatListModel *>();
    // Refresh is called on the model directly, standing in for the retry action.
    model->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(s.body(), QString("error"), 5000);
    QTRY_VERIFY(itemNamed(s.screen, "chatError") && itemNamed(s.screen, "chatError")->isVisible());
    QVERIFY(textsIn(s.screen).contains("Chat is down"));

    // Its retry reloads; a good answer brings the rows back.
    s.answer = FakeReply::data(QJsonArray{nur, orxan});
    model->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(s.body(), QString("list"), 5000);
    QTRY_VERIFY(itemNamed(s.screen, "peer-orxan@acme.az"));
}

QTEST_MAIN(ChatListTest)
#include "tst_chat_list.moc"
