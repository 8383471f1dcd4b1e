// What the signed-in window reads at its start: the file dialogs of compose, of a task's files and
// of the window's file requests are read from their own files when first wanted, so the dialogs
// module (and its library) is not loaded with the inbox. A QML import anywhere on the way to the
// inbox would load it again for every start.
#include "core/config/Env.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

namespace {

// The dialogs library is mapped into this process.
bool dialogsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6QuickDialogs2");
}

} // namespace

class StartModulesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void signedInWindowReadsNoDialogs();
};

void StartModulesTest::signedInWindowReadsNoDialogs()
{
    QVERIFY(!dialogsLoaded());
    FakeService service;
    QuickScene scene(QSize(1280, 840));
    QVERIFY(scene.isExposed());
    useService(scene.container(), service.origin());
    service.on("GET", "/api/v1/folders",
               FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"name", "INBOX"}, {"slug", "inbox"},
                                                      {"unread_count", 0}, {"selectable", true}}}));
    service.on("GET", "/api/v1/messages",
               FakeReply::data(QJsonArray{QJsonObject{{"uid", 1}, {"folder_id", "INBOX"}, {"subject", "Plan"},
                                                      {"from", QJsonObject{{"email", "leyla@firma.az"}}},
                                                      {"date", "2024-03-08T09:41:00Z"}}},
                               QJsonObject{{"page", 1}, {"per_page", 40}, {"total", 1}, {"last_page", 1},
                                           {"folder_id", "INBOX"}}));
    service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
    QJsonObject vault = mailboxes({ann}, ann.email());
    vault.insert(QStringLiteral("vexlo.build"), Env::version());
    scene.platform().keychain.items.insert(QStringLiteral("vexlo.vault"),
                                           QJsonDocument(vault).toJson(QJsonDocument::Compact));

    QQuickItem *root = scene.load("VexloApp { width: 1280; height: 840 }");
    QVERIFY(root);
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, "inboxShell") && itemNamed(root, "mailRowButton"), 10000);
    QVERIFY(!dialogsLoaded());

    // The check sees the library once a panel is made.
    QQmlComponent panel(scene.view().engine(), QUrl(QStringLiteral("qrc:/Vexlo/core/widgets/FilePanel.qml")));
    QVERIFY2(panel.isReady(), qPrintable(panel.errorString()));
    QVERIFY(dialogsLoaded());
    delete root;
}

QTEST_MAIN(StartModulesTest)
#include "tst_start_modules.moc"
