// The pages of a stack belong to the identity that opened them: they close when it ends, and on
// a switch of mailbox unless they follow the new account or stay with their own.
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/state/ProviderContainer.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The four ways an owner ends or changes; each row of pagesCloseWithTheirOwner triggers one of
// them.
enum class Event { switchMailbox, ownerSignsOut, companyEnds, companyReplaced };

// Ann and Bob signed in, Ann active, and the manager's company session: a stack with a page of
// each kind, opened while Ann was active.
struct Stack {
    Stack() : scene(QSize(400, 300))
    {
        // Points the container at the fake service, so the switch, logout and company login calls
        // made later reach it.
        useService(scene.container(), service.origin());
        signedIn(scene, with(mailboxes({people::ann, people::bob}, people::ann.email()), people::manager()));
        WarningLog::clear();
        // Each component carries the marker that gives its page kind: none for closes,
        // ownerFollows, ownerStays or ownerKind company. open pushes with StackView.Immediate so
        // the depth changes at once, without a transition.
        root.reset(scene.load(R"(
Item {
    anchors.fill: parent
    property alias stack: stack
    StackView { id: stack; anchors.fill: parent; initialItem: Item {} }
    PageOwners { stack: stack }
    Component { id: closes; Item { objectName: "closes" } }
    Component { id: follows; Item { objectName: "follows"; readonly property bool ownerFollows: true } }
    Component { id: stays; Item { objectName: "stays"; readonly property bool ownerStays: true } }
    Component { id: company; Item { objectName: "company"; readonly property string ownerKind: "company" } }
    function open(kind) {
        stack.push({ closes: closes, follows: follows, stays: stays, company: company }[kind], {},
                   StackView.Immediate)
    }
})"));
    }

    AuthController &auth() { return *scene.container().read(authControllerProvider); }
    // The StackView is reached through the root's alias property, since it has no objectName to
    // search by.
    QQuickItem *stack() const { return root->property("stack").value<QQuickItem *>(); }
    int depth() const { return stack()->property("depth").toInt(); }
    // Calls the QML open function; the kind must be one of the four component keys.
    void open(const QString &kind) { QMetaObject::invokeMethod(root.get(), "open", Q_ARG(QVariant, kind)); }

    QuickScene scene;
    FakeService service;
    // Declared last so it is destroyed first, before the fake service and the scene it was loaded
    // into.
    std::unique_ptr<QQuickItem> root;
};

} // namespace

// Registers Event so it can be a column of the data table.
Q_DECLARE_METATYPE(Event)

class PageOwnersTest : public QObject {
    Q_OBJECT
private slots:
    void ownerOfTheActiveIdentity()
    {
        Stack s;
        const AuthState &session = s.auth().state();
        const std::optional<PageOwner> ann = PageOwner::active(session);
        QVERIFY(ann);
        QCOMPARE(ann->kind(), PageOwner::Kind::mailbox);
        QCOMPARE(ann->token(), QStringLiteral("token-ann"));
        // The key identifies the owner without containing its token.
        QVERIFY(!ann->key().contains(QStringLiteral("token-ann")));
        const std::optional<PageOwner> company = PageOwner::company(session);
        QVERIFY(company);
        QCOMPARE(company->token(), QStringLiteral("company-token"));
        // Three owners: Ann's mailbox, Bob's mailbox and the company session.
        QCOMPARE(PageOwner::all(session).size(), 3);

        await(s.auth().switchTo(QStringLiteral("bob@acme.az")));
        // The owner taken before the switch still refers to Ann: she stays signed in but is no
        // longer active.
        QVERIFY(ann->aliveIn(s.auth().state()));
        QVERIFY(!ann->activeIn(s.auth().state()));
        QCOMPARE(PageOwner::active(s.auth().state())->token(), QStringLiteral("token-bob"));
    }

    void pagesCloseWithTheirOwner_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Event>("event");
        QTest::addColumn<bool>("stays");

        QTest::newRow("an account's page, switch: closes") << "closes" << Event::switchMailbox << false;
        QTest::newRow("an account's page, its account signs out: closes") << "closes" << Event::ownerSignsOut << false;
        // A mailbox page is untouched by the company session ending.
        QTest::newRow("an account's page, the company ends: stays") << "closes" << Event::companyEnds << true;
        QTest::newRow("a list that follows, switch: stays") << "follows" << Event::switchMailbox << true;
        QTest::newRow("a list that follows, its account signs out: closes") << "follows" << Event::ownerSignsOut << false;
        QTest::newRow("compose, switch: stays") << "stays" << Event::switchMailbox << true;
        QTest::newRow("compose, its account signs out: closes") << "stays" << Event::ownerSignsOut << false;
        QTest::newRow("a company page, switch: stays") << "company" << Event::switchMailbox << true;
        QTest::newRow("a company page, a mailbox signs out: stays") << "company" << Event::ownerSignsOut << true;
        QTest::newRow("a company page, the company ends: closes") << "company" << Event::companyEnds << false;
        // A new company session counts as a new owner even for the same company, so its pages
        // close.
        QTest::newRow("a company page, another company session: closes") << "company" << Event::companyReplaced << false;
    }

    void pagesCloseWithTheirOwner()
    {
        QFETCH(QString, kind);
        QFETCH(Event, event);
        QFETCH(bool, stays);
        Stack s;
        s.open(kind);
        // Depth 2: the initial item plus the opened page.
        QCOMPARE(s.depth(), 2);
        switch (event) {
        case Event::switchMailbox: await(s.auth().switchTo(QStringLiteral("bob@acme.az"))); break;
        case Event::ownerSignsOut: await(s.auth().logout()); break;
        case Event::companyEnds: await(s.auth().logoutCompany()); break;
        case Event::companyReplaced: {
            // The manager signs in again: the same company under a new session.
            s.service.on("POST", "/api/mobile/login",
                         FakeReply::json(200, QJsonObject{{"token", "jwt-2"},
                                                          {"user", QJsonObject{{"email", "boss@acme.az"}}}}));
            s.service.on("POST", "/api/v1/auth/corvane", FakeReply::data(QJsonObject{{"token", "company-token-2"}}));
            // The company token changes from company-token to company-token-2, which is what makes
            // company pages close.
            QVERIFY(await(s.auth().loginWithCorvane(QStringLiteral("boss@acme.az"), QStringLiteral("pw"))));
            QVERIFY(s.auth().state().company());
            QCOMPARE(s.auth().state().company()->token(), QStringLiteral("company-token-2"));
            break;
        }
        }
        // Pages may close after the event's task completes, so the depth is polled until it
        // settles.
        QTRY_COMPARE(s.depth(), stays ? 2 : 1);
        // A page that stays is still the one opened, not a new one.
        if (stays)
            QCOMPARE(s.stack()->property("currentItem").value<QQuickItem *>()->objectName(), kind);
    }

    void aFollowingPageFollowsOnToTheNextAccount()
    {
        Stack s;
        s.open(QStringLiteral("follows"));
        // The following page now belongs to Bob, not Ann.
        await(s.auth().switchTo(QStringLiteral("bob@acme.az")));
        QCOMPARE(s.depth(), 2);
        // Now Bob's: his signing out closes it, Ann's would not.
        await(s.auth().logout());
        QTRY_COMPARE(s.depth(), 1);
    }
};

QTEST_MAIN(PageOwnersTest)
#include "tst_page_owners.moc"
