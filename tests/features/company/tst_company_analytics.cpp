/*
 * Exercises the company analytics screen offscreen against a fake mail service whose analytics
 * route calls a function each test can replace. Analytics builds the scene, can seed a signed-in
 * company session and restores it, then loads CompanyAnalyticsScreen. Tests read loading state,
 * shown area and figures from the CompanyAnalyticsModel found under the screen. answerFor builds
 * each reply from its request, so a figure on screen tells which request it answers. The tests
 * cover which query each control sends, dropping of late answers, failures, layout by width and
 * language, and that labels and status text are neither cut off nor overlapping.
 */
#include "core/api/models/CompanySession.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "features/company/AnalyticsView.h"
#include "features/company/CompanyAnalyticsModel.h"
#include "l10n/L.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace vexlo;
using namespace vexlo::test;

// Registers FakeReply with the meta-type system so it can be a data column in
// failuresEndTheLoad_data.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// Used both to register the fake route and to pick the analytics requests out of everything the
// service recorded.
const QString analyticsPath = QStringLiteral("/api/v1/company/analytics");

// Every domain gets service id 5; nothing here depends on the id being different per domain.
QJsonObject domainJson(const QString &name) { return QJsonObject{{"domain", name}, {"corvane_service_id", 5}}; }

// An empty list gives a company session with no domain, which nothingAskedWithoutCompany uses.
CompanySession session(const QStringList &domains)
{
    QJsonArray list;
    for (const QString &domain : domains)
        list.append(domainJson(domain));
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", list}});
}

// One received/sent pair, the shape the service uses for today, yesterday and period counts.
QJsonObject inOut(qint64 received, qint64 sent) { return QJsonObject{{"received", received}, {"sent", sent}}; }

// The fixed counts are the ones memberColumnsByWidth looks for: period 40 and 12, unread 3.
QJsonObject member(const QString &email, const QString &name, const QString &status = "ok")
{
    return QJsonObject{{"email", email}, {"name", name}, {"position", "Sales"}, {"status", status},
                       {"today", inOut(4, 2)}, {"period", inOut(40, 12)}, {"unread", 3},
                       {"last_received_at", "2026-03-08T09:10:00"}};
}

// An answer whose "received today" tells which request it answers: 100 for the first domain,
// 200 for another, plus the period's days.
QJsonObject answerFor(const RecordedRequest &request)
{
    // A missing "days" parses as 0, which gives an empty series.
    const QString domain = request.query.queryItemValue("domain");
    const qint64 days = request.query.queryItemValue("days").toLongLong();
    QJsonArray series;
    // The series runs over `days` days and ends on a fixed day. Offset i - days + 1 goes from
    // -(days-1) up to 0. With days 7 that is -6..0, and each day's received count is its index.
    for (qint64 i = 0; i < days; ++i)
        series.append(QJsonObject{{"date", QDate(2026, 3, 8).addDays(i - days + 1).toString(Qt::ISODate)},
                                  {"received", i}, {"sent", 1}});
    return QJsonObject{
        {"days", days},
        {"generated_at", "2026-03-08T09:30:00"},
        {"totals", QJsonObject{{"today", inOut((domain == "acme.az" ? 100 : 200) + days, 5)},
                               {"yesterday", inOut(90, 5)},
                               {"period", inOut(700, 70)},
                               {"unread", 12}}},
        {"series", series},
        {"hours", QJsonArray{QJsonObject{{"hour", 10}, {"received", 4}, {"sent", 1}}}},
        {"members", QJsonArray{member("ann@" + domain, "Ann Lee"), member("bob@" + domain, "Bob", "auth_failed")}},
        {"coverage", QJsonObject{{"counted", 1}, {"total", 2}}},
    };
}

// The analytics screen in a window over the fake mail service, signed in as the manager of
// the given domains. `reply` answers the analytics; by default with answerFor().
struct Analytics {
    // With signedIn false nothing is written to the keychain, so restoring finds no session.
    explicit Analytics(QSize size = QSize(1200, 900), const QStringList &domains = {"acme.az", "shop.az"},
                       bool signedIn = true)
        : scene(size), navigator(RecordingNavigator::install(scene.container()))
    {
        useService(scene.container(), service.origin());
        // The route calls `reply` through `this` at request time, so a test may replace it after
        // construction and the new function answers every later request.
        service.on("GET", analyticsPath, [this](const RecordedRequest &request) { return reply(request); });
        if (signedIn)
            seedVault(scene.platform().keychain, with(QJsonObject(), session(domains)));
        restoredSession(scene.container());
        WarningLog::clear();
    }
    ~Analytics() { delete root; }

