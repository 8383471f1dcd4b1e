/*
 * Tests for SignatureDesigner, run against a scripted mail service held by a SessionFixture.
 * Mailbox registers the service's routes. Their handlers read Mailbox's fields each time a request
 * arrives, so a test can change an answer before or after the designer opens. open() builds a
 * designer for the active page's owner, attaches it to the container and waits until the signature
 * list, and optionally the avatar and logo, have loaded. Each test then drives the designer and
 * checks three things: the requests the service recorded, the notices shown, and the designer's
 * own state.
 */
#include "features/settings/SignatureDesigner.h"
#include "features/settings/SignatureHtml.h"
#include "features/settings/SignatureMeta.h"
#include "support/MalformedAnswers.h"
#include "support/NoticeLog.h"
#include "support/ScriptedFilePicker.h"
#include "core/auth/PageOwner.h"
#include "core/i18n/LocaleController.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// These declarations let FakeReply and std::optional<QUrl> serve as data-table columns, through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)
Q_DECLARE_METATYPE(std::optional<QUrl>)

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

using Field = SignatureDesigner::Field;

// A stored template signature: the card layout in blue, large, serif and round, with the
// photo and the logo switched on.
TemplateSignature storedCard()
{
    // The name has a trailing space and youtube holds only blanks, so priming can show that texts
    // come back exactly as stored, untrimmed.
    SignatureFields f;
    f.name = QStringLiteral("Leyla Əliyeva ");
    f.title = QStringLiteral("Sales lead");
    f.company = QStringLiteral("Acme");
    f.phone = QStringLiteral("+994 50 123 45 67");
    f.web = QStringLiteral("acme.az");
    f.address = QStringLiteral("Baku");
    f.linkedin = QStringLiteral("in/leyla");
    f.instagram = QStringLiteral("@leyla");
    f.youtube = QStringLiteral("  ");
    f.facebook = QStringLiteral("leyla.fb");
    f.photo = true;
    f.logo = true;
    // Every part of this style differs from SignatureStyle(), which the first priming row
    // describes as green, medium, sans and rounded. A decoded style therefore cannot pass by
    // default.
    const SignatureStyle style{QStringLiteral("blue"), SignatureSize::large, SignatureFont::serif, PhotoShape::circle};
    return TemplateSignature{SignatureTemplateId::card, f, style};
}

QString storedCardBody()
{
    const TemplateSignature card = storedCard();
    // The stored form carries no address; the one put in here must not come back.
    return buildSignatureHtml(card.templateId, card.fields.copyWith(QStringLiteral("old@acme.az")), card.style);
}

