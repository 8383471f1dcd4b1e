/*
 * Runs the real settings hub QML offscreen over a scripted fake mail service and checks what the
 * user sees and which requests go out. Hub builds the scene, the fake routes, a recording
 * navigator and a scripted file picker, and then signs in. Because the route lambdas read Hub's
 * reply fields when each request arrives, a test sets those fields before open(), and a change
 * made later affects only later requests. Tests wait through settled(), QTRY_ macros or Hub::click
 * before they read items, and they judge an action by the slice of the request log after a
 * recorded index, the snack text and the collected QML warnings.
 */
#include "AppFacade.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleController.h"
#include "core/notify/NotifyPrefs.h"
#include "core/theme/ThemeController.h"
#include "features/settings/AccountCardModel.h"
#include "support/AuthFixture.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/ScriptedFilePicker.h"
#include "support/SessionFixture.h"

#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// Lets FakeReply be a QTest column and pass through QFETCH.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// The settings hub in a StackView of its own over the fake mail service, signed in as `vault`
// says (Ann's mailbox unless told otherwise). The service answers the account record (with a
// photo while `photo` is set), the photo, the statistics, the two-step status and the settings
// record as the test sets them.
struct Hub {
    // Members are initialised in declaration order: scene comes first, then the navigator
    // installed into the scene's container, then the service. signedIn runs last, once every route
    // exists.
    explicit Hub(const QJsonObject &vault = mailboxes({people::ann}, "ann@acme.az"), QSize size = QSize(560, 1500))
        : scene(size), navigator(RecordingNavigator::install(scene.container()))
    {
        // Points the container's network client at the fake service's local origin.
        useService(scene.container(), service.origin());
        picker = &ScriptedFilePicker::install(scene.container());
        // The account record names a photo only while photo is set, and it points at the fake's
        // own avatar route, so the card asks for the photo only then; meDelay holds the reply
        // back.
        service.on("GET", "/api/v1/auth/me", [this](const RecordedRequest &) {
            QJsonObject user{{"email", "ann@acme.az"}, {"display_name", "Ann Quinn"}};
            if (photo)
                user.insert("avatar_url", service.origin().toString() + "/api/v1/me/avatar");
            FakeReply reply = FakeReply::data(QJsonObject{{"user", user}});
            reply.delay = meDelay;
            return reply;
        });
        // Every photo read returns the same 96×96 PNG.
        service.on("GET", "/api/v1/me/avatar", FakeReply::raw(200, pngBytes(96, 96, QColor("#C9A27E"))));
        // Only a success status (below 300) sets photo, so the account record read after an upload
        // matches the outcome; a refusal leaves photo as it was.
        service.on("POST", "/api/v1/me/avatar", [this](const RecordedRequest &) {
            if (uploadReply.status < 300)
                photo = true;
            return uploadReply;
        });
        service.on("DELETE", "/api/v1/me/avatar", [this](const RecordedRequest &) {
            // Removal clears photo only on success, so the next account record names no photo.
            if (removalReply.status < 300)
                photo = false;
            return removalReply;
        });
        service.on("GET", "/api/v1/stats", [this](const RecordedRequest &) { return statsReply; });
        service.on("GET", "/api/v1/2fa", [this](const RecordedRequest &) { return twoFactorReply; });
        service.on("GET", "/api/v1/settings", [this](const RecordedRequest &) { return settingsReply; });
        service.on("PUT", "/api/v1/settings", [this](const RecordedRequest &) { return saveReply; });
        service.on("POST", "/api/v1/auth/logout", [this](const RecordedRequest &) { return logoutReply; });
        signedIn(scene, vault);
    }
    // root is nullptr when open() was never called or failed, and deleting nullptr does nothing.
    ~Hub() { delete root; }

