/*
 * Puts each settings model's server action through broken answers and checks that it recovers:
 * busy ends, a change shown early is reverted, the failure text appears, and exactly one request
 * is sent. Settings builds a signed-in scene over a fake service whose unmatched requests get an
 * empty list. fail() installs the answer a case breaks, and mark() starts the record of changes,
 * so requests made during setup are not counted. modelOver gives a model the app facade and, where
 * the model accepts one, the signed-in owner's key. Further tests cover sign-out for each vault
 * shape, answers arriving after a setting was disposed, and pages sending for the owner they were
 * handed.
 */
#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/AccountCardModel.h"
#include "features/settings/ChangePasswordModel.h"
#include "features/settings/DeleteAccountModel.h"
#include "features/settings/SecurityScreenModel.h"
#include "features/settings/SignatureDesigner.h"
#include "features/settings/TwoFactorSetupModel.h"
#include "features/settings/UndoSendRowModel.h"
#include "features/settings/UndoSendSetting.h"
#include "support/Await.h"
#include "support/MalformedAnswers.h"
#include "support/NoticeLog.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;
using namespace std::chrono_literals;

namespace {

// The settings screens' models over the fake mail service, signed in as Ann (with a manager
// session beside her mailbox where a row needs one). Every request is recorded; `fail` scripts
// the one answer a case breaks.
struct Settings {
    // By default the vault holds one mailbox, which is also the active one.
    explicit Settings(const QJsonObject &vault = mailboxes({people::ann}, "ann@acme.az"))
    {
        useService(scene.container(), service.origin());
        // Any request without its own handler gets an empty JSON list, so the pages' background
        // reads succeed without setup.
        service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
        service.on("GET", "/api/v1/auth/me", FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "ann@acme.az"}}}}));
        // The settings read answers with an undo-send delay of 10 s. The undo case waits for that
        // value before choosing 20.
        service.on("GET", "/api/v1/settings", FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 10}}}}));
        signedIn(scene, vault);
    }

    void fail(const QByteArray &method, const QString &path, FakeReply reply)
    {
        // Prepends /api/v1, so cases pass short paths such as /signatures.
        service.on(method, QStringLiteral("/api/v1") + path, std::move(reply));
    }
    // Starts counting what is sent from here on.
    void mark() { changes.mark(); }
    // Each entry is method and path, as in "POST /api/v1/signatures", for changes sent since the
    // last mark().
    QStringList changesSent() const { return changes.list(); }
    L l() { return scene.facade().l(); }

    QuickScene scene{QSize(480, 640)};
    FakeService service;
    NoticeLog notices{*scene.facade().snacks()};
    // Declared after service, which it watches, so it is constructed after the service exists.
    ChangesSent changes{service};
};

template <class Model>
std::unique_ptr<Model> modelOver(Settings &s)
{
    // The model gets the app facade before any owner is set.
    auto model = std::make_unique<Model>();
    model->setApp(&s.scene.facade());
    // A page's model acts for the owner its page names: here the account signed in.
    if constexpr (requires { model->setOwner(QString()); })
        model->setOwner(s.scene.facade().ownerKey());
    return model;
}

} // namespace

// Each server action of the settings screens against an answer of the wrong shape and against a
// refusal whose "message" is not text: the busy state ends, a change shown at once goes back,
// the failure is shown (the unexpected-response text, or the screen's own text for such
// failures), and nothing else is sent. Sign-out ends the session here whatever the answer.
// A page's models send for the owner the page was given, not for the account active.
class SettingsFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void action_data();
    void action();
    void signOutEndsTheSessionHere_data();
    void signOutEndsTheSessionHere();
    void undoDelayAnswerAfterDisposalTouchesNothing();
    void pageSendsForTheOwnerItWasGiven_data();
    void pageSendsForTheOwnerItWasGiven();
};

void SettingsFailuresTest::action_data()
{
    addMalformedColumn();
    QTest::addColumn<QString>("step");
    addMalformedRows("signature save", QStringLiteral("signature"));
    addMalformedRows("two-step start", QStringLiteral("enroll"));
    // These calls read nothing of a success: only the refusal, or a page in place of the
    // answer, can be malformed.
    addUnreadableRows("photo removal", QStringLiteral("photo"));
    addUnreadableRows("closing a session", QStringLiteral("session"));
    addUnreadableRows("password change", QStringLiteral("password"));
    addUnreadableRows("undo-send delay", QStringLiteral("undo"));
    // A deletion's answer is read leniently (no object: no hosting account went with it).
    addUnreadableRows("account deletion", QStringLiteral("delete"));
}