// Ann's mailbox on the fake service: her record (with or without a photo and a logo), her
// signatures, and the writes the designer makes. Every answer can be changed by the test.
struct Mailbox {
    // The routes are given without the /api/v1 prefix, while recorded paths carry it. That is why
    // sent() prepends it and otherwise() matches the full path.
    Mailbox()
    {
        // avatar_url is present only while photo is set, and logo_url only while logo is set. The
        // designer learns of either image only through this record.
        f.onMail("GET", QStringLiteral("/auth/me"), [this](const RecordedRequest &) {
            QJsonObject user{{"email", "ann@acme.az"}, {"display_name", "  Ann Quinn "}};
            if (photo)
                user.insert("avatar_url", "https://mail.example/me/avatar");
            if (logo)
                user.insert("logo_url", "https://mail.example/me/logo");
            FakeReply reply = FakeReply::data(QJsonObject{{"user", user}});
            reply.delay = meDelay;
            return reply;
        });
        // The avatar always answers with the fixed bytes "ann-photo".
        f.onMail("GET", QStringLiteral("/me/avatar"), FakeReply::raw(200, "ann-photo"));
        // Each download counts up. The first answers "ann-logo-1" and the next "ann-logo-2", so a
        // test can tell whether the logo was fetched again.
        f.onMail("GET", QStringLiteral("/me/logo"), [this](const RecordedRequest &) {
            return FakeReply::raw(200, "ann-logo-" + QByteArray::number(++logoDownloads));
        });
        f.onMail("GET", QStringLiteral("/signatures"), [this](const RecordedRequest &) {
            if (listReply)
                return *listReply;
            return FakeReply::data(signatures);
        });
        // The reply echoes the id sent, or 41 when there is none. A first create therefore yields
        // 41, and a replace of id 5 yields 5.
        f.onMail("POST", QStringLiteral("/signatures"), [this](const RecordedRequest &request) {
            if (saveReply)
                return *saveReply;
            const QJsonObject sent = request.json().toObject();
            const qint64 id = sent.contains("id") ? sent.value("id").toInteger() : 41;
            return FakeReply::data(QJsonObject{{"id", id}, {"body", sent.value("body")}});
        });
        // Deletes carry a varying id, so they fall through to this catch-all. Any DELETE under
        // /api/v1/signatures/ gets deleteReply, and everything else gets a 404.
        f.service.otherwise([this](const RecordedRequest &request) {
            if (request.method == "DELETE" && request.path.startsWith(QStringLiteral("/api/v1/signatures/")))
                return deleteReply;
            return FakeReply::json(404, QJsonObject{{"message", "No such route"}});
        });
        // A successful upload sets logo, so the next /auth/me names a logo. A removal clears it
        // below, so the record stops naming one.
        f.onMail("POST", QStringLiteral("/me/logo"), [this](const RecordedRequest &) {
            if (uploadReply)
                return *uploadReply;
            logo = true;
            return FakeReply::data(QJsonObject{{"logo_url", "https://mail.example/me/logo"}});
        });
        f.onMail("DELETE", QStringLiteral("/me/logo"), [this](const RecordedRequest &) {
            if (removeReply)
                return *removeReply;
            logo = false;
            return FakeReply::empty(204);
        });
        // The picker is installed before the session starts. The locale is then set to "en", so
        // notice texts can be compared as English strings.
        picker = &ScriptedFilePicker::install(f.container);
        f.start(mailboxes({people::ann}, QStringLiteral("ann@acme.az")));
        f.container.read(localeProvider)->set(QStringLiteral("en"));
    }

    // A designer over the session, filled once the signatures have been read.
    std::unique_ptr<SignatureDesigner> open(bool waitForImages = true)
    {
        // QTRY_VERIFY returns from its scope on failure, which cannot compile in a function
        // returning a value. Each wait is therefore wrapped in a void lambda. A failure is still
        // recorded, but open() carries on.
        auto designer = std::make_unique<SignatureDesigner>();
        designer->setOwner(PageOwner::active(f.container)->key());
        designer->attach(f.container);
        // notices starts null and is made here. noticeTexts() and notices->texts can only be used
        // after open().
        notices = std::make_unique<NoticeLog>(*f.container.read(snackHostProvider));
        SignatureDesigner *d = designer.get();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!d->loading(), 5000); }();
        // Passing false skips waiting for the images, so a test can look at the designer before a
        // delayed record arrives.
        if (waitForImages) {
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(myAvatarProvider)->loading(), 5000); }();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!f.container.read(myLogoProvider)->loading(), 5000); }();
        }
        return designer;
    }

    // The match is exact on the method and on "/api/v1" + path, so "/signatures/5" and
    // "/signatures" are counted apart.
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.method == method && request.path == QStringLiteral("/api/v1") + path)
                found.append(request);
        }
        return found;
    }
    QStringList noticeTexts() const { return notices->texts; }

    SessionFixture f;
    ScriptedFilePicker *picker = nullptr;
    std::unique_ptr<NoticeLog> notices;
    QJsonArray signatures;
    // When set, this reply is returned for every list read. Resetting it brings back the
    // signatures array.
    std::optional<FakeReply> listReply; // instead of the signatures
    bool photo = true;
    bool logo = false;
    int logoDownloads = 0;
    // This delay is applied to the /auth/me reply only.
    std::chrono::milliseconds meDelay{0};
    std::optional<FakeReply> saveReply;
    // The default is a successful 204, so deletes succeed unless a test replaces it.
    FakeReply deleteReply = FakeReply::empty(204);
    std::optional<FakeReply> uploadReply;
    std::optional<FakeReply> removeReply;
};

