/*
 * Loads the MailListScreen QML component in a 480 by 720 scene over the application's provider
 * container, pointed at a FakeService that answers the REST paths the screen requests. init
 * registers settings, folders and uids replies; each test registers its messages reply through
 * open before the screen loads, then waits with QTRY for the asynchronous fetches and finds items
 * by objectName. cleanup fails any test that logged a warning. The tests cover day headers and the
 * footer count, empty and filtered-empty states, the error state and retry, an offline start from
 * the mail cache, the selection bar, the filter sheet, and sender photos with attachment opening;
 * some save a screenshot.
 */
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/RoundPhoto.h"
#include "features/mail/MailboxController.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/Pictures.h"
#include "support/QuickScene.h"
#include "support/RowChips.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <memory>

using namespace vexlo;
using test::FakeReply;
using test::itemNamed;
using test::itemsNamed;

namespace {

// A row dated relative to the test clock (8 March 2026, 09:30 local time).
QJsonObject mailRow(qint64 uid, const QDateTime &date, bool unread = false, const QString &subject = QString())
{
    // The date key is left out when the date is invalid, which is how a row without a date is
    // made.
    QJsonObject row{{"uid", uid},
                    {"folder_id", "INBOX"},
                    {"subject", subject.isEmpty() ? QStringLiteral("Subject %1").arg(uid) : subject},
                    {"snippet", QStringLiteral("A few words of message %1").arg(uid)},
                    {"from", QJsonObject{{"name", "Aylin Məmmədova"}, {"email", "aylin@example.az"}}},
                    {"is_unread", unread}};
    if (date.isValid())
        row.insert("date", date.toString(Qt::ISODateWithMs));
    return row;
}

FakeReply page(const QJsonArray &rows, int lastPage = 1)
{
    // Page 1 with last_page 1 by default puts the list on its last page, so the footer shows the
    // count.
    return FakeReply::data(rows, QJsonObject{{"page", 1}, {"per_page", 40}, {"total", rows.size()},
                                             {"last_page", lastPage}, {"folder_id", "INBOX"}});
}

// The texts shown under `root`.
QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    // Hidden subtrees are skipped. Only items that have a textFormat property add their text, in
    // depth-first order.
    if (!root || !root->isVisible())
        return texts;
    if (root->property("textFormat").isValid())
        texts.append(root->property("text").toString());
    for (QQuickItem *child : root->childItems())
        texts.append(shownTexts(child));
    return texts;
}

} // namespace

// The message list of a folder in a window, over the application's providers and the fake
// mail service.
class MailListScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The warning log is installed once for the whole class and cleared at the end of each init,
    // so setup warnings don't count.
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void rowsGroupedByDayWithTheCountBelow();
    void emptyInboxShowsTheEmptyTexts();
    void emptyFilteredListOffersAllMessages();
    void failureWithoutRowsShowsTheErrorStateWithRetry();
    void offlineStartShowsTheCachedRowsBesideTheError();
    void selectionShowsTheBulkBar();
    void filterSheetPicksTheFilter();
    void rowsShowPhotosAndOpenAttachments();

private:
    QQuickItem *open(const FakeReply &reply);
    bool visibleNamed(const char *name) const
    {
        QQuickItem *item = itemNamed(m_root, QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // Reads the mailbox controller from the same container the screen uses, so a test drives and
    // inspects the very state the screen shows.
    MailboxController *inbox() { return m_scene->container().read(mailboxProvider, QStringLiteral("INBOX")); }

    std::unique_ptr<test::FakeService> m_service;
    std::unique_ptr<test::QuickScene> m_scene;
    QQuickItem *m_root = nullptr;
};

void MailListScreenTest::init()
{
    m_service = std::make_unique<test::FakeService>();
    m_scene = std::make_unique<test::QuickScene>(QSize(480, 720));
    QVERIFY(m_scene->isExposed());
    // Points the container's client at the fake service; it must run before any screen loads.
    test::useService(m_scene->container(), m_service->origin());
    m_service->on("GET", "/api/v1/settings", FakeReply::data(QJsonObject{}));
    m_service->on("GET", "/api/v1/folders",
                  FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"slug", "inbox"}}}));
    m_service->on("GET", "/api/v1/folders/INBOX/uids", FakeReply::data(QJsonArray{}));
    test::WarningLog::clear();
}

