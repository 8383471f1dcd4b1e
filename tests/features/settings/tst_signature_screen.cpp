/*
 * Tests the signature designer screen by loading real QML offscreen over a fake HTTP service whose
 * routes each test scripts. The Screen helper points the container at the fake origin and installs
 * a scripted file picker. It answers the profile, avatar, logo and signatures routes, signs the
 * account in, loads SignatureScreen and finds its SignatureDesigner. Tests must wait on ready()
 * before reading layout or text. Each slot builds its own Screen, drives it with clicks and keys,
 * and checks visibility, form properties, recorded requests, the snack text, and that no Qt
 * warning was logged after the Screen's set-up.
 */
#include "AppFacade.h"
#include "features/settings/SignatureDesigner.h"
#include "features/settings/SignatureHtml.h"
#include "support/AuthFixture.h"
#include "support/MalformedAnswers.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ScriptedFilePicker.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

// Registers FakeReply as a metatype so it can be a QTest data column and be read back with QFETCH
// in the failure-case table.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A template signature as Ann stored it: pro in maroon with her photo and logo.
QString storedTemplate()
{
    // Sets every text field and both picture flags, so the stored body uses every part of the pro
    // template. The style passed (maroon, medium, sans, circle) is what
    // templateModeWithPhotoAndLogo later sees chosen, e.g. chip_circle.
    SignatureFields f;
    f.name = QStringLiteral("Ann Quinn");
    f.title = QStringLiteral("Head of sales");
    f.company = QStringLiteral("Acme Logistics");
    f.phone = QStringLiteral("+994 50 555 12 34");
    f.web = QStringLiteral("acme.az");
    f.address = QStringLiteral("Nizami 10, Baku");
    f.linkedin = QStringLiteral("linkedin.com/in/annquinn");
    f.instagram = QStringLiteral("instagram.com/acme");
    f.photo = true;
    f.logo = true;
    return buildSignatureHtml(SignatureTemplateId::pro, f,
                              SignatureStyle{QStringLiteral("maroon"), SignatureSize::medium, SignatureFont::sans,
                                             PhotoShape::circle});
}