// Builds one list entry in the shape the /signatures route returns.
QJsonObject stored(qint64 id, const QString &body) { return QJsonObject{{"id", id}, {"body", body}}; }

} // namespace

class SignatureDesignerTest : public QObject {
    Q_OBJECT
private slots:
    void priming_data();
    void priming();
    void nameIsNotFilledInWhenTheRecordComesLater();
    void unreadableListOffersARetryAndNoSave_data();
    void unreadableListOffersARetryAndNoSave();
    void firstSaveCreatesAndTheNextOneReplaces();
    void plainSaveOfATemplateSignatureKeepsItsId();
    void refusedSaveKeepsTheForm_data();
    void refusedSaveKeepsTheForm();
    void deleteClearsThePlainTextAndKeepsTheDesign();
    void refusedDeleteKeepsTheSignature();
    void withoutAProfilePhotoTheStoredFlagIsSavedBackUnchanged();
    void designChoices();
    void logoUploadFromTheFilePanel();
    void logoChoicesThatSendNothing_data();
    void logoChoicesThatSendNothing();
    void refusedLogoChanges_data();
    void refusedLogoChanges();
    void logoRemoval();
    void anAnswerAfterTheScreenClosedIsDropped();
};

void SignatureDesignerTest::priming_data()
{
    QTest::addColumn<QJsonArray>("list");
    QTest::addColumn<bool>("templateMode");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<SignatureStyle>("style");
    // The ten texts run in this order: name, title, company, phone, web, address, linkedin,
    // instagram, youtube, facebook. The template row lists them the same way.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("logo");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("deletable");

    // The record's display name "  Ann Quinn " arrives trimmed as "Ann Quinn" in the name slot.
    // The other nine texts are empty.
    const QStringList named{"Ann Quinn", "", "", "", "", "", "", "", "", ""};
    QTest::newRow("no signature: pro, green, medium, sans, rounded, switches off, the account's label")
        << QJsonArray() << true << "pro" << SignatureStyle() << named << false << false << "" << false;
    // Only the first entry (id 5) is used, with its spaces and newlines kept. All texts stay
    // empty, so the name is not filled in when a plain signature exists.
    QTest::newRow("plain body: plain mode with the text exactly as stored")
        << QJsonArray{stored(5, "  Best wishes,\n  Ann\n"), stored(6, "second")} << false << "pro" << SignatureStyle()
        << QStringList(10, QString()) << false << false << "  Best wishes,\n  Ann\n" << true;
    const TemplateSignature card = storedCard();
    const SignatureFields &cf = card.fields;
    // The leading "\n " shows that whitespace before a template body does not stop it from being
    // decoded.
    QTest::newRow("template body: the decoded template, design, texts and switches")
        << QJsonArray{stored(7, "\n " + storedCardBody())} << true << "card" << card.style
        << QStringList{cf.name,    cf.title,    cf.company,   cf.phone,   cf.web,
                       cf.address, cf.linkedin, cf.instagram, cf.youtube, cf.facebook}
        << true << true << "" << true;
    // A body of only whitespace primes like no signature. It is still current, so it can be
    // deleted.
    QTest::newRow("blank body: as none, but it can be deleted")
        << QJsonArray{stored(8, " \n\t ")} << true << "pro" << SignatureStyle() << named << false << false << ""
        << true;
}

void SignatureDesignerTest::priming()
{
    QFETCH(QJsonArray, list);
    Mailbox m;
    m.signatures = list;
    // The record is read before the signatures are answered.
    QTRY_VERIFY(m.f.container.read(meProvider)->state().hasValue());
    auto d = m.open();
    QVERIFY(d->primed());
    QTEST(d->templateMode(), "templateMode");
    QTEST(d->templateName(), "templateName");
    QTEST(d->style(), "style");
    QTEST(d->texts(), "texts");
    QTEST(d->photoFlag(), "photo");
    QTEST(d->logoFlag(), "logo");
    QTEST(d->plainText(), "plain");
    QTEST(d->hasCurrent(), "deletable");
    // The address always comes from the account, never from the stored signature.
    QCOMPARE(d->fields().email, QStringLiteral("ann@acme.az"));
    // The current id must come from the first list entry. For the plain row that is 5, not 6.
    if (!list.isEmpty())
        QCOMPARE(d->current()->id(), list.first()["id"].toInteger());
}