    QQuickItem *open()
    {
        // Clears earlier warnings, so a test's final warning check covers only this load.
        WarningLog::clear();
        // MoreScreen receives the StackView as pages, so its rows push their pages on this stack;
        // tests follow the stack through its depth property.
        root = scene.load("StackView { id: stack; anchors.fill: parent; initialItem: MoreScreen { pages: stack } }");
        if (root)
            card = root->findChild<AccountCardModel *>();
        return root;
    }
    // Waits until the account record and the photo are read.
    bool settled()
    {
        // Both the account record and the photo must have stopped loading; the polish wait then
        // lets layouts catch up before visibility is read. On the 5 s timeout the result is false.
        return QTest::qWaitFor([this] {
            return !scene.container().read(meProvider)->loading() && !scene.container().read(myAvatarProvider)->loading();
        }, 5000) && QQuickTest::qWaitForPolish(&scene.view());
    }
    // Items of the screen and of the window's overlay (sheets, panels, dialogs); "a/b" is the
    // item b inside the item a.
    QQuickItem *item(const QString &name)
    {
        // A missing part makes every later lookup nullptr instead of searching from null.
        QQuickItem *found = scene.view().contentItem();
        for (const QString &part : name.split(QLatin1Char('/')))
            found = found ? itemNamed(found, part) : nullptr;
        return found;
    }
    bool shows(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // Reads the text of the row's child named "value", the trailing text the rows show.
    QString value(const QString &row) { return itemNamed(item(row), "value")->property("text").toString(); }
    bool popupOpen(const QString &name) const
    {
        // Popups are looked up by objectName among root's children; a missing popup counts as
        // closed.
        QObject *popup = root->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }
    // Clicks the item once the pages have stopped moving.
    void click(const QString &name)
    {
        QQuickItem *target = nullptr;
        // A failing QVERIFY2 here records the failure and returns from click without clicking.
        QVERIFY2(QTest::qWaitFor([&] { return (target = item(name)) && target->isVisible(); }, 5000), qPrintable(name));
        // busy is the StackView's transition flag; the result is ignored, so after 5 s the click
        // goes ahead anyway.
        [[maybe_unused]] const bool still = QTest::qWaitFor([this] { return !root->property("busy").toBool(); }, 5000);
        // Gives the event loop one more short turn before the synthetic click.
        QTest::qWait(20);
        scene.click(target);
    }
    QString snack()
    {
        SnackHost *snacks = scene.facade().snacks();
        // No snack on screen gives an empty string, so comparing with QString() asserts that no
        // notice appeared.
        return snacks->shown() ? snacks->text() : QString();
    }
    // The paths of the requests since `from`, as "METHOD path".
    QStringList requestsFrom(qsizetype from) const
    {
        // from is the log size taken before an action, so the list holds only the requests the
        // action caused.
        QStringList seen;
        const QList<RecordedRequest> &all = service.requests();
        for (qsizetype i = from; i < all.size(); ++i)
            seen.append(QString::fromLatin1(all.at(i).method) + QLatin1Char(' ') + all.at(i).path);
        return seen;
    }
    // The path is given without the /api/v1 prefix: count("POST", "/me/avatar") counts
    // "/api/v1/me/avatar".
    int count(const QByteArray &method, const QString &path) const { return service.count(method, "/api/v1" + path); }
    QuickScene scene;
    RecordingNavigator &navigator;
    FakeService service;
    ScriptedFilePicker *picker = nullptr;
    bool photo = false;
    std::chrono::milliseconds meDelay{0};
    FakeReply uploadReply = FakeReply::data(QJsonObject{{"avatar_url", "https://mail.example/me/avatar"}});
    FakeReply removalReply = FakeReply::empty(204);
    // 1288490188 / 2^30 rounds to 1.2 and 5368709120 is exactly 5 GiB, so the row reads "1.2 GB /
    // 5.0 GB" at a ratio of 0.24, in the accent tone.
    FakeReply statsReply = FakeReply::data(QJsonObject{
        {"quota", QJsonObject{{"is_unlimited", false}, {"used_bytes", 1288490188.0}, {"limit_bytes", 5368709120.0}}}});
    FakeReply twoFactorReply = FakeReply::data(QJsonObject{{"enabled", false}});
    // By default the undo row reads "10 seconds".
    FakeReply settingsReply = FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 10}}}});
    FakeReply saveReply = FakeReply::data(QJsonObject{{"payload", QJsonObject{}}});
    FakeReply logoutReply = FakeReply::empty(204);
    QQuickItem *root = nullptr;
    AccountCardModel *card = nullptr;
};

// A picture file in `dir`.
// A picture file in `dir`; the format "JPEG-turned" is a JPEG whose orientation tag says the
// camera was held turned a quarter to the right.
QString pictureFile(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format)
{
    // The file is named by the caller; the picture's actual format comes from format alone.
    const QString path = dir.filePath(name);
    // The pixels are stored unturned (1600×1200 in the test), and the Rotate90 transformation is
    // saved with the JPEG, so a reader that applies it gets 1200×1600.
    if (QByteArray(format) == "JPEG-turned") {
        QImageWriter writer(path, "JPEG");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        writer.write(image);
        return path;
    }
    // Other formats are written through the encoded helper; if the open fails, the path is
    // returned with no file behind it.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(encoded(image, format));
    return path;
}

// The default RGB32 has no alpha; the transparency row passes ARGB32 with a half-transparent
// colour.
QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

} // namespace

// The settings hub with real QML offscreen over the fake mail service: the account card and
// its photo, the rows that open pages or depend on the session, signing out, and the rows that
// change preferences in place.
class MoreScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installed once for all tests; each Hub::open clears what it collected.
        WarningLog::install();
        // The version carries a build suffix so that aboutRows sees it shown without it.
        Env::setVersion(QStringLiteral("2.3.1+45"));
    }
    void cardShowsTheStoredAccountUntilTheRecordComes();
    void photoSheetOffers_data();
    void photoSheetOffers();
    void cancelledPickSendsNothing();
    void photoUpload_data();
    void photoUpload();
    void busyCardTakesNoTaps();
    void photoRemoval_data();
    void photoRemoval();
    void deleteAccountRow_data();
    void deleteAccountRow();
    void twoFactorValue_data();
    void twoFactorValue();
    void closingTheTwoStepPageReadsItsStatusAgain();
    void aboutRows();
    void signOut();
    void undoSendChoice_data();
    void undoSendChoice();
    void undoSendRowInertUntilRead();
    void themeAndLanguageAppliedEvenWhenEqual_data();
    void themeAndLanguageAppliedEvenWhenEqual();
    void notificationSwitches();
    void testRowShowsTheReportUnchanged();
    void pushedUnderItsTitle();
    void pictureOfTheHub();
};

