// A compose form belongs to the mailbox it was opened in: a switch of mailbox keeps the form
// and what was typed, everything it sends goes out with that mailbox's token, and the signature
// it shows and sends is that mailbox's; when that mailbox's session ends, the page closes.
#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/ComposeScreenModel.h"
#include "features/compose/RecipientFieldModel.h"
#include "features/settings/SignatureMeta.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SentRequests.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

enum class Step { send, suggestions, cancelScheduled, saveDraft };
// How a form of Ann's is made again while Bob is shown.
enum class Again { overWhatIsLeft, byUndo };

// How Ann's compose page opens.
struct Opening {
    int annUndoSeconds = 0;    // Ann holds a sent message back this long; Bob sends at once
    bool overAnnsPage = false; // over a page of Ann's, which closes on a switch
    bool signatures = false;   // each mailbox has a template signature with its photo
};

// The stored template signature of the person `name`, with the photo switched on.
QString templateSignature(const QString &name)
{
    SignatureFields fields;
    fields.name = name;
    fields.photo = true;
    return signature::encodeMeta(SignatureTemplateId::classic, fields, SignatureStyle());
}

bool fromBob(const RecordedRequest &request) { return request.header("Authorization") == "Bearer token-bob"; }

// Ann and Bob signed in, Ann active; a compose page opened for Ann on a stack whose pages
// belong to their owners. Compose opened again by Undo is pushed on the same stack.
struct Compose {
    explicit Compose(const Opening &opening = {}) : scene(QSize(720, 900))
    {
        useService(scene.container(), service.origin());
        if (opening.signatures) {
            service.on("GET", "/api/v1/signatures", [this](const RecordedRequest &request) {
                if (!fromBob(request) && !annSignatureReadable)
                    return FakeReply::json(500, QJsonObject{{"message", "Down"}});
                const QString body = templateSignature(fromBob(request) ? bobName : annName);
                return FakeReply::data(QJsonArray{QJsonObject{{"id", 3}, {"body", body}}});
            });
            service.on("GET", "/api/v1/auth/me", [](const RecordedRequest &request) {
                const QString email = fromBob(request) ? people::bob.email() : people::ann.email();
                return FakeReply::data(QJsonObject{
                    {"user", QJsonObject{{"email", email}, {"avatar_url", "https://mail.example/me/avatar"}}}});
            });
            service.on("GET", "/api/v1/me/avatar", [this](const RecordedRequest &request) {
                return FakeReply::raw(200, fromBob(request) ? bobPhoto : annPhoto);
            });
        } else {
            service.on("GET", "/api/v1/signatures", FakeReply::data(QJsonArray{}));
        }
        service.on("GET", "/api/v1/settings", [opening](const RecordedRequest &request) {
            const int seconds = fromBob(request) ? 0 : opening.annUndoSeconds;
            return FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", seconds}}}});
        });
        service.otherwise([](const RecordedRequest &) { return FakeReply::json(404, QJsonObject{{"message", "No"}}); });
        signedIn(scene, mailboxes({people::ann, people::bob}, people::ann.email()));
        WarningLog::clear();
        root.reset(scene.load(QStringLiteral(R"(
Item {
    anchors.fill: parent
    property alias stack: stack
    StackView { id: stack; anchors.fill: parent; initialItem: Item {} }
    PageOwners { stack: stack }
    Component { id: annsPage; Item {} }
    Component { id: composePage; ComposeScreen {} }
    // As the shell does: compose opens where the navigator is asked.
    Connections {
        target: App.navigator
        function onComposeOpened(args) { stack.push(composePage, { args: args }, StackView.Immediate) }
    }
    Component.onCompleted: {
        if (%1)
            stack.push(annsPage, {}, StackView.Immediate)
        stack.push(composePage, { args: { mode: "fresh" } }, StackView.Immediate)
    }
})").arg(opening.overAnnsPage ? "true" : "false").toUtf8()));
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

    // The name on the signature card the compose page shows; empty without a card.
    QString shownSignature() const
    {
        QQuickItem *box = itemNamed(root.get(), QStringLiteral("signatureBox"));
        if (!form() || !box || !box->isVisible())
            return {};
        return form()->signature().value(QStringLiteral("fields")).value<SignatureFields>().name;
    }

    const QString annName = QStringLiteral("Ann Aliyeva");
    const QString bobName = QStringLiteral("Bob Karimov");
    const QByteArray annPhoto = pngBytes(40, 40, Qt::red);
    const QByteArray bobPhoto = pngBytes(40, 40, Qt::blue);
    bool annSignatureReadable = true;
    QuickScene scene;
    FakeService service;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Again)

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

    void madeAgainAfterASwitchTheFormShowsWhatItSends_data()
    {
        QTest::addColumn<Again>("again");
        QTest::addColumn<bool>("readable"); // Ann's signature can be read after the switch
        QTest::newRow("over what is left when Ann's page closes") << Again::overWhatIsLeft << true;
        QTest::newRow("by Undo on Ann's bar") << Again::byUndo << true;
        QTest::newRow("over what is left, Ann's signature unreadable") << Again::overWhatIsLeft << false;
        QTest::newRow("by Undo, Ann's signature unreadable") << Again::byUndo << false;
    }

    // A form of Ann's made again while Bob is shown shows the signature it sends: Ann's, read
    // with her token, with her photo; never Bob's. When Ann's signature cannot be read then, the
    // form shows none and sends none, as when a signature cannot be read at all.
    void madeAgainAfterASwitchTheFormShowsWhatItSends()
    {
        QFETCH(Again, again);
        QFETCH(bool, readable);
        Compose c(Opening{.annUndoSeconds = 5, .overAnnsPage = true, .signatures = true});
        QTRY_VERIFY(c.form() && c.form()->controller());
        QTRY_COMPARE(c.shownSignature(), c.annName);
        QPointer<ComposeScreenModel> first = c.form();
        const QString ann = first->ownerKey();
        ComposeController *controller = c.form()->controller();
        controller->addRecipient(QStringLiteral("to"), QStringLiteral("leyla@firma.az"));
        controller->setSubject(QStringLiteral("Plan"));
        c.service.on("POST", "/api/v1/messages/schedule",
                     FakeReply::data(QJsonObject{{"id", 31}, {"draft_uid", 812}, {"status", "pending"},
                                                 {"send_at", "2030-03-08T09:30:10+00:00"}}));
        c.service.on("DELETE", "/api/v1/scheduled/31",
                     FakeReply::data(QJsonObject{{"id", 31}, {"draft_uid", 812}, {"status", "cancelled"}}));
        SnackHost *snacks = c.scene.facade().snacks();
        if (again == Again::byUndo) {
            // Sent while Ann is shown: the form closes, her undo bar counts down.
            first->send();
            QTRY_VERIFY(!first);
            QTRY_VERIFY(snacks->shown());
        }

        c.annSignatureReadable = readable;
        c.service.clearRequests();
        await(c.auth().switchTo(people::bob.email()));
        if (again == Again::byUndo)
            snacks->act();
        // A new screen for the same message, acting for Ann.
        QTRY_VERIFY(!first && c.form() && c.form()->controller());
        QCOMPARE(c.form()->ownerKey(), ann);
        QTRY_VERIFY(!tokensSent(c.service, "GET /api/v1/signatures").isEmpty());
        if (readable) {
            QTRY_COMPARE(c.shownSignature(), c.annName);
            const QVariantMap card = c.form()->signature();
            QCOMPARE(card.value("fields").value<SignatureFields>().email, people::ann.email());
            QCOMPARE(card.value("photo").toByteArray(), c.annPhoto);
        } else {
            QTRY_VERIFY(c.form()->controller()->state().signatureHtml.isEmpty());
            QCOMPARE(c.shownSignature(), QString());
        }
        // Everything the signature was read with since the switch carried Ann's token.
        const QList<QByteArray> asAnn{QByteArray("Bearer token-ann")};
        QCOMPARE(tokensSent(c.service, "GET /api/v1/signatures"), asAnn);
        QCOMPARE(tokensSent(c.service, "GET /api/v1/me/avatar"), readable ? asAnn : QList<QByteArray>());

        c.form()->send();
        QTRY_COMPARE(tokensSent(c.service, "POST /api/v1/messages/schedule"), asAnn);
        RecordedRequest sent;
        for (const RecordedRequest &request : c.service.requests()) {
            if (request.path == QLatin1String("/api/v1/messages/schedule"))
                sent = request;
        }
        QCOMPARE(sent.field("subject"), QStringLiteral("Plan"));
        QCOMPARE(sent.field("body_html").contains(c.annName), readable);
        QCOMPARE(sent.field("body_text").contains(c.annName), readable);
        QCOMPARE(sent.files("inline_images[]").size(), readable ? 1 : 0);
        QVERIFY(!sent.field("body_html").contains(c.bobName));
        QVERIFY(!sent.field("body_text").contains(c.bobName));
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