void SignatureDesignerTest::nameIsNotFilledInWhenTheRecordComesLater()
{
    Mailbox m;
    // With a 300 ms record and open(false), the list is primed first. The name stays empty even
    // after the record lands, so the name is filled in only while priming.
    m.meDelay = 300ms;
    auto d = m.open(false);
    QCOMPARE(d->text(Field::name), QString());
    QTRY_VERIFY(m.f.container.read(meProvider)->state().hasValue());
    QCOMPARE(d->text(Field::name), QString());
    // The address is read when it is used.
    QCOMPARE(d->fields().email, QStringLiteral("ann@acme.az"));
}

void SignatureDesignerTest::unreadableListOffersARetryAndNoSave_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // A refusal shows the service's own message. Both malformed answers fall back to the "unknown"
    // kind with a generic message.
    QTest::newRow("refused") << FakeReply::json(500, QJsonObject{{"message", "Signatures are resting"}}) << "server"
                             << "Signatures are resting";
    QTest::newRow("an answer of the wrong shape") << malformedReply(Malformed::wrongShape, true) << "unknown"
                                                  << "Unexpected response received.";
    QTest::newRow("a portal's page") << malformedReply(Malformed::notJson) << "unknown"
                                     << "Unexpected response received.";
}

// Regression: a failed reading used to open a blank template, and its save created a second
// signature beside the stored one.
void SignatureDesignerTest::unreadableListOffersARetryAndNoSave()
{
    QFETCH(FakeReply, reply);
    Mailbox m;
    m.listReply = reply;
    auto d = m.open();
    QVERIFY(!d->primed());
    const QVariantMap error = d->loadError().toMap();
    QTEST(error.value("kind").toString(), "kind");
    QTEST(error.value("message").toString(), "message");
    QVERIFY(!d->hasCurrent());
    // Before priming, save() starts nothing, and saving() is still false right after the call.
    d->save();
    QVERIFY(!d->saving());

    // The stored signature comes with the next reading, and a save then replaces it.
    m.listReply.reset();
    m.signatures = QJsonArray{stored(5, "Ann")};
    d->retryLoad();
    QTRY_VERIFY(d->primed());
    QCOMPARE(m.f.mailCount("GET", "/signatures"), 2);
    QVERIFY(!d->loadError().isValid());
    QCOMPARE(d->plainText(), QStringLiteral("Ann"));
    QCOMPARE(d->current()->id(), 5);
    // Once filled, a retry reads nothing again.
    const QPointer<PrimarySignatureNotifier> read = m.f.container.read(primarySignatureProvider);
    d->retryLoad();
    QVERIFY(read && !read->isDisposed());
    d->save();
    QTRY_VERIFY(!d->saving());
    // Exactly one POST is sent, and it carries id 5, so it replaces the stored signature instead
    // of creating a second one.
    QCOMPARE(m.sent("POST", "/signatures").size(), 1);
    QCOMPARE(m.sent("POST", "/signatures").first().json().toObject().value("id").toInteger(), 5);
    QCOMPARE(m.noticeTexts(), QStringList{"Signature saved."});
}

