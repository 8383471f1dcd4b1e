/*
 * Checks MessageController, which loads one message for a reader. It shows the cached body at once
 * and then the server's, and keeps the cache when the fetch fails. It leaves the cache untouched
 * without a cache account, and follows the remote-image setting unless the reader asked. It marks
 * unread mail read outside manager view and shows star or unread changes at once, putting them
 * back on refusal. It drops answers from superseded loads or earlier sessions. MessageFixture
 * signs in, opens the mail cache and builds controllers; tests script fake replies, then check
 * state, PATCH requests and cache rows.
 */
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "features/mail/MessageController.h"
#include "support/AuthFixture.h"

#include <QJsonArray>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Every reply and cache row here uses uid 412 in INBOX.
const MessageRef inbox412{412, QStringLiteral("INBOX")};

// Builds the message JSON for uid 412 with a "Hello" plain body; only subject and the two flags
// vary.
QJsonObject message(const QString &subject, bool unread, bool starred = false)
{
    return QJsonObject{
        {QStringLiteral("uid"), 412},
        {QStringLiteral("folder_id"), QStringLiteral("INBOX")},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("body_plain"), QStringLiteral("Hello")},
        {QStringLiteral("is_unread"), unread},
        {QStringLiteral("is_starred"), starred},
    };
}

// A coroutine that finishes at once, so the setting callback can hand an awaitable value to the
// controller.
QCoro::Task<bool> answer(bool value) { co_return value; }

// A signed-in mailbox, its mail cache in the fake platform's folder, and message controllers
// built on the same container and client. `remoteImagesSetting` is what the remote-image rule
// answers when the reader did not ask.
struct MessageFixture {
    // Starts with one signed-in mailbox and waits for the mail store. With no store every test
    // would fail, so it stops the run at once.
    explicit MessageFixture(const StoredAccount &account = people::ann)
    {
        f.start(mailboxes({account}, account.email()));
        store = await(f.container.read(mailStoreProvider)->store());
        if (!store)
            qFatal("mail cache not opened");
    }

    std::unique_ptr<MessageController> open(const MessageRef &ref = inbox412)
    {
        // The image callback reads remoteImagesSetting when it is called, so changing the field
        // after open affects later loads.
        MessageController::Services services{
            f.api.get(),
            [this] { return f.state().isManagerView(); },
            [this] { return answer(remoteImagesSetting); },
            [this] { return f.strings(); },
        };
        return std::make_unique<MessageController>(f.container, ref, services);
    }

    // Opens the message and waits until the first load has ended.
    std::unique_ptr<MessageController> opened(const MessageRef &ref = inbox412)
    {
        // Waits up to 5 s for loading to end or an error. On timeout it only warns, so the test's
        // own checks report the failure.
        std::unique_ptr<MessageController> controller = open(ref);
        MessageController *watched = controller.get();
        if (!QTest::qWaitFor([watched] { return !watched->state().loading() || watched->state().error(); }, 5000))
            qWarning("the first load of the message did not end");
        return controller;
    }

    // An empty string when no mailbox is active.
    QString account() const { return f.state().activeEmail().value_or(QString()); }

    std::optional<QJsonObject> cachedBody() { return await(store->body(account(), QStringLiteral("INBOX"), 412)); }
    QJsonObject cachedRow()
    {
        // Reads up to 10 cached INBOX rows and keeps the first, or returns an empty object when
        // there is none.
        const QList<QJsonObject> rows = await(store->messages(account(), QStringLiteral("INBOX"), 10));
        return rows.isEmpty() ? QJsonObject() : rows.first();
    }
    QList<RecordedRequest> flagRequests() const
    {
        QList<RecordedRequest> found;
        // Keeps only the PATCH requests on the message, which carry the flag changes.
        for (const RecordedRequest &request : f.mailRequests(QStringLiteral("/messages/412"))) {
            if (request.method == "PATCH")
                found.append(request);
        }
        return found;
    }

