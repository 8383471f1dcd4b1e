/*
 * Tests the manager's read-only view of the team's chats on two levels: the pure row builders
 * `chatoversight::pairRow` and `threadRows` are fed parsed JSON and a fixed `now`, and whole pages
 * are driven through a `Scene`. The `Scene` serves fake replies for the pair list, the thread
 * pages and one chat file, then clicks through the page and waits on the models' `area`. Tests set
 * `pairs` and `pages` before `open()` or before a reload. This matters because each handler reads
 * them at the moment a request arrives. The counters `listLoads`, `threadLoads` and `slowLoad` are
 * shared between the handlers and the tests, which use them to pick, delay and count answers.
 */
#include "core/api/models/CompanySession.h"
#include "features/company/ChatOversightView.h"
#include "features/company/CompanyChatsModel.h"
#include "features/company/CompanyThreadModel.h"
#include "support/FakeVoiceAudio.h"
#include "support/ManagerPageScene.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// Lets `FakeReply` be a test data column, so `anyFailureEndsTheLoadWithAMessage_data` can add it
// and `QFETCH` can read it back.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// The scene's clock stands on 8 March 2026, 9:30 local time.
const QDateTime now(QDate(2026, 3, 8), QTime(9, 30));

// The name is a `QJsonValue` so that rows can pass null or a blank string, which makes the pair
// title fall back to the local part of the address.
QJsonObject member(const QString &email, const QJsonValue &name)
{
    return QJsonObject{{"email", email}, {"name", name}};
}

// Leaves `last_at` out when `lastAt` is Undefined, which covers the case of a pair with no last
// message. `messages` is a `QJsonValue` so any count can be given.
QJsonObject pairJson(const QJsonObject &a, const QJsonObject &b, const QJsonValue &messages, const QJsonValue &lastAt)
{
    QJsonObject pair{{"a", a}, {"b", b}, {"messages", messages}};
    if (!lastAt.isUndefined())
        pair.insert("last_at", lastAt);
    return pair;
}

// Only `from` varies between messages; `to` stays fixed. `created_at` is left out when `at` is
// Undefined, which is how `dayHeaders` builds its message with no time.
QJsonObject text(qint64 id, const QString &from, const QString &body, const QJsonValue &at)
{
    QJsonObject message{{"id", id}, {"from", from}, {"to", "x@acme.az"}, {"body", body}, {"kind", "text"}};
    if (!at.isUndefined())
        message.insert("created_at", at);
    return message;
}

// Builds on `text` and then overrides `kind`. `audio_url` is the company chat-file path for the
// message's id, and `Scene` serves only id 31. With `withAudio` false there is no `audio_url`, so
// the view shows the "(voice)" body instead of a voice bubble.
QJsonObject voice(qint64 id, const QString &from, const QString &at, bool withAudio = true)
{
    QJsonObject message = text(id, from, "(voice)", at);
    message.insert("kind", "voice");
    message.insert("duration_ms", 4000);
    if (withAudio)
        message.insert("audio_url", "/company/chat-file/" + QString::number(id));
    return message;
}

// The short labels given here, not the pair's full names, are what `threadRows` puts in front of
// the time in each sender label, as in "Bob · 09:10".
const chatoversight::Members annAndBob{"ann@acme.az", "bob@acme.az", "Ann", "Bob"};

// A value that is not an object becomes an empty object through `toObject()` before
// `ChatMessage::parse` sees it.
QList<ChatMessage> messagesOf(const QJsonArray &array)
{
    QList<ChatMessage> list;
    for (const QJsonValue &value : array)
        list.append(ChatMessage::parse(value.toObject()));
    return list;
}

// A missing key gives an empty string, which is how the checks spell out "no day header on this
// row".
QStringList field(const QVariantList &rows, const QString &name)
{
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(name).toString());
    return values;
}

// These are plain paths; `sent()` matches on them and the query items are read separately from
// `RecordedRequest::query`.
const QString chatsPath = QStringLiteral("/api/v1/company/chats");
const QString threadPath = QStringLiteral("/api/v1/company/chats/thread");