void SignatureDesignerTest::firstSaveCreatesAndTheNextOneReplaces()
{
    Mailbox m;
    auto d = m.open();
    QVERIFY(!d->hasCurrent());
    d->setText(Field::title, QStringLiteral(" Designer "));
    d->setThemeId(QStringLiteral("coral"));
    QSignalSpy busy(d.get(), &SignatureDesigner::busyChanged);
    d->save();
    // saving() turns on within save() itself, and a second call while it runs sends no second
    // POST.
    QVERIFY(d->saving());
    // A second save while the first runs does nothing.
    d->save();
    QTRY_VERIFY(!d->saving());
    QCOMPARE(m.sent("POST", "/signatures").size(), 1);
    const QJsonObject first = m.sent("POST", "/signatures").first().json().toObject();
    // A first create sends no id, and its body equals buildSignatureHtml over the designer's
    // current template, fields and style.
    QVERIFY(!first.contains("id"));
    QCOMPARE(first.value("body").toString(), buildSignatureHtml(d->templateId(), d->fields(), d->style()));
    const std::optional<TemplateSignature> back = tryDecodeSignature(first.value("body").toString());
    QVERIFY(back);
    // The title keeps its surrounding spaces, and the body holds the account address.
    QCOMPARE(back->fields.title, QStringLiteral(" Designer "));
    QCOMPARE(back->style.themeId, QStringLiteral("coral"));
    QVERIFY(first.value("body").toString().contains(QStringLiteral("ann@acme.az")));
    QCOMPARE(m.noticeTexts(), QStringList{"Signature saved."});
    QVERIFY(d->hasCurrent());
    // The id from the reply, 41, becomes the current signature.
    QCOMPARE(d->current()->id(), 41);
    // The current signature is read again for compose.
    QTRY_COMPARE(m.f.mailCount("GET", "/signatures"), 2);

    d->save();
    QTRY_COMPARE(m.sent("POST", "/signatures").size(), 2);
    // The second save replaces: it sends the id 41 that the first save returned.
    QCOMPARE(m.sent("POST", "/signatures").last().json().toObject().value("id").toInteger(), 41);
    QTRY_VERIFY(!d->saving());
    // A later reading of the list leaves the form alone.
    QCOMPARE(d->text(Field::title), QStringLiteral(" Designer "));
}

void SignatureDesignerTest::plainSaveOfATemplateSignatureKeepsItsId()
{
    Mailbox m;
    m.signatures = QJsonArray{stored(7, storedCardBody())};
    auto d = m.open();
    QVERIFY(d->templateMode());
    d->setTemplateMode(false);
    // The other editor's content is carried neither way.
    QCOMPARE(d->plainText(), QString());
    d->setPlainText(QStringLiteral("  Regards,\nLeyla  "));
    d->save();
    QTRY_COMPARE(m.sent("POST", "/signatures").size(), 1);
    // The plain body goes out verbatim, spaces and newline included, with the template signature's
    // id 7.
    QCOMPARE(m.sent("POST", "/signatures").first().json().toObject(),
             (QJsonObject{{"id", 7}, {"body", "  Regards,\nLeyla  "}}));
    QTRY_VERIFY(!d->saving());
    // The template's fields remain after the plain save.
    QCOMPARE(d->text(Field::name), storedCard().fields.name);
}

void SignatureDesignerTest::refusedSaveKeepsTheForm_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("the service's message") << FakeReply::json(422, QJsonObject{{"message", "The signature is too long"}})
                                           << "The signature is too long";
    // A reply whose data is a bare string counts as a failure, and it falls back to the generic
    // message.
    QTest::newRow("an answer of the wrong shape") << FakeReply::data(QJsonValue("saved"))
                                                  << "Couldn't save the signature.";
}

void SignatureDesignerTest::refusedSaveKeepsTheForm()
{
    QFETCH(FakeReply, reply);
    Mailbox m;
    m.signatures = QJsonArray{stored(5, "Ann")};
    m.saveReply = reply;
    auto d = m.open();
    d->setPlainText(QStringLiteral("Ann Quinn"));
    d->save();
    QTRY_VERIFY(!d->saving());
    // Exactly one notice appears, and it comes from the service's message or the fallback.
    QTEST(m.noticeTexts().value(0), "message");
    QCOMPARE(m.notices->texts.size(), 1);
    QCOMPARE(d->current()->id(), 5);
    QCOMPARE(d->plainText(), QStringLiteral("Ann Quinn"));
    QVERIFY(!d->templateMode());
    // After a refused save the list is not read again (one GET), and the form keeps its text, id
    // and mode.
    QCOMPARE(m.f.mailCount("GET", "/signatures"), 1);
}