    // Loads the screen at the view's own size with any extra QML properties; returns false when
    // loading failed.
    bool open(const QByteArray &properties = {})
    {
        const QSize size = scene.view().size();
        root = scene.load(QStringLiteral("CompanyAnalyticsScreen { width: %1; height: %2; %3 }")
                              .arg(size.width()).arg(size.height()).arg(QString::fromUtf8(properties)).toUtf8());
        return root != nullptr;
    }
    CompanyAnalyticsModel *model() const { return root ? root->findChild<CompanyAnalyticsModel *>() : nullptr; }
    // Settled means a model exists, no load is running and the skeleton has been replaced by
    // figures, an empty view or an error.
    bool settled() const { return model() && !model()->loading() && model()->area() != "skeleton"; }
    // Returns -1 while no analytics have been parsed, so a comparison against a real count fails
    // instead of crashing.
    qint64 receivedToday() const { return model()->analytics() ? model()->analytics()->today().received() : -1; }

    // The item of that name that is shown (a name may stand in both layouts).
    QQuickItem *shown(const QString &name) const
    {
        // Returns the first visible match, since the wide and narrow layouts may both hold an item
        // of the same name.
        for (QQuickItem *item : itemsNamed(root, name)) {
            if (item->isVisible())
                return item;
        }
        return nullptr;
    }
    // Empty when no item of the name is shown.
    QString text(const QString &name) const { return shown(name) ? shown(name)->property("text").toString() : QString(); }
    void click(const QString &name) { scene.click(shown(name)); }
    // Only analytics requests, in the order the service received them.
    QList<RecordedRequest> requests() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.path == analyticsPath)
                found.append(request);
        }
        return found;
    }

    QuickScene scene;
    RecordingNavigator &navigator;
    FakeService service;
    // By default every request gets a successful answer built by answerFor.
    std::function<FakeReply(const RecordedRequest &)> reply = [](const RecordedRequest &request) {
        return FakeReply::data(answerFor(request));
    };
    QQuickItem *root = nullptr;
};

// The texts of the items under `root` that are shown.
QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    // A hidden item hides its whole subtree, so the recursion stops there.
    if (!root || !root->isVisible())
        return texts;
    const QVariant text = root->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts.append(text.toString());
    for (QQuickItem *child : root->childItems())
        texts += shownTexts(child);
    return texts;
}

// Fully decoded, so queries compare as plain text such as "domain=acme.az&days=7".
QString query(const RecordedRequest &request)
{
    return request.query.toString(QUrl::FullyDecoded);
}

} // namespace

// The company analytics, real QML offscreen over the fake mail service: what it asks for and
// when, which answer it keeps, its failures, and what it shows of an answer.
class CompanyAnalyticsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void requests_data();
    void requests();
    void latestChoiceWins_data();
    void latestChoiceWins();
    void failuresEndTheLoad_data();
    void failuresEndTheLoad();
    void failedRefreshKeepsTheFigures();
    void nothingAskedWithoutCompany();
    void domainChoiceOnlyForSeveralDomains();
    void domainNamesShowAsWritten();
    void noMailboxesToCount();
    void memberColumnsByWidth_data();
    void memberColumnsByWidth();
    void embeddedInTheShellAndPushedForADomain();
    void dayLabelsFitTheirRoom_data();
    void dayLabelsFitTheirRoom();
    void statusLineShowsWhole_data();
    void statusLineShowsWhole();
    void pictures();
};

void CompanyAnalyticsTest::requests_data()
{
    // Each row names a control to use, the query it must send (empty when none may be sent) and
    // whether the figures stay shown during the load.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("figuresWhileLoading");
    QTest::newRow("refresh button: counted afresh") << "refresh" << "domain=acme.az&days=7&fresh=1" << true;
    QTest::newRow("a pull: counted afresh") << "pull" << "domain=acme.az&days=7&fresh=1" << true;
    QTest::newRow("another period keeps the figures") << "period" << "domain=acme.az&days=14" << true;
    QTest::newRow("another domain drops them") << "domain" << "domain=shop.az&days=7" << false;
    QTest::newRow("the same period asks nothing") << "samePeriod" << "" << true;
}