// The team chats of acme.az; the list answers `pairs` and the thread pages `pages` in turn
// (the last one again when they run out).
struct Scene : ManagerPageScene {
    // Without `company` only a mailbox is signed in: there is no company session.
    explicit Scene(bool company = true) : ManagerPageScene(QSize(720, 820))
    {
        // Playing a voice message goes to `audio`, so tests can read `audio.player->loaded`
        // without real sound.
        scene.platform().services().voice = &audio;
        // `pairs` is copied when the request arrives, so a test can change it between loads.
        // `listLoads` is 1 on the first call, so a `slowLoad` of 0 never delays anything; a
        // `slowLoad` of 2 delays only the second load, by 400 ms.
        service.on("GET", chatsPath, [this](const RecordedRequest &) {
            ++listLoads;
            FakeReply reply = pairs;
            if (listLoads == slowLoad)
                reply.delay = std::chrono::milliseconds(400);
            return reply;
        });
        service.on("GET", threadPath, [this](const RecordedRequest &) {
            // The post-increment answers page 0, then page 1, and then keeps repeating the last
            // page. For example, with two pages the calls get 0, 1, 1, 1. With no pages, `size() -
            // 1` is -1, so every call gets an empty array.
            const qsizetype page = std::min<qsizetype>(threadLoads++, pages.size() - 1);
            return page < 0 ? FakeReply::data(QJsonArray{}) : pages.at(page);
        });
        // Only chat file 31 exists on the fake service; it answers with fixture audio bytes typed
        // as audio/mp4.
        service.on("GET", "/api/v1/company/chat-file/31",
                   FakeReply::raw(200, FakeRecorderScript::fixture).withHeader("Content-Type", "audio/mp4"));
        // `signIn()` gives a company session, and the tests check that its token is sent as
        // "Bearer company-token". The other branch points the container at the fake service and
        // signs in a mailbox only.
        if (company) {
            signIn();
        } else {
            useService(scene.container(), service.origin());
            annSignedIn(scene);
        }
    }

    // True only once the page is open and the chats model has left "skeleton" within 5 s, so
    // callers then check whether it reached "list" or "error".
    bool open()
    {
        return openPage("companyChats")
            && QTest::qWaitFor([this] { return chats() && chats()->area() != "skeleton"; }, 5000);
    }
    // Both models are looked up under `root` on every call; before a page exists the result is
    // null.
    CompanyChatsModel *chats() const { return root ? root->findChild<CompanyChatsModel *>() : nullptr; }
    CompanyThreadModel *thread() const { return root ? root->findChild<CompanyThreadModel *>() : nullptr; }
    // Opens the first pair's thread and waits for its first answer.
    bool openThread()
    {
        // Waits for a pair row first, because the list may still be building when `open()`
        // returns.
        if (!QTest::qWaitFor([this] { return itemNamed(root, "chatPairRow"); }, 5000))
            return false;
        scene.click(itemNamed(root, "chatPairRow"));
        // The page has slid in and its first answer is there.
        return QTest::qWaitFor([this] { return thread() && thread()->area() != "skeleton" && !root->property("busy").toBool(); },
                               5000);
    }
    // An item that exists under `top()` but is hidden counts as not shown. This lets
    // `QTRY_COMPARE` wait for the older button to disappear.
    bool showsOnTop(const QString &name)
    {
        QQuickItem *found = itemNamed(top(), name);
        return found && found->isVisible();
    }
    // Counts GET requests only, and only those whose path matches exactly.
    QList<RecordedRequest> sent(const QString &path) const { return ManagerPageScene::sent("GET", path); }

    FakeVoiceAudio audio;
    // The default is one pair with 12 messages; tests replace it before `open()` when they need
    // other rows.
    FakeReply pairs = FakeReply::data(QJsonArray{
        pairJson(member("ann@acme.az", "Ann Lee"), member("bob@acme.az", "Bob Stone"), 12, "2026-03-07T18:00:00")});
    // Left empty, every thread request is answered with an empty array.
    QList<FakeReply> pages;
    int listLoads = 0;
    int slowLoad = 0;
    int threadLoads = 0;
};

} // namespace