void MailListScreenTest::cleanup()
{
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    // m_root points into the scene, so it is cleared before the scene is destroyed, and the scene
    // goes before the service.
    m_root = nullptr;
    m_scene.reset();
    m_service.reset();
}

QQuickItem *MailListScreenTest::open(const FakeReply &reply)
{
    // Registered before the load so the screen's first messages request gets this reply.
    m_service->on("GET", "/api/v1/messages", reply);
    m_root = m_scene->load("MailListScreen { width: 480; height: 720; folderId: \"INBOX\" }");
    return m_root;
}

void MailListScreenTest::rowsGroupedByDayWithTheCountBelow()
{
    const QDateTime now = m_scene->platform().clock.now();
    // Two rows today, two yesterday, one in January and one with no date: the test expects exactly
    // three visible day headers.
    QJsonArray rows{mailRow(9, now.addSecs(-600), true, "Quarterly report"),
                    mailRow(8, now.addSecs(-3600)),
                    mailRow(7, now.addDays(-1), true, "Lunch tomorrow?"),
                    mailRow(6, now.addDays(-1).addSecs(-7200)),
                    mailRow(5, QDateTime(QDate(2026, 1, 14), QTime(10, 0))),
                    mailRow(4, QDateTime())};
    QVERIFY(open(page(rows)));
    QQuickItem *list = itemNamed(m_root, "mailList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 6);
    QVERIFY(!visibleNamed("skeleton"));
    QVERIFY(!visibleNamed("filterChip"));
    QVERIFY(!visibleNamed("bulkBar"));

    QStringList headers;
    // The comma expression empties headers before each retry, so a failed attempt leaves nothing
    // behind.
    QTRY_VERIFY((headers.clear(), [&] {
        for (QQuickItem *item : itemsNamed(m_root, "dayHeader")) {
            if (item->isVisible())
                headers.append(item->property("text").toString());
        }
        return headers.size() == 3;
    }()));
    // Sorting makes the check independent of the order in which the items are found.
    std::sort(headers.begin(), headers.end());
    QCOMPARE(headers, (QStringList{"January 14", "Today", "Yesterday"}));

    // The end of the list: the listed count on the last page.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTRY_VERIFY(itemNamed(m_root, "footerCount") && itemNamed(m_root, "footerCount")->isVisible());
    QCOMPARE(itemNamed(m_root, "footerCount")->property("text").toString(), "6 messages");
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");

    // A short wait lets the view render before the window is grabbed.
    QTest::qWait(100);
    QVERIFY(test::savePicture(m_scene->view().grabWindow(), QStringLiteral("mail_list_screen.png")));
}

void MailListScreenTest::emptyInboxShowsTheEmptyTexts()
{
    QVERIFY(open(page(QJsonArray{})));
    QTRY_VERIFY(visibleNamed("emptyState"));
    const QStringList texts = shownTexts(itemNamed(m_root, "emptyState"));
    QVERIFY2(texts.contains("No messages"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("New mail will show up here."));
    // The button is not created at all for an unfiltered empty list.
    QVERIFY(!itemNamed(m_root, "allMessagesButton"));
    QVERIFY(!visibleNamed("errorState"));
    // The unfiltered empty list has the map behind its texts.
    QVERIFY(visibleNamed("watermark"));
}

void MailListScreenTest::emptyFilteredListOffersAllMessages()
{
    const QDateTime now = m_scene->platform().clock.now();
    QVERIFY(open(page(QJsonArray{mailRow(3, now)})));
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 1);

    // The empty reply is set before the filter changes, so the refetch for filter 1 returns
    // nothing.
    m_service->on("GET", "/api/v1/messages", page(QJsonArray{}));
    inbox()->pickFilter(1);
    QTRY_VERIFY(visibleNamed("emptyState"));
    QVERIFY(visibleNamed("filterChip"));
    const QStringList texts = shownTexts(itemNamed(m_root, "emptyState"));
    QVERIFY2(texts.contains("No Unread messages"), qPrintable(texts.join('|')));
    QVERIFY(!texts.contains("New mail will show up here."));
    QVERIFY(!visibleNamed("watermark"));

    // The reply is ready before the tap, and the tap must bring the filter back to 0.
    m_service->on("GET", "/api/v1/messages", page(QJsonArray{mailRow(3, now)}));
    QQuickItem *all = itemNamed(m_root, "allMessagesButton");
    QVERIFY(all);
    m_scene->click(all);
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 1);
    QCOMPARE(int(inbox()->state().filter), 0);
    QVERIFY(!visibleNamed("filterChip"));
}

