/*
 * Drives the security settings page in offscreen QML against a scripted fake service and checks
 * what it shows and what it sends. SecurityPage wraps one scene. Its constructor routes the
 * service's answers for the two-step status and for the session list through statusReply and
 * sessionsReply, so a test can edit those fields before open() or between two loads, and the next
 * request uses them. open() loads a StackView whose first page is the security screen. close()
 * destroys that view while the scene and its provider container live on, which is how tests check
 * what survives a reopen. Most tests end by asserting that the warning log stayed empty.
 */
#include "AppFacade.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/TwoFactorNotifier.h"
#include "support/AuthFixture.h"
#include "support/NoticeLog.h"
#include "support/FakeService.h"
#include "support/ModelFixture.h"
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

// Registers FakeReply with the meta-type system so it can serve as a QTest data column, as
// sessionsFailure_data needs.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// A null item gives an empty string, so a missing subtitle fails the comparison instead of
// crashing the test.
QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

QJsonObject session(const QString &id, const QString &device, bool current)
{
    // Every record built here carries the same ip, which sessionRows relies on when it compares
    // each subtitle with a fixed address.
    return QJsonObject{{"id", id}, {"device", device}, {"ip", "10.0.0.9"}, {"is_current", current}};
}

// The security page in a StackView of its own over the fake mail service, which answers the
// two-step status and the sessions as the test sets them; `hang*` holds the next answers back.
struct SecurityPage {
    SecurityPage()
    {
        // Routes the container's requests to the fake service's origin, where the handlers
        // registered below answer them.
        useService(scene.container(), service.origin());
        // The page acts for the mailbox signed in.
        annSignedIn(scene);
        // The reply is copied from statusReply at request time and its hang taken from hangStatus,
        // so a test can change or hold back the answer between two loads without registering
        // again.
        service.on("GET", "/api/v1/2fa", [this](const RecordedRequest &) {
            FakeReply reply = statusReply;
            reply.hang = hangStatus;
            return reply;
        });
        // Works the same way for the session list, with sessionsReply and hangSessions.
        service.on("GET", "/api/v1/sessions", [this](const RecordedRequest &) {
            FakeReply reply = sessionsReply;
            reply.hang = hangSessions;
            return reply;
        });
        // Drops warnings raised during setup, so the checks at a test's end see only what the page
        // itself logged.
        WarningLog::clear();
    }

    QQuickItem *open()
    {
        // Resetting root destroys any page loaded before. The container keeps its providers, so a
        // second open may show answers already read without asking again.
        root.reset(scene.load("StackView { anchors.fill: parent; initialItem: SecurityScreen {} }"));
        return root.get();
    }
    void close() { root.reset(); }

    // Clicks the item once the pages have stopped moving (a pushed page slides in).
    void click(QQuickItem *item)
    {
        // Waits up to 5 s for the StackView's busy to turn false. The result is ignored, so a
        // transition that never settles still gets the click and does not fail here.
        [[maybe_unused]] const bool still = QTest::qWaitFor([this] { return !root->property("busy").toBool(); }, 5000);
        scene.click(item);
    }
    QQuickItem *page() const { return itemNamed(root.get(), "securityScreen"); }
    QQuickItem *card() const { return itemNamed(root.get(), "twoFactorCard"); }
    QString cardSubtitle() const { return textOf(itemNamed(card(), "subtitle")); }
    QList<QQuickItem *> rows() const { return itemsNamed(root.get(), "session"); }
    QQuickItem *othersButton() const { return itemNamed(root.get(), "signOutOthers"); }
    // Counts GET requests under /api/v1; for example gets("/2fa") counts GET /api/v1/2fa.
    int gets(const QString &path) const { return service.count("GET", "/api/v1" + path); }
    int depth() const { return root->property("depth").toInt(); }
    // A colour of the palette in force, by its name.
    QColor color(const char *name)
    {
        // Reads the named property from the AppColors gadget through its meta-object, so a test
        // can name a colour as text, as the tone column of cardTexts does. An unknown name gives
        // index -1, hence an invalid QVariant and a default, invalid QColor.
        const AppColors colors = scene.facade().c();
        const QMetaObject &meta = AppColors::staticMetaObject;
        return meta.property(meta.indexOfProperty(name)).readOnGadget(&colors).value<QColor>();
    }