// The manager's read-only view of the team's chats: the pairs and their rows, the thread with
// its day headers, sides and paging, voice from the company's chat files, and that nothing
// but reads is ever sent.
class CompanyChatsTest : public QObject {
    Q_OBJECT
private slots:
    // Collects warnings for the whole run; `emptyListShowsTheIntroduction` asserts that none were
    // logged.
    void initTestCase() { WarningLog::install(); }
    void pairRows_data();
    void pairRows();
    void sidesAndSenders_data();
    void sidesAndSenders();
    void dayHeaders();
    void emptyListShowsTheIntroduction();
    void olderPagesAskBeforeTheOldestShown();
    void threadOpensAtTheNewestMessage();
    void olderButtonOnlyWhenHasMoreIsTrue_data();
    void olderButtonOnlyWhenHasMoreIsTrue();
    void voicePlaysFromTheCompanyChatFile();
    void onlyReadsAreEverSent();
    void anyFailureEndsTheLoadWithAMessage_data();
    void anyFailureEndsTheLoadWithAMessage();
    void onlyTheLatestLoadIsApplied();
    void withoutACompanySessionNothingIsAsked();
    void pictures();
};

// The rows cover plural forms and the last-message time. Russian picks its form from the count: 2
// gives "сообщения", 5 and 12 give "сообщений", and 21 gives "сообщение" because it ends in 1 but
// not 11. When `last_at` is the day before `now` the subtitle adds "Yesterday"; when it is the
// same day it adds the time, e.g. 08:05. A missing count reads as 0.
void CompanyChatsTest::pairRows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("pair");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    const QJsonObject ann = member("ann@acme.az", "Ann Lee");
    const QJsonObject bob = member("bob@acme.az", "Bob Stone");
    QTest::newRow("en 1, last message yesterday") << "en" << pairJson(ann, bob, 1, "2026-03-07T18:00:00")
                                                  << "Ann Lee ↔ Bob Stone" << "1 message · Yesterday";
    QTest::newRow("en 0, no last message") << "en" << pairJson(ann, bob, 0, QJsonValue::Undefined)
                                           << "Ann Lee ↔ Bob Stone" << "0 messages";
    QTest::newRow("en absent count is 0") << "en" << QJsonObject{{"a", ann}, {"b", bob}} << "Ann Lee ↔ Bob Stone"
                                          << "0 messages";
    QTest::newRow("en 2, today: the time") << "en" << pairJson(ann, bob, 2, "2026-03-08T08:05:00")
                                           << "Ann Lee ↔ Bob Stone" << "2 messages · 08:05";
    QTest::newRow("ru 2") << "ru" << pairJson(ann, bob, 2, QJsonValue::Undefined) << "Ann Lee ↔ Bob Stone"
                          << "2 сообщения";
    QTest::newRow("ru 5") << "ru" << pairJson(ann, bob, 5, QJsonValue::Undefined) << "Ann Lee ↔ Bob Stone"
                          << "5 сообщений";
    QTest::newRow("ru 21") << "ru" << pairJson(ann, bob, 21, QJsonValue::Undefined) << "Ann Lee ↔ Bob Stone"
                           << "21 сообщение";
    QTest::newRow("ru 12") << "ru" << pairJson(ann, bob, 12, QJsonValue::Undefined) << "Ann Lee ↔ Bob Stone"
                           << "12 сообщений";
    QTest::newRow("az one form") << "az" << pairJson(ann, bob, 1, QJsonValue::Undefined) << "Ann Lee ↔ Bob Stone"
                                 << "1 mesaj";
    QTest::newRow("unnamed members: the local part")
        << "en" << pairJson(member("ann@acme.az", QJsonValue::Null), member("b.o@acme.az", "  "), 3, QJsonValue::Undefined)
        << "ann ↔ b.o" << "3 messages";
}

void CompanyChatsTest::pairRows()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, pair);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    // `languageFromCode` is dereferenced directly, so every language in the data must be a known
    // code.
    const QVariantMap row = chatoversight::pairRow(ChatPair::parse(pair), lookupL(*languageFromCode(language)), now);
    QCOMPARE(row.value("title").toString(), title);
    QCOMPARE(row.value("subtitle").toString(), subtitle);
}