void MailListScreenTest::failureWithoutRowsShowsTheErrorStateWithRetry()
{
    // A 500 reply with no cached rows leads to the full-screen error state, not the empty state.
    QVERIFY(open(FakeReply::json(500, QJsonObject{{"message", "Mailbox unavailable"}})));
    QTRY_VERIFY(visibleNamed("errorState"));
    QVERIFY(!visibleNamed("emptyState"));

    m_service->on("GET", "/api/v1/messages", page(QJsonArray{mailRow(3, m_scene->platform().clock.now())}));
    m_scene->click(itemNamed(m_root, "retryButton"));
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 1);
    QVERIFY(!visibleNamed("errorState"));
}

void MailListScreenTest::offlineStartShowsTheCachedRowsBesideTheError()
{
    const QDateTime now = m_scene->platform().clock.now();
    const QString me = QStringLiteral("me@vexlo.app");
    // Setting the cache account first lets the store be opened for that account before rows are
    // put in.
    m_scene->container().read(cacheAccountProvider)->setAccount(me);
    MailStore *store = test::await(m_scene->container().read(mailStoreProvider)->store());
    QVERIFY(store);
    QList<QJsonObject> cached;
    for (qint64 uid = 40; uid >= 1; --uid)
        cached.append(mailRow(uid, now.addSecs(-600 * (41 - uid)), uid % 3 == 0));
    test::await(store->putMessages(me, QStringLiteral("INBOX"), cached));
    // Nothing listens any more where the client sends its requests.
    m_service.reset();

    // The shell opens the inbox by the name it starts with.
    m_root = m_scene->load("MailListScreen { width: 480; height: 720; folderId: \"inbox\" }");
    QVERIFY(m_root);
    // Cached rows appear even though the request fails, with the error shown only as a banner.
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 40);
    QTRY_VERIFY(visibleNamed("errorBanner"));
    QVERIFY(!visibleNamed("errorState"));
    QVERIFY(!visibleNamed("skeleton"));
    QVERIFY(inbox()->state().fromCache);
    QCOMPARE(inbox()->state().error->kind(), ApiErrorKind::network);

    QTest::qWait(100);
    QVERIFY(test::savePicture(m_scene->view().grabWindow(), QStringLiteral("mail_list_offline.png")));
}

void MailListScreenTest::selectionShowsTheBulkBar()
{
    const QDateTime now = m_scene->platform().clock.now();
    QVERIFY(open(page(QJsonArray{mailRow(3, now, true), mailRow(2, now.addSecs(-60)), mailRow(1, now.addSecs(-120))})));
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 3);
    // Selection is by uid. uid 3 is unread, so the toggle offers to mark as read.
    inbox()->toggleSelect(3);
    inbox()->toggleSelect(1);
    QTRY_VERIFY(visibleNamed("bulkBar"));
    QCOMPARE(itemNamed(m_root, "selectionCount")->property("text").toString(), "2 selected");
    QCOMPARE(itemNamed(m_root, "readToggle")->property("tip").toString(), "Mark as read");

    m_scene->click(itemNamed(m_root, "cancelSelection"));
    QTRY_VERIFY(!visibleNamed("bulkBar"));
    QVERIFY(inbox()->state().selected.isEmpty());
}