void MoreScreenTest::cardShowsTheStoredAccountUntilTheRecordComes()
{
    Hub hub;
    // The 300 ms delay keeps the account record back, so the first reads show the name and address
    // stored with the session, and QTRY then waits for the record's display name to replace the
    // name.
    hub.meDelay = std::chrono::milliseconds(300);
    QVERIFY(hub.open());
    QCOMPARE(hub.item("accountLabel")->property("text").toString(), QStringLiteral("Ann"));
    QCOMPARE(hub.item("accountAddress")->property("text").toString(), QStringLiteral("ann@acme.az"));
    QTRY_COMPARE(hub.item("accountLabel")->property("text").toString(), QStringLiteral("Ann Quinn"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void MoreScreenTest::photoSheetOffers_data()
{
    QTest::addColumn<bool>("photo");
    QTest::newRow("without a photo: a picture file only") << false;
    QTest::newRow("with a photo: also its removal") << true;
}

// The desktop has no camera capture: the sheet never offers "Camera".
void MoreScreenTest::photoSheetOffers()
{
    QFETCH(bool, photo);
    Hub hub;
    hub.photo = photo;
    QVERIFY(hub.open());
    // hasPhoto depends on the account record and the photo, so the test waits for both before
    // comparing.
    QVERIFY(hub.settled());
    QCOMPARE(hub.card->hasPhoto(), photo);
    hub.click("accountPhoto");
    QTRY_VERIFY(hub.popupOpen("photoSheet"));
    QVERIFY(hub.shows("sheetGallery"));
    QCOMPARE(hub.shows("sheetRemove"), photo);
    const QStringList texts = textsIn(hub.scene.view().contentItem());
    QVERIFY(texts.contains("Colleagues and the Vexlo users you email will see this photo."));
    // "Camera" must not appear anywhere in the window's texts, not only in the sheet.
    QVERIFY(!texts.contains("Camera"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void MoreScreenTest::cancelledPickSendsNothing()
{
    Hub hub;
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    // Any busy change at all would mean an upload started.
    QSignalSpy busy(hub.card, &AccountCardModel::busyChanged);
    const qsizetype before = hub.service.requests().size();
    // An empty pick is what the picker returns when the user cancels.
    hub.picker->pick = std::nullopt;
    hub.click("accountPhoto");
    QTRY_VERIFY(hub.popupOpen("photoSheet"));
    hub.click("sheetGallery");
    QTRY_COMPARE(hub.picker->asked.size(), 1);
    // Gives any stray request time to arrive before asserting that none was sent.
    QTest::qWait(100);
    QCOMPARE(hub.requestsFrom(before), QStringList());
    QCOMPARE(busy.size(), 0);
    QCOMPARE(hub.snack(), QString());
    // The panel is filtered to pictures.
    QVERIFY(hub.picker->asked.first().nameFilters.join(' ').contains("*.png *.jpg *.jpeg"));
}

void MoreScreenTest::photoUpload_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<QString>("sentName");
    QTest::addColumn<QSize>("sentSize");
    QTest::addColumn<bool>("sentAsItIs");
    QTest::addColumn<QString>("notice");

    const FakeReply accepted = FakeReply::data(QJsonObject{{"avatar_url", "https://mail.example/me/avatar"}});
    // A picture whose longer side is at most 1024 goes out byte for byte under its own name; a
    // larger one is scaled so that its longer side is 1024, keeping its proportions: 3000×1500
    // becomes 1024×512 and 1200×2400 becomes 512×1024.
    QTest::newRow("a picture that fits goes as it is")
        << "ann.png" << filled(QSize(300, 200), Qt::darkCyan) << QByteArray("PNG") << accepted << "ann.png"
        << QSize(300, 200) << true << "";
    QTest::newRow("exactly 1024 on its longer side goes as it is")
        << "square.jpg" << filled(QSize(1024, 1024), Qt::darkRed) << QByteArray("JPEG") << accepted << "square.jpg"
        << QSize(1024, 1024) << true << "";
    // The scaled opaque photo is sent as JPEG, and its name ends in ".jpg" even though the chosen
    // file ended in ".jpeg".
    QTest::newRow("a wide photo is fitted into 1024 as JPEG")
        << "holiday.jpeg" << filled(QSize(3000, 1500), Qt::darkGreen) << QByteArray("JPEG") << accepted
        << "holiday.jpg" << QSize(1024, 512) << false << "";
    // Alpha keeps a scaled picture in PNG, under its own name.
    QTest::newRow("a tall picture with transparency stays PNG")
        << "logo.png" << filled(QSize(1200, 2400), QColor(0, 0, 255, 128), QImage::Format_ARGB32) << QByteArray("PNG")
        << accepted << "logo.png" << QSize(512, 1024) << false << "";
    // Once turned upright, 1200×1600 fits into 1024 as 768×1024; the name stays the same because
    // the result is still a JPEG.
    QTest::newRow("a photo taken turned is sent upright")
        << "portrait.jpg" << filled(QSize(1600, 1200), Qt::darkYellow) << QByteArray("JPEG-turned") << accepted
        << "portrait.jpg" << QSize(768, 1024) << false << "";
    // The refused picture itself is still sent unchanged; the difference lies only in what follows
    // the reply.
    QTest::newRow("a refusal shows its message")
        << "ann.png" << filled(QSize(300, 200), Qt::darkCyan) << QByteArray("PNG")
        << FakeReply::json(422, QJsonObject{{"message", "The photo is too large."}}) << "ann.png" << QSize(300, 200)
        << true << "The photo is too large.";
}

// A chosen picture goes up as the form's "file"; success reads the account record and then the
// photo again, a refusal shows its message and reads nothing.
void MoreScreenTest::photoUpload()
{
    QFETCH(QString, fileName);
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QFETCH(FakeReply, answer);
    QFETCH(QString, sentName);
    QFETCH(QSize, sentSize);
    QFETCH(bool, sentAsItIs);
    QFETCH(QString, notice);

    QTemporaryDir dir;
    const QString path = pictureFile(dir, fileName, picture, format.constData());
    Hub hub;
    hub.uploadReply = answer;
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    const qsizetype before = hub.service.requests().size();
    hub.picker->pick = QUrl::fromLocalFile(path);
    hub.click("accountPhoto");
    QTRY_VERIFY(hub.popupOpen("photoSheet"));
    hub.click("sheetGallery");
    // Exactly one upload must go out; once busy clears, the reply has been handled.
    QTRY_COMPARE(hub.count("POST", "/me/avatar"), 1);
    QTRY_VERIFY(!hub.card->busy());

    // The upload is the first request after the recorded index, so nothing was sent between the
    // pick and the upload.
    const RecordedRequest upload = hub.service.requests().at(before);
    QCOMPARE(upload.path, QStringLiteral("/api/v1/me/avatar"));
    const QList<MultipartPart> parts = upload.parts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QStringLiteral("file"));
    QCOMPARE(parts.first().fileName, sentName);
    QImage sent;
    // The sent bytes must decode as a picture before their size is checked.
    QVERIFY(sent.loadFromData(parts.first().data));
    QCOMPARE(sent.size(), sentSize);
    if (sentAsItIs) {
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Pictures that go as they are must match the file on disk byte for byte, so no
        // re-encoding happened.
        QCOMPARE(parts.first().data, original.readAll());
    }

    if (notice.isEmpty()) {
        // On success the account record is read before the photo, in that order and with nothing
        // else in between.
        QTRY_COMPARE(hub.requestsFrom(before),
                     QStringList({"POST /api/v1/me/avatar", "GET /api/v1/auth/me", "GET /api/v1/me/avatar"}));
        QTRY_VERIFY(hub.card->hasPhoto());
        QCOMPARE(hub.snack(), QString());
    } else {
        QTRY_COMPARE(hub.snack(), notice);
        // Waits so that a request following the refusal would have time to show up.
        QTest::qWait(100);
        QCOMPARE(hub.requestsFrom(before), QStringList({"POST /api/v1/me/avatar"}));
        QVERIFY(!hub.card->hasPhoto());
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// While an upload runs the photo is dimmed under a spinner and opens no sheet; a file that is
// no picture sends nothing and says the upload failed.
void MoreScreenTest::busyCardTakesNoTaps()
{
    QTemporaryDir dir;
    Hub hub;
    FakeReply slow = FakeReply::data(QJsonObject{});
    // The 600 ms delay keeps the card busy long enough to tap it during the upload.
    slow.delay = std::chrono::milliseconds(600);
    hub.uploadReply = slow;
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    hub.picker->pick = QUrl::fromLocalFile(pictureFile(dir, "ann.png", filled(QSize(64, 64), Qt::gray), "PNG"));
    hub.click("accountPhoto");
    QTRY_VERIFY(hub.popupOpen("photoSheet"));
    hub.click("sheetGallery");
    QTRY_VERIFY(hub.card->busy());
    QVERIFY(hub.shows("photoBusy"));
    // Choosing from the sheet closes the sheet without further input.
    QTRY_VERIFY(!hub.popupOpen("photoSheet"));
    // Clicks directly rather than through Hub::click, which waits for the stack and visibility and
    // is not needed for a tap during the upload.
    hub.scene.click(hub.item("accountPhoto"));
    QTest::qWait(100);
    QVERIFY(!hub.popupOpen("photoSheet"));
    QTRY_VERIFY(!hub.card->busy());
    QVERIFY(!hub.shows("photoBusy"));

    // A text file with a picture extension, so the picker's filter lets it through but decoding
    // fails.
    QFile text(dir.filePath("notes.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    hub.picker->pick = QUrl::fromLocalFile(text.fileName());
    // Calls the model straight away, skipping the sheet.
    hub.card->choosePhoto();
    QTRY_COMPARE(hub.snack(), QStringLiteral("Couldn't upload the photo."));
    // The count is still 1, from the first upload: the unreadable file sent nothing.
    QCOMPARE(hub.count("POST", "/me/avatar"), 1);
    QVERIFY(!hub.card->busy());
}

void MoreScreenTest::photoRemoval_data()
{
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("notice");

    QTest::newRow("removed: the record and the photo read again")
        << FakeReply::empty(204) << QStringList({"DELETE /api/v1/me/avatar", "GET /api/v1/auth/me"}) << "";
    QTest::newRow("refused: its message, nothing read")
        << FakeReply::json(409, QJsonObject{{"message", "The photo is locked."}})
        << QStringList({"DELETE /api/v1/me/avatar"}) << "The photo is locked.";
}

void MoreScreenTest::photoRemoval()
{
    QFETCH(FakeReply, answer);
    QFETCH(QStringList, requests);
    QFETCH(QString, notice);

    Hub hub;
    hub.photo = true;
    hub.removalReply = answer;
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    QVERIFY(hub.card->hasPhoto());
    const qsizetype before = hub.service.requests().size();
    hub.click("accountPhoto");
    QTRY_VERIFY(hub.popupOpen("photoSheet"));
    hub.click("sheetRemove");
    // The request slice matches either the removal followed by the account record, or the removal
    // alone.
    QTRY_COMPARE(hub.requestsFrom(before), requests);
    QTRY_VERIFY(!hub.card->busy());
    QTRY_COMPARE(hub.snack(), notice);
    // Removed: the record names no photo any more, so none is asked for.
    QTRY_COMPARE(hub.card->hasPhoto(), !notice.isEmpty());
    // Waits so that a late photo read would show up in the final comparison.
    QTest::qWait(100);
    QCOMPARE(hub.requestsFrom(before), requests);
}

void MoreScreenTest::deleteAccountRow_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("shown");

    // Only a signed-in mailbox user gets the row; a manager's session hides it, whether or not a
    // member's mailbox is on view.
    QTest::newRow("a mailbox user") << mailboxes({people::ann}, "ann@acme.az") << true;
    QTest::newRow("a manager without a mailbox") << with(QJsonObject(), people::manager()) << false;
    QTest::newRow("a member's mailbox in manager view")
        << with(mailboxes({people::cem}, "cem@acme.az"), people::manager()) << false;
}

void MoreScreenTest::deleteAccountRow()
{
    QFETCH(QJsonObject, vault);
    QFETCH(bool, shown);
    Hub hub(vault);
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    QCOMPARE(hub.shows("deleteAccountRow"), shown);
    if (shown) {
        hub.click("deleteAccountRow");
        QCOMPARE(hub.navigator.pages.size(), 1);
        QCOMPARE(hub.navigator.pages.first().name, QStringLiteral("deleteAccount"));
        // The page is opened with manager set to false, as for a mailbox user.
        QCOMPARE(hub.navigator.pages.first().args, QVariantMap({{"manager", false}}));
    }
}

void MoreScreenTest::twoFactorValue_data()
{
    QTest::addColumn<FakeReply>("status");
    QTest::addColumn<QString>("value");

    FakeReply waiting = FakeReply::data(QJsonObject{{"enabled", true}});
    // hang keeps the reply from ever arriving, so the status stays loading.
    waiting.hang = true;
    QTest::newRow("on") << FakeReply::data(QJsonObject{{"enabled", true}, {"recovery_codes_remaining", 8}}) << "On";
    QTest::newRow("off") << FakeReply::data(QJsonObject{{"enabled", false}}) << "Off";
    QTest::newRow("still loading: nothing") << waiting << "";
    // A server failure shows nothing, the same as loading.
    QTest::newRow("failed: nothing") << FakeReply::json(500, QJsonObject{{"message", "Down."}}) << "";
}

void MoreScreenTest::twoFactorValue()
{
    QFETCH(FakeReply, status);
    QFETCH(QString, value);
    Hub hub;
    hub.twoFactorReply = status;
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    // The status is read exactly once when the hub opens.
    QTRY_COMPARE(hub.count("GET", "/2fa"), 1);
    QTest::qWait(100);
    QCOMPARE(hub.value("twoFactorRow"), value);
    // The value item is hidden whenever its text is empty.
    QCOMPARE(itemNamed(hub.item("twoFactorRow"), "value")->isVisible(), !value.isEmpty());
}

void MoreScreenTest::closingTheTwoStepPageReadsItsStatusAgain()
{
    Hub hub;
    QVERIFY(hub.open());
    QTRY_COMPARE(hub.value("twoFactorRow"), QStringLiteral("Off"));
    hub.click("twoFactorRow");
    QTRY_COMPARE(hub.root->property("depth").toInt(), 2);
    QVERIFY(hub.item("twoFactorSetupScreen"));
    // Changed while the two-step page is open; the route reads this field when the next request
    // arrives, so the re-read gets the new status.
    hub.twoFactorReply = FakeReply::data(QJsonObject{{"enabled", true}});
    hub.click("twoFactorSetupScreen/backButton");
    QTRY_COMPARE(hub.root->property("depth").toInt(), 1);
    QTRY_COMPARE(hub.value("twoFactorRow"), QStringLiteral("On"));
    // Two reads in all: one when the hub opened and one after the page closed.
    QCOMPARE(hub.count("GET", "/2fa"), 2);
}

// Server and version tell about this installation; the privacy policy opens in the browser.
void MoreScreenTest::aboutRows()
{
    Hub hub;
    QVERIFY(hub.open());
    // The server row shows the host of the fake service's origin.
    QCOMPARE(hub.value("serverRow"), QStringLiteral("127.0.0.1"));
    QCOMPARE(hub.value("versionRow"), QStringLiteral("2.3.1"));
    QVERIFY(!hub.item("serverRow")->property("tappable").toBool());
    QVERIFY(!hub.item("versionRow")->property("tappable").toBool());
    hub.click("privacyRow");
    // The expected address is the site origin with the path replaced, compared with the addresses
    // the fake platform was asked to open.
    QUrl expected = Env::siteOrigin();
    expected.setPath("/mexfilik.html");
    QCOMPARE(hub.scene.platform().urls.openedUrls, QList<QUrl>({expected}));
}

// "Cancel" keeps the session; "Sign out" ends it, and the row takes no tap while it runs.
void MoreScreenTest::signOut()
{
    // With two mailboxes signed in, signing out of the active one leaves the other active.
    Hub hub(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    FakeReply slow = FakeReply::empty(204);
    // The 400 ms delay makes the row's non-tappable state observable while the sign-out runs.
    slow.delay = std::chrono::milliseconds(400);
    hub.logoutReply = slow;
    QVERIFY(hub.open());
    QVERIFY(hub.item("signOutRow")->property("tappable").toBool());
    QVERIFY(!hub.item("signOutRow")->property("trailing").isNull());
    hub.click("signOutRow");
    QTRY_VERIFY(hub.popupOpen("signOutDialog"));
    const QStringList texts = textsIn(hub.scene.view().contentItem());
    QVERIFY(texts.contains("Sign out?"));
    QVERIFY(texts.contains("The session on this device will be closed. Your mail stays on the server."));
    // The cancel button sends no logout request.
    hub.click("dialogNo");
    QTRY_VERIFY(!hub.root->findChild<QObject *>("signOutDialog")->property("visible").toBool());
    QTest::qWait(100);
    QCOMPARE(hub.count("POST", "/auth/logout"), 0);

    hub.click("signOutRow");
    QTRY_VERIFY(hub.popupOpen("signOutDialog"));
    hub.click("dialogYes");
    QTRY_COMPARE(hub.count("POST", "/auth/logout"), 1);
    QTRY_VERIFY(!hub.item("signOutRow")->property("tappable").toBool());
    AuthController *auth = hub.scene.container().read(authControllerProvider);
    // After the logout the second mailbox becomes the active one, and the row can be tapped again.
    QTRY_COMPARE(auth->state().activeEmail().value_or(QString()), QStringLiteral("bob@acme.az"));
    QTRY_VERIFY(hub.item("signOutRow")->property("tappable").toBool());
}

void MoreScreenTest::undoSendChoice_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<int>("choice");
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notice");

    const FakeReply saved = FakeReply::data(QJsonObject{{"payload", QJsonObject{}}});
    // Choosing the delay already stored sends no save at all.
    QTest::newRow("the delay already set: nothing sent") << QJsonValue(10) << 10 << saved << "undo-10" << 0
                                                          << "10 seconds" << "";
    // The panel's options are 0, 5, 10, 20 and 30 seconds; "marked" names the one that should show
    // as current.
    QTest::newRow("another delay is saved") << QJsonValue(10) << 30 << saved << "undo-10" << 1 << "30 seconds" << "";
    QTest::newRow("off is saved") << QJsonValue(20) << 0 << saved << "undo-20" << 1 << "Off" << "";
    // On a refusal the row goes back to the stored delay, and the message shows as a snack.
    QTest::newRow("a refusal puts the old delay back with its message")
        << QJsonValue(10) << 0 << FakeReply::json(422, QJsonObject{{"message", "Settings are read-only."}})
        << "undo-10" << 1 << "10 seconds" << "Settings are read-only.";
    // A stored 7 matches no option, so none is marked, and choosing 5 is saved like any change.
    QTest::newRow("a delay outside the options: none marked, any choice saved")
        << QJsonValue(7) << 5 << saved << "" << 1 << "5 seconds" << "";
}

void MoreScreenTest::undoSendChoice()
{
    QFETCH(QJsonValue, stored);
    QFETCH(int, choice);
    QFETCH(FakeReply, answer);
    QFETCH(QString, marked);
    QFETCH(int, saves);
    QFETCH(QString, shown);
    QFETCH(QString, notice);

    Hub hub;
    // The extra iface key lets the test check that a save keeps the rest of the payload as it was
    // read.
    hub.settingsReply = FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", stored},
                                                                            {"iface", QJsonObject{{"blockImages", true}}}}}});
    hub.saveReply = answer;
    QVERIFY(hub.open());
    QTRY_VERIFY(hub.item("undoSendRow")->property("tappable").toBool());
    hub.click("undoSendRow");
    QTRY_VERIFY(hub.popupOpen("undoSendPanel"));
    // For each option row, current and selected must both be true only for the marked row.
    for (const int seconds : {0, 5, 10, 20, 30}) {
        QQuickItem *row = hub.item("undo-" + QString::number(seconds));
        QVERIFY(row);
        const bool current = row->objectName() == marked;
        QCOMPARE(row->property("current").toBool(), current);
        QCOMPARE(row->property("selected").toBool(), current);
    }
    // The explanation must appear exactly once in the window's texts.
    QCOMPARE(textsIn(hub.scene.view().contentItem()).count(
                 "After you press Send, the message waits this long — you can still take it back."), 1);
    hub.click("undo-" + QString::number(choice));
    QTRY_VERIFY(!hub.popupOpen("undoSendPanel"));
    QTRY_COMPARE(hub.count("PUT", "/settings"), saves);
    QTRY_COMPARE(hub.value("undoSendRow"), shown);
    QTRY_COMPARE(hub.snack(), notice);
    if (saves > 0) {
        QJsonObject sent;
        // The loop overwrites sent with each PUT, so it ends holding the last save's payload.
        for (const RecordedRequest &request : hub.service.requests()) {
            if (request.method == "PUT")
                sent = request.json().toObject().value("payload").toObject();
        }
        QCOMPARE(sent.value("undo_send_seconds").toInt(), choice);
        QCOMPARE(sent.value("iface"), QJsonValue(QJsonObject{{"blockImages", true}}));
    }
}

void MoreScreenTest::undoSendRowInertUntilRead()
{
    Hub hub;
    FakeReply waiting = FakeReply::data(QJsonObject{});
    // The settings reply never arrives, so the delay stays unread.
    waiting.hang = true;
    hub.settingsReply = waiting;
    QVERIFY(hub.open());
    QTRY_COMPARE(hub.count("GET", "/settings"), 1);
    QCOMPARE(hub.value("undoSendRow"), QString());
    QVERIFY(!hub.item("undoSendRow")->property("tappable").toBool());
    // A direct click, since Hub::click would only wait; the row must open nothing while it cannot
    // be tapped.
    hub.scene.click(hub.item("undoSendRow"));
    QTest::qWait(100);
    QVERIFY(!hub.popupOpen("undoSendPanel"));
}

void MoreScreenTest::themeAndLanguageAppliedEvenWhenEqual_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("storedBefore");
    QTest::addColumn<QString>("valueBefore");
    QTest::addColumn<QVariant>("storedAfter");
    QTest::addColumn<QString>("valueAfter");

    QTest::newRow("the theme already set") << "themeRow" << "theme-light" << "vexlo.themeMode" << QVariant("light")
                                           << "Light" << QVariant("light") << "Light";
    QTest::newRow("another theme") << "themeRow" << "theme-system" << "vexlo.themeMode" << QVariant("dark") << "Dark"
                                   << QVariant("system") << "System";
    QTest::newRow("following the system, chosen again") << "languageRow" << "language-system" << "vexlo.locale"
                                                         << QVariant("system") << "Match system" << QVariant("system")
                                                         << "Match system";
    QTest::newRow("the language already set") << "languageRow" << "language-en" << "vexlo.locale" << QVariant("en")
                                              << "English" << QVariant("en") << "English";
    QTest::newRow("another language, under its own name")
        << "languageRow" << "language-ru" << "vexlo.locale" << QVariant("en") << "English" << QVariant("ru")
        << "Русский";
}

// A choice is stored again even when it is the current one; the row shows the choice.
void MoreScreenTest::themeAndLanguageAppliedEvenWhenEqual()
{
    QFETCH(QString, row);
    QFETCH(QString, option);
    QFETCH(QString, key);
    QFETCH(QVariant, storedBefore);
    QFETCH(QString, valueBefore);
    QFETCH(QVariant, storedAfter);
    QFETCH(QString, valueAfter);

    Hub hub;
    FakePreferences &preferences = hub.scene.platform().preferences;
    // The starting value is set through the controllers before the hub opens; the locale
    // controller takes an empty string for following the system.
    if (key == QLatin1String("vexlo.themeMode"))
        hub.scene.container().read(themeModeProvider)->set(storedBefore.toString());
    else
        hub.scene.container().read(localeProvider)->set(storedBefore.toString() == "system" ? QString()
                                                                                              : storedBefore.toString());
    QVERIFY(hub.open());
    QCOMPARE(hub.value(row), valueBefore);
    // The write count is taken after the hub opens, so only the choice's own write is counted.
    const int writes = preferences.writes;
    hub.click(row);
    const QString sheet = row == QLatin1String("themeRow") ? "themeSheet" : "languageSheet";
    QTRY_VERIFY(hub.popupOpen(sheet));
    // An option is marked current only when it already matches the stored value, and no option
    // starts out selected.
    QVERIFY(hub.item(option)->property("current").toBool() == (storedBefore == storedAfter));
    QVERIFY(!hub.item(option)->property("selected").toBool());
    hub.click(option);
    QTRY_VERIFY(!hub.popupOpen(sheet));
    // Exactly one write, even when the choice equals the stored value.
    QCOMPARE(preferences.writes, writes + 1);
    QCOMPARE(preferences.values.value(key), storedAfter);
    QTRY_COMPARE(hub.value(row), valueAfter);
}

// Switching notifications on asks for permission, switching them off does not; the row and
// its switch both change the preference.
void MoreScreenTest::notificationSwitches()
{
    Hub hub;
    FakeNotifications &notifications = hub.scene.platform().notifications;
    FakePreferences &preferences = hub.scene.platform().preferences;
    QVERIFY(hub.open());
    NotifyPrefs *prefs = hub.scene.container().read(notifyPrefsProvider);
    // Notifications start switched on.
    QTRY_VERIFY(prefs->state().notify);
    // Baseline for the number of permission requests.
    const int asked = notifications.permissionRequests;

    // Tapping the row switches notifications off, stores false and asks for no permission.
    hub.click("notifyRow");
    QTRY_VERIFY(!prefs->state().notify);
    QCOMPARE(preferences.values.value(NotifyPrefs::notifyKey), QVariant(false));
    QCOMPARE(notifications.permissionRequests, asked);
    QTRY_VERIFY(!itemNamed(hub.item("notifyRow"), "switch")->property("checked").toBool());

    // Tapping the switch itself turns them on again, and turning on asks for permission once.
    hub.scene.click(itemNamed(hub.item("notifyRow"), "switch"));
    QTRY_VERIFY(prefs->state().notify);
    QTRY_COMPARE(notifications.permissionRequests, asked + 1);

    // Switching sounds off stores false and asks for no permission.
    hub.click("soundsRow");
    QTRY_VERIFY(!prefs->state().sounds);
    QCOMPARE(preferences.values.value(NotifyPrefs::soundsKey), QVariant(false));
    QCOMPARE(notifications.permissionRequests, asked + 1);
}

// The report's words are diagnostic words, the same in every language.
void MoreScreenTest::testRowShowsTheReportUnchanged()
{
    Hub hub;
    // The locale is changed to Russian, yet the report's prefix below stays in its fixed
    // diagnostic words.
    hub.scene.container().read(localeProvider)->set(QStringLiteral("ru"));
    QVERIFY(hub.open());
    // An earlier snack, so the report has to replace a notice that is already showing.
    hub.scene.facade().snacks()->notice(QStringLiteral("an earlier notice"));
    hub.click("notifyTestRow");
    // Only the start of the report is checked; the part after it is left open.
    QTRY_VERIFY(hub.snack().startsWith(QStringLiteral("icazə=true · bildiriş=ok · səs=")));
    QCOMPARE(hub.scene.platform().notifications.shown.size(), 1);
    // Every tap runs the test again.
    hub.click("notifyTestRow");
    QTRY_COMPARE(hub.scene.platform().notifications.shown.size(), 2);
}

// The navigator's "settings" page: the hub under the title "Settings", whose pages go on the
// window's StackView above it.
void MoreScreenTest::pushedUnderItsTitle()
{
    Hub hub(mailboxes({people::ann}, "ann@acme.az"), QSize(800, 900));
    // The signature page reads this route, so it must answer before that page is pushed.
    hub.service.on("GET", "/api/v1/signatures", FakeReply::data(QJsonArray{}));
    // A bare stack whose openSettings pushes a NavigatorPage for the "settings" page on top of an
    // empty item.
    hub.root = hub.scene.load(
        "StackView { id: stack; anchors.fill: parent; initialItem: Item {}\n"
        "  function openSettings() { push(navigatorPage, { page: \"settings\", args: {} }) }\n"
        "  Component { id: navigatorPage; NavigatorPage {} } }");
    QVERIFY(hub.root);
    QMetaObject::invokeMethod(hub.root, "openSettings");
    QTRY_COMPARE(hub.root->property("depth").toInt(), 2);
    // currentItem is the pushed NavigatorPage, which holds the hub.
    auto *page = hub.root->property("currentItem").value<QQuickItem *>();
    QCOMPARE(page->property("title").toString(), QStringLiteral("Settings"));
    QVERIFY(itemNamed(page, "moreScreen"));
    hub.click("signatureRow");
    // The signature page goes on the same stack, one level above the settings page.
    QTRY_COMPARE(hub.root->property("depth").toInt(), 3);
    QVERIFY(hub.item("signatureScreen"));
    // The test waits for the push to finish before going back, since Hub::click only waits up to
    // its timeout.
    QTRY_VERIFY(!hub.root->property("busy").toBool());
    hub.click("signatureBack");
    QTRY_COMPARE(hub.root->property("depth").toInt(), 2);
    QTRY_VERIFY(!hub.root->property("busy").toBool());
    // The settings page's own back button pops it and returns the stack to depth 1.
    hub.scene.click(itemNamed(page, "backButton"));
    QTRY_COMPARE(hub.root->property("depth").toInt(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// The hub as people see it, for the README (written when VEXLO_PICTURES names a folder).
void MoreScreenTest::pictureOfTheHub()
{
    // A shorter window than the default, sized for the picture.
    Hub hub(mailboxes({people::ann}, "ann@acme.az"), QSize(560, 1260));
    hub.photo = true;
    hub.twoFactorReply = FakeReply::data(QJsonObject{{"enabled", true}});
    QVERIFY(hub.open());
    QVERIFY(hub.settled());
    // The storage bar, the two-step status and the undo delay are all awaited, so the picture
    // shows the fully loaded hub.
    QTRY_VERIFY(hub.item("storageBar")->isVisible());
    QTRY_COMPARE(hub.value("twoFactorRow"), QStringLiteral("On"));
    QTRY_COMPARE(hub.value("undoSendRow"), QStringLiteral("10 seconds"));
    QVERIFY(hub.scene.savePicture("settings-hub.png"));
    hub.click("accountPhoto");
    QTRY_VERIFY(hub.popupOpen("photoSheet"));
    QVERIFY(hub.scene.savePicture("settings-photo-sheet.png"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// QTEST_MAIN rather than the GUI-less form, because the QML scene needs a GUI application.
QTEST_MAIN(MoreScreenTest)
#include "tst_more_screen.moc"
