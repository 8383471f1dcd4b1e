/*
 * Checks how the mail feature decides whether remote images load. The static
 * BlockImagesNotifier::blocksImages reads a settings object. remoteImagesOn awaits
 * blockImagesProvider in a ProviderContainer whose service calls go to a FakeService that answers
 * GET /api/v1/settings. The rows show that only a JSON boolean true at iface.blockImages blocks,
 * while text, a number, a missing entry or a misplaced iface do not. A failed or too-slow read
 * leaves images off. One read serves a session until the container's session key changes.
 */
#include "core/state/ProviderContainer.h"
#include "features/mail/RemoteImages.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/ServiceOverrides.h"
#include "support/TestPlatform.h"

#include <QJsonDocument>
#include <QTest>

using namespace vexlo;
using namespace std::chrono_literals;

class TestRemoteImages : public QObject {
    Q_OBJECT

private slots:
    void blockChoiceIsExactlyTrue_data();
    void blockChoiceIsExactlyTrue();
    void followsTheStoredChoice_data();
    void followsTheStoredChoice();
    void unreadableSettingKeepsImagesOff_data();
    void unreadableSettingKeepsImagesOff();
    void readOncePerSession();

private:
    // Built fresh in each test, so the request counts start at zero. Members are built in
    // declaration order, and the container needs the platform's services to exist first.
    struct Scene {
        test::TestPlatform platform;
        ProviderContainer container{platform.services()};
        test::FakeService service;
        Scene() { test::useService(container, service.origin()); }
        void answer(test::FakeReply reply) { service.on("GET", QStringLiteral("/api/v1/settings"), reply); }
        int reads() const { return service.count("GET", QStringLiteral("/api/v1/settings")); }
    };
};

void TestRemoteImages::blockChoiceIsExactlyTrue_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("true") << QByteArray(R"({"iface":{"blockImages":true}})") << true;
    QTest::newRow("false") << QByteArray(R"({"iface":{"blockImages":false}})") << false;
    // The rows that hold the string "true" and the number 1 show that blocking needs a real JSON
    // boolean, not a truthy value.
    QTest::newRow("text true") << QByteArray(R"({"iface":{"blockImages":"true"}})") << false;
    QTest::newRow("number one") << QByteArray(R"({"iface":{"blockImages":1}})") << false;
    QTest::newRow("missing entry") << QByteArray(R"({"iface":{}})") << false;
    // The entry counts only when iface is an object; a list or a text in its place reads as not
    // blocked.
    QTest::newRow("iface a list") << QByteArray(R"({"iface":[{"blockImages":true}]})") << false;
    QTest::newRow("iface a text") << QByteArray(R"({"iface":"blockImages"})") << false;
    QTest::newRow("no iface") << QByteArray(R"({"blockImages":true})") << false;
}

void TestRemoteImages::blockChoiceIsExactlyTrue()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, blocked);
    QCOMPARE(BlockImagesNotifier::blocksImages(QJsonDocument::fromJson(settings).object()), blocked);
}

void TestRemoteImages::followsTheStoredChoice_data()
{
    QTest::addColumn<QJsonValue>("blockImages");
    QTest::addColumn<bool>("imagesOn");
    QTest::newRow("blocked") << QJsonValue(true) << false;
    QTest::newRow("allowed") << QJsonValue(false) << true;
    // Mirrors the text row above: a non-boolean value does not block, so images come on.
    QTest::newRow("text true") << QJsonValue(QStringLiteral("true")) << true;
}

void TestRemoteImages::followsTheStoredChoice()
{
    QFETCH(QJsonValue, blockImages);
    QFETCH(bool, imagesOn);
    Scene scene;
    const QJsonObject iface{{QStringLiteral("blockImages"), blockImages}};
    // The setting is placed under payload.iface, the same nesting the provider reads from the
    // settings reply.
    scene.answer(test::FakeReply::data(QJsonObject{{QStringLiteral("payload"), QJsonObject{{QStringLiteral("iface"), iface}}}}));
    QCOMPARE(test::await(remoteImagesOn(scene.container)), imagesOn);
}

void TestRemoteImages::unreadableSettingKeepsImagesOff_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hang");
    // This row answers 200 but never replies, so only the 300 ms limit passed to remoteImagesOn
    // ends the wait.
    QTest::newRow("too slow") << 200 << true;
    QTest::newRow("server error") << 500 << false;
    QTest::newRow("not signed in") << 401 << false;
}

void TestRemoteImages::unreadableSettingKeepsImagesOff()
{
    QFETCH(int, status);
    QFETCH(bool, hang);
    Scene scene;
    test::FakeReply reply = test::FakeReply::json(status, QJsonObject{});
    reply.hang = hang;
    scene.answer(reply);
    QCOMPARE(test::await(remoteImagesOn(scene.container, 300ms)), false);
    // A hanging reply leaves the provider still loading, while a 500 or 401 answer ends it as
    // failed; both cases still turn images off.
    QCOMPARE(scene.container.read(blockImagesProvider)->state().status,
             hang ? BlockImagesState::Status::loading : BlockImagesState::Status::failed);
}

void TestRemoteImages::readOncePerSession()
{
    Scene scene;
    const QJsonObject iface{{QStringLiteral("blockImages"), true}};
    scene.answer(test::FakeReply::data(QJsonObject{{QStringLiteral("payload"), QJsonObject{{QStringLiteral("iface"), iface}}}}));
    QCOMPARE(test::await(remoteImagesOn(scene.container)), false);
    QCOMPARE(test::await(remoteImagesOn(scene.container)), false);
    // The second call reuses the first result, so the endpoint was hit only once.
    QCOMPARE(scene.reads(), 1);

    // The next session reads the choice afresh.
    scene.answer(test::FakeReply::data(QJsonObject{{QStringLiteral("payload"), QJsonObject{}}}));
    // The new answer's payload has no iface, so blocksImages is false and images come on. The
    // second read proves the cached result was dropped.
    scene.container.setSessionKey(scene.container.sessionKey() + 1);
    QCOMPARE(test::await(remoteImagesOn(scene.container)), true);
    QCOMPARE(scene.reads(), 2);
}

QTEST_MAIN(TestRemoteImages)
#include "tst_remote_images.moc"
