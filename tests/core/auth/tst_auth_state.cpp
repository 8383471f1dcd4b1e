/*
 * Checks the auth session value: the text of its stages, how copyWith applies new values and clear
 * flags without touching the copy it starts from, when the session counts as a manager view, what
 * QML can read from it, and that no token reaches QML. The signedIn helper builds a logged-in
 * state from stored accounts and an optional active mailbox, and most cases start from it. The
 * last case fills a fake keychain before the container and facade exist, so the session has a
 * stored account to check. It then reads the live session from QML through the installed facade
 * and uninstalls the facade at the end.
 */
#include "AppFacade.h"
#include "core/auth/AuthState.h"
#include "core/state/ProviderContainer.h"
#include "support/AuthFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

namespace {

// Builds the state in a single copy from a bare loggedIn state. The active mailbox is set only
// when one is given, so a nullopt leaves activeEmail unset rather than holding an empty text; the
// no-active-mailbox row of managerView relies on this.
AuthState signedIn(const QList<StoredAccount> &accounts, const std::optional<QString> &active)
{
    AuthState::Change change{.accounts = accounts, .stage = AuthStage::loggedIn};
    if (active)
        change.activeEmail = *active;
    return AuthState(AuthStage::loggedIn).copyWith(change);
}

} // namespace

class AuthStateTest : public QObject {
    Q_OBJECT
private slots:
    void stageText();
    void copyWithClearsWin();
    void managerView_data();
    void managerView();
    void qmlSeesNoSecret();
    void qmlReadsTheSessionThroughTheFacade();
};

void AuthStateTest::stageText()
{
    // Each name is the enum's type name, a dot, then the value name.
    QCOMPARE(vexlo::stageText(AuthStage::checking), "AuthStage.checking");
    QCOMPARE(vexlo::stageText(AuthStage::twoFactor), "AuthStage.twoFactor");
    const AuthState fresh(AuthStage::loggedOut);
    // A state made from a stage alone is not busy, is not adding an account, holds no accounts and
    // has a session key of zero.
    QVERIFY(!fresh.busy() && !fresh.addingAccount() && fresh.accounts().isEmpty());
    QCOMPARE(fresh.sessionKey(), 0);
}

void AuthStateTest::copyWithClearsWin()
{
    const ApiError refused(ApiErrorKind::validation, "Wrong.");
    const AuthState full = AuthState(AuthStage::twoFactor)
                               .copyWith({.activeEmail = "ann@acme.az",
                                          .challenge = TwoFactorChallenge(),
                                          .company = manager(),
                                          .error = refused,
                                          .notice = "Deleted.",
                                          .sessionKey = 4});
    // Every optional field is filled first, so the clear flags below have something to remove.
    QVERIFY(full.challenge() && full.company() && full.error() && full.notice());

    // A clear flag beats a value given in the same copy; unnamed fields stay.
    const AuthState cleared = full.copyWith({.company = manager(),
                                             .error = refused,
                                             .notice = "Again.",
                                             .clearChallenge = true,
                                             .clearCompany = true,
                                             .clearError = true,
                                             .clearNotice = true});
    QVERIFY(!cleared.challenge() && !cleared.company() && !cleared.error() && !cleared.notice());
    QCOMPARE(cleared.activeEmail(), std::optional<QString>("ann@acme.az"));
    // sessionKey and stage were not named in the second copy, so they carry over unchanged: 4 and
    // twoFactor.
    QCOMPARE(cleared.sessionKey(), 4);
    QCOMPARE(cleared.stage(), AuthStage::twoFactor);
    // The original is untouched.
    QVERIFY(full.error() && full.company());
}

void AuthStateTest::managerView_data()
{
    QTest::addColumn<QString>("active"); // empty: none
    QTest::addColumn<bool>("managerView");

    QTest::newRow("the manager-view mailbox") << "cem@acme.az" << true;
    // The mailbox comparison ignores case, so a mixed-case spelling of the same mailbox still
    // counts.
    QTest::newRow("the manager-view mailbox in another case") << "CEM@Acme.az" << true;
    QTest::newRow("an ordinary mailbox") << "ann@acme.az" << false;
    // An empty text becomes nullopt in managerView, so no mailbox is active and the answer is
    // false.
    QTest::newRow("no active mailbox") << QString() << false;
}