// The first request asks for 7 days of the first domain without "fresh", with the company
// token; then each control asks for what it changed.
void CompanyAnalyticsTest::requests()
{
    QFETCH(QString, action);
    QFETCH(QString, query);
    QFETCH(bool, figuresWhileLoading);
    Analytics s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.settled());
    QCOMPARE(s.requests().size(), 1);
    QCOMPARE(::query(s.requests().first()), "domain=acme.az&days=7");
    QCOMPARE(s.requests().first().header("authorization"), "Bearer company-token");
    // The first answer is for acme.az over 7 days: 100 + 7.
    QCOMPARE(s.receivedToday(), 107);

    // Later answers come 300 ms late, which leaves time to check the loading state between request
    // and answer.
    s.reply = [](const RecordedRequest &request) {
        FakeReply reply = FakeReply::data(answerFor(request));
        reply.delay = std::chrono::milliseconds(300);
        return reply;
    };
    QQuickItem *pull = itemNamed(s.root, "analyticsPull");
    if (action == "refresh") {
        s.click("refreshButton");
    } else if (action == "pull") {
        // A pull is started by invoking its start method; it must then report itself running until
        // the load ends.
        QVERIFY(QMetaObject::invokeMethod(pull, "start"));
        QVERIFY(pull->property("running").toBool());
    } else if (action == "period" || action == "samePeriod") {
        QQuickItem *segments = s.shown("periodSwitch");
        const QList<QQuickItem *> choices = itemsNamed(segments, "segment");
        // Segment 1 is the 14-day period the row's query expects; segment 0 is the 7 days already
        // chosen.
        s.scene.click(choices.at(action == "period" ? 1 : 0));
    } else {
        // The drop-down's choice of its second entry.
        QQuickItem *choice = s.shown("domainChoice");
        QCOMPARE(choice->property("currentText").toString(), "acme.az");
        // Emitting activated with index 1 chooses the second domain, shop.az.
        QVERIFY(QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 1)));
    }
    if (query.isEmpty()) {
        // With no query expected, 100 ms pass and the count must still be one request with nothing
        // loading.
        QTest::qWait(100);
        QCOMPARE(s.requests().size(), 1);
        QVERIFY(!s.model()->loading());
        return;
    }
    QTRY_COMPARE(s.requests().size(), 2);
    QVERIFY(s.model()->loading());
    // A new period or a refresh keeps the old figures in view while loading; a new domain falls
    // back to the skeleton.
    QCOMPARE(s.model()->area(), figuresWhileLoading ? "figures" : "skeleton");
    // A spinner stands where the refresh button was.
    QVERIFY(s.shown("analyticsSpinner"));
    QVERIFY(!s.shown("refreshButton"));
    QTRY_VERIFY(s.settled());
    QCOMPARE(::query(s.requests().last()), query);
    QCOMPARE(s.requests().last().header("authorization"), "Bearer company-token");
    QVERIFY(s.shown("refreshButton"));
    // A pull's spinner ends with the load.
    QVERIFY(!pull->property("running").toBool());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void CompanyAnalyticsTest::latestChoiceWins_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint64>("shown");
    // 207 is shop.az's 200 plus 7 days; 130 below is acme.az's 100 plus 30 days.
    QTest::newRow("domain A to B with A's answer late: B") << "domain" << qint64(207);
    QTest::newRow("7 to 30 days with the 7 late: 30") << "period" << qint64(130);
}

// An answer to an earlier choice that arrives after the latest one's is dropped: the figures
// are the latest choice's and the loading mark is the latest load's.
void CompanyAnalyticsTest::latestChoiceWins()
{
    QFETCH(QString, change);
    QFETCH(qint64, shown);
    Analytics s;
    int answered = 0;
    // Only the first request is delayed by 400 ms, so the answer to the second, newer choice
    // arrives first.
    s.reply = [&](const RecordedRequest &request) {
        FakeReply reply = FakeReply::data(answerFor(request));
        // The first request's answer comes last.
        if (++answered == 1)
            reply.delay = std::chrono::milliseconds(400);
        return reply;
    };
    QVERIFY(s.open());
    QTRY_COMPARE(s.requests().size(), 1);
    if (change == "domain")
        s.model()->chooseDomain("shop.az");
    else
        s.model()->choosePeriod(30);
    QTRY_COMPARE(s.receivedToday(), shown);
    QVERIFY(!s.model()->loading());
    // The late answer arrives, and changes nothing.
    QTest::qWait(600);
    QCOMPARE(answered, 2);
    QCOMPARE(s.receivedToday(), shown);
    QVERIFY(!s.model()->loading());
    QCOMPARE(s.model()->area(), "figures");
}

void CompanyAnalyticsTest::failuresEndTheLoad_data()
{
    // Each row gives the failing reply, the expected error title and the expected message.
    QTest::addColumn<FakeReply>("failure");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("the service's failure: its message")
        << FakeReply::json(500, QJsonObject{{"message", "Counting failed."}}) << "Failed" << "Counting failed.";
    QTest::newRow("an answer of the wrong shape: the unexpected text")
        << FakeReply::data(QJsonArray{1, 2}) << "Failed" << LEn().errUnexpected();
    QTest::newRow("an unusable series: the unexpected text")
        << FakeReply::data(QJsonObject{{"series", "every day"}}) << "Failed" << LEn().errUnexpected();
    QTest::newRow("unauthorized: shown, no session ended")
        << FakeReply::json(401, QJsonObject{{"message", "Not allowed."}}) << "Failed" << "Not allowed.";
}

