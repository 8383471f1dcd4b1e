/*
 * Tests the account switcher at four levels. AccountOrder's pure functions order accounts and
 * build the pill and accessible-name texts. AccountMapNotifier sends one request per stored
 * account, each with that account's token, and publishes a map keyed by email.
 * AccountSwitcherModel combines auth state with that map into one map per circle and carries out
 * switching and removal. The QML AccountSwitcher is loaded in an offscreen scene. Fixtures start
 * from a list of mailboxes and an active address, and the fake service answers by token so each
 * account's reply can be told apart.
 */
#include "features/settings/AccountMapNotifier.h"
#include "features/settings/AccountOrder.h"
#include "features/settings/AccountSwitcherModel.h"
#include "support/AuthFixture.h"
#include "support/SessionFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QJsonArray>
#include <QQmlProperty>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

namespace {

// The token is "token-" followed by the address, and the name stays absent unless one is given.
StoredAccount account(const char *email, const char *name = nullptr)
{
    return StoredAccount(QString::fromUtf8(email), QStringLiteral("token-") + QString::fromUtf8(email),
                         name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt);
}

QStringList emails(const QList<StoredAccount> &accounts)
{
    QStringList list;
    for (const StoredAccount &a : accounts)
        list.append(a.email());
    return list;
}

// The folder list of a mailbox whose inbox has `unread` unread messages.
FakeReply inboxWith(int unread, const char *slug = "INBOX")
{
    // The sent folder with 40 unread comes first, so the count must come from the inbox entry, not
    // from the first folder or a sum. The slug varies so a lower-case "inbox" can be tested.
    return FakeReply::data(QJsonArray{
        QJsonObject{{"id", "Sent"}, {"name", "Sent"}, {"slug", "sent"}, {"unread_count", 40}},
        QJsonObject{{"id", "INBOX"}, {"name", "INBOX"}, {"slug", slug}, {"unread_count", unread}},
    });
}

// Answers GET /folders by the bearer token of each request.
void foldersByToken(AuthFixture &f, QHash<QByteArray, FakeReply> replies)
{
    // The token is taken from after the "Bearer " prefix; a token with no reply gets a 404 "No
    // such mailbox".
    f.service.on("GET", QStringLiteral("/api/v1/folders"), [replies](const RecordedRequest &request) {
        const QByteArray token = request.header("Authorization").mid(int(qstrlen("Bearer ")));
        return replies.value(token, FakeReply::json(404, QJsonObject{{"message", "No such mailbox"}}));
    });
}

} // namespace

class AccountSwitcherTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void order_data();
    void order();
    void pill_data();
    void pill();
    void accessibleName();
    void unreadCountsUseEachToken();
    void recomputedOnAccountChange();
    void earlierAnswersAreDropped();
    void avatarsNeedTwoAccounts();
    void activeAccountShowsItsOwnPhoto_data();
    void activeAccountShowsItsOwnPhoto();
    void switching();
    void removing_data();
    void removing();
    void switcherLoadsOffscreen();
};

// Installs the warning log once, before any test runs, so switcherLoadsOffscreen can read what was
// logged.
void AccountSwitcherTest::initTestCase() { WarningLog::install(); }

void AccountSwitcherTest::order_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<QString>("shown");

    // The active account comes first and the rest follow by address.
    QTest::newRow("active first, then by address")
        << QStringList{"zed@x.az", "bob@x.az", "ann@x.az", "cem@x.az"} << "cem@x.az"
        << QStringList{"cem@x.az", "ann@x.az", "bob@x.az", "zed@x.az"} << "cem@x.az";
    // The address comparison is case-sensitive, so "Zoe" sorts before "ann".
    QTest::newRow("capitals sort before small letters")
        << QStringList{"bob@x.az", "Zoe@x.az", "ann@x.az"} << "bob@x.az"
        << QStringList{"bob@x.az", "Zoe@x.az", "ann@x.az"} << "bob@x.az";
    // The active address is matched exactly. With no match, all accounts are sorted by address and
    // the first of them is shown.
    QTest::newRow("active address in another case matches nothing: all by address, first shown")
        << QStringList{"bob@x.az", "ann@x.az"} << "BOB@x.az"
        << QStringList{"ann@x.az", "bob@x.az"} << "ann@x.az";
    QTest::newRow("no active address") << QStringList{"bob@x.az", "ann@x.az"} << ""
                                       << QStringList{"ann@x.az", "bob@x.az"} << "ann@x.az";
    QTest::newRow("nothing stored") << QStringList{} << "" << QStringList{} << "";
}