void SettingsFailuresTest::action()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, step);
    Settings s;
    // The general unexpected-response text, in the scene's language, which most steps expect.
    const QString unexpected = s.l().errUnexpected();

    if (step == QLatin1String("signature")) {
        auto designer = std::make_unique<SignatureDesigner>();
        designer->setOwner(s.scene.facade().ownerKey());
        designer->attach(s.scene.container());
        // The designer finishes its own load first, so the save below is the only change after
        // mark().
        QTRY_VERIFY(!designer->loading());
        s.fail("POST", "/signatures", malformedReply(malformed));
        s.mark();
        designer->save();
        // saving turns true straight after save(), before any answer.
        QVERIFY(designer->saving());
        QTRY_VERIFY(!designer->saving());
        QCOMPARE(s.notices.texts, QStringList{s.l().sigSaveFailed()});
        // A broken answer must not leave a current signature behind.
        QVERIFY(!designer->hasCurrent());
        QCOMPARE(s.changesSent(), QStringList{"POST /api/v1/signatures"});
    } else if (step == QLatin1String("enroll")) {
        auto setup = modelOver<TwoFactorSetupModel>(s);
        s.fail("POST", "/2fa/enroll", malformedReply(malformed));
        s.mark();
        await(setup->started());
        QVERIFY(!setup->busy());
        QCOMPARE(setup->errorText(), unexpected);
        // No key is kept from a broken enrolment.
        QCOMPARE(setup->secret(), QString());
        QCOMPARE(s.changesSent(), QStringList{"POST /api/v1/2fa/enroll"});
    } else if (step == QLatin1String("undo")) {
        auto row = modelOver<UndoSendRowModel>(s);
        UndoSendSettingController *setting = s.scene.container().read(undoSendSecondsProvider);
        // The loaded 10 must be in place before the change, so the revert has a value to return
        // to.
        QTRY_COMPARE(setting->seconds(), 10);
        s.fail("PUT", "/settings", malformedReply(malformed));
        s.mark();
        await(row->chosen(20));
        // Shown at once, put back when the save failed.
        QCOMPARE(setting->seconds(), 10);
        QCOMPARE(s.notices.texts, QStringList{s.l().prefNotSaved()});
        QCOMPARE(s.changesSent(), QStringList{"PUT /api/v1/settings"});
    } else if (step == QLatin1String("delete")) {
        auto deletion = modelOver<DeleteAccountModel>(s);
        // The deletion is confirmed first, so removal goes ahead to the server.
        deletion->setConfirmed(true);
        s.fail("DELETE", "/me", malformedReply(malformed));
        QSignalSpy deleted(deletion.get(), &DeleteAccountModel::deleted);
        s.mark();
        await(deletion->removed());
        QVERIFY(!deletion->busy());
        QCOMPARE(deletion->errorText(), unexpected);
        QVERIFY(deleted.isEmpty());
        // The account stays active: a failed deletion does not sign it out.
        QCOMPARE(optionalText(s.scene.container().read(authControllerProvider)->state().activeEmail()),
                 QStringLiteral("ann@acme.az"));
        QCOMPARE(s.changesSent(), QStringList{"DELETE /api/v1/me"});
    } else if (step == QLatin1String("photo")) {
        auto card = modelOver<AccountCardModel>(s);
        s.fail("DELETE", "/me/avatar", malformedReply(malformed));
        s.mark();
        await(card->photoRemoved());
        QVERIFY(!card->busy());
        QCOMPARE(s.notices.texts, QStringList{s.l().morePhotoRemoveFailed()});
        QCOMPARE(s.changesSent(), QStringList{"DELETE /api/v1/me/avatar"});
    } else if (step == QLatin1String("session")) {
        auto security = modelOver<SecurityScreenModel>(s);
        s.fail("DELETE", "/sessions/s2", malformedReply(malformed));
        // The model reads the list on its own. Waiting for that read keeps it inside reads, so it
        // is not taken for a reload.
        QTRY_VERIFY(s.service.count("GET", "/api/v1/sessions") >= 1);
        s.mark();
        const int reads = s.service.count("GET", "/api/v1/sessions");
        await(security->revoked(QStringLiteral("s2")));
        QCOMPARE(s.notices.texts, QStringList{unexpected});
        // A refusal does not read the list again.
        QTest::qWait(50);
        QCOMPARE(s.service.count("GET", "/api/v1/sessions"), reads);
        QCOMPARE(s.changesSent(), QStringList{"DELETE /api/v1/sessions/s2"});
    } else if (step == QLatin1String("password")) {
        auto form = modelOver<ChangePasswordModel>(s);
        QSignalSpy changed(form.get(), &ChangePasswordModel::changed);
        s.fail("POST", "/password", malformedReply(malformed));
        s.mark();
        await(form->saved(QStringLiteral("old password"), QStringLiteral("new password 1"),
                          QStringLiteral("new password 1")));
        QVERIFY(!form->busy());
        // The password form shows the failure in its banner and sends no notice.
        QCOMPARE(form->bannerText(), unexpected);
        QVERIFY(changed.isEmpty());
        QVERIFY(s.notices.texts.isEmpty());
        QCOMPARE(s.changesSent(), QStringList{"POST /api/v1/password"});
    } else {
        // An unknown step key fails the row instead of passing silently.
        QFAIL("no such step");
    }
}