// The designer in a window over Ann's signed-in mailbox on the fake service.
struct Screen {
    // `listReply`: what the signatures are answered with instead of `signatures`.
    explicit Screen(QSize size, const QJsonArray &signatures = {}, bool photo = false, bool logo = false,
                    const std::optional<FakeReply> &listReply = std::nullopt)
        : scene(size), logoOn(logo)
    {
        // Points the container's service at the fake origin, so every request the loaded screen
        // makes lands on the routes registered below.
        useService(scene.container(), service.origin());
        // install returns a reference. The pointer is kept so tests can script `pick` and later
        // read `asked`.
        picker = &ScriptedFilePicker::install(scene.container());
        // `photo` is captured by value, but `logoOn` is read through `this` on each call, so a
        // logo upload that sets it changes every later profile reply.
        service.on("GET", "/api/v1/auth/me", [this, photo](const RecordedRequest &) {
            QJsonObject user{{"email", "ann@acme.az"}, {"display_name", "Ann Quinn"}};
            if (photo)
                user.insert("avatar_url", "https://mail.example/me/avatar");
            if (logoOn)
                user.insert("logo_url", "https://mail.example/me/logo");
            return FakeReply::data(QJsonObject{{"user", user}});
        });
        // Real PNG bytes of fixed sizes let the avatar and logo providers finish loading, which
        // ready() waits for.
        service.on("GET", "/api/v1/me/avatar", FakeReply::raw(200, pngBytes(96, 96, QColor("#C9A27E"))));
        service.on("GET", "/api/v1/me/logo", FakeReply::raw(200, pngBytes(120, 40, QColor("#1F3A5F"))));
        // Flips logoOn and returns the logo URL, so the screen learns of the new logo from this
        // reply.
        service.on("POST", "/api/v1/me/logo", [this](const RecordedRequest &) {
            logoOn = true;
            return FakeReply::data(QJsonObject{{"logo_url", "https://mail.example/me/logo"}});
        });
        // The account's record comes first, as it usually does.
        FakeReply list = listReply.value_or(FakeReply::data(signatures));
        // The 150 ms delay keeps the list request in flight long enough for a test to see the
        // loading state before any answer arrives.
        list.delay = std::chrono::milliseconds(150);
        service.on("GET", "/api/v1/signatures", list);
        // Echoes the sent body and keeps a sent id, or gives 41 when none was sent. A first save
        // (no id) thus gets 41, while saving record 5 stays 5.
        service.on("POST", "/api/v1/signatures", [](const RecordedRequest &request) {
            const QJsonObject sent = request.json().toObject();
            return FakeReply::data(QJsonObject{{"id", sent.contains("id") ? sent.value("id").toInteger() : 41},
                                               {"body", sent.value("body")}});
        });
        // Any DELETE under the signatures path answers 204 with no body. Every other unregistered
        // route gets 404 with a message.
        service.otherwise([](const RecordedRequest &request) {
            if (request.method == "DELETE" && request.path.startsWith("/api/v1/signatures/"))
                return FakeReply::empty(204);
            return FakeReply::json(404, QJsonObject{{"message", "No such route"}});
        });
        // Signs in before the screen loads, so it opens with a session already present.
        annSignedIn(scene);
        // Drops warnings gathered during set-up, so each test's empty-log check covers only the
        // screen's own loading and use.
        WarningLog::clear();
        // Builds inline QML with the requested width and height, since the layout switches on
        // width.
        root = scene.load(QStringLiteral("SignatureScreen { width: %1; height: %2 }")
                              .arg(size.width())
                              .arg(size.height())
                              .toUtf8());
        // Stays null if loading failed. Tests check root before using form.
        form = root ? root->findChild<SignatureDesigner *>() : nullptr;
    }
    // Deletes the QML tree in the destructor body, so it goes before the scene and service members
    // are destroyed.
    ~Screen() { delete root; }

    // Waits until the form is filled and the pictures are read.
    bool ready()
    {
        // Waits up to 5 s for the form to finish loading and both picture providers to go idle,
        // then for polish, so geometry is final. On timeout `&&` short-circuits and the polish
        // wait is skipped.
        return QTest::qWaitFor([this] {
            return form && !form->loading() && !scene.container().read(myAvatarProvider)->loading()
                   && !scene.container().read(myLogoProvider)->loading();
        }, 5000) && QQuickTest::qWaitForPolish(&scene.view());
    }
    // Returns null when no item has that name. shown() treats null as hidden, which tests use to
    // assert absence.
    QQuickItem *item(const QString &name) const { return itemNamed(root, name); }
    bool shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // Popups are not in the visual item tree, so they are found as plain QObject children.
    // popupOpen dereferences the result, so the popup must exist.
    QObject *popup(const QString &name) const { return root->findChild<QObject *>(name); }
    bool popupOpen(const QString &name) const { return popup(name)->property("opened").toBool(); }
    QString snackText()
    {
        // Gives an empty string when no snack is showing, so tests can compare against QString().
        SnackHost *snacks = scene.facade().snacks();
        return snacks->shown() ? snacks->text() : QString();
    }
    // Clicks an item of an open popup.
    void clickIn(const QString &popupName, const QString &name)
    {
        // Searches from the content item's parent, covering the whole popup item. If the target is
        // missing, QVERIFY2 records the failure and returns from this helper only.
        auto *content = popup(popupName)->property("contentItem").value<QQuickItem *>();
        QQuickItem *target = itemNamed(content->parentItem(), name);
        QVERIFY2(target, qPrintable(name));
        scene.click(target);
    }
    // Maps to scene coordinates, so panels under different parents can be compared.
    QPointF topLeft(const QString &name) const { return item(name)->mapToScene(QPointF(0, 0)); }
    void shoot(const QString &file)
    {
        // Saves a picture of the current window under that file name.
        QVERIFY(scene.savePicture(file));
    }