    AuthFixture f;
    MailStore *store = nullptr;
    // The remote-image rule answers false unless a test changes it.
    bool remoteImagesSetting = false;
};

QString subjectOf(const MessageController &controller)
{
    // An empty subject when no detail has loaded yet.
    return controller.state().detail() ? controller.state().detail()->subject() : QString();
}

} // namespace

class MessageControllerTest : public QObject {
    Q_OBJECT
private slots:
    void cachedBodyFirstThenServer();
    void failedFetchKeepsTheCachedBody();
    void withoutCacheAccountTheCacheIsLeftAlone();
    void remoteImagesFollowTheSettingUnlessAsked();
    void showingImagesKeepsTheMessageOnScreen();

    void unreadMessageIsMarkedRead();
    void readMessageSendsNoFlag();
    void managerViewNeverMarksRead();
    void refusedReadMarkIsUndoneSilently();

    void flagChange_data();
    void flagChange();

    void slowerEarlierLoadIsDropped();
    void answerFromAnEarlierSessionIsDropped();
    void flagRefusalFromAnEarlierSessionIsDropped();
};

void MessageControllerTest::cachedBodyFirstThenServer()
{
    MessageFixture m;
    // Seeds the cache so the controller has a body before the server answers.
    await(m.store->putBody(m.account(), QStringLiteral("INBOX"), 412, message(QStringLiteral("Cached"), false)));
    FakeReply fresh = FakeReply::data(message(QStringLiteral("Fresh"), false));
    // 300 ms keeps the server's answer back long enough to observe the cached subject.
    fresh.delay = 300ms;
    m.f.onMail("GET", QStringLiteral("/messages/412"), fresh);

    std::unique_ptr<MessageController> controller = m.open();
    // Loading is set at construction, before the cache read ends.
    QVERIFY(controller->state().loading());
    QTRY_COMPARE(subjectOf(*controller), QStringLiteral("Cached"));
    QVERIFY(!controller->state().loading()); // no placeholder while the server is asked
    QTRY_COMPARE_WITH_TIMEOUT(subjectOf(*controller), QStringLiteral("Fresh"), 5000);

    const RecordedRequest request = m.f.mailRequests(QStringLiteral("/messages/412")).first();
    // The fetch names the folder and asks for inline content, without the isolated option.
    QCOMPARE(request.query.queryItemValue(QStringLiteral("folder")), QStringLiteral("INBOX"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("inline")), QStringLiteral("1"));
    QVERIFY(!request.query.hasQueryItem(QStringLiteral("isolated")));
    // The server's body replaces the cached one in the store.
    QTRY_COMPARE(m.cachedBody().value_or(QJsonObject()).value(u"subject").toString(), QStringLiteral("Fresh"));
}

void MessageControllerTest::failedFetchKeepsTheCachedBody()
{
    MessageFixture m;
    await(m.store->putBody(m.account(), QStringLiteral("INBOX"), 412, message(QStringLiteral("Cached"), false)));
    // A 500 whose body message becomes the error text shown.
    FakeReply refused = FakeReply::json(500, QJsonObject{{QStringLiteral("message"), QStringLiteral("Server down")}});
    refused.delay = 200ms;
    m.f.onMail("GET", QStringLiteral("/messages/412"), refused);

    std::unique_ptr<MessageController> controller = m.open();
    QTRY_VERIFY_WITH_TIMEOUT(controller->state().error().has_value(), 5000);
    // The failed fetch leaves the cached subject on screen, ends loading and reports the server's
    // message.
    QCOMPARE(subjectOf(*controller), QStringLiteral("Cached"));
    QCOMPARE(controller->state().error()->message(), QStringLiteral("Server down"));
    QVERIFY(!controller->state().loading());
}