    // Members are destroyed in reverse order, so root, declared last, goes before the service and
    // the scene it was loaded over.
    QuickScene scene{QSize(480, 800)};
    FakeService service;
    // Defaults are two-step off and no sessions, which most tests keep.
    FakeReply statusReply = FakeReply::data(QJsonObject{{"enabled", false}});
    FakeReply sessionsReply = FakeReply::data(QJsonArray{});
    // When true, the answer is held back and the page stays in its loading state.
    bool hangStatus = false;
    bool hangSessions = false;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

// The security page with real QML offscreen: the two-step card, the session list and closing
// sessions, against the fake mail service.
class SecurityScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installs the warning catcher once for the whole run; each SecurityPage clears it for its own
    // test.
    void initTestCase() { WarningLog::install(); }
    void cardTexts_data();
    void cardTexts();
    void cardFailureOffersARefresh();
    void sectionLabelsInCapitalsOfTheLanguage_data();
    void sectionLabelsInCapitalsOfTheLanguage();
    void sessionRows_data();
    void sessionRows();
    void sessionsFailure_data();
    void sessionsFailure();
    void closingASession_data();
    void closingASession();
    void closingAllOthers();
    void closingTheSetupPageReloadsTheCardKeepingItMeanwhile();
    void reopeningShowsTheLastListWithoutAsking();
    void aNewSessionEmptiesTheCard();
    void passwordRowOpensThePasswordPage();
    void picturesOfThePages();
};

void SecurityScreenTest::cardTexts_data()
{
    // Each row gives a status body in a language and the subtitle, icon and palette colour name
    // the card must then show. The 1-code and 0-code English rows check singular against plural.
    // The two Russian rows check the count forms for 0 and 3. Pending without enabled must read as
    // unfinished, not as off.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("status");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tone");

    QTest::newRow("on with 1 code left") << "en" << QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 1}}
                                         << "On · 1 recovery code left" << "verified_user" << "success";
    QTest::newRow("on with 0 codes left") << "en" << QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 0}}
                                          << "On · 0 recovery codes left" << "verified_user" << "success";
    QTest::newRow("ru: on with 0 codes left") << "ru" << QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 0}}
                                              << "Включено · осталось 0 кодов восстановления" << "verified_user" << "success";
    QTest::newRow("ru: on with 3 codes left") << "ru" << QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 3}}
                                              << "Включено · осталось 3 кода восстановления" << "verified_user" << "success";
    QTest::newRow("unfinished") << "en" << QJsonObject{{"enabled", false}, {"pending", true}}
                                << "Unfinished — not confirmed" << "shield" << "textTertiary";
    QTest::newRow("off") << "en" << QJsonObject{{"enabled", false}} << "Off" << "shield" << "textTertiary";
    QTest::newRow("az: off") << "az" << QJsonObject{{"enabled", false}} << "Söndürülüb" << "shield" << "textTertiary";
}