// Member b is placed on the right and member a on the left, matching addresses in any letter case.
// A sender who is neither member stays on the left and is labelled with the full address as sent.
void CompanyChatsTest::sidesAndSenders_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("sender");

    QTest::newRow("b: right, b's label") << "bob@acme.az" << true << "Bob · 09:10";
    QTest::newRow("b in other letter case: right") << "Bob@ACME.az" << true << "Bob · 09:10";
    QTest::newRow("a: left, a's label") << "ann@acme.az" << false << "Ann · 09:10";
    QTest::newRow("a in other letter case: a's label") << "ANN@acme.az" << false << "Ann · 09:10";
    QTest::newRow("neither: left, the real sender") << "cem@acme.az" << false << "cem@acme.az · 09:10";
}

void CompanyChatsTest::sidesAndSenders()
{
    QFETCH(QString, from);
    QFETCH(bool, right);
    QFETCH(QString, sender);
    // The message is at 09:10 on the same day as `now`, so its label carries only the time.
    const QVariantList rows = chatoversight::threadRows(messagesOf({text(1, from, "Hi", "2026-03-08T09:10:00")}),
                                                        annAndBob, LEn(), now);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toMap().value("right").toBool(), right);
    QCOMPARE(rows.first().toMap().value("sender").toString(), sender);
}

// A header appears only when a message's day differs from the one before it. For example, 10:00
// and 17:00 on the same day give "Feb 14" and then "". A message with no time gets no header and
// the label "Bob · ". The message after it still gets "Yesterday". 23:59 on the day before is
// "Yesterday", while exactly midnight is already "Today". A date in an earlier year is shown
// numerically as "11/2/2025".
void CompanyChatsTest::dayHeaders()
{
    const QJsonArray thread{
        text(1, "ann@acme.az", "Old", "2025-11-02T10:00:00"),
        text(2, "bob@acme.az", "This year", "2026-02-14T10:00:00"),
        text(3, "ann@acme.az", "Same day", "2026-02-14T17:00:00"),
        text(4, "bob@acme.az", "No time", QJsonValue::Undefined),
        text(5, "bob@acme.az", "Yesterday", "2026-03-07T23:59:00"),
        text(6, "ann@acme.az", "Midnight today", "2026-03-08T00:00:00"),
        text(7, "bob@acme.az", "Today", "2026-03-08T09:01:00"),
    };
    const QVariantList rows = chatoversight::threadRows(messagesOf(thread), annAndBob, LEn(), now);
    QCOMPARE(field(rows, "day"), QStringList({"11/2/2025", "Feb 14", "", "", "Yesterday", "Today", ""}));
    QCOMPARE(field(rows, "sender").at(3), QString("Bob · "));
    // Today's header names the day, in every language, never a time of day.
    const QVariantList ru = chatoversight::threadRows(messagesOf({thread.at(5)}), annAndBob, LRu(), now);
    QCOMPARE(ru.first().toMap().value("day").toString(), QString("Сегодня"));
}