void MessageControllerTest::withoutCacheAccountTheCacheIsLeftAlone()
{
    MessageFixture m;
    // Clearing the cache account means none of the steps below should touch the database.
    m.f.container.read(cacheAccountProvider)->setAccount(std::nullopt);
    std::atomic<int> statements = 0; // counted on the database thread
    // Counts every statement the store runs from here on.
    await(m.store->setStatementObserver([&statements](const QString &, int) { ++statements; }));
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), true)));
    m.f.onMail("PATCH", QStringLiteral("/messages/412"), FakeReply::data(QJsonObject()));

    std::unique_ptr<MessageController> controller = m.opened();
    QCOMPARE(subjectOf(*controller), QStringLiteral("Fresh"));
    // The message arrives unread, so a read mark is still sent to the server.
    QTRY_COMPARE(m.flagRequests().size(), 1);
    await(controller->toggleStar());
    // Lets queued work run before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(statements.load(), 0);
    // Removes the observer before the test returns, because it holds a reference to the local
    // counter.
    await(m.store->setStatementObserver({}));
}

void MessageControllerTest::remoteImagesFollowTheSettingUnlessAsked()
{
    MessageFixture m;
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), false)));
    std::unique_ptr<MessageController> controller = m.opened();
    // Checks whether the latest fetch of the message asked for remote images.
    const auto lastAskedImages = [&m] {
        return m.f.mailRequests(QStringLiteral("/messages/412")).last().query.hasQueryItem(QStringLiteral("remote_images"));
    };
    // With the setting false, the first fetch leaves out remote_images and the state stays
    // blocked.
    QVERIFY(!lastAskedImages());
    QVERIFY(!controller->state().remoteImages());

    m.remoteImagesSetting = true;
    // A new load reads the setting again and now asks for images.
    await(controller->load());
    QVERIFY(lastAskedImages());
    QVERIFY(controller->state().remoteImages());

    m.remoteImagesSetting = false;
    await(controller->allowRemoteImages()); // the reader's request wins over the setting
    QVERIFY(lastAskedImages());
    QVERIFY(controller->state().remoteImages());
}

void MessageControllerTest::showingImagesKeepsTheMessageOnScreen()
{
    MessageFixture m;
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), false)));
    std::unique_ptr<MessageController> controller = m.opened();

    bool shownWhileFetching = false;
    MessageController *watched = controller.get();
    // Records, when the image fetch arrives, whether the message is already shown and not loading.
    m.f.service.on("GET", QStringLiteral("/api/v1/messages/412"), [&](const RecordedRequest &) {
        shownWhileFetching = watched->state().detail().has_value() && !watched->state().loading();
        QJsonObject withImages = message(QStringLiteral("Fresh"), false);
        withImages.insert(QStringLiteral("remote_images_allowed"), true);
        return FakeReply::data(withImages);
    });
    await(controller->allowRemoteImages());
    QVERIFY(shownWhileFetching);
    QVERIFY(controller->state().remoteImages());
    QVERIFY(controller->state().detail()->remoteImagesAllowed());
}

void MessageControllerTest::unreadMessageIsMarkedRead()
{
    MessageFixture m;
    // A cached unread row, to check that the read mark reaches the cache.
    await(m.store->putMessages(m.account(), QStringLiteral("INBOX"), {message(QStringLiteral("Row"), true)}));
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), true)));
    m.f.onMail("PATCH", QStringLiteral("/messages/412"), FakeReply::data(QJsonObject()));

    std::unique_ptr<MessageController> controller = m.opened();
    QTRY_COMPARE(m.flagRequests().size(), 1);
    const QJsonObject body = m.flagRequests().first().json().toObject();
    // The PATCH names the folder and sets only is_unread to false.
    QCOMPARE(body, (QJsonObject{{QStringLiteral("folder"), QStringLiteral("INBOX")}, {QStringLiteral("is_unread"), false}}));
    QTRY_VERIFY(!controller->state().detail()->isUnread());
    // Both the cached list row and the cached body become read.
    QTRY_COMPARE(m.cachedRow().value(u"is_unread"), QJsonValue(false));
    QTRY_COMPARE(m.cachedBody().value_or(QJsonObject()).value(u"is_unread"), QJsonValue(false));
}