void SecurityScreenTest::cardTexts()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, status);
    QFETCH(QString, subtitle);
    QFETCH(QString, icon);
    QFETCH(QString, tone);
    SecurityPage p;
    p.scene.container().read(localeProvider)->set(language);
    p.statusReply = FakeReply::data(status);
    // Holding the status back makes the first open show the loading subtitle, taken from the same
    // language's strings.
    p.hangStatus = true;
    QVERIFY(p.open());
    // Loading first: no tap, no chevron.
    QTRY_COMPARE(p.gets("/2fa"), 1);
    QCOMPARE(p.cardSubtitle(), lookupL(*languageFromCode(language)).secChecking());
    QVERIFY(!p.card()->property("tappable").toBool());
    // The page is closed and twoFactorProvider invalidated so the next open reads the status
    // again. Without the invalidate, a reopened page keeps the provider's state, as
    // reopeningShowsTheLastListWithoutAsking shows.
    p.close();
    p.hangStatus = false;
    p.scene.container().invalidate(twoFactorProvider);

    QVERIFY(p.open());
    QTRY_COMPARE(p.cardSubtitle(), subtitle);
    QCOMPARE(p.card()->property("icon").toString(), icon);
    // The tone names an AppColors property and is looked up in the palette in force, so the check
    // follows the palette and not fixed colour values.
    QCOMPARE(p.card()->property("iconColor").value<QColor>(), p.color(tone.toLatin1().constData()));
    QVERIFY(p.card()->property("tappable").toBool());
    // The chevron appears together with tappability, once a status has been read.
    QVERIFY(itemNamed(p.card(), "chevron")->isVisible());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SecurityScreenTest::cardFailureOffersARefresh()
{
    SecurityPage p;
    // A 500 carrying a message must show that message itself as the subtitle, in the danger
    // colour, with the card not tappable.
    p.statusReply = FakeReply::json(500, QJsonObject{{"message", "Status service is down."}});
    QVERIFY(p.open());
    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Status service is down."));
    QCOMPARE(p.card()->property("iconColor").value<QColor>(), p.color("danger"));
    QVERIFY(!p.card()->property("tappable").toBool());

    // An answer that is no status reads in the operation's own words.
    p.statusReply = FakeReply::data(QJsonArray{1, 2});
    // The refresh button sits inside the card. Each tap sends one more GET, which makes the count
    // 2 after the first tap.
    p.click(itemNamed(p.card(), "statusRefresh"));
    QTRY_COMPARE(p.gets("/2fa"), 2);
    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Could not read the status."));

    p.statusReply = FakeReply::data(QJsonObject{{"enabled", false}});
    p.click(itemNamed(p.card(), "statusRefresh"));
    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Off"));
    // Once a status is read, the refresh button is gone from the card.
    QVERIFY(!itemNamed(p.card(), "statusRefresh"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SecurityScreenTest::sectionLabelsInCapitalsOfTheLanguage_data()
{
    // The az and tr rows expect the dotted capital İ. Upper-casing a lowercase i by those
    // languages' rules gives that letter, while language-blind upper-casing gives a plain I. The
    // en and ru rows check the ordinary case.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("signIn");
    QTest::addColumn<QString>("sessions");

    QTest::newRow("az: dotted capital I") << "az" << "GİRİŞ" << "AKTİV SESSİYALAR";
    QTest::newRow("tr: dotted capital I") << "tr" << "GİRİŞ" << "ETKİN OTURUMLAR";
    QTest::newRow("en") << "en" << "SIGN-IN" << "ACTIVE SESSIONS";
    QTest::newRow("ru") << "ru" << "ВХОД" << "АКТИВНЫЕ СЕССИИ";
}

void SecurityScreenTest::sectionLabelsInCapitalsOfTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, signIn);
    QFETCH(QString, sessions);
    SecurityPage p;
    p.scene.container().read(localeProvider)->set(language);
    QVERIFY(p.open());
    // The test waits until the first label appears; the second section is then checked at once.
    QTRY_VERIFY(textsIn(itemNamed(p.root.get(), "signInSection")).contains(signIn));
    QVERIFY(textsIn(itemNamed(p.root.get(), "sessionsSection")).contains(sessions));
}

void SecurityScreenTest::sessionRows_data()
{
    // In these rows only sessions that are not the current device get a close button. The
    // sign-out-others button shows exactly when two sessions are listed, so a single session
    // elsewhere has a close button but no others button.
    QTest::addColumn<QJsonArray>("sessions");
    QTest::addColumn<int>("closeButtons");
    QTest::addColumn<bool>("othersButton");

    QTest::newRow("no sessions") << QJsonArray{} << 0 << false;
    QTest::newRow("one session, this device") << QJsonArray{session("a", "Mac · K7Q2ZD", true)} << 0 << false;
    QTest::newRow("one session elsewhere") << QJsonArray{session("b", "iPhone 15", false)} << 1 << false;
    QTest::newRow("two sessions, one current")
        << QJsonArray{session("a", "Mac · K7Q2ZD", true), session("b", "iPhone 15", false)} << 1 << true;
    QTest::newRow("two sessions, neither current")
        << QJsonArray{session("b", "iPhone 15", false), session("c", "iPad", false)} << 2 << true;
}

void SecurityScreenTest::sessionRows()
{
    QFETCH(QJsonArray, sessions);
    QFETCH(int, closeButtons);
    QFETCH(bool, othersButton);
    SecurityPage p;
    p.sessionsReply = FakeReply::data(sessions);
    QVERIFY(p.open());
    QTRY_COMPARE(p.rows().size(), sessions.size());
    QCOMPARE(itemsNamed(p.root.get(), "closeSession").size(), closeButtons);
    QCOMPARE(p.othersButton()->isVisible(), othersButton);
    for (int n = 0; n < sessions.size(); ++n) {
        const QJsonObject record = sessions.at(n).toObject();
        QQuickItem *row = p.rows().at(n);
        const bool current = record.value("is_current").toBool();
        QCOMPARE(row->property("title").toString(), record.value("device").toString());
        // The current row puts the this-device marker before the ip. The records carry no
        // last_used_at, so no time part follows.
        QCOMPARE(row->property("subtitle").toString(), current ? "This device · 10.0.0.9" : "10.0.0.9");
        // The icon colour is accent for the current device and textTertiary for every other
        // session.
        QCOMPARE(row->property("iconColor").value<QColor>(), p.color(current ? "accent" : "textTertiary"));
        // A close button exists in a row exactly when that row is not the current device.
        QCOMPARE(bool(itemNamed(row, "closeSession")), !current);
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SecurityScreenTest::sessionsFailure_data()
{
    // A refusal shows the server's message. A body that is an object where a list is expected
    // shows the page's own text instead.
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");

    QTest::newRow("the server's message") << FakeReply::json(503, QJsonObject{{"message", "Sessions are resting."}})
                                          << "Sessions are resting.";
    QTest::newRow("an answer that is no list") << FakeReply::data(QJsonObject{{"id", 1}}) << "Could not load sessions.";
}

void SecurityScreenTest::sessionsFailure()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    SecurityPage p;
    p.sessionsReply = reply;
    QVERIFY(p.open());
    // The banner is looked up before the answer arrives, so it must already exist while hidden;
    // only its visibility changes.
    QQuickItem *banner = itemNamed(p.root.get(), "sessionsError");
    QTRY_VERIFY(banner->isVisible());
    QCOMPARE(banner->property("message").toString(), message);
    // After a failure no rows remain and the sign-out-others button stays hidden.
    QVERIFY(p.rows().isEmpty());
    QVERIFY(!p.othersButton()->isVisible());
}

void SecurityScreenTest::closingASession_data()
{
    // A 204 reloads the list, giving two GETs in all. A 403 shows its message as one notice and
    // does not read the list again.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("reads");

    QTest::newRow("closed: the list is read again") << 204 << QString() << 2;
    QTest::newRow("refused: the message, no reload") << 403 << "You may not close this session." << 1;
}

void SecurityScreenTest::closingASession()
{
    QFETCH(int, status);
    QFETCH(QString, notice);
    QFETCH(int, reads);
    SecurityPage p;
    // The second id holds a slash and a space, to check that it is escaped as a single path
    // segment.
    p.sessionsReply = FakeReply::data(QJsonArray{session("cur", "Mac", true), session("a/b 7", "iPhone 15", false)});
    // The handler is keyed by the decoded path. The percent-encoded form is checked separately
    // below, against rawPath.
    p.service.on("DELETE", "/api/v1/sessions/a/b 7",
                 status == 204 ? FakeReply::empty(204) : FakeReply::json(status, QJsonObject{{"message", notice}}));
    QVERIFY(p.open());
    QTRY_COMPARE(p.rows().size(), 2);
    // The notice log is attached only after the page has loaded, so it catches only notices caused
    // by the close.
    NoticeLog notices(*p.scene.facade().snacks());

    // Row 1 is the session that is not current, the only row with a close button.
    p.click(itemNamed(p.rows().at(1), "closeSession"));

    // The id goes out as one path segment.
    QTRY_COMPARE(p.service.count("DELETE", "/api/v1/sessions/a/b 7"), 1);
    for (const RecordedRequest &request : p.service.requests()) {
        if (request.method == "DELETE")
            QCOMPARE(request.rawPath, QByteArray("/api/v1/sessions/a%2Fb%207"));
    }
    // An empty notice marks the 204 row, so the test waits for the reload; otherwise it waits for
    // the single notice.
    if (notice.isEmpty()) {
        QTRY_COMPARE(p.gets("/sessions"), reads);
    } else {
        QTRY_COMPARE(notices.texts, QStringList{notice});
    }
    // The short wait lets any stray extra reload or notice arrive before the counts are checked
    // exactly.
    QTest::qWait(50);
    QCOMPARE(p.gets("/sessions"), reads);
    QCOMPARE(notices.texts.size(), notice.isEmpty() ? 0 : 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SecurityScreenTest::closingAllOthers()
{
    SecurityPage p;
    p.sessionsReply = FakeReply::data(QJsonArray{session("cur", "Mac", true), session("b", "iPhone 15", false)});
    p.service.on("POST", "/api/v1/sessions/revoke-others", FakeReply::empty(204));
    QVERIFY(p.open());
    QTRY_VERIFY(p.othersButton()->isVisible());
    // The answer is swapped before the click, so the reload that follows the POST returns only the
    // current session.
    p.sessionsReply = FakeReply::data(QJsonArray{session("cur", "Mac", true)});

    p.click(p.othersButton());

    QTRY_COMPARE(p.service.count("POST", "/api/v1/sessions/revoke-others"), 1);
    QTRY_COMPARE(p.rows().size(), 1);
    // Exactly one reload after the first read.
    QCOMPARE(p.gets("/sessions"), 2);
    // With a single session left, the sign-out-others button hides.
    QVERIFY(!p.othersButton()->isVisible());
}

// The setup page reloads the card whenever it closes, the back arrow included; the card keeps
// its text until the new answer comes.
void SecurityScreenTest::closingTheSetupPageReloadsTheCardKeepingItMeanwhile()
{
    SecurityPage p;
    QVERIFY(p.open());
    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Off"));
    // Tapping the card pushes the setup page, which opens on its intro view while the status is
    // off.
    p.click(p.card());
    QTRY_COMPARE(p.depth(), 2);
    QTRY_VERIFY(itemNamed(p.root.get(), "introView"));
    // Pushing the setup page sends no status read of its own.
    QCOMPARE(p.gets("/2fa"), 1);

    // Holding the next answer back keeps the reload pending, so the checks below see the card
    // between the request and its answer.
    p.hangStatus = true;
    p.click(itemNamed(itemNamed(p.root.get(), "twoFactorSetupScreen"), "backButton"));
    QTRY_COMPARE(p.depth(), 1);
    QTRY_COMPARE(p.gets("/2fa"), 2);
    // The card is still Off and tappable: it did not fall back to the loading state while the
    // reload was outstanding.
    QCOMPARE(p.cardSubtitle(), QStringLiteral("Off"));
    QVERIFY(p.card()->property("tappable").toBool());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SecurityScreenTest::reopeningShowsTheLastListWithoutAsking()
{
    SecurityPage p;
    p.sessionsReply = FakeReply::data(QJsonArray{session("cur", "Mac", true), session("b", "iPhone 15", false)});
    QVERIFY(p.open());
    QTRY_COMPARE(p.rows().size(), 2);
    p.close();
    // Closed on the other device meanwhile: the page shows what it last read.
    p.sessionsReply = FakeReply::data(QJsonArray{session("cur", "Mac", true)});

    QVERIFY(p.open());
    // Both counts stay at 1. The reopened page shows the providers' kept state and sends nothing,
    // so two rows remain although the service now has one.
    QCOMPARE(p.rows().size(), 2);
    QCOMPARE(p.cardSubtitle(), QStringLiteral("Off"));
    QCOMPARE(p.gets("/sessions"), 1);
    QCOMPARE(p.gets("/2fa"), 1);
}

void SecurityScreenTest::aNewSessionEmptiesTheCard()
{
    SecurityPage p;
    QVERIFY(p.open());
    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Off"));
    p.hangStatus = true;
    p.hangSessions = true;

    // The container's session key is raised by one. With both answers held back, the card must
    // fall to the loading text and the list must empty, instead of keeping the previous session's
    // data.
    p.scene.container().setSessionKey(p.scene.container().sessionKey() + 1);

    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Checking…"));
    QTRY_VERIFY(itemsNamed(p.root.get(), "session").isEmpty());
    // A second status request proves the new key made the page load again.
    QTRY_COMPARE(p.gets("/2fa"), 2);
}

void SecurityScreenTest::passwordRowOpensThePasswordPage()
{
    SecurityPage p;
    QVERIFY(p.open());
    // The password row pushes the change-password page onto the same StackView, giving depth 2.
    p.click(itemNamed(p.root.get(), "passwordRow"));
    QTRY_COMPARE(p.depth(), 2);
    QTRY_VERIFY(itemNamed(p.root.get(), "changePasswordScreen"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// The pages as people see them, for the README (written into the folder VEXLO_PICTURES names):
// the security page, the key and the recovery codes of the setup, and the password page with
// its checks.
void SecurityScreenTest::picturesOfThePages()
{
    SecurityPage p;
    // A larger view, sized for the pictures.
    p.scene.view().resize(560, 860);
    const QDateTime now = p.scene.platform().clock.now();
    // Ages are counted back from the platform clock and written as ISO text in UTC. The rows
    // therefore read as fixed relative ages: 20 s, 7500 s (2 h 5 min), 3 days and 21 days ago.
    const auto at = [&now](qint64 secondsAgo) { return now.addSecs(-secondsAgo).toOffsetFromUtc(0).toString(Qt::ISODate); };
    // A pending status makes the card read unfinished in the first picture, and tapping it leads
    // into setup.
    p.statusReply = FakeReply::data(QJsonObject{{"enabled", false}, {"pending", true}});
    p.sessionsReply = FakeReply::data(QJsonArray{
        QJsonObject{{"id", 1}, {"device", "Mac · K7Q2ZD"}, {"ip", "192.0.2.10"}, {"is_current", true}, {"last_used_at", at(20)}},
        QJsonObject{{"id", 2}, {"device", "iPhone 15 · Vexlo"}, {"ip", "192.0.2.44"}, {"last_used_at", at(2 * 3600 + 300)}},
        QJsonObject{{"id", 3}, {"device", "Windows 11 · Chrome"}, {"ip", "198.51.100.7"}, {"last_used_at", at(3 * 86400)}},
        QJsonObject{{"id", 4}, {"device", "iPad Air · Vexlo"}, {"ip", "203.0.113.90"}, {"last_used_at", at(21 * 86400)}},
    });
    // Enrolment answers with a key and eight recovery codes for the setup pictures; confirmation
    // succeeds with an empty 204.
    p.service.on("POST", "/api/v1/2fa/enroll",
                 FakeReply::data(QJsonObject{{"secret", "K5XA2SZQBHWXF0KLVOWA2UILOLYXX0OD"},
                                             {"recovery_codes", QJsonArray{"7kq2-m4xd", "p9vh-3ctn", "w6rb-8yfe", "h2jz-5nua",
                                                                           "c8ts-1gwq", "n3ep-6bym", "x5lf-9dka", "r4gu-2vwe"}}}));
    p.service.on("POST", "/api/v1/2fa/confirm", FakeReply::empty(204));
    QVERIFY(p.open());
    QTRY_COMPARE(p.rows().size(), 4);
    QTRY_COMPARE(p.cardSubtitle(), QStringLiteral("Unfinished — not confirmed"));
    // Each short wait before a picture lets moving parts settle.
    QTest::qWait(100);
    QVERIFY(p.scene.savePicture("security-screen.png"));

    p.click(p.card());
    QTRY_VERIFY(itemNamed(p.root.get(), "startSetup"));
    p.click(itemNamed(p.root.get(), "startSetup"));
    QQuickItem *code = nullptr;
    QTRY_VERIFY((code = itemNamed(itemNamed(p.root.get(), "codeField"), "input")));
    // Setting text alone does not emit textEdited. Invoking the signal makes the field react as if
    // the code had been typed.
    code->setProperty("text", "480213");
    QMetaObject::invokeMethod(code, "textEdited");
    QTest::qWait(400);
    QVERIFY(p.scene.savePicture("security-2fa-key.png"));

    // Confirming moves on to the recovery codes view.
    p.click(itemNamed(p.root.get(), "confirm"));
    QTRY_VERIFY(itemNamed(p.root.get(), "recoveryView"));
    QTest::qWait(100);
    QVERIFY(p.scene.savePicture("security-2fa-codes.png"));

    // Finishing pops the setup page, back to depth 1.
    p.click(itemNamed(p.root.get(), "finish"));
    QTRY_COMPARE(p.depth(), 1);
    p.click(itemNamed(p.root.get(), "passwordRow"));
    QTRY_VERIFY(itemNamed(p.root.get(), "savePassword"));
    QTest::qWait(400);
    // A short password and a repeat that differs make the save fail its checks, so the repeat
    // field's error is visible in the last picture.
    itemNamed(itemNamed(p.root.get(), "newPassword"), "input")->setProperty("text", "short");
    itemNamed(itemNamed(p.root.get(), "repeatPassword"), "input")->setProperty("text", "shorter");
    p.click(itemNamed(p.root.get(), "savePassword"));
    QTRY_VERIFY(itemNamed(itemNamed(p.root.get(), "repeatPassword"), "error")->isVisible());
    QTest::qWait(100);
    QVERIFY(p.scene.savePicture("security-password.png"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// QTEST_MAIN gives the full application object that the QML scene needs.
QTEST_MAIN(SecurityScreenTest)
#include "tst_security_screen.moc"