void SignatureDesignerTest::deleteClearsThePlainTextAndKeepsTheDesign()
{
    Mailbox m;
    m.signatures = QJsonArray{stored(5, "Ann")};
    auto d = m.open();
    d->setText(Field::company, QStringLiteral("Acme"));
    d->setSizeName(QStringLiteral("small"));
    d->deleteSignature();
    // saving() also covers a delete, and it turns on within deleteSignature() itself.
    QVERIFY(d->saving());
    QTRY_VERIFY(!d->saving());
    QCOMPARE(m.sent("DELETE", "/signatures/5").size(), 1);
    // After a delete there is no current signature, the plain text is cleared and the mode is
    // plain. The template fields and size survive.
    QVERIFY(!d->hasCurrent());
    QCOMPARE(d->plainText(), QString());
    QVERIFY(!d->templateMode());
    QCOMPARE(d->text(Field::company), QStringLiteral("Acme"));
    QCOMPARE(d->sizeName(), QStringLiteral("small"));
    // A successful delete shows no notice, and the list is then read again.
    QVERIFY(m.notices->texts.isEmpty());
    QTRY_COMPARE(m.f.mailCount("GET", "/signatures"), 2);
    // Without a signature there is nothing to delete, and a save creates a new one.
    d->deleteSignature();
    // With nothing current, deleteSignature() starts nothing, and the next save creates a new
    // signature without an id.
    QVERIFY(!d->saving());
    d->save();
    QTRY_COMPARE(m.sent("POST", "/signatures").size(), 1);
    QVERIFY(!m.sent("POST", "/signatures").first().json().toObject().contains("id"));
    QCOMPARE(m.sent("DELETE", "/signatures/5").size(), 1);
}

void SignatureDesignerTest::refusedDeleteKeepsTheSignature()
{
    Mailbox m;
    m.signatures = QJsonArray{stored(5, "Ann")};
    // A 500 with an empty object carries no message, yet a notice with some text is still shown.
    m.deleteReply = FakeReply::json(500, QJsonObject());
    auto d = m.open();
    d->deleteSignature();
    QTRY_VERIFY(!d->saving());
    QCOMPARE(m.notices->texts.size(), 1);
    QVERIFY(!m.noticeTexts().first().isEmpty());
    QVERIFY(d->hasCurrent());
    QCOMPARE(d->plainText(), QStringLiteral("Ann"));
}

void SignatureDesignerTest::withoutAProfilePhotoTheStoredFlagIsSavedBackUnchanged()
{
    Mailbox m;
    m.photo = false;
    m.signatures = QJsonArray{stored(7, storedCardBody())};
    auto d = m.open();
    // The stored photo flag is on, but the account has no photo. The switch therefore shows off
    // and ignores setPhotoFlag(false).
    QVERIFY(!d->hasPhoto());
    QVERIFY(d->photoFlag());
    QVERIFY(!d->photoSwitchOn());
    d->setPhotoFlag(false);
    QVERIFY(d->photoFlag());
    QVERIFY(!d->photo().isValid());
    d->save();
    QTRY_COMPARE(m.sent("POST", "/signatures").size(), 1);
    // The saved body still has photo set, so the stored flag goes back unchanged.
    const auto back = tryDecodeSignature(m.sent("POST", "/signatures").first().json()["body"].toString());
    QVERIFY(back && back->fields.photo);

    // With a photo the switch shows the flag and changes it.
    Mailbox withPhoto;
    auto e = withPhoto.open();
    QVERIFY(e->hasPhoto());
    // With a photo, the empty form starts with the switch off. Setting the flag turns it on, and
    // photo() then holds the avatar bytes.
    QVERIFY(!e->photoSwitchOn());
    e->setPhotoFlag(true);
    QVERIFY(e->photoSwitchOn());
    QCOMPARE(e->photo().toByteArray(), QByteArray("ann-photo"));
}