void MessageControllerTest::readMessageSendsNoFlag()
{
    MessageFixture m;
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), false)));
    std::unique_ptr<MessageController> controller = m.opened();
    await(controller->load(false)); // a second fetch ends after any mark the first would send
    QCOMPARE(m.flagRequests().size(), 0);
}

void MessageControllerTest::managerViewNeverMarksRead()
{
    // This account opens a manager view, as the next check confirms.
    MessageFixture m(people::cem);
    QVERIFY(m.f.state().isManagerView());
    await(m.store->putMessages(m.account(), QStringLiteral("INBOX"), {message(QStringLiteral("Row"), true)}));
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), true)));
    m.f.onMail("PATCH", QStringLiteral("/messages/412"), FakeReply::data(QJsonObject()));

    std::unique_ptr<MessageController> controller = m.opened();
    // A second load ends after any mark the first could have sent.
    await(controller->load(false));
    QCOMPARE(m.flagRequests().size(), 0);
    QVERIFY(controller->state().detail()->isUnread());
    // The cached row and body stay unread.
    QCOMPARE(m.cachedRow().value(u"is_unread"), QJsonValue(true));
    QCOMPARE(m.cachedBody().value_or(QJsonObject()).value(u"is_unread"), QJsonValue(true));
}

void MessageControllerTest::refusedReadMarkIsUndoneSilently()
{
    MessageFixture m;
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), true)));
    FakeReply refused = FakeReply::json(403, QJsonObject{{QStringLiteral("message"), QStringLiteral("Read only")}});
    // The 200 ms delay lets the read state show before the 403 arrives.
    refused.delay = 200ms;
    m.f.onMail("PATCH", QStringLiteral("/messages/412"), refused);

    std::unique_ptr<MessageController> controller = m.open();
    QTRY_VERIFY_WITH_TIMEOUT(controller->state().detail() && !controller->state().detail()->isUnread(), 5000);
    // The refusal restores the unread state, and the next line checks that no error is shown.
    QTRY_VERIFY_WITH_TIMEOUT(controller->state().detail()->isUnread(), 5000);
    QVERIFY(!controller->state().error());
}

void MessageControllerTest::flagChange_data()
{
    QTest::addColumn<bool>("star"); // else: mark unread
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("shown");

    // Each row flips a flag from false to true; key names it in the PATCH body, and shown is the
    // state left after the server answers.
    QTest::newRow("star accepted") << true << 200 << "is_starred" << true;
    QTest::newRow("star refused: star put back") << true << 422 << "is_starred" << false;
    QTest::newRow("unread accepted") << false << 200 << "is_unread" << true;
    QTest::newRow("unread refused: read again") << false << 422 << "is_unread" << false;
}

void MessageControllerTest::flagChange()
{
    QFETCH(bool, star);
    QFETCH(int, status);
    QFETCH(QString, key);
    QFETCH(bool, shown);

    MessageFixture m;
    await(m.store->putMessages(m.account(), QStringLiteral("INBOX"), {message(QStringLiteral("Row"), false)}));
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), false)));
    std::unique_ptr<MessageController> controller = m.opened();

    bool optimistic = false;
    MessageController *watched = controller.get();
    // Records the flag shown when the PATCH arrives, then answers with status.
    m.f.service.on("PATCH", QStringLiteral("/api/v1/messages/412"), [&](const RecordedRequest &) {
        const MessageDetail &detail = *watched->state().detail();
        optimistic = star ? detail.isStarred() : detail.isUnread();
        return status == 200 ? FakeReply::data(QJsonObject())
                             : FakeReply::json(status, QJsonObject{{QStringLiteral("message"), QStringLiteral("Not allowed")}});
    });
    if (star)
        await(controller->toggleStar());
    else
        await(controller->setUnread());

    QVERIFY(optimistic);
    QCOMPARE(m.flagRequests().size(), 1);
    // The PATCH sets the changed flag to true.
    QCOMPARE(m.flagRequests().first().json().toObject().value(key), QJsonValue(true));
    const MessageDetail &detail = *controller->state().detail();
    QCOMPARE(star ? detail.isStarred() : detail.isUnread(), shown);
    if (status == 200) {
        QVERIFY(!controller->state().error());
        // An accepted change is written to the cached row.
        QTRY_COMPARE(m.cachedRow().value(key), QJsonValue(true));
    } else {
        // value_or gives an unknown error, so a missing error fails the compare instead of
        // dereferencing nothing.
        QCOMPARE(controller->state().error().value_or(ApiError(ApiErrorKind::unknown, {})).message(),
                 QStringLiteral("Not allowed"));
        // A refused change never reaches the cache, whose row keeps false.
        QCOMPARE(m.cachedRow().value(key), QJsonValue(false));
    }
}

