/*
 * Checks how the message provider family caches and fetches one message against a fake mail
 * service. Each Scene restores a two-mailbox session from the test keychain, then open() reads
 * messageProvider for one uid and folder and waits for the first load. The settings reply decides
 * whether the first fetch asks for remote images. The same controller is returned for repeated
 * reads until the session switches mailbox, after which a new controller fetches with the new
 * bearer token.
 */
#include "core/auth/AuthController.h"
#include "features/mail/MessageController.h"
#include "support/AuthFixture.h"
#include "support/ServiceOverrides.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The family key; message() below returns JSON with the same uid and folder, so the loaded detail
// matches this key.
const MessageRef inbox412{412, QStringLiteral("INBOX")};

// Builds the smallest message reply the tests need: a uid, a folder and a subject.
QJsonObject message(const QString &subject)
{
    return QJsonObject{{QStringLiteral("uid"), 412},
                       {QStringLiteral("folder_id"), QStringLiteral("INBOX")},
                       {QStringLiteral("subject"), subject}};
}

// The application's wiring: the container's own session controller, client and remote-image
// rule, sending to the fake service.
struct Scene {
    Scene()
    {
        // Wires the container to the fake service before any provider is read, so the session
        // restore and every fetch below go to it.
        useService(container, service.origin());
        // The vault lists both mailboxes and names the first one as active;
        // sameMessageIsKeptForTheSessionOnly later switches to the second.
        QJsonObject vault = mailboxes({people::ann, people::bob}, people::ann.email());
        vault.insert(QStringLiteral("vexlo.build"), Env::version());
        platform.keychain.items.insert(QStringLiteral("vexlo.vault"),
                                       QJsonDocument(vault).toJson(QJsonDocument::Compact));
        auth = container.read(authControllerProvider);
        // A timeout only logs a warning; the test goes on and fails at its own assertions instead.
        if (!QTest::qWaitFor([this] { return auth->state().stage() != AuthStage::checking; }, 5000))
            qWarning("the session was not restored");
        // Registered after the session is restored; open() is what triggers the fetch this
        // answers.
        service.on("GET", QStringLiteral("/api/v1/messages/412"), FakeReply::data(message(QStringLiteral("Hello"))));
    }

    // Opens the message through the family and waits for its first load.
    MessageController *open()
    {
        MessageController *controller = container.read(messageProvider, inbox412);
        // Waits until the first load is over, whether it succeeded or failed, so fetch counts
        // after this are settled.
        if (!QTest::qWaitFor([controller] { return !controller->state().loading(); }, 5000))
            qWarning("the message did not load");
        return controller;
    }

    QList<RecordedRequest> fetches() const
    {
        // Counts only GETs of this one message path, so settings requests and other calls are left
        // out of the counts.
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == "GET" && request.path == QStringLiteral("/api/v1/messages/412"))
                found.append(request);
        }
        return found;
    }

    TestPlatform platform;
    ProviderContainer container{platform.services()};
    FakeService service;
    AuthController *auth = nullptr;
};

} // namespace

class MessageProviderTest : public QObject {
    Q_OBJECT
private slots:
    void remoteImagesFollowTheSetting_data();
    void remoteImagesFollowTheSetting();
    void sameMessageIsKeptForTheSessionOnly();
};

void MessageProviderTest::remoteImagesFollowTheSetting_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("blockImages");
    QTest::addColumn<bool>("asked");

    QTest::newRow("blocked") << 200 << QJsonValue(true) << false;
    QTest::newRow("allowed") << 200 << QJsonValue(false) << true;
    // A failed settings read is treated like blocking: even with blockImages false, the first
    // fetch does not ask for remote images.
    QTest::newRow("setting unreadable: images stay off") << 500 << QJsonValue(false) << false;
}

void MessageProviderTest::remoteImagesFollowTheSetting()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, blockImages);
    QFETCH(bool, asked);

    Scene scene;
    // The setting sits under payload.iface.blockImages in the settings reply.
    const QJsonObject payload{{QStringLiteral("iface"), QJsonObject{{QStringLiteral("blockImages"), blockImages}}}};
    scene.service.on("GET", QStringLiteral("/api/v1/settings"),
                     status == 200 ? FakeReply::data(QJsonObject{{QStringLiteral("payload"), payload}})
                                   : FakeReply::json(status, QJsonObject()));
    MessageController *controller = scene.open();
    QCOMPARE(scene.fetches().size(), 1);
    // The remote_images query item is present exactly when the setting allows images, and the
    // state reports the same flag.
    QCOMPARE(scene.fetches().first().query.hasQueryItem(QStringLiteral("remote_images")), asked);
    QCOMPARE(controller->state().remoteImages(), asked);

    // Allowing images on the controller starts another fetch with remote_images, whatever the
    // setting said.
    await(controller->allowRemoteImages()); // the reader's request always asks
    QVERIFY(scene.fetches().last().query.hasQueryItem(QStringLiteral("remote_images")));
}

void MessageProviderTest::sameMessageIsKeptForTheSessionOnly()
{
    Scene scene;
    MessageController *first = scene.open();
    // Reading the family again with the same key gives back the same controller object.
    QCOMPARE(scene.container.read(messageProvider, inbox412), first); // opened again: no fetch
    // Lets any queued request start, so an unwanted second fetch would show in the count.
    QCoreApplication::processEvents();
    QCOMPARE(scene.fetches().size(), 1);
    QCOMPARE(scene.fetches().first().header("authorization"), QByteArray("Bearer token-ann"));

    // QPointer turns null if the controller is deleted, so the check passes whether it was deleted
    // or only disposed.
    QPointer<MessageController> previous(first);
    await(scene.auth->switchTo(people::bob.email()));
    QVERIFY(!previous || previous->isDisposed());
    // After the switch the same key yields a new controller, which fetches again with the second
    // mailbox's token.
    scene.open();
    QCOMPARE(scene.fetches().size(), 2);
    QCOMPARE(scene.fetches().last().header("authorization"), QByteArray("Bearer token-bob"));
}

QTEST_MAIN(MessageProviderTest)
#include "tst_message_provider.moc"