// Any failure of the first load ends it with the failure view; its retry asks again, without
// "fresh". A refused token is shown like any other failure and the session stays.
void CompanyAnalyticsTest::failuresEndTheLoad()
{
    QFETCH(FakeReply, failure);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Analytics s;
    // Every request, including the first, gets the row's failure.
    s.reply = [&](const RecordedRequest &) { return failure; };
    QVERIFY(s.open());
    QTRY_COMPARE(s.model()->area(), "error");
    QVERIFY(!s.model()->loading());
    QVERIFY(s.shown("analyticsError"));
    QVERIFY(!s.shown("analyticsControls"));
    QVERIFY(textsIn(s.shown("analyticsError")).contains(title));
    QVERIFY(textsIn(s.shown("analyticsError")).contains(message));
    // A 401 must leave the signed-in company in place.
    QVERIFY(s.scene.container().read(authControllerProvider)->state().company());

    // Later requests succeed, so the retry can load figures.
    s.reply = [](const RecordedRequest &request) { return FakeReply::data(answerFor(request)); };
    QQuickItem *retry = nullptr;
    // The last retry button found under the shown error view is used.
    for (QQuickItem *button : itemsNamed(s.shown("analyticsError"), "retryButton"))
        retry = button;
    QVERIFY(retry);
    s.scene.click(retry);
    QTRY_COMPARE(s.model()->area(), "figures");
    // A retry after a failed first load asks for the same query without fresh=1.
    QCOMPARE(::query(s.requests().last()), "domain=acme.az&days=7");
}

void CompanyAnalyticsTest::failedRefreshKeepsTheFigures()
{
    Analytics s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.settled());
    // A body that is not JSON fails to parse. The failed refresh must end the load and keep the
    // earlier figures, 107, without switching to the error view.
    s.reply = [](const RecordedRequest &) { return FakeReply::raw(200, "not json"); };
    s.click("refreshButton");
    QTRY_COMPARE(s.requests().size(), 2);
    QTRY_VERIFY(!s.model()->loading());
    QCOMPARE(s.model()->area(), "figures");
    QCOMPARE(s.receivedToday(), 107);
    QVERIFY(!s.shown("analyticsError"));
    QVERIFY(s.shown("analyticsFigures"));
}

void CompanyAnalyticsTest::nothingAskedWithoutCompany()
{
    // Runs twice: signed out, and signed in to a company with no domains. In both, no request is
    // sent, the skeleton and its status line stay, and refresh sends nothing.
    for (const bool signedIn : {false, true}) {
        // Signed out, or a company without a domain.
        Analytics s(QSize(1200, 900), {}, signedIn);
        QVERIFY(s.open());
        QTest::qWait(100);
        QCOMPARE(s.requests().size(), 0);
        QCOMPARE(s.model()->area(), "skeleton");
        QVERIFY(s.shown("analyticsSkeleton"));
        QCOMPARE(s.text("analyticsStatus"),
                 "Numbers are read from the mail server — the first load may take a moment.");
        s.click("refreshButton");
        QTest::qWait(100);
        QCOMPARE(s.requests().size(), 0);
    }
}

void CompanyAnalyticsTest::domainChoiceOnlyForSeveralDomains()
{
    for (const QStringList &domains : {QStringList{"acme.az"}, QStringList{"acme.az", "shop.az"}}) {
        for (const int width : {1200, 500}) {
            // Each domain list is checked at a wide and a narrow width. The domain choice shows
            // only with two or more domains. The period switch is 300 wide from 600 pixels up;
            // below that it is as wide as the controls.
            Analytics s(QSize(width, 900), domains);
            QVERIFY(s.open());
            QTRY_VERIFY(s.settled());
            QCOMPARE(s.shown("domainChoice") != nullptr, domains.size() > 1);
            QCOMPARE(s.text("analyticsStatus"), "1 of 2 mailboxes counted · as of 09:30");
            QCOMPARE(s.shown("periodSwitch")->width(), width >= 600 ? 300.0 : s.shown("analyticsControls")->width());
        }
    }
}