void AccountSwitcherTest::order()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, active);
    QFETCH(QStringList, ordered);
    QFETCH(QString, shown);
    QList<StoredAccount> accounts;
    for (const QString &email : stored)
        accounts.append(StoredAccount(email, QStringLiteral("t")));
    // An empty active column stands for no active address at all.
    const std::optional<QString> activeEmail = active.isEmpty() ? std::nullopt : std::optional<QString>(active);
    QCOMPARE(emails(AccountOrder::ordered(accounts, activeEmail)), ordered);
    const std::optional<StoredAccount> shownAccount = AccountOrder::shown(accounts, activeEmail);
    QCOMPARE(shownAccount ? shownAccount->email() : QString(), shown);
}

void AccountSwitcherTest::pill_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // Zero and negative counts show no pill, 1 to 99 are shown in full, and anything from 100 up
    // is "99+".
    QTest::newRow("none") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-3) << "";
    QTest::newRow("one") << qint64(1) << "1";
    QTest::newRow("99 in full") << qint64(99) << "99";
    QTest::newRow("100 is 99+") << qint64(100) << "99+";
    QTest::newRow("thousands") << qint64(12000) << "99+";
}

void AccountSwitcherTest::pill()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(AccountOrder::pillText(count), text);
}

void AccountSwitcherTest::accessibleName()
{
    // The stored name is trimmed. "active" and the unread part appear only when they apply, and an
    // account with no name is named by its address.
    QCOMPARE(AccountOrder::accessibleName(account("ann@x.az", " Ann "), true, 3, LEn()),
             QStringLiteral("Ann, active, 3 unread"));
    QCOMPARE(AccountOrder::accessibleName(account("bob@x.az"), false, 0, LRu()), QStringLiteral("bob@x.az"));
    QCOMPARE(AccountOrder::accessibleName(account("bob@x.az"), false, 120, LAz()),
             QStringLiteral("bob@x.az, 120 oxunmamış"));
}

void AccountSwitcherTest::unreadCountsUseEachToken()
{
    AuthFixture f;
    f.start(mailboxes({ann, bob, cem}, ann.email()));
    // Bob's token is refused with 401, and Cem's inbox uses the lower-case slug with 250 unread.
    foldersByToken(f, {{"token-ann", inboxWith(3)},
                       {"token-bob", FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}})},
                       {"token-cem", inboxWith(250, "inbox")}});

    AccountMapNotifier unread(*f.auth, *f.api, inboxUnreadOf);
    QSignalSpy published(&unread, &Notifier::stateChanged);
    // Waits up to 5000 ms for the first published map.
    QVERIFY(published.wait(5000));
    // Bob is absent from the map, not present with zero, although his request was still sent.
    QCOMPARE(unread.state(), (QVariantMap{{"ann@acme.az", 3}, {"cem@acme.az", 250}}));
    QCOMPARE(f.mailRequests("/folders").size(), 3);
    // Bob's refused token leaves Bob out and signs nobody out.
    QCOMPARE(f.state().activeEmail(), std::optional<QString>(ann.email()));
    QCOMPARE(f.state().accounts().size(), 3);

    AccountSwitcherModel model(f.auth.get(), &unread, [] { return L(LEn()); });
    const QVariantList circles = model.accounts();
    QCOMPARE(circles.size(), 3);
    QCOMPARE(circles[0].toMap().value("email").toString(), ann.email());
    // The active circle is 64 and the others are 56.
    QCOMPARE(circles[0].toMap().value("size").toInt(), 64);
    QCOMPARE(circles[0].toMap().value("pill").toString(), QStringLiteral("3"));
    // Bob has no entry, so his pill is empty.
    QCOMPARE(circles[1].toMap().value("pill").toString(), QString());
    QCOMPARE(circles[1].toMap().value("size").toInt(), 56);
    // Cem's 250 unread is shown as "99+".
    QCOMPARE(circles[2].toMap().value("pill").toString(), QStringLiteral("99+"));
    QCOMPARE(model.title(), QStringLiteral("Ann"));
    QCOMPARE(model.subtitle(), ann.email());
}

void AccountSwitcherTest::recomputedOnAccountChange()
{
    AuthFixture f;
    f.start(mailboxes({ann, bob}, ann.email()));
    foldersByToken(f, {{"token-ann", inboxWith(1)}, {"token-bob", inboxWith(2)}});
    AccountMapNotifier unread(*f.auth, *f.api, inboxUnreadOf);
    QSignalSpy published(&unread, &Notifier::stateChanged);
    QVERIFY(published.wait(5000));
    QCOMPARE(unread.state().size(), 2);

    // Removing Bob asks again, for Ann alone; Bob's entry goes.
    f.run(f.auth->removeAccount(bob.email()));
    QTRY_COMPARE(unread.state(), (QVariantMap{{"ann@acme.az", 1}}));
    // Three requests: two for the first computation and one more, for Ann alone, after the
    // removal.
    QCOMPARE(f.mailRequests("/folders").size(), 3);
}

