// A compose form belongs to the mailbox it was opened in: a switch of mailbox keeps the form
// and what was typed, and everything it sends goes out with that mailbox's token; when that
// mailbox's session ends, the page closes.
#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/ComposeScreenModel.h"
#include "features/compose/RecipientFieldModel.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

enum class Step { send, suggestions, cancelScheduled, saveDraft };

// Ann and Bob signed in, Ann active; a compose page opened for Ann on a stack whose pages
// belong to their owners.
struct Compose {
    Compose() : scene(QSize(720, 900))
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/signatures", FakeReply::data(QJsonArray{}));
        service.on("GET", "/api/v1/settings",
                   FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 0}}}}));
        service.otherwise([](const RecordedRequest &) { return FakeReply::json(404, QJsonObject{{"message", "No"}}); });
        signedIn(scene, mailboxes({people::ann, people::bob}, people::ann.email()));
        WarningLog::clear();
        root.reset(scene.load(R"(
Item {
    anchors.fill: parent
    property alias stack: stack
    StackView { id: stack; anchors.fill: parent; initialItem: Item {} }
    PageOwners { stack: stack }
    Component { id: composePage; ComposeScreen { args: ({ mode: "fresh" }) } }
    Component.onCompleted: stack.push(composePage, {}, StackView.Immediate)
})"));
    }

    AuthController &auth() { return *scene.container().read(authControllerProvider); }
    int depth() const { return root->property("stack").value<QObject *>()->property("depth").toInt(); }
    ComposeScreenModel *form() const
    {
        QQuickItem *page = itemNamed(root.get(), QStringLiteral("composeScreen"));
        return page ? page->findChild<ComposeScreenModel *>() : nullptr;
    }
    QByteArray authorizationOf(const QByteArray &method, const QString &path) const
    {
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == path)
                return request.header("Authorization");
        }
        return "none sent";
    }

    QuickScene scene;
    FakeService service;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

Q_DECLARE_METATYPE(Step)

class ComposeOwnerTest : public QObject {
    Q_OBJECT
private slots:
    void afterASwitchTheFormActsForItsMailbox_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("send") << Step::send << QByteArray("POST") << "/api/v1/messages";
        QTest::newRow("address suggestions") << Step::suggestions << QByteArray("GET") << "/api/v1/contacts/autocomplete";
        QTest::newRow("draft save") << Step::saveDraft << QByteArray("POST") << "/api/v1/messages/draft";
        QTest::newRow("cancel of its scheduled send") << Step::cancelScheduled << QByteArray("DELETE") << "/api/v1/scheduled/9";
    }

    void afterASwitchTheFormActsForItsMailbox()
    {
        QFETCH(Step, step);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        Compose c;
        QTRY_VERIFY(c.form() && c.form()->controller());
        ComposeController *controller = c.form()->controller();
        controller->addRecipient(QStringLiteral("to"), QStringLiteral("leyla@firma.az"));
        controller->setSubject(QStringLiteral("Plan"));
        controller->setText(QStringLiteral("Hello"));

        await(c.auth().switchTo(QStringLiteral("bob@acme.az")));
        // The page and what was typed are still there: the same form.
        QCOMPARE(c.depth(), 2);
        QCOMPARE(c.form()->controller(), controller);
        QCOMPARE(controller->state().subject, QStringLiteral("Plan"));

        c.service.on("POST", "/api/v1/messages", FakeReply::data(QJsonObject{{"uid", 5}}));
        c.service.on("POST", "/api/v1/messages/draft", FakeReply::data(QJsonObject{{"uid", 6}}));
        c.service.on("GET", "/api/v1/contacts/autocomplete", FakeReply::data(QJsonArray{}));
        c.service.on("DELETE", "/api/v1/scheduled/9",
                     FakeReply::data(QJsonObject{{"id", 9}, {"status", "cancelled"}}));
        switch (step) {
        case Step::send:
            QVERIFY(await(controller->send()));
            break;
        case Step::saveDraft:
            QVERIFY(await(controller->saveDraft()));
            break;
        case Step::suggestions: {
            RecipientFieldModel *row = nullptr;
            for (RecipientFieldModel *each : c.root->findChildren<RecipientFieldModel *>()) {
                if (each->field() == QLatin1String("to"))
                    row = each;
            }
            QVERIFY(row);
            row->edited(QStringLiteral("ley"));
            break;
        }
        case Step::cancelScheduled: {
            // The message was scheduled from the form, then the mailbox changed: the bar's Cancel
            // still cancels it in the mailbox that scheduled it.
            QVERIFY(c.form()->beginSchedule());
            c.form()->scheduleFinished(QVariant::fromValue(ScheduledMessage::parse(
                QJsonObject{{"id", 9}, {"status", "pending"}, {"send_at", "2030-03-09T09:00:00+00:00"}})));
            SnackHost *snacks = c.scene.facade().snacks();
            QTRY_VERIFY(snacks->shown());
            snacks->act();
            break;
        }
        }
        QTRY_COMPARE(c.authorizationOf(method, path), QByteArray("Bearer token-ann"));
    }

    void theFormClosesWhenItsMailboxSignsOut()
    {
        Compose c;
        QTRY_VERIFY(c.form() && c.form()->controller());
        await(c.auth().switchTo(QStringLiteral("bob@acme.az")));
        QCOMPARE(c.depth(), 2);
        // Ann signs out while Bob is active: her form goes with her.
        await(c.auth().removeAccount(QStringLiteral("ann@acme.az")));
        QTRY_COMPARE(c.depth(), 1);
        QVERIFY(c.auth().state().activeEmail() == QStringLiteral("bob@acme.az"));
    }
};

QTEST_MAIN(ComposeOwnerTest)
#include "tst_compose_owner.moc"