void SettingsFailuresTest::signOutEndsTheSessionHere_data()
{
    addMalformedColumn();
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("companyOnly"); // the company session's sign-out
    QTest::addColumn<QString>("sent");     // the sign-out request; empty: none
    QTest::addColumn<QString>("activeAfter");
    QTest::addColumn<bool>("companyAfter");

    // In the row with a second mailbox stored, that mailbox becomes active. The last mailbox
    // beside a manager session leaves only the company session. A manager session alone leaves
    // nothing. The co-manager's company sign-out sends nothing and keeps the mailbox active.
    const QJsonObject two = mailboxes({people::ann, people::bob}, "ann@acme.az");
    addMalformedRows("mailbox with another one stored", two, false, QStringLiteral("POST /api/v1/auth/logout"),
                     QStringLiteral("bob@acme.az"), false);
    addMalformedRows("last mailbox beside a manager session", with(mailboxes({people::ann}, "ann@acme.az"), manager()),
                     false, QStringLiteral("POST /api/v1/auth/logout"), QString(), true);
    addMalformedRows("manager session alone", with({}, manager()), false,
                     QStringLiteral("POST /api/v1/auth/logout"), QString(), false);
    addMalformedRows("co-manager session", with(mailboxes({people::ann}, "ann@acme.az"), coManagerOf(people::ann)),
                     true, QString(), QStringLiteral("ann@acme.az"), false);
}

void SettingsFailuresTest::signOutEndsTheSessionHere()
{
    QFETCH(Malformed, malformed);
    QFETCH(QJsonObject, vault);
    QFETCH(bool, companyOnly);
    QFETCH(QString, sent);
    QFETCH(QString, activeAfter);
    QFETCH(bool, companyAfter);
    Settings s(vault);
    AuthController *auth = s.scene.container().read(authControllerProvider);
    s.fail("POST", "/auth/logout", malformedReply(malformed));
    s.mark();

    // companyOnly rows sign out only the company session; the others use the regular sign-out.
    await(companyOnly ? auth->logoutCompany() : auth->logout());

    QVERIFY(!auth->state().busy());
    QCOMPARE(optionalText(auth->state().activeEmail()), activeAfter);
    QCOMPARE(auth->state().company().has_value(), companyAfter);
    // Only when neither a mailbox nor a company session is left must the stage be logged out.
    if (activeAfter.isEmpty() && !companyAfter)
        QCOMPARE(auth->state().stage(), AuthStage::loggedOut);
    // The wait lets any late extra request arrive before the changes are compared exactly.
    QTest::qWait(50);
    QCOMPARE(s.changesSent(), sent.isEmpty() ? QStringList() : QStringList{sent});
}

void SettingsFailuresTest::undoDelayAnswerAfterDisposalTouchesNothing()
{
    Settings s;
    UndoSendSettingController *first = s.scene.container().read(undoSendSecondsProvider);
    QTRY_COMPARE(first->seconds(), 10);
    // The save is refused, but only after the setting was disposed: nothing is put back on it.
    FakeReply refusal = FakeReply::json(500, QJsonObject{{"message", "Down"}});
    // The refusal arrives 300 ms late, which leaves time to dispose the setting first.
    refusal.delay = 300ms;
    s.fail("PUT", "/settings", refusal);
    // QPointer turns null if the controller is deleted, so the checks below hold whether disposal
    // deletes it or only marks it.
    QPointer<UndoSendSettingController> setting(first);
    QCoro::Task<> saving = setting->set(25);
    // The new value shows at once, before any answer.
    QCOMPARE(setting->seconds(), 25);
    s.scene.container().invalidate(undoSendSecondsProvider);
    QVERIFY(!setting || setting->isDisposed());
    // Whatever shows right after disposal is the baseline that the late refusal must not change.
    const int shownBefore = setting ? setting->seconds() : 25;
    QTRY_COMPARE(s.service.count("PUT", "/api/v1/settings"), 1);
    bool failed = false;
    // The task itself still fails with ApiError; only the write-back to the disposed setting is
    // skipped.
    try {
        await(std::move(saving));
    } catch (const ApiError &) {
        failed = true;
    }
    QVERIFY(failed);
    if (setting)
        QCOMPARE(setting->seconds(), shownBefore);
    // The read of a setting disposed meanwhile is dropped too.
    FakeReply slowRead = FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 30}}}});
    slowRead.delay = 300ms;
    s.service.on("GET", "/api/v1/settings", slowRead);
    // After the invalidate, reading the provider again starts a read whose answer comes 300 ms
    // late.
    QPointer<UndoSendSettingController> reading = s.scene.container().read(undoSendSecondsProvider);
    QVERIFY(reading->loading());
    s.scene.container().invalidate(undoSendSecondsProvider);
    // A count of 2 proves the second read went out before it was invalidated.
    QTRY_COMPARE(s.service.count("GET", "/api/v1/settings"), 2);
    // 400 ms outlasts the 300 ms delay. A surviving reader must still be loading, meaning the late
    // 30 was dropped.
    QTest::qWait(400);
    if (reading)
        QVERIFY(reading->loading());
}