void SignatureDesignerTest::designChoices()
{
    Mailbox m;
    auto d = m.open();
    QSignalSpy changed(d.get(), &SignatureDesigner::formChanged);
    d->setTemplateName(QStringLiteral("compact"));
    d->setFontName(QStringLiteral("modern"));
    d->setPhotoShapeName(QStringLiteral("circle"));
    d->setSizeName(QStringLiteral("large"));
    d->setThemeId(QStringLiteral("steel"));
    // Each of the five valid setters emits formChanged exactly once.
    QCOMPARE(changed.size(), 5);
    // Unknown names change nothing.
    d->setTemplateName(QStringLiteral("Pro"));
    d->setSizeName(QStringLiteral("huge"));
    QCOMPARE(changed.size(), 5);
    QCOMPARE(d->templateId(), SignatureTemplateId::compact);
    QCOMPARE(d->style(), (SignatureStyle{"steel", SignatureSize::large, SignatureFont::modern, PhotoShape::circle}));
    // The chips and swatches in their order on screen.
    QStringList values;
    for (const QVariant &o : SignatureDesigner::templateOptions(LEn()))
        values.append(o.toMap().value("value").toString());
    // Options come back in on-screen order, each as a map whose "value" names the template.
    QCOMPARE(values, QStringList({"pro", "classic", "minimal", "card", "compact"}));
    // There are eight theme swatches. Index 2 is "coral", the theme used in the save test.
    QCOMPARE(d->themeOptions().size(), 8);
    QCOMPARE(d->themeOptions().at(2).toMap().value("id").toString(), QStringLiteral("coral"));
    QCOMPARE(SignatureDesigner::shapeOptions(LEn()).at(1).toMap().value("label").toString(), QStringLiteral("Rounded"));
}

void SignatureDesignerTest::logoUploadFromTheFilePanel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("acme logo.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file name has a space, so the test shows the multipart file name is passed through as
    // is.
    file.write("PNG-BYTES");
    file.close();

    Mailbox m;
    auto d = m.open();
    QVERIFY(!d->hasLogo());
    // Without an account logo, setLogoFlag(true) is ignored.
    d->setLogoFlag(true);
    QVERIFY(!d->logoFlag());
    // Clearing the log here makes the order check below see only requests from the upload onward.
    m.f.service.clearRequests();
    m.picker->pick = QUrl::fromLocalFile(path);
    d->chooseLogo();
    QCOMPARE(m.picker->asked.size(), 1);
    QCOMPARE(m.picker->asked.first().nameFilters, QStringList{"Logo (*.bmp *.gif *.jpeg *.jpg *.png)"});
    // logoBusy() may only turn on after the picker answers, so both edges are polled.
    QTRY_VERIFY(d->logoBusy());
    QTRY_VERIFY(!d->logoBusy());
    const QList<RecordedRequest> uploads = m.sent("POST", "/me/logo");
    QCOMPARE(uploads.size(), 1);
    // The upload is a single multipart part named "file", with the picked file's name and bytes.
    const QList<MultipartPart> parts = uploads.first().parts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QStringLiteral("file"));
    QCOMPARE(parts.first().fileName, QStringLiteral("acme logo.png"));
    QCOMPARE(parts.first().data, QByteArray("PNG-BYTES"));
    QVERIFY(d->logoFlag());
    QVERIFY(m.notices->texts.isEmpty());
    // The record is read again, then the logo it names; the switch shows on once it is here.
    QTRY_COMPARE(d->logo().toByteArray(), QByteArray("ann-logo-1"));
    QVERIFY(d->logoSwitchOn());
    QStringList order;
    for (const RecordedRequest &request : m.f.service.requests()) {
        // section('/', 3) drops the prefix: "/api/v1/auth/me" splits as "", "api", "v1", "auth",
        // "me", giving "auth/me".
        const QString path = request.path.section('/', 3);
        if (path == "auth/me" || path == "me/logo")
            order.append(request.method + ' ' + path);
    }
    QCOMPARE(order, QStringList({"POST me/logo", "GET auth/me", "GET me/logo"}));
}

void SignatureDesignerTest::logoChoicesThatSendNothing_data()
{
    QTest::addColumn<std::optional<QUrl>>("pick");
    QTest::newRow("the panel closed") << std::optional<QUrl>();
    QTest::newRow("a file without a path on the disk")
        << std::optional<QUrl>(QUrl(QStringLiteral("content://photos/42")));
}

void SignatureDesignerTest::logoChoicesThatSendNothing()
{
    QFETCH(std::optional<QUrl>, pick);
    Mailbox m;
    auto d = m.open();
    m.picker->pick = pick;
    d->chooseLogo();
    // There is nothing to poll for, so a short fixed wait gives any stray request time to show.
    QTest::qWait(50);
    QVERIFY(!d->logoBusy());
    QCOMPARE(m.f.mailCount("POST", "/me/logo"), 0);
    QVERIFY(m.notices->texts.isEmpty());
}