void AuthStateTest::managerView()
{
    QFETCH(QString, active);
    QFETCH(bool, managerView);
    // Both accounts are stored in every row and only the active one changes, so the result depends
    // on which mailbox is active, not on which are stored.
    const AuthState state = signedIn({ann, cem}, active.isEmpty() ? std::nullopt : std::optional(active));
    QCOMPARE(state.isManagerView(), managerView);
}

void AuthStateTest::qmlSeesNoSecret()
{
    const AuthState state = signedIn({ann, cem}, "ann@acme.az")
                                .copyWith({.company = manager(),
                                           .error = ApiError(ApiErrorKind::validation, "Wrong.", "invalid_code", 422)});
    // Everything QML can read of the state.
    QVariantMap readable;
    // Starting at propertyOffset reads only the properties AuthState declares itself. Each is read
    // with readOnGadget because the state is a gadget held by value.
    const QMetaObject &meta = AuthState::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        readable.insert(meta.property(i).name(), meta.property(i).readOnGadget(&state));

    QCOMPARE(readable.value("stage").toInt(), int(AuthStage::loggedIn));
    QCOMPARE(readable.value("activeEmail").toString(), "ann@acme.az");
    const QVariantList accounts = readable.value("accounts").toList();
    QCOMPARE(accounts.size(), 2);
    // The second stored account is the manager-view one, so its map flags it even though the
    // active mailbox is the first.
    QCOMPARE(accounts.at(1).toMap().value("managerView").toBool(), true);
    QCOMPARE(accounts.at(0).toMap().value("label").toString(), "Ann");
    QCOMPARE(readable.value("company").toMap().value("label").toString(), "Acme");
    QCOMPARE(readable.value("company").toMap().value("domains").toStringList(), QStringList{"acme.az"});
    QCOMPARE(readable.value("error").toMap().value("code").toString(), "invalid_code");
    QCOMPARE(readable.value("error").toMap().value("message").toString(), "Wrong.");
    // notice and challenge were never set, so their properties read as invalid variants rather
    // than as empty maps.
    QVERIFY(!readable.value("notice").isValid());
    QVERIFY(!readable.value("challenge").isValid());
    // isManagerView follows the active mailbox, which here is the ordinary one.
    QVERIFY(!readable.value("isManagerView").toBool());

    // Turning every readable value into one JSON text and searching its bytes catches a token at
    // any depth, not only in the fields checked above.
    const QByteArray everything = QJsonDocument(QJsonObject::fromVariantMap(readable)).toJson();
    for (const char *secret : {"token-ann", "token-cem", "company-token", "jwt-boss"})
        QVERIFY2(!everything.contains(secret), secret);
}

void AuthStateTest::qmlReadsTheSessionThroughTheFacade()
{
    TestPlatform platform;
    // The vault is written before the container is made, with the running Env::version() as its
    // build, so the session finds one stored account when it starts.
    platform.keychain.items.insert(
        "vexlo.vault",
        QJsonDocument(QJsonObject{{"vexlo.accounts", accountsText({ann})}, {"vexlo.build", Env::version()}})
            .toJson(QJsonDocument::Compact));
    ProviderContainer container(platform.services());
    AppFacade facade(container);
    // QML's App reads through the installed facade. It is installed after the container exists and
    // removed before both go out of scope.
    AppFacade::install(&facade);

    QQmlEngine engine;
    // The QML module imported below is looked up under the resource root.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQml
import Vexlo
QtObject {
    property bool checking: App.auth.state.stage === AuthStage.Stage.checking
    property bool signedIn: App.auth.state.stage === AuthStage.Stage.loggedIn
    property string active: App.auth.state.activeEmail ?? ""
    property string shown: App.auth.state.account ? App.auth.state.account.label : ""
}
)",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // Right after creation the session is still checking the stored account. signedIn turns true
    // only once that finishes, hence the polling QTRY_VERIFY on the next line.
    QVERIFY(root->property("checking").toBool());
    QTRY_VERIFY(root->property("signedIn").toBool());
    QCOMPARE(root->property("active").toString(), "ann@acme.az");
    QCOMPARE(root->property("shown").toString(), "Ann");
    // Clears the global facade so it no longer points at a facade and container about to be
    // destroyed.
    AppFacade::install(nullptr);
}

QTEST_MAIN(AuthStateTest)
#include "tst_auth_state.moc"