void MessageControllerTest::slowerEarlierLoadIsDropped()
{
    MessageFixture m;
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("First"), false)));
    std::unique_ptr<MessageController> controller = m.opened();

    // A fetch without remote_images answers 400 ms late with a different subject.
    m.f.service.on("GET", QStringLiteral("/api/v1/messages/412"), [](const RecordedRequest &request) {
        const bool images = request.query.hasQueryItem(QStringLiteral("remote_images"));
        FakeReply reply = FakeReply::data(message(images ? QStringLiteral("With images") : QStringLiteral("Blocked"), false));
        if (!images)
            reply.delay = 400ms;
        return reply;
    });
    // The slow load starts first but finishes last. Its answer is dropped, so the image fetch's
    // subject stays.
    QCoro::Task<> slow = controller->load(false);
    QCoro::Task<> fast = controller->allowRemoteImages();
    await(std::move(fast));
    await(std::move(slow));
    QCOMPARE(subjectOf(*controller), QStringLiteral("With images"));
    QVERIFY(controller->state().remoteImages());
}

void MessageControllerTest::answerFromAnEarlierSessionIsDropped()
{
    MessageFixture m;
    await(m.store->putMessages(m.account(), QStringLiteral("INBOX"), {message(QStringLiteral("Row"), true)}));
    // The handler changes the session key before it answers.
    m.f.service.on("GET", QStringLiteral("/api/v1/messages/412"), [&m](const RecordedRequest &) {
        // Another account becomes active while the answer is on its way.
        m.f.container.setSessionKey(m.f.container.sessionKey() + 1);
        return FakeReply::data(message(QStringLiteral("Old account"), true));
    });
    m.f.onMail("PATCH", QStringLiteral("/messages/412"), FakeReply::data(QJsonObject()));

    std::unique_ptr<MessageController> controller = m.open();
    await(controller->load(false));
    // The old session's answer shows nothing, raises no error, sends no read mark and writes no
    // body to the cache.
    QVERIFY(!controller->state().detail());
    QVERIFY(!controller->state().error());
    QCOMPARE(m.flagRequests().size(), 0);
    QCOMPARE(m.cachedBody(), std::nullopt);
}

void MessageControllerTest::flagRefusalFromAnEarlierSessionIsDropped()
{
    MessageFixture m;
    m.f.onMail("GET", QStringLiteral("/messages/412"), FakeReply::data(message(QStringLiteral("Fresh"), false)));
    std::unique_ptr<MessageController> controller = m.opened();
    m.f.service.on("PATCH", QStringLiteral("/api/v1/messages/412"), [&m](const RecordedRequest &) {
        // The session changes before the refusal is answered.
        m.f.container.setSessionKey(m.f.container.sessionKey() + 1);
        return FakeReply::json(422, QJsonObject{{QStringLiteral("message"), QStringLiteral("Not allowed")}});
    });
    QSignalSpy changes(controller.get(), &Notifier::stateChanged);
    await(controller->toggleStar());
    QCOMPARE(changes.size(), 1); // the star shown at once, and nothing after the session changed
    // The refusal from the ended session shows no error.
    QVERIFY(!controller->state().error());
}

QTEST_MAIN(MessageControllerTest)
#include "tst_message_controller.moc"