void SignatureDesignerTest::refusedLogoChanges_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("sent");
    const FakeReply tooLarge = FakeReply::json(413, QJsonObject{{"message", "The logo is too large"}});
    // The sent column counts the POST or DELETE requests that reached the service. A vanished file
    // sends none but still shows the generic notice.
    QTest::newRow("upload refused") << true << true << tooLarge << "The logo is too large" << 1;
    QTest::newRow("upload of a file that is gone: nothing sent")
        << true << false << FakeReply::empty(204) << "Couldn't upload the logo." << 0;
    QTest::newRow("removal refused") << false << true
                                     << FakeReply::json(409, QJsonObject{{"message", "The logo is in use"}})
                                     << "The logo is in use" << 1;
}

void SignatureDesignerTest::refusedLogoChanges()
{
    QFETCH(bool, upload);
    QFETCH(bool, fileExists);
    QFETCH(FakeReply, reply);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    // When fileExists is false the file is never written, so the upload finds nothing to read.
    if (fileExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PNG");
    }
    Mailbox m;
    m.logo = true;
    m.signatures = QJsonArray{stored(7, storedCardBody())};
    // Both replies are set from the same value, and each row uses only one of them.
    m.uploadReply = reply;
    m.removeReply = reply;
    auto d = m.open();
    QVERIFY(d->logoSwitchOn());
    const int recordReads = m.f.mailCount("GET", "/auth/me");
    if (upload)
        d->uploadLogo(path, QStringLiteral("logo.png"));
    else
        d->removeLogo();
    QTRY_VERIFY(!d->logoBusy());
    QTEST(m.noticeTexts().value(0), "message");
    QTEST(m.f.mailCount(upload ? "POST" : "DELETE", "/me/logo"), "sent");
    QVERIFY(d->logoFlag());
    QVERIFY(d->logoSwitchOn());
    // After a failed change the record is not read again, and the flag and switch stay on.
    QCOMPARE(m.f.mailCount("GET", "/auth/me"), recordReads);
}

void SignatureDesignerTest::logoRemoval()
{
    Mailbox m;
    m.logo = true;
    m.signatures = QJsonArray{stored(7, storedCardBody())};
    auto d = m.open();
    // Opening downloads the logo once, so its bytes are "ann-logo-1".
    QCOMPARE(d->logo().toByteArray(), QByteArray("ann-logo-1"));
    d->removeLogo();
    // One logo action at a time.
    d->removeLogo();
    QTRY_VERIFY(!d->logoBusy());
    QCOMPARE(m.f.mailCount("DELETE", "/me/logo"), 1);
    QVERIFY(!d->logoFlag());
    // After the removal the record is read a second time and the logo provider settles.
    QTRY_VERIFY(m.f.mailCount("GET", "/auth/me") == 2 && !m.f.container.read(myLogoProvider)->loading());
    QVERIFY(!d->hasLogo());
    // No logo any more: its record names none, so none is downloaded.
    QCOMPARE(m.f.mailCount("GET", "/me/logo"), 1);
    d->setLogoFlag(true);
    QVERIFY(!d->logoFlag());
}

void SignatureDesignerTest::anAnswerAfterTheScreenClosedIsDropped()
{
    Mailbox m;
    FakeReply slow = FakeReply::data(QJsonObject{{"id", 50}, {"body", "x"}});
    slow.delay = 200ms;
    m.saveReply = slow;
    auto d = m.open();
    d->save();
    // The designer is destroyed while the 200 ms save is still pending, yet the POST still reaches
    // the service.
    d.reset();
    QTRY_COMPARE(m.f.mailCount("POST", "/signatures"), 1);
    // Compose reads the saved signature afresh; nothing is shown.
    QTRY_VERIFY(!m.f.container.contains(primarySignatureProvider));
    QCOMPARE(m.notices->texts.size(), 0);
}

QTEST_MAIN(SignatureDesignerTest)
#include "tst_signature_designer.moc"