// A domain name from the service shows as written in the choice and in its open list, never
// read as markup.
void CompanyAnalyticsTest::domainNamesShowAsWritten()
{
    // A domain name with markup tags, to prove it shows literally.
    const QString marked = QStringLiteral("<b>acme</b>.az");
    Analytics s(QSize(1200, 900), {marked, "shop.az"});
    QVERIFY(s.open());
    QTRY_VERIFY(s.settled());
    QQuickItem *choice = s.shown("domainChoice");
    QVERIFY(choice);
    auto *popup = choice->property("popup").value<QObject *>();
    QVERIFY(popup && QMetaObject::invokeMethod(popup, "open"));
    QTRY_VERIFY(popup->property("opened").toBool());
    QList<QQuickItem *> texts;
    // Collects visible items that have a textFormat property and whose text contains the marked
    // name.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->isVisible() && !item->property("textFormat").isNull()
            && item->property("text").toString().contains(marked))
            texts.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    auto *list = popup->property("contentItem").value<QQuickItem *>();
    QVERIFY(list);
    // The comma expression clears, collects again and tests the result, so each retry reads the
    // list afresh until the popup has built its entries.
    QTRY_VERIFY((texts.clear(), collect(list), !texts.isEmpty())); // its entry in the open list
    // The field shows it in a text input, which never reads markup.
    QCOMPARE(choice->property("currentText").toString(), marked);
    for (QQuickItem *text : texts)
        QCOMPARE(text->property("textFormat").toInt(), 0); // Text.PlainText
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// A domain without mailboxes shows "No numbers yet" in place of tiles, charts and rows; one
// where some mailboxes were not counted warns.
void CompanyAnalyticsTest::noMailboxesToCount()
{
    Analytics s;
    s.reply = [](const RecordedRequest &request) {
        QJsonObject answer = answerFor(request);
        // Only shop.az answers with no members and a coverage of 0 of 0.
        if (request.query.queryItemValue("domain") == "shop.az") {
            answer.insert("members", QJsonArray());
            answer.insert("coverage", QJsonObject{{"counted", 0}, {"total", 0}});
        }
        return FakeReply::data(answer);
    };
    QVERIFY(s.open());
    QTRY_VERIFY(s.settled());
    QVERIFY(s.shown("analyticsFigures"));
    QCOMPARE(itemsNamed(s.root, "kpiTile").size(), 5);
    // The banner follows from acme.az's coverage of 1 counted out of 2.
    QCOMPARE(s.shown("missingBanner")->property("message").toString(),
             "1 mailbox has no numbers: it has not signed in to Vexlo yet or its password changed.");
    // The only hour in the answer is 10, so the busiest hour spans 10:00 to 11:00.
    QCOMPARE(s.text("hourCaption"), "Busiest hour: 10:00–11:00");

    s.model()->chooseDomain("shop.az");
    QTRY_VERIFY(s.settled());
    QVERIFY(s.shown("analyticsEmpty"));
    QVERIFY(textsIn(s.shown("analyticsEmpty")).contains("No numbers yet"));
    QVERIFY(!s.shown("analyticsFigures"));
    QVERIFY(!s.shown("kpiTile"));
    QVERIFY(!s.shown("analyticsMember"));
    QCOMPARE(s.text("analyticsStatus"), "0 of 0 mailboxes counted · as of 09:30");
}

void CompanyAnalyticsTest::memberColumnsByWidth_data()
{
    QTest::addColumn<int>("width");
    // 760 is the narrowest width that still shows four columns; 759 falls back to today's counts.
    QTest::newRow("760: four columns") << 760;
    QTest::newRow("759: today's counts") << 759;
}

// A counted member shows its counts; one whose password changed shows why, and "—" in all four
// wide columns or nothing at the end of a narrow row.
void CompanyAnalyticsTest::memberColumnsByWidth()
{
    QFETCH(int, width);
    Analytics s(QSize(width, 900));
    QVERIFY(s.open());
    QTRY_VERIFY(s.settled());
    QTRY_COMPARE(itemsNamed(s.root, "analyticsMember").size(), 2);
    QQuickItem *ann = itemsNamed(s.root, "analyticsMember").at(0);
    QQuickItem *bob = itemsNamed(s.root, "analyticsMember").at(1);
    QCOMPARE(itemNamed(bob, "memberSubtitle")->property("text").toString(), "Password changed — must sign in again");
    QCOMPARE(itemNamed(ann, "memberSubtitle")->property("text").toString(), "ann@acme.az · Sales");
    // Bob's row hides its today block at either width, since a member that failed sign-in has no
    // counts.
    const bool wide = width >= 760;
    QCOMPARE(itemNamed(ann, "memberColumns")->isVisible(), wide);
    QCOMPARE(itemNamed(bob, "memberColumns")->isVisible(), wide);
    QCOMPARE(itemNamed(ann, "memberToday")->isVisible(), !wide);
    QVERIFY(!itemNamed(bob, "memberToday")->isVisible());
    if (wide) {
        const QStringList annTexts = shownTexts(itemNamed(ann, "memberColumns"));
        QVERIFY2(annTexts.contains("40") && annTexts.contains("12") && annTexts.contains("3"), qPrintable(annTexts.join('|')));
        QVERIFY(annTexts.contains("Mar 8 09:10"));
        const QStringList bobTexts = shownTexts(itemNamed(bob, "memberColumns"));
        // One dash for each of the four wide columns of the member without counts.
        const int dashes = int(bobTexts.count("—"));
        QCOMPARE(dashes, 4);
    } else {
        // The narrow row's today block carries a label with the period's 7 days.
        QVERIFY(textsIn(itemNamed(ann, "memberToday")).contains("7 days"));
    }
}