void AccountSwitcherTest::earlierAnswersAreDropped()
{
    AuthFixture f;
    f.start(mailboxes({ann, bob}, ann.email()));
    // Ann's first answer (7) is slow; the one asked after Bob left (1) comes later still.
    int annAsked = 0;
    f.service.on("GET", QStringLiteral("/api/v1/folders"), [&annAsked](const RecordedRequest &request) {
        if (request.header("Authorization") != "Bearer token-ann")
            return inboxWith(5);
        FakeReply reply = inboxWith(++annAsked == 1 ? 7 : 1);
        reply.delay = std::chrono::milliseconds(annAsked == 1 ? 300 : 600);
        return reply;
    });
    AccountMapNotifier unread(*f.auth, *f.api, inboxUnreadOf);
    QSignalSpy published(&unread, &Notifier::stateChanged);
    f.run(f.auth->removeAccount(bob.email()));
    // The removal starts the second computation at once, before either answer arrives.
    QCOMPARE(unread.computations(), 2);
    QTRY_COMPARE(unread.state(), (QVariantMap{{"ann@acme.az", 1}}));
    // The first computation's map (Ann 7, Bob 5) was never published.
    QCOMPARE(published.size(), 1);
    QCOMPARE(annAsked, 2);
}

void AccountSwitcherTest::avatarsNeedTwoAccounts()
{
    AuthFixture f;
    f.start(mailboxes({ann}, ann.email()));
    f.onMail("GET", "/me/avatar", FakeReply::raw(200, "png-bytes"));
    // With the last argument 2 and one stored account, no avatar is requested and the map stays
    // empty.
    AccountMapNotifier avatars(*f.auth, *f.api, avatarOf, 2);
    // Lets any queued work run, so the empty map and zero requests are checked after it.
    QCoreApplication::processEvents();
    QVERIFY(avatars.state().isEmpty());
    QCOMPARE(f.mailRequests("/me/avatar").size(), 0);

    AuthFixture two;
    two.start(mailboxes({ann, bob}, ann.email()));
    two.service.on("GET", QStringLiteral("/api/v1/me/avatar"), [](const RecordedRequest &request) {
        if (request.header("Authorization") == "Bearer token-bob")
            return FakeReply::json(500, QJsonObject{{"message", "Broken"}});
        return FakeReply::raw(200, "png-of-ann");
    });
    AccountMapNotifier pictures(*two.auth, *two.api, avatarOf, 2);
    QSignalSpy published(&pictures, &Notifier::stateChanged);
    QVERIFY(published.wait(5000));
    // Bob's failed download leaves him out of the map; Ann's bytes are kept.
    QCOMPARE(pictures.state(), (QVariantMap{{"ann@acme.az", QByteArray("png-of-ann")}}));
}

void AccountSwitcherTest::activeAccountShowsItsOwnPhoto_data()
{
    QTest::addColumn<bool>("withBob");
    QTest::newRow("one mailbox") << false;
    QTest::newRow("two mailboxes") << true;
}

// Regression: the active account's circle showed initials although her photo had come.
void AccountSwitcherTest::activeAccountShowsItsOwnPhoto()
{
    QFETCH(bool, withBob);
    const QList<StoredAccount> stored = withBob ? QList<StoredAccount>{ann, bob} : QList<StoredAccount>{ann};
    SessionFixture f;
    // Only Ann's record carries a photo address. Bob's picture can therefore come only from the
    // avatar map of the other accounts.
    f.onMail("GET", "/auth/me", [](const RecordedRequest &request) {
        const bool bob = request.header("Authorization") == "Bearer token-bob";
        QJsonObject user{{"email", bob ? "bob@acme.az" : "ann@acme.az"}};
        if (!bob)
            user.insert("avatar_url", "https://mail.example/me/avatar");
        return FakeReply::data(QJsonObject{{"user", user}});
    });
    f.onMail("GET", "/me/avatar", [](const RecordedRequest &request) {
        return FakeReply::raw(200, request.header("Authorization") == "Bearer token-bob" ? "png-of-bob" : "png-of-ann");
    });
    f.start(mailboxes(stored, ann.email()));
    AppFacade app(f.container);
    AccountSwitcherModel model;
    model.setApp(&app);
    // Returns an empty map for an address with no circle, so the polling below can start before
    // the circles exist.
    const auto circleOf = [&model](const QString &email) {
        for (const QVariant &circle : model.accounts()) {
            if (circle.toMap().value("email").toString() == email)
                return circle.toMap();
        }
        return QVariantMap();
    };
    QTRY_VERIFY(circleOf(ann.email()).value("hasPicture").toBool());
    QCOMPARE(circleOf(ann.email()).value("picture").toByteArray(), QByteArray("png-of-ann"));
    if (withBob) {
        // Bob's comes from the map of the other accounts.
        QTRY_COMPARE(circleOf(bob.email()).value("picture").toByteArray(), QByteArray("png-of-bob"));
    }
}