    QuickScene scene;
    FakeService service;
    // Shared between the constructor and the profile and upload handlers, which run later during
    // the test.
    bool logoOn = false;
    ScriptedFilePicker *picker = nullptr;
    QQuickItem *root = nullptr;
    SignatureDesigner *form = nullptr;
};

// One record in the shape the signatures list returns and the designer reads.
QJsonObject stored(qint64 id, const QString &body) { return QJsonObject{{"id", id}, {"body", body}}; }

} // namespace

// The signature designer's screen, real QML offscreen over the fake service.
class SignatureScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installs the warning hook once for every slot. Each Screen clears it again.
    void initTestCase() { WarningLog::install(); }
    void previewBesideTheControlsFrom900_data();
    void previewBesideTheControlsFrom900();
    void newSignatureFromTheAccountsName();
    void typingUpdatesThePreviewAtOnce();
    void templateModeWithPhotoAndLogo();
    void plainMode();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void logoUploadThroughTheSheet();
    void unreadSignatureShowsItsFailureAndNoSave_data();
    void unreadSignatureShowsItsFailureAndNoSave();
};

// Checks both sides of the 900 px boundary: at 900 the panels sit side by side, and at 899 they
// stack.
void SignatureScreenTest::previewBesideTheControlsFrom900_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("900: side by side") << 900 << true;
    QTest::newRow("899: one list, the preview on top") << 899 << false;
}