// Besides the empty state, this checks that the list request carries the session's domain and the
// company token rather than the mailbox's.
void CompanyChatsTest::emptyListShowsTheIntroduction()
{
    Scene s;
    s.pairs = FakeReply::data(QJsonArray{});
    QVERIFY(s.open());
    QCOMPARE(s.chats()->area(), QString("list"));
    QTRY_VERIFY(s.showsOnTop("chatsEmpty"));
    QVERIFY(s.showsOnTop("chatsIntro"));
    QVERIFY(textsIn(s.top()).contains("No conversations yet."));
    QVERIFY(textsIn(s.top()).contains("Your team's conversations with each other. Read-only."));
    const RecordedRequest request = s.sent(chatsPath).first();
    QCOMPARE(request.query.queryItemValue("domain", QUrl::FullyDecoded), QString("acme.az"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer company-token"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// The first page holds ids 10 and 11 and has no `before`. The click asks for `before=10`, the id
// of the oldest message shown. The older page is put in front of the shown messages, so the bodies
// read from oldest to newest. Headers are worked out again over all four messages: Nine shares
// Eight's day, so it gets "", and Ten starts "Today".
void CompanyChatsTest::olderPagesAskBeforeTheOldestShown()
{
    Scene s;
    s.pages = {FakeReply::data(QJsonArray{text(10, "ann@acme.az", "Ten", "2026-03-08T08:00:00"),
                                          text(11, "bob@acme.az", "Eleven", "2026-03-08T08:01:00")},
                               QJsonObject{{"has_more", true}}),
               FakeReply::data(QJsonArray{text(8, "ann@acme.az", "Eight", "2026-03-07T08:00:00"),
                                          text(9, "bob@acme.az", "Nine", "2026-03-07T08:01:00")},
                               QJsonObject{{"has_more", false}})};
    QVERIFY(s.open());
    QVERIFY(s.openThread());
    QCOMPARE(itemNamed(s.top(), "barTitle")->property("text").toString(), QString("Ann Lee ↔ Bob Stone"));
    QTRY_VERIFY(s.showsOnTop("olderButton"));
    QVERIFY(s.showsOnTop("readOnlyBanner"));
    const RecordedRequest first = s.sent(threadPath).first();
    QCOMPARE(first.query.queryItemValue("a", QUrl::FullyDecoded), QString("ann@acme.az"));
    QCOMPARE(first.query.queryItemValue("b", QUrl::FullyDecoded), QString("bob@acme.az"));
    QCOMPARE(first.query.queryItemValue("domain", QUrl::FullyDecoded), QString("acme.az"));
    QCOMPARE(first.query.queryItemValue("limit", QUrl::FullyDecoded), QString("80"));
    QVERIFY(!first.query.hasQueryItem("before"));
    QCOMPARE(first.header("Authorization"), QByteArray("Bearer company-token"));

    s.scene.click(itemNamed(s.top(), "olderButton"));
    QTRY_COMPARE(s.sent(threadPath).size(), 2);
    QCOMPARE(s.sent(threadPath).last().query.queryItemValue("before", QUrl::FullyDecoded), QString("10"));
    QTRY_COMPARE(s.thread()->messages().size(), 4);
    QCOMPARE(field(s.thread()->rows(), "body"), QStringList({"Eight", "Nine", "Ten", "Eleven"}));
    QCOMPARE(field(s.thread()->rows(), "day"), QStringList({"Yesterday", "", "Today", ""}));
    QTRY_VERIFY(!s.showsOnTop("olderButton"));
}

namespace {

// `count` messages of one day, ids from `first` on, alternating between the two colleagues.
QJsonArray day(qint64 first, int count, const QString &date)
{
    QJsonArray messages;
    for (int i = 0; i < count; ++i) {
        // Ids run from `first` to `first + count - 1`; even `i` is from member a and odd `i` is
        // from member b. The minute is `i`, zero-padded to two digits, so `count` must stay under
        // 60 to give valid times. For example, 40 messages use minutes 00 to 39.
        messages.append(text(first + i, i % 2 ? "bob@acme.az" : "ann@acme.az", QStringLiteral("Message %1").arg(first + i),
                             QStringLiteral("%1T08:%2:00").arg(date).arg(i, 2, 10, QLatin1Char('0'))));
    }
    return messages;
}

} // namespace

// Regression: the thread opened at its oldest loaded message. It opens at the newest, as a chat
// thread does; older messages loaded above keep the one that was first in view.
void CompanyChatsTest::threadOpensAtTheNewestMessage()
{
    // The newest page has ids 100 to 139 and the older page has 60 to 99. Forty rows are enough to
    // make the content taller than the list, which is checked below before `atYEnd` means
    // anything.
    Scene s;
    s.pages = {FakeReply::data(day(100, 40, "2026-03-08"), QJsonObject{{"has_more", true}}),
               FakeReply::data(day(60, 40, "2026-03-07"), QJsonObject{{"has_more", false}})};
    QVERIFY(s.open());
    QVERIFY(s.openThread());
    QQuickItem *list = itemNamed(s.top(), "threadList");
    QVERIFY(list);
    QTRY_VERIFY(list->property("contentHeight").toReal() > list->height());
    QTRY_VERIFY(list->property("atYEnd").toBool());

    // Scrolled to the top, the older page comes in above what was shown.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    QTRY_VERIFY(s.showsOnTop("olderButton"));
    s.scene.click(itemNamed(s.top(), "olderButton"));
    // 80 means both pages are in the model; the check after this waits for the older-page load to
    // finish before positions are read.
    QTRY_COMPARE(s.thread()->messages().size(), 80);
    QTRY_VERIFY(!s.thread()->loadingOlder());
    // The message that was first is in view, at the top, not the newest at the end.
    const auto earlierFirstInView = [&] {
        for (QQuickItem *row : itemsNamed(list, "threadRow")) {
            if (row->property("modelData").toMap().value("body") != "Message 100")
                continue;
            const qreal y = row->mapToItem(list, QPointF(0, 0)).y();
            return y > -row->height() && y < list->height() / 2;
        }
        return false;
    };
    QTRY_VERIFY(earlierFirstInView());
    QVERIFY(!list->property("atYEnd").toBool());
}

// Only a JSON boolean true shows the button; the string "true", the number 1 and a missing meta
// all hide it.
void CompanyChatsTest::olderButtonOnlyWhenHasMoreIsTrue_data()
{
    QTest::addColumn<QJsonValue>("meta");
    QTest::addColumn<bool>("shown");
    QTest::newRow("true") << QJsonValue(QJsonObject{{"has_more", true}}) << true;
    QTest::newRow("false") << QJsonValue(QJsonObject{{"has_more", false}}) << false;
    QTest::newRow("no meta") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("the text true") << QJsonValue(QJsonObject{{"has_more", "true"}}) << false;
    QTest::newRow("the number 1") << QJsonValue(QJsonObject{{"has_more", 1}}) << false;
}

void CompanyChatsTest::olderButtonOnlyWhenHasMoreIsTrue()
{
    QFETCH(QJsonValue, meta);
    QFETCH(bool, shown);
    Scene s;
    // A single page is served again for any later thread request.
    s.pages = {FakeReply::data(QJsonArray{text(10, "ann@acme.az", "Ten", "2026-03-08T08:00:00")}, meta)};
    QVERIFY(s.open());
    QVERIFY(s.openThread());
    QCOMPARE(s.thread()->hasMore(), shown);
    QTRY_COMPARE(s.showsOnTop("olderButton"), shown);
}

// Of the two voice messages, only 31 has audio, so there is one bubble. Playing it fetches the
// company chat-file path once, with the company token, and never the plain chat-file path.
void CompanyChatsTest::voicePlaysFromTheCompanyChatFile()
{
    Scene s;
    s.pages = {FakeReply::data(QJsonArray{voice(31, "bob@acme.az", "2026-03-08T08:00:00"),
                                          voice(32, "ann@acme.az", "2026-03-08T08:01:00", false)})};
    QVERIFY(s.open());
    QVERIFY(s.openThread());
    QTRY_VERIFY(itemNamed(s.top(), "voiceBubble"));
    QCOMPARE(itemsNamed(s.top(), "voiceBubble").size(), 1);
    // A voice message without its audio shows its body.
    QVERIFY(textsIn(s.top()).contains("(voice)"));
    s.scene.click(itemNamed(itemNamed(s.top(), "voiceBubble"), "playButton"));
    // The fake creates `player` when playback starts; one entry in `loaded` means exactly one
    // source was handed to it.
    QTRY_VERIFY(s.audio.player && s.audio.player->loaded.size() == 1);
    const QList<RecordedRequest> fetched = s.sent("/api/v1/company/chat-file/31");
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.first().header("Authorization"), QByteArray("Bearer company-token"));
    QCOMPARE(s.service.count("GET", "/api/v1/chat-file/31"), 0);
}

void CompanyChatsTest::onlyReadsAreEverSent()
{
    // The whole way through: the list, a reload, the thread, an older page, a voice message
    // played, back to the list. Nothing marks anything read or writes anything.
    Scene s;
    s.pages = {FakeReply::data(QJsonArray{voice(31, "bob@acme.az", "2026-03-08T08:00:00"),
                                          text(33, "ann@acme.az", "Hi", "2026-03-08T08:02:00")},
                               QJsonObject{{"has_more", true}}),
               FakeReply::data(QJsonArray{text(30, "bob@acme.az", "Earlier", "2026-03-08T07:00:00")})};
    QVERIFY(s.open());
    // An explicit reload, so that a second list request is among those checked.
    s.chats()->load();
    QTRY_VERIFY(!s.chats()->loading());
    QVERIFY(s.openThread());
    QTRY_VERIFY(s.showsOnTop("olderButton"));
    s.scene.click(itemNamed(s.top(), "olderButton"));
    QTRY_COMPARE(s.thread()->messages().size(), 3);
    QTRY_VERIFY(itemNamed(s.top(), "voiceBubble"));
    s.scene.click(itemNamed(itemNamed(s.top(), "voiceBubble"), "playButton"));
    QTRY_VERIFY(s.audio.player && s.audio.player->loaded.size() == 1);
    // Depth 1 means the thread page has been popped and the list is on top again.
    s.scene.click(itemNamed(s.top(), "backButton"));
    QTRY_COMPARE(s.root->property("depth").toInt(), 1);

    QStringList seen;
    // Requests under `/api/v1/people/` are allowed as a POST to avatars whose body holds only
    // `emails`, or as a GET. Every other request must be a GET.
    for (const RecordedRequest &request : s.service.requests()) {
        // The members' pictures are looked up like everywhere else: their versions are asked
        // for with the addresses in a body.
        if (request.path.startsWith("/api/v1/people/")) {
            if (request.method == "POST") {
                QCOMPARE(request.path, QString("/api/v1/people/avatars"));
                QCOMPARE(request.json().toObject().keys(), QStringList({"emails"}));
            } else {
                QCOMPARE(request.method, QByteArray("GET"));
            }
            continue;
        }
        QCOMPARE(request.method, QByteArray("GET"));
        seen.append(request.path);
    }
    seen.removeDuplicates();
    seen.sort();
    // The sorted, de-duplicated paths must be exactly these three, so a GET to any other path
    // fails too. "chat-file" sorts before "chats" because '-' comes before 's'.
    QCOMPARE(seen, QStringList({"/api/v1/company/chat-file/31", chatsPath, threadPath}));
}

// Each row fails both the list and the thread in the same way. A 403 shows the service's message
// as given. An object where an array is expected, or a field of the wrong type (a number for `a`
// or for `audio_url`), shows the generic message.
void CompanyChatsTest::anyFailureEndsTheLoadWithAMessage_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<FakeReply>("threadReply");
    QTest::addColumn<QString>("message");
    const FakeReply refused = FakeReply::json(403, QJsonObject{{"message", "Not your company."}});
    QTest::newRow("service error") << refused << refused << "Not your company.";
    QTest::newRow("not a list") << FakeReply::data(QJsonObject{{"pairs", 1}}) << FakeReply::data(QJsonObject{{"id", 1}})
                                << "Unexpected response received.";
    QTest::newRow("a value of the wrong kind")
        << FakeReply::data(QJsonArray{QJsonObject{{"a", 5}}})
        << FakeReply::data(QJsonArray{QJsonObject{{"id", 1}, {"kind", "voice"}, {"audio_url", 5}}})
        << "Unexpected response received.";
}

void CompanyChatsTest::anyFailureEndsTheLoadWithAMessage()
{
    QFETCH(FakeReply, reply);
    QFETCH(FakeReply, threadReply);
    QFETCH(QString, message);
    Scene s;
    // The default pair is kept so the retry below can succeed.
    const FakeReply good = s.pairs;
    s.pairs = reply;
    // The thread's only page is the failing reply, so once the list recovers the thread fails with
    // the same message.
    s.pages = {threadReply};
    QVERIFY(s.open());
    QCOMPARE(s.chats()->area(), QString("error"));
    QVERIFY(!s.chats()->loading());
    QCOMPARE(s.chats()->error().toMap().value("message").toString(), message);
    QTRY_VERIFY(s.showsOnTop("chatsError"));
    // The session stays: the company's own token was refused, not the vault's.
    QVERIFY(s.scene.container().read(authControllerProvider)->state().company());

    // The retry sends a new list request, which now gets the good reply because the handler reads
    // `pairs` when called.
    s.pairs = good;
    s.scene.click(itemNamed(itemNamed(s.top(), "chatsError"), "retryButton"));
    QTRY_COMPARE(s.chats()->area(), QString("list"));
    QVERIFY(s.openThread());
    QCOMPARE(s.thread()->area(), QString("error"));
    QVERIFY(!s.thread()->loading());
    QCOMPARE(s.thread()->error().toMap().value("message").toString(), message);
}

// Load 1 comes from `open()`, so `slowLoad = 2` delays the next load by 400 ms. Waiting for
// `listLoads` to reach 2 before changing `pairs` makes sure that load took the "Old" list, and
// load 3 takes "New". After 600 ms the slow answer has arrived, yet the rows still show "New" and
// `loading` stays false.
void CompanyChatsTest::onlyTheLatestLoadIsApplied()
{
    Scene s;
    QVERIFY(s.open());
    // The second load's answer is slow and older than the third's: neither it nor the stale
    // list may replace what the latest load brought.
    s.slowLoad = 2;
    s.pairs = FakeReply::data(QJsonArray{pairJson(member("old@acme.az", "Old"), member("x@acme.az", "X"), 1, QJsonValue::Undefined)});
    s.chats()->load();
    QTRY_COMPARE(s.listLoads, 2);
    s.pairs = FakeReply::data(QJsonArray{pairJson(member("new@acme.az", "New"), member("x@acme.az", "X"), 1, QJsonValue::Undefined)});
    s.chats()->load();
    QTRY_COMPARE(s.listLoads, 3);
    QTRY_VERIFY(!s.chats()->loading());
    QCOMPARE(field(s.chats()->rows(), "title"), QStringList({"New ↔ X"}));
    QTest::qWait(600); // the slow answer has come by now
    QCOMPARE(field(s.chats()->rows(), "title"), QStringList({"New ↔ X"}));
    QVERIFY(!s.chats()->loading());
}

// Without a company session the model fails at once with the session message and never requests
// the list.
void CompanyChatsTest::withoutACompanySessionNothingIsAsked()
{
    Scene s(false);
    QVERIFY(s.open());
    QCOMPARE(s.chats()->area(), QString("error"));
    QCOMPARE(s.chats()->error().toMap().value("message").toString(), LEn().errSession());
    QVERIFY(!s.chats()->loading());
    QCOMPARE(s.sent(chatsPath).size(), 0);
}

// Skipped unless `VEXLO_PICTURES` is set. The pairs include Azerbaijani letters and a null name,
// so the title fallback is visible. The thread has `has_more` true, so the older button appears in
// the picture.
void CompanyChatsTest::pictures()
{
    // The pairs and a thread, for people to look at: written into the folder VEXLO_PICTURES
    // names (docs/screens/).
    if (qgetenv("VEXLO_PICTURES").isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    Scene s;
    s.pairs = FakeReply::data(QJsonArray{
        pairJson(member("leyla@acme.az", "Leyla Əliyeva"), member("orxan@acme.az", "Orxan Quliyev"), 42, "2026-03-08T09:12:00"),
        pairJson(member("leyla@acme.az", "Leyla Əliyeva"), member("rauf@acme.az", "Rauf Məmmədov"), 7, "2026-03-07T17:40:00"),
        pairJson(member("nigar@acme.az", QJsonValue::Null), member("orxan@acme.az", "Orxan Quliyev"), 1, "2026-02-21T11:05:00"),
    });
    s.pages = {FakeReply::data(QJsonArray{
                   text(20, "leyla@acme.az", "Did the labels for the new shelves arrive?", "2026-03-07T16:20:00"),
                   text(21, "orxan@acme.az", "Yes, this morning. They look great.", "2026-03-07T16:24:00"),
                   voice(31, "leyla@acme.az", "2026-03-08T08:55:00"),
                   text(22, "orxan@acme.az", "Listening now. I'll count the stock after lunch and send you the numbers.", "2026-03-08T09:02:00"),
                   text(23, "leyla@acme.az", "Thanks!", "2026-03-08T09:04:00")},
               QJsonObject{{"has_more", true}})};
    QVERIFY(s.open());
    QTRY_COMPARE(itemsNamed(s.root, "chatPairRow").size(), 3);
    s.picture("company-chats.png");
    QVERIFY(s.openThread());
    QTRY_VERIFY(itemNamed(s.top(), "voiceBubble"));
    s.picture("company-thread.png");
}

// `QTEST_MAIN` creates the application and runs the slots. The moc include is needed because the
// `Q_OBJECT` class is declared in this .cpp file.
QTEST_MAIN(CompanyChatsTest)
#include "tst_company_chats.moc"