void AccountSwitcherTest::switching()
{
    AuthFixture f;
    f.start(mailboxes({ann, bob}, ann.email()));
    AccountSwitcherModel model(f.auth.get(), nullptr, [] { return L(LEn()); });
    QSignalSpy changes(f.auth.get(), &Notifier::stateChanged);
    // Switching to the account already active is refused and changes no state.
    QVERIFY(!model.switchTo(ann.email()));
    // Lets any queued state change arrive before counting, so a late one would be seen.
    QCoreApplication::processEvents();
    QCOMPARE(changes.size(), 0);

    QVERIFY(model.switchTo(bob.email()));
    QTRY_COMPARE(f.state().activeEmail(), std::optional<QString>(bob.email()));
    // After the switch, Bob is ordered first.
    QCOMPARE(emails(AccountOrder::ordered(f.state().accounts(), f.state().activeEmail())),
             (QStringList{bob.email(), ann.email()}));
}

void AccountSwitcherTest::removing_data()
{
    QTest::addColumn<bool>("withBob");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("serverLogouts");
    QTest::addColumn<QStringList>("left");

    // Removing the active mailbox also signs it out on the server, with its own token.
    QTest::newRow("the active mailbox is signed out on the server")
        << true << ann.email() << 1 << QStringList{bob.email()};
    // Removing another mailbox drops it from this device only.
    QTest::newRow("another mailbox only leaves this device")
        << true << bob.email() << 0 << QStringList{ann.email()};
    // With a single mailbox, canRemove is false and remove leaves it stored.
    QTest::newRow("the only mailbox is not removed here")
        << false << ann.email() << 0 << QStringList{ann.email()};
}

void AccountSwitcherTest::removing()
{
    QFETCH(bool, withBob);
    const QList<StoredAccount> stored = withBob ? QList<StoredAccount>{ann, bob} : QList<StoredAccount>{ann};
    QFETCH(QString, target);
    QFETCH(int, serverLogouts);
    QFETCH(QStringList, left);
    AuthFixture f;
    f.start(mailboxes(stored, ann.email()));
    f.onMail("POST", "/auth/logout", FakeReply::empty(204));
    AccountSwitcherModel model(f.auth.get(), nullptr, [] { return L(LEn()); });
    QCOMPARE(model.canRemove(), stored.size() > 1);
    // The confirmation names the target address.
    QCOMPARE(AccountSwitcherModel::removeText(LEn(), target), target + QStringLiteral(" will be removed from this device. Your mail stays on the server."));

    model.remove(target);
    QTRY_COMPARE(emails(f.state().accounts()), left);
    // QTRY waits so that a logout that should not happen also has time to show up.
    QTRY_COMPARE(f.mailRequests("/auth/logout").size(), serverLogouts);
    if (serverLogouts)
        QCOMPARE(f.mailRequests("/auth/logout").first().header("Authorization"), QByteArray("Bearer token-ann"));
}

void AccountSwitcherTest::switcherLoadsOffscreen()
{
    QuickScene scene;
    QVERIFY(scene.isExposed());
    WarningLog::clear();
    // The load fails without an item when QML errors occur; the warning log then explains why.
    QQuickItem *switcher = scene.load("AccountSwitcher { width: 300 }");
    QVERIFY2(switcher, WarningLog::text().constData());
    // Nothing is stored: the plus and the product name.
    QTRY_COMPARE(QQmlProperty::read(itemNamed(switcher, "switcherTitle"), "text").toString(), QStringLiteral("Vexlo"));
    QVERIFY(itemNamed(switcher, "addAccount"));
    QVERIFY(!itemNamed(switcher, "switcherAddress")->isVisible());
    QSignalSpy closing(switcher, SIGNAL(closeRequested()));
    // Clicking the plus asks for the switcher to close, exactly once.
    scene.click(itemNamed(switcher, "addAccount"));
    QCOMPARE(closing.size(), 1);
    // Loading and clicking must log no warnings at all.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
    delete switcher;
}

// QTEST_MAIN rather than the GUI-less form, because the QML scene needs a GUI application.
QTEST_MAIN(AccountSwitcherTest)
#include "tst_account_switcher.moc"