void CompanyAnalyticsTest::embeddedInTheShellAndPushedForADomain()
{
    {
        Analytics s;
        s.root = s.scene.load("CompanyShell { width: 1200; height: 900 }");
        QVERIFY(s.root);
        QQuickItem *tab = itemNamed(s.root, "tabPage3");
        QVERIFY(tab->property("embedded").toBool());
        // Embedded in the shell, the screen hides its own bar and uses the shell's.
        QVERIFY(!itemNamed(tab, "analyticsBar")->isVisible());
        // It loads as the shell shows, whichever tab is selected.
        QTRY_COMPARE(s.requests().size(), 1);
        QCOMPARE(::query(s.requests().first()), "domain=acme.az&days=7");
    }
    {
        Analytics s;
        // A StackView pushes NavigatorPage for page "analytics" with domain shop.az at once, so
        // the first request must be for shop.az.
        s.root = s.scene.load("StackView {\n"
                              "    width: 1200; height: 900\n"
                              "    initialItem: Item {}\n"
                              "    Component { id: navigatorPage; NavigatorPage {} }\n"
                              "    function openPage() { push(navigatorPage, { page: \"analytics\", args: { domain: \"shop.az\" } }, StackView.Immediate) }\n"
                              "}");
        QVERIFY(s.root);
        QVERIFY(QMetaObject::invokeMethod(s.root, "openPage"));
        QTRY_COMPARE(s.requests().size(), 1);
        QCOMPARE(::query(s.requests().first()), "domain=shop.az&days=7");
        QTRY_VERIFY(s.settled());
        QVERIFY(s.shown("analyticsBar"));
        QCOMPARE(s.text("pageTitle"), "Analytics");
        s.scene.click(s.shown("backButton"));
        // The back button pops the page, leaving only the initial item.
        QTRY_COMPARE(s.root->property("depth").toInt(), 1);
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void CompanyAnalyticsTest::pictures()
{
    // The analytics at 1200 and at 700, for people to look at: written into the folder
    // VEXLO_PICTURES names (docs/screens/).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    // Members not "ok" get no counts at all; sent counts are a third of received, so 17 gives 5.
    const auto person = [](const QString &email, const QString &name, const QString &position, qint64 today,
                           qint64 period, qint64 unread, const QString &status = "ok") {
        QJsonObject row{{"email", email}, {"name", name}, {"position", position}, {"status", status}};
        if (status == "ok") {
            row.insert("today", inOut(today, today / 3));
            row.insert("period", inOut(period, period / 3));
            row.insert("unread", unread);
            row.insert("last_received_at", "2026-03-08T09:12:00");
            row.insert("last_sent_at", "2026-03-07T17:40:00");
        }
        return row;
    };
    const auto answer = [&](const RecordedRequest &request) {
        const qint64 days = request.query.queryItemValue("days").toLongLong();
        QJsonArray series;
        for (qint64 i = 0; i < days; ++i) {
            const QDate date = QDate(2026, 3, 8).addDays(i - days + 1);
            // Days 6 and 7 of the week get small counts.
            const bool weekend = date.dayOfWeek() >= 6;
            series.append(QJsonObject{{"date", date.toString(Qt::ISODate)},
                                      {"received", weekend ? 9 + i % 4 : 48 + (i * 7) % 23},
                                      {"sent", weekend ? 2 : 17 + (i * 5) % 11}});
        }
        QJsonArray hours;
        const QList<int> shape{0, 0, 0, 0, 0, 0, 1, 3, 9, 14, 11, 6, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int hour = 0; hour < 24; ++hour)
            hours.append(QJsonObject{{"hour", hour}, {"received", shape.at(hour)}, {"sent", shape.at(hour) / 2}});
        return FakeReply::data(QJsonObject{
            {"days", days},
            {"generated_at", "2026-03-08T12:40:00"},
            {"totals", QJsonObject{{"today", inOut(48, 24)}, {"yesterday", inOut(53, 24)},
                                   {"period", inOut(days * 41, days * 13)}, {"unread", 1286}}},
            {"series", series},
            {"hours", hours},
            {"members", QJsonArray{person("leyla@acme.az", "Leyla Əliyeva", "Sales lead", 17, 212, 14),
                                   person("orxan@acme.az", "Orxan Quliyev", "Accountant", 9, 130, 2),
                                   person("nigar@acme.az", "Nigar Həsənova", "", 14, 171, 1203),
                                   person("rauf@acme.az", "Rauf Məmmədov", "Director", 8, 60, 67),
                                   person("sevda@acme.az", "Sevda Hüseynova", "", 0, 0, 0, "auth_failed"),
                                   person("kamran@acme.az", "Kamran Rzayev", "Driver", 0, 0, 0, "not_in_vexlo")}},
            {"coverage", QJsonObject{{"counted", 4}, {"total", 6}}},
        });
    };
    for (const auto &[width, name] : {std::pair{1200, "analytics-wide.png"}, std::pair{700, "analytics-narrow.png"}}) {
        // The narrow picture is taller, 1400 against 1000, so the stacked layout fits in the
        // window.
        Analytics s(QSize(width, width >= 1000 ? 1000 : 1400), {"acme.az", "shop.acme.az"});
        s.reply = answer;
        QVERIFY(s.open());
        QTRY_VERIFY(s.settled());
        // The pictures show the 14-day period; the wait before grabbing gives the view time to
        // settle.
        s.model()->choosePeriod(14);
        QTRY_VERIFY(s.settled());
        QTest::qWait(400);
        QVERIFY(s.scene.view().grabWindow().save(folder + "/" + name));
    }
}

void CompanyAnalyticsTest::dayLabelsFitTheirRoom_data()
{
    // Each row gives the number of days, the chart's width and the language of the labels.
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("language");
    // Regression: 30 labels a third apart overlapped and were cut to their slot's width.
    QTest::newRow("30 days on a phone") << 30 << 360 << "en";
    // Regression: the last label, moved inside the chart, touched the one before ("5 mar8 mar").
    QTest::newRow("30 days beside the hour chart in a 1440 window") << 30 << 656 << "az";
    QTest::newRow("30 days beside the hour chart in a 1440 window, in Russian") << 30 << 656 << "ru";
    QTest::newRow("14 days beside the hour chart in a 1000 window") << 14 << 428 << "ru";
    QTest::newRow("30 days in Russian on a phone") << 30 << 360 << "ru";
    QTest::newRow("30 days wide") << 30 << 900 << "az";
    QTest::newRow("14 days on a phone") << 14 << 360 << "en";
    QTest::newRow("7 days on a phone") << 7 << 360 << "tr";
}

// Every label shown is whole, none comes closer than 8 pixels to the next, and the last day
// always has one.
void CompanyAnalyticsTest::dayLabelsFitTheirRoom()
{
    QFETCH(int, days);
    QFETCH(int, width);
    QFETCH(QString, language);
    // The window is 40 wider than the chart, which sits at x 20, so labels overflowing either edge
    // stay inside the window.
    QuickScene scene(QSize(width + 40, 400));
    scene.container().read(localeProvider)->set(language);
    QJsonArray series;
    for (int i = 0; i < days; ++i) {
        series.append(QJsonObject{{"date", QDate(2026, 3, 8).addDays(i - days + 1).toString(Qt::ISODate)},
                                  {"received", 1 + i % 4}, {"sent", 1}});
    }
    const CompanyAnalytics analytics = CompanyAnalytics::parse(QJsonObject{{"series", series}});
    QQuickItem *chart = scene.load(QStringLiteral("DayChart { x: 20; width: %1 }").arg(width).toUtf8());
    QVERIFY(chart);
    // The locale switch is waited for before the bars are built, so labels are made in the row's
    // language.
    QTRY_COMPARE(scene.facade().l().localeName(), language);
    // Only the series is parsed, and dayBars turns it into the bars and labels the chart draws.
    chart->setProperty("bars", analyticsview::dayBars(analytics.series(), scene.facade().l()));
    QTRY_COMPARE(itemsNamed(chart, "dayLabel").size(), days);
    // The row places its slots when it is polished; before that they all stand at 0.
    QVERIFY(QQuickTest::qWaitForPolish(&scene.view()));

    const QList<QQuickItem *> labels = itemsNamed(chart, "dayLabel");
    QList<QRectF> shown;
    for (QQuickItem *label : labels) {
        // Labels with empty text are slots left blank to make room, and are not checked.
        if (label->property("text").toString().isEmpty())
            continue;
        // A label whose text needs more than its width (with half a pixel of tolerance) would be
        // cut off.
        QVERIFY2(label->implicitWidth() <= label->width() + 0.5,
                 qPrintable(label->property("text").toString() + " is cut off"));
        const QRectF box = label->mapRectToItem(chart, QRectF(0, 0, label->width(), label->height()));
        QVERIFY(box.left() >= -0.5 && box.right() <= chart->width() + 0.5);
        // The text itself, centred in its box.
        const qreal inset = (label->width() - label->implicitWidth()) / 2;
        shown.append(box.adjusted(inset, 0, -inset, 0));
    }
    // The last day must always keep its label, even when others are left blank.
    QVERIFY(!labels.last()->property("text").toString().isEmpty());
    QVERIFY(shown.size() >= 2);
    // Each gap between neighbouring texts is at least 8 pixels, with half a pixel of tolerance.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(shown.at(i).left() - shown.at(i - 1).right() >= 8 - 0.5, "two day labels run into each other");
}

void CompanyAnalyticsTest::statusLineShowsWhole_data()
{
    // Each row gives the window width, the language, whether the screen sits in the shell, whether
    // the controls stand in one row, and the expected start of the status line.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("inShell");
    QTest::addColumn<bool>("oneRow");
    QTest::addColumn<QString>("counted");
    // Regression: the one row left the status line 84 pixels ("2 / 3 qutu sayıl…").
    QTest::newRow("700 wide: stacked") << 700 << "az" << false << false << "2 / 3 qutu sayıldı";
    QTest::newRow("760 wide in Russian: stacked") << 760 << "ru" << false << false << "Учтено ящиков: 2 из 3";
    QTest::newRow("900 wide in Russian: one row") << 900 << "ru" << false << true << "Учтено ящиков: 2 из 3";
    QTest::newRow("1440 window with the shell's rail: one row") << 1440 << "az" << true << true << "2 / 3 qutu sayıldı";
    QTest::newRow("1200 wide in English: one row") << 1200 << "en" << false << true << "2 of 3 mailboxes counted";
    QTest::newRow("phone in Russian: stacked") << 360 << "ru" << false << false << "Учтено ящиков: 2 из 3";
}

// The status line ("2 / 3 qutu sayıldı · 12:40 vəziyyəti") is never cut and runs into no
// control: the controls stand in one row only where it fits whole beside them.
void CompanyAnalyticsTest::statusLineShowsWhole()
{
    QFETCH(int, width);
    QFETCH(QString, language);
    QFETCH(bool, inShell);
    QFETCH(bool, oneRow);
    QFETCH(QString, counted);
    Analytics s(QSize(width, 900));
    // The locale is set and confirmed before the screen loads, so the status line is laid out in
    // the row's language.
    s.scene.container().read(localeProvider)->set(language);
    QTRY_COMPARE(s.scene.facade().l().localeName(), language);
    s.reply = [](const RecordedRequest &request) {
        QJsonObject answer = answerFor(request);
        // Coverage of 2 of 3 and a fixed generation time, so the status text is the same in every
        // row of a language.
        answer.insert("coverage", QJsonObject{{"counted", 2}, {"total", 3}});
        answer.insert("generated_at", "2026-03-08T12:40:00");
        return FakeReply::data(answer);
    };
    if (inShell)
        s.root = s.scene.load(QStringLiteral("CompanyShell { width: %1; height: 900; tab: 3 }").arg(width).toUtf8());
    else
        QVERIFY(s.open());
    QVERIFY(s.root);
    QTRY_VERIFY(s.settled());
    // Layouts place their children on polish; geometry read before that could be stale.
    QVERIFY(QQuickTest::qWaitForPolish(&s.scene.view()));

    QQuickItem *controls = s.shown("analyticsControls");
    QQuickItem *status = s.shown("analyticsStatus");
    QVERIFY(controls && status);
    QVERIFY(status->property("text").toString().startsWith(counted));
    QVERIFY2(!status->property("truncated").toBool(), qPrintable(status->property("text").toString()));
    const QRectF line = status->mapRectToItem(controls, QRectF(0, 0, status->width(), status->height()));
    QVERIFY(line.left() >= 0 && line.right() <= controls->width() + 0.5);
    // Only the width the text really takes is checked against the controls, so a wide box with
    // short text does not count as a collision.
    const QRectF text = status->mapRectToItem(controls, QRectF(0, 0, std::min(status->implicitWidth(), status->width()),
                                                             status->height()));
    for (const QString name : {"domainChoice", "periodSwitch", "refreshButton"}) {
        QQuickItem *control = s.shown(name);
        QVERIFY2(control, qPrintable(name));
        const QRectF box = control->mapRectToItem(controls, QRectF(0, 0, control->width(), control->height()));
        QVERIFY2(!text.intersects(box), qPrintable("the status line runs into " + name));
    }
    // In one row the period switch is narrower than the controls; stacked, it takes their full
    // width.
    QCOMPARE(s.shown("periodSwitch")->width() < controls->width() - 1, oneRow);
}

QTEST_MAIN(CompanyAnalyticsTest)
#include "tst_company_analytics.moc"