void SettingsFailuresTest::pageSendsForTheOwnerItWasGiven_data()
{
    // Each row names the page to load with the owner key and the request its action must send.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("request");
    QTest::newRow("change password, opened from the security page")
        << QByteArray("SecurityScreen") << QStringLiteral("POST /api/v1/password");
    QTest::newRow("two-step setup, opened from the security page")
        << QByteArray("SecurityScreen") << QStringLiteral("POST /api/v1/2fa/enroll");
    QTest::newRow("signature designer") << QByteArray("SignatureScreen") << QStringLiteral("POST /api/v1/signatures");
}

void SettingsFailuresTest::pageSendsForTheOwnerItWasGiven()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, request);
    // Ann and Bob are signed in, Bob active; the page is handed Ann's key.
    Settings s(mailboxes({ann, bob}, bob.email()));
    s.service.on("GET", "/api/v1/2fa", FakeReply::data(QJsonObject{{"enabled", false}}));
    s.service.on("POST", "/api/v1/password", FakeReply::empty(204));
    const std::optional<PageOwner> annOwner =
        ownerNamed(s.scene.container().read(authControllerProvider)->state(), ann.email());
    // The handed account must be known to the auth state and have a key, or the page would have no
    // owner to act for.
    QVERIFY(annOwner && !annOwner->key().isEmpty());
    const QString annKey = annOwner->key();
    // The active account is the other one, so a page that sent for the active account would carry
    // the wrong token.
    QCOMPARE(PageOwner::active(s.scene.container())->email(), bob.email());

    // The key is spliced into the QML text as a string literal, which hands the page the account
    // that is not active.
    std::unique_ptr<QQuickItem> root(s.scene.load("StackView { anchors.fill: parent; initialItem: " + page
                                                  + " { owner: \"" + annKey.toUtf8() + "\" } }"));
    QVERIFY(root);
    // Waits until the row exists and is tappable, since the two-step card becomes tappable only
    // after its status is read; hence the 2fa handler above.
    const auto pushed = [&](const char *row) {
        QTRY_VERIFY(itemNamed(root.get(), row) && itemNamed(root.get(), row)->property("tappable").toBool());
        s.scene.click(itemNamed(root.get(), row));
    };
    s.mark();
    // The password and enrolment rows are reached by pushing from the security page; the signature
    // case saves on the page that was loaded.
    if (request.endsWith(QLatin1String("/password"))) {
        pushed("passwordRow");
        // findChild finds the model that the pushed page created under root.
        QTRY_VERIFY(root->findChild<ChangePasswordModel *>());
        root->findChild<ChangePasswordModel *>()->save("old secret", "new secret", "new secret");
    } else if (request.endsWith(QLatin1String("/enroll"))) {
        pushed("twoFactorCard");
        QTRY_VERIFY(root->findChild<TwoFactorSetupModel *>());
        root->findChild<TwoFactorSetupModel *>()->start();
    } else {
        QTRY_VERIFY(root->findChild<SignatureDesigner *>() && !root->findChild<SignatureDesigner *>()->loading());
        root->findChild<SignatureDesigner *>()->save();
    }
    QTRY_VERIFY(s.changesSent().contains(request));
    for (const RecordedRequest &sent : s.service.requests()) {
        // Every matching request must carry the bearer token of the handed account and not that of
        // the active one.
        if (QString::fromLatin1(sent.method) + QLatin1Char(' ') + sent.path == request)
            QCOMPARE(sent.header("authorization"), QByteArray("Bearer token-ann"));
    }
}

QTEST_MAIN(SettingsFailuresTest)
#include "tst_settings_failures.moc"