void SignatureScreenTest::previewBesideTheControlsFrom900()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    Screen s(QSize(width, 800));
    QVERIFY(s.root);
    QVERIFY(s.ready());
    const QPointF preview = s.topLeft("previewPanel");
    const QPointF controls = s.topLeft("controlsPanel");
    if (sideBySide) {
        // Side by side means the preview starts past the controls' right edge.
        QVERIFY2(preview.x() > controls.x() + s.item("controlsPanel")->width(), "the preview stands right of the controls");
        // Tops within 40 px count as one row. The ratio check that follows expects, at width 900,
        // qRound(900 × 5 / 11) = qRound(409.09) = 409 px for controlsScroll.
        QVERIFY(qAbs(preview.y() - controls.y()) < 40);
        // 5 parts to 6.
        QCOMPARE(qRound(s.item("controlsScroll")->width()), qRound(width * 5.0 / 11));
    } else {
        // Stacked means the controls begin at least 24 px below the preview's bottom and share its
        // left edge.
        QVERIFY2(controls.y() >= preview.y() + s.item("previewPanel")->height() + 24, "the controls follow the preview");
        QCOMPARE(preview.x(), controls.x());
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SignatureScreenTest::newSignatureFromTheAccountsName()
{
    // With an empty list the screen starts a new signature, so there is no delete button yet.
    Screen s(QSize(1000, 800));
    QVERIFY(s.ready());
    QVERIFY(!s.shown("deleteSignature"));
    // The first detail field is filled from the profile's display_name.
    QCOMPARE(itemNamed(s.item("detailField0"), "input")->property("text").toString(), QStringLiteral("Ann Quinn"));
    // Expects five template thumbnails and eight swatches, with medium size and rounded photo
    // shape chosen by default.
    QCOMPARE(itemsNamed(s.root, "templateThumb").size(), 5);
    QCOMPARE(itemsNamed(s.root, "swatch").size(), 8);
    QVERIFY(s.item("chip_medium")->property("chosen").toBool());
    QVERIFY(s.item("chip_rounded")->property("chosen").toBool());
    // Without a profile photo the switch is off, cannot be used and says why.
    QQuickItem *photoSwitch = itemNamed(s.item("photoSwitch"), "switch");
    // The profile reply carries no avatar_url here, so the photo switch is disabled and unchecked.
    QVERIFY(!photoSwitch->isEnabled());
    QVERIFY(!photoSwitch->property("checked").toBool());
    QCOMPARE(itemNamed(s.item("photoSwitch"), "switchSubtitle")->property("text").toString(),
             QStringLiteral("Add a profile photo first: More → your account."));
    // With no logo_url the logo switch is disabled, a no-logo text shows and the pill offers an
    // upload.
    QVERIFY(!itemNamed(s.item("logoSwitch"), "switch")->isEnabled());
    QVERIFY(s.shown("noLogoText"));
    QCOMPARE(textsIn(s.item("logoPill")).value(0), QStringLiteral("Upload logo"));

    // A chip and a swatch change the design; a thumbnail the template.
    s.scene.click(s.item("chip_large"));
    QTRY_COMPARE(s.form->sizeName(), QStringLiteral("large"));
    // By the order the screen lists them, swatch index 6 gives maroon and thumbnail index 2 gives
    // minimal.
    s.scene.click(itemsNamed(s.root, "swatch").at(6));
    QTRY_COMPARE(s.form->themeId(), QStringLiteral("maroon"));
    s.scene.click(itemsNamed(s.root, "templateThumb").at(2));
    QTRY_COMPARE(s.form->templateName(), QStringLiteral("minimal"));
    QCOMPARE(s.item("signaturePreview")->property("template").toString(), QStringLiteral("minimal"));

    // Saving with no current record posts once without an id. The echoed id 41 makes the delete
    // button appear.
    s.scene.click(s.item("saveSignature"));
    QTRY_VERIFY(s.shown("deleteSignature"));
    QCOMPARE(s.service.count("POST", "/api/v1/signatures"), 1);
    // Checks every POST, so a second save carrying an id would also fail the test.
    for (const RecordedRequest &request : s.service.requests()) {
        if (request.method == "POST")
            QVERIFY(!request.json().toObject().contains("id"));
    }
    QTRY_COMPARE(s.snackText(), QStringLiteral("Signature saved."));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SignatureScreenTest::typingUpdatesThePreviewAtOnce()
{
    Screen s(QSize(1000, 800));
    QVERIFY(s.ready());
    // detailField1 is the title field.
    QQuickItem *title = itemNamed(s.item("detailField1"), "input");
    title->forceActiveFocus();
    QTRY_VERIFY(title->hasActiveFocus());
    // Shift with each letter yields capitals. The compare right after, without QTRY, checks that
    // the form and preview update with no waiting.
    for (const char letter : {'C', 'T', 'O'})
        QTest::keyClick(&s.scene.view(), letter, Qt::ShiftModifier);
    QCOMPARE(s.form->text(SignatureDesigner::Field::title), QStringLiteral("CTO"));
    QVERIFY(textsIn(s.item("signaturePreview")).contains(QStringLiteral("CTO")));
    // The thumbnails keep their sample texts.
    QVERIFY(!textsIn(itemsNamed(s.root, "templateThumb").first()).contains(QStringLiteral("CTO")));
}

void SignatureScreenTest::templateModeWithPhotoAndLogo()
{
    // Loads the stored template with the profile reporting both an avatar and a logo.
    Screen s(QSize(1280, 840), QJsonArray{stored(7, storedTemplate())}, true, true);
    QVERIFY(s.ready());
    QVERIFY(s.shown("templateEditor"));
    QVERIFY(s.shown("deleteSignature"));
    // Waits, because the photo switch's checked state is asserted only after it settles.
    QTRY_VERIFY(itemNamed(s.item("photoSwitch"), "switch")->property("checked").toBool());
    QVERIFY(itemNamed(s.item("logoSwitch"), "switch")->property("checked").toBool());
    QVERIFY(s.shown("logoPicture"));
    QCOMPARE(textsIn(s.item("logoPill")).value(0), QStringLiteral("Replace logo"));
    QVERIFY(s.item("chip_circle")->property("chosen").toBool());
    QVERIFY(textsIn(s.item("signaturePreview")).contains(QStringLiteral("Head of sales")));
    // The switch turns the photo off in the preview.
    const int photosBefore = itemsNamed(s.item("signaturePreview"), "signaturePhoto").size();
    QVERIFY(photosBefore > 0);
    s.scene.click(itemNamed(s.item("photoSwitch"), "switch"));
    QTRY_VERIFY(!s.form->photoFlag());
    s.scene.click(itemNamed(s.item("photoSwitch"), "switch"));
    QTRY_VERIFY(s.form->photoFlag());
    // Waits for polish so the screenshot shows the final layout.
    QVERIFY(QQuickTest::qWaitForPolish(&s.scene.view()));
    s.shoot("signature-template.png");
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SignatureScreenTest::plainMode()
{
    // A body that is plain text, not template HTML, opens the plain editor.
    const QString body = QStringLiteral("Best wishes,\nAnn Quinn\nAcme Logistics · +994 50 555 12 34");
    Screen s(QSize(1000, 700), QJsonArray{stored(5, body)});
    QVERIFY(s.ready());
    QVERIFY(s.shown("plainEditor"));
    QVERIFY(!s.shown("templateEditor"));
    QCOMPARE(s.item("plainEditor")->property("text").toString(), body);
    // Requires at least 150 px (10 × 15) of editor height.
    QVERIFY(s.item("plainEditor")->height() >= 10 * 15);
    s.shoot("signature-plain.png");
    // The template editor starts fresh, without the name; the plain text stays for later.
    s.scene.click(itemsNamed(s.item("modeSwitch"), "filterOption").first());
    QTRY_VERIFY(s.shown("templateEditor"));
    QCOMPARE(itemNamed(s.item("detailField0"), "input")->property("text").toString(), QString());
    s.scene.click(itemsNamed(s.item("modeSwitch"), "filterOption").last());
    QTRY_VERIFY(s.shown("plainEditor"));
    QCOMPARE(s.item("plainEditor")->property("text").toString(), body);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SignatureScreenTest::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("deletes");
    // Each row names the footer button to click and how many DELETE requests must follow.
    QTest::newRow("cancel") << "deleteCancel" << 0;
    QTest::newRow("delete") << "deleteConfirm" << 1;
}

void SignatureScreenTest::deleteAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(int, deletes);
    Screen s(QSize(1000, 700), QJsonArray{stored(5, "Ann")});
    QVERIFY(s.ready());
    s.scene.click(s.item("deleteSignature"));
    QTRY_VERIFY(s.popupOpen("deleteDialog"));
    const QObject *dialog = s.popup("deleteDialog");
    // The dialog's content text must explain the effect before anything is removed.
    QVERIFY(textsIn(dialog->property("contentItem").value<QQuickItem *>()).contains("It will no longer be added to new emails."));
    auto *footer = dialog->property("footer").value<QQuickItem *>();
    s.scene.click(itemNamed(footer, answer));
    QTRY_VERIFY(!s.popupOpen("deleteDialog"));
    // Waits until the form is no longer saving. The 50 ms wait then gives any late DELETE time to
    // be recorded, so the cancel row's zero means something.
    QTRY_VERIFY(!s.form->saving());
    QTest::qWait(50);
    int sent = 0;
    for (const RecordedRequest &request : s.service.requests())
        sent += request.method == "DELETE" ? 1 : 0;
    QCOMPARE(sent, deletes);
    // After a delete there is no current record, no delete button and an empty editor. After a
    // cancel all three stay.
    QCOMPARE(s.form->hasCurrent(), deletes == 0);
    QCOMPARE(s.shown("deleteSignature"), deletes == 0);
    QCOMPARE(s.item("plainEditor")->property("text").toString(), deletes ? QString() : QStringLiteral("Ann"));
    // Neither cancel nor delete shows a snack.
    QCOMPARE(s.snackText(), QString());
}

void SignatureScreenTest::logoUploadThroughTheSheet()
{
    // Writes a real PNG to a temporary file, so the scripted picker hands back a readable picture.
    QTemporaryDir dir;
    const QString path = dir.filePath("acme.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(120, 40, QColor("#1F3A5F")));
    file.close();
    // Tall enough to show the logo row without scrolling.
    Screen s(QSize(1000, 1200));
    QVERIFY(s.ready());
    // The picker is scripted before the sheet opens, so choosing a file returns this path at once.
    s.picker->pick = QUrl::fromLocalFile(path);
    s.scene.click(s.item("logoPill"));
    QTRY_VERIFY(s.popupOpen("logoSheet"));
    // Without a logo there is nothing to remove.
    QVERIFY(!itemNamed(s.popup("logoSheet")->property("contentItem").value<QQuickItem *>(), "sheetRemove")->isVisible());
    // Choosing a file from the sheet asks the picker, then uploads.
    s.clickIn("logoSheet", "sheetFile");
    QTRY_COMPARE(s.service.count("POST", "/api/v1/me/logo"), 1);
    // The upload handler sets logoOn and returns the logo URL. Because the upload is the last
    // request recorded, the checked switch and shown picture follow from that reply, not from a
    // fresh profile read.
    QTRY_VERIFY(itemNamed(s.item("logoSwitch"), "switch")->property("checked").toBool());
    QVERIFY(s.shown("logoPicture"));
    // The picker must be asked exactly once per choice.
    QCOMPARE(s.picker->asked.size(), 1);
    QCOMPARE(s.service.requests().last().path, QStringLiteral("/api/v1/me/logo"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void SignatureScreenTest::unreadSignatureShowsItsFailureAndNoSave_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    // A refusal shows the service's own message. Both malformed replies show the generic text
    // instead.
    QTest::newRow("refused") << FakeReply::json(503, QJsonObject{{"message", "Signatures are resting"}})
                             << "Signatures are resting";
    QTest::newRow("an answer of the wrong shape") << malformedReply(Malformed::wrongShape) << "Unexpected response received.";
    QTest::newRow("a portal's page") << malformedReply(Malformed::notJson) << "Unexpected response received.";
}

void SignatureScreenTest::unreadSignatureShowsItsFailureAndNoSave()
{
    QFETCH(FakeReply, reply);
    // Passes the reply in place of the list. The list's 150 ms delay keeps the loading state
    // visible for the next two checks.
    Screen s(QSize(1000, 700), {}, false, false, reply);
    QVERIFY(s.root);
    // While the signatures are read there is nothing to save yet.
    QVERIFY(s.shown("signatureLoading"));
    QVERIFY(!s.shown("saveSignature"));
    // Once the reply arrives, the error replaces the loading state and no save, delete or mode
    // controls are shown.
    QTRY_VERIFY(s.shown("signatureLoadError"));
    QFETCH(QString, message);
    QVERIFY2(textsIn(s.item("signatureLoadError")).contains(message),
             qPrintable(textsIn(s.item("signatureLoadError")).join(QLatin1Char('|'))));
    QVERIFY(!s.shown("signatureLoading"));
    QVERIFY(!s.shown("saveSignature"));
    QVERIFY(!s.shown("deleteSignature"));
    QVERIFY(!s.shown("modeSwitch"));

    // Read again: the stored signature fills the form, and Save replaces it.
    s.service.on("GET", "/api/v1/signatures", FakeReply::data(QJsonArray{stored(5, "Ann")}));
    s.scene.click(itemNamed(s.item("signatureLoadError"), "retryButton"));
    QTRY_VERIFY(s.shown("plainEditor"));
    // The error item is removed, not just hidden, so item() returns null.
    QVERIFY(!s.item("signatureLoadError"));
    QCOMPARE(s.item("plainEditor")->property("text").toString(), QStringLiteral("Ann"));
    QVERIFY(s.shown("deleteSignature"));
    s.scene.click(s.item("saveSignature"));
    QTRY_COMPARE(s.snackText(), QStringLiteral("Signature saved."));
    QCOMPARE(s.service.count("POST", "/api/v1/signatures"), 1);
    // Every POST carries id 5, so Save replaces the stored record instead of adding one.
    for (const RecordedRequest &request : s.service.requests()) {
        if (request.method == "POST")
            QCOMPARE(request.json().toObject().value("id").toInteger(), 5);
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(SignatureScreenTest)
#include "tst_signature_screen.moc"