void MailListScreenTest::filterSheetPicksTheFilter()
{
    const QDateTime now = m_scene->platform().clock.now();
    QVERIFY(open(page(QJsonArray{mailRow(3, now, true), mailRow(2, now.addSecs(-60))})));
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 2);
    // The sheet's rows are found under the view's contentItem rather than under the screen root.
    QMetaObject::invokeMethod(m_root, "showMailFilterSheet");
    QQuickItem *unread = nullptr;
    QTRY_VERIFY((unread = itemNamed(m_scene->view().contentItem(), "filterRow1")) && unread->isVisible());
    QCOMPARE(itemNamed(m_scene->view().contentItem(), "filterRow0")->property("selected").toBool(), true);
    QCOMPARE(unread->property("title").toString(), "Unread");

    m_service->on("GET", "/api/v1/messages", page(QJsonArray{mailRow(3, now, true)}));
    // The row's tapped signal is invoked directly, and the filter must change to 1.
    QMetaObject::invokeMethod(unread, "tapped");
    QTRY_COMPARE(int(inbox()->state().filter), 1);
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 1);
    QVERIFY(visibleNamed("filterChip"));
    QString sentFilter;
    // The last messages request wins, and it must carry a filter query value.
    for (const test::RecordedRequest &request : m_service->requests()) {
        if (request.path == "/api/v1/messages")
            sentFilter = request.query.queryItemValue("filter");
    }
    QVERIFY(!sentFilter.isEmpty());
}

// Signed in, the rows show the senders' photos from the people-photo cache (initials for one
// without a photo), and a row's attachment chip opens its attachment: a ring while it downloads,
// one download for two taps, the file handed to the desktop.
void MailListScreenTest::rowsShowPhotosAndOpenAttachments()
{
    const QByteArray picture = test::pngBytes(QSize(8, 8), Qt::red);
    m_service->on("GET", "/api/v1/auth/me", FakeReply::data(QJsonObject{{"user", QJsonObject{{"email", "ann@acme.az"}}}}));
    // Answers with a version only for the first sender's address, so the second sender has no
    // photo and shows initials.
    m_service->on("POST", "/api/v1/people/avatars", [](const test::RecordedRequest &request) {
        QJsonArray data;
        for (const QJsonValue &email : request.json().toObject().value("emails").toArray()) {
            if (email.toString() == "aylin@example.az")
                data.append(QJsonObject{{"email", email.toString()}, {"v", "1"}});
        }
        return FakeReply::data(data);
    });
    m_service->on("GET", "/api/v1/people/aylin@example.az/avatar", FakeReply::raw(200, picture));
    test::annSignedIn(*m_scene);

    const QDateTime now = m_scene->platform().clock.now();
    QJsonObject withFile = mailRow(9, now.addSecs(-60), true, "Contract");
    withFile.insert("has_attachments", true);
    withFile.insert("attachment_count", 1);
    withFile.insert("attachments", QJsonArray{QJsonObject{{"id", "2"}, {"name", "contract.pdf"}}});
    QJsonObject stranger = mailRow(8, now.addSecs(-120));
    stranger.insert("from", QJsonObject{{"name", "Rauf Quliyev"}, {"email", "rauf@example.az"}});
    QVERIFY(open(page(QJsonArray{withFile, stranger})));
    QTRY_COMPARE(itemNamed(m_root, "mailList")->property("count").toInt(), 2);

    QList<QQuickItem *> avatars;
    QTRY_COMPARE((avatars = itemsNamed(m_root, "avatarSlot")).size(), 2);
    // The first slot belongs to the row with the file and the second to the other sender,
    // following the row order.
    auto *photo = avatars.at(0)->findChild<RoundPhoto *>();
    auto *initials = avatars.at(1)->findChild<RoundPhoto *>();
    QVERIFY(photo && initials);
    QTRY_VERIFY(photo->isValid());
    QVERIFY(!initials->isValid());

    // The helper returns an empty string on success and otherwise a description of what went
    // wrong.
    const QString problem = test::openFirstChip(*m_scene, *m_service, m_root, "/api/v1/attachments/9/2", "INBOX");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(MailListScreenTest)
#include "tst_mail_list_screen.moc"
