/*
 * Drives the new-mailbox form model through a test scene and a scripted create action. The tests
 * check the suggested local part, the generated password, the quota choices, the field checks,
 * where a refusal's messages land, and a form deleted while a create runs. Each Form wires the
 * model to the scene's facade and to a ScriptedCreator before it sets a domain. The model's submit
 * hands a NewMailbox to the creator, and the tests compare the creator's recorded inputs and its
 * finish count. Holding the creator keeps a create running, so a test can watch the busy state and
 * act while the create is unfinished.
 */
#include "AppFacade.h"
#include "core/platform/SecretClipboard.h"
#include "core/state/ProviderContainer.h"
#include "features/company/NewMailbox.h"
#include "features/company/NewMailboxFormModel.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QCoro/QCoroSignal>
#include <QQuickItem>
#include <QSet>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A create action whose answer the test scripts: success, a refusal, or held back until
// `release`. It records what it was given.
class ScriptedCreator : public MailboxCreator {
    Q_OBJECT
public:
    // Appends the mailbox before any wait, so `given` grows as soon as the create starts. When
    // `hold` is set, the run suspends until `released` fires. On resume it counts itself in
    // `finished` and then throws the scripted refusal, so refused runs also count as finished.
    QCoro::Task<void> createMailbox(NewMailbox mailbox) override
    {
        given.append(mailbox);
        // Checked after the wait, so no member is touched if the creator was destroyed while
        // suspended.
        QPointer<ScriptedCreator> self(this);
        if (hold)
            co_await qCoro(this, &ScriptedCreator::released);
        if (!self)
            co_return;
        // Counted before the throw: refusalsShowAtTheirField expects `finished` to be 1 even
        // though the run ends in an error.
        ++finished;
        if (refusal)
            throw *refusal;
    }
    // Resumes every run that is suspended on `released` at the time of the call; a run started
    // later with `hold` set waits for the next release.
    void release() { emit released(); }

    // Every mailbox passed in, in call order, including runs that are still held or were refused.
    QList<NewMailbox> given;
    // When set, each run that reaches the end throws a copy of it; reset it to let later runs
    // succeed.
    std::optional<ApiError> refusal;
    // Read only at the start of a run, so changing it does not affect a run that is already
    // suspended.
    bool hold = false;
    int finished = 0;

signals:
    void released();
};

// Builds a validation-kind error with status 422 and the given per-field messages, which is the
// shape the form places under its fields.
ApiError validation(const ApiError::FieldErrors &fields, const QString &message = QStringLiteral("The given data was invalid."))
{
    return ApiError(ApiErrorKind::validation, message, std::nullopt, 422, fields);
}

// The form's logic in English over the test platform's clipboard.
struct Form {
    // The model gets its app and creator before the domain. By the time a test runs, the model
    // already holds a generated 12-character password, which suggestionStopsAfterTheFirstEdit
    // checks before any edit.
    Form()
    {
        model.setApp(&scene.facade());
        model.setCreator(&creator);
        model.setDomain(QStringLiteral("acme.az"));
    }
    // Fills the fields as a user types them.
    void fill(const QString &name, const QString &localPart, const QString &password)
    {
        // The name is edited first, so it may suggest a local part, and the following
        // editLocalPart then overrides that suggestion and marks the local part as the user's.
        model.editName(name);
        model.editLocalPart(localPart);
        model.editPassword(password);
    }

    // The model is declared last, so it is destroyed first and never outlives the scene facade or
    // the creator it points to.
    QuickScene scene;
    ScriptedCreator creator;
    NewMailboxFormModel model;
};

} // namespace

// The new-mailbox form: the suggested local part, the generated password, the checks, where a
// refusal shows, and a form closed while its create action runs.
class NewMailboxFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void suggestsALocalPart_data();
    void suggestsALocalPart();
    void generatedPasswordsUseTheAlphabetOnly();
    void quotaLabels();
    void suggestionStopsAfterTheFirstEdit();
    void checks_data();
    void checks();
    void failedChecksSendNothing();
    void refusalsShowAtTheirField_data();
    void refusalsShowAtTheirField();
    void serverMessageStaysUntilTheNextSubmit();
    void secondSubmitWhileBusyDoesNothing();
    void closedDuringACreateStillCreates();
    void copyGoesThroughTheSecretClipboard();
};

// Worked example: "Şəhla" gives "shehla" because Ş becomes "sh" and ə becomes "e". Only the first
// word after trimming counts. Dot, hyphen and underscore are kept, other signs are dropped, and a
// name with no Latin-mappable letters gives an empty suggestion.
void NewMailboxFormTest::suggestsALocalPart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suggested");

    QTest::newRow("schwa and sh") << "Şəhla" << "shehla";
    QTest::newRow("u with dots, schwa") << "Ülkər" << "ulker";
    QTest::newRow("dotted capital I") << "İlkin" << "ilkin";
    QTest::newRow("dotless i and capital I") << "Işıq" << "ishiq";
    QTest::newRow("first word of spaced words") << "  Nigar   Sales " << "nigar";
    QTest::newRow("Cyrillic: nothing") << "Олег" << "";
    QTest::newRow("ch, g and hyphen kept") << "Çingiz-Ağa" << "chingiz-aga";
    QTest::newRow("o with dots, capitals") << "ÖMƏR" << "omer";
    QTest::newRow("signs outside the set dropped") << "J.o_h+n!" << "j.o_hn";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("tab between words") << "Leyla\tƏliyeva" << "leyla";
}

void NewMailboxFormTest::suggestsALocalPart()
{
    QFETCH(QString, name);
    QFETCH(QString, suggested);
    QCOMPARE(suggestLocalPart(name), suggested);
}

void NewMailboxFormTest::generatedPasswordsUseTheAlphabetOnly()
{
    // The alphabet has 59 characters and excludes the look-alikes checked below, so a generated
    // password cannot contain them.
    const QString alphabet = QString::fromUtf16(newmailbox::passwordAlphabet);
    QCOMPARE(alphabet.size(), 59);
    QSet<QChar> seen;
    QSet<QString> passwords;
    // The check depends on chance but with a huge margin: with 12 000 characters drawn, missing
    // any one of 59 is vanishingly unlikely.
    for (int i = 0; i < 1000; ++i) {
        const QString password = generateMailboxPassword();
        QCOMPARE(password.size(), 12);
        for (const QChar c : password) {
            QVERIFY2(alphabet.contains(c), qPrintable(password));
            seen.insert(c);
        }
        passwords.insert(password);
    }
    for (const QChar lookalike : QStringLiteral("iloIO01"))
        QVERIFY(!seen.contains(lookalike));
    // 12 000 draws from 59 characters reach every one of them; no password comes twice.
    QCOMPARE(seen.size(), 59);
    QCOMPARE(passwords.size(), 1000);
}

// Quota values are in megabytes, so 1 GB is 1024, and 0 stands for Unlimited, which is also the
// default. A value that is not among the choices, such as 3000, is ignored and the previous choice
// (5120) stays.
void NewMailboxFormTest::quotaLabels()
{
    Form f;
    QStringList labels;
    QList<int> values;
    for (const QVariant &choice : f.model.quotaChoices()) {
        labels.append(choice.toMap().value("label").toString());
        values.append(choice.toMap().value("value").toInt());
    }
    QCOMPARE(labels, QStringList({"Unlimited", "1 GB", "2 GB", "5 GB", "10 GB"}));
    QCOMPARE(values, QList<int>({0, 1024, 2048, 5120, 10240}));
    QCOMPARE(f.model.quotaMb(), 0);
    f.model.chooseQuota(5120);
    QCOMPARE(f.model.quotaMb(), 5120);
    f.model.chooseQuota(3000);
    QCOMPARE(f.model.quotaMb(), 5120);
}

void NewMailboxFormTest::suggestionStopsAfterTheFirstEdit()
{
    Form f;
    // The password is generated before any field is typed.
    QCOMPARE(f.model.password().size(), 12);
    // While the local part is untouched, it follows the name on every edit: "Şə" gives "she", and
    // the full name gives "shehla" from its first word.
    f.model.editName("Şə");
    QCOMPARE(f.model.localPart(), "she");
    f.model.editName("Şəhla Məmmədova");
    QCOMPARE(f.model.localPart(), "shehla");
    QVERIFY(!f.model.localPartEdited());

    // An edit of the local part stops the suggestion for good, whatever is typed.
    f.model.editLocalPart("s.m");
    f.model.editName("Şəhla M.");
    QCOMPARE(f.model.localPart(), "s.m");
    // Emptied again, it stays the user's.
    f.model.editLocalPart("");
    f.model.editName("Nigar");
    QCOMPARE(f.model.localPart(), "");
}

// An empty sentLocalPart means the checks must block the create. Otherwise it is the local part
// the creator must receive: trimmed, lower-cased, and at most 64 characters. Passwords need at
// least 8 characters, and blanks count toward that.
void NewMailboxFormTest::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("localPart");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("nameError");
    QTest::addColumn<QString>("localPartError");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<QString>("sentLocalPart");

    const QString chars = "Letters, digits, dot, dash and underscore only.";
    const QString required = "This field is required.";
    const QString tooShort = "At least 8 characters";
    QTest::newRow("capitals pass, sent lower-cased") << "Sales" << " Sales.Team " << "abcdefgh" << "" << "" << "" << "sales.team";
    QTest::newRow("space inside") << "Sales" << "sales team" << "abcdefgh" << "" << chars << "" << "";
    QTest::newRow("Azerbaijani letters") << "Sales" << "şirkət" << "abcdefgh" << "" << chars << "" << "";
    QTest::newRow("blank local part") << "Sales" << "   " << "abcdefgh" << "" << required << "" << "";
    QTest::newRow("64 characters") << "Sales" << QString(64, 'a') << "abcdefgh" << "" << "" << "" << QString(64, 'a');
    QTest::newRow("65 characters") << "Sales" << QString(65, 'a') << "abcdefgh" << "" << chars << "" << "";
    QTest::newRow("blank name") << "  " << "sales" << "abcdefgh" << required << "" << "" << "";
    QTest::newRow("7 characters") << "Sales" << "sales" << "abcdefg" << "" << "" << tooShort << "";
    QTest::newRow("8 spaces pass") << "Sales" << "sales" << "        " << "" << "" << "" << "sales";
    QTest::newRow("all three at once") << "" << "" << "short" << required << required << tooShort << "";
}

void NewMailboxFormTest::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, localPart);
    QFETCH(QString, password);
    QFETCH(QString, nameError);
    QFETCH(QString, localPartError);
    QFETCH(QString, passwordError);
    QFETCH(QString, sentLocalPart);
    Form f;
    f.fill(name, localPart, password);

    // Submit runs every check at once, so the "all three" row expects all three messages together.
    f.model.submit();

    QCOMPARE(f.model.nameError(), nameError);
    QCOMPARE(f.model.localPartError(), localPartError);
    QCOMPARE(f.model.passwordError(), passwordError);
    // Local check failures stay at their fields; the banner is kept for answers from the create
    // action.
    QCOMPARE(f.model.bannerText(), QString());
    if (sentLocalPart.isEmpty()) {
        QVERIFY(f.creator.given.isEmpty());
        return;
    }
    // A retrying compare, because the create may start only after the event loop runs.
    QTRY_COMPARE(f.creator.given.size(), 1);
    QCOMPARE(f.creator.given.first().localPart, sentLocalPart);
    // The password goes exactly as typed.
    QCOMPARE(f.creator.given.first().password, password);
}

// Checks that a failed submit leaves the model idle, and that the next submit after fixing the
// name runs the checks again.
void NewMailboxFormTest::failedChecksSendNothing()
{
    Form f;
    QSignalSpy done(&f.model, &NewMailboxFormModel::done);
    f.fill("", "ok", "abcdefgh");
    f.model.submit();
    QVERIFY(f.creator.given.isEmpty());
    QVERIFY(!f.model.busy());

    // Fixed, the next submit checks again and sends the trimmed values with the chosen size.
    f.model.editName("  Nigar Sales ");
    f.model.editPosition("  Accountant ");
    f.model.chooseQuota(2048);
    f.model.submit();
    // `done` fires after a successful create, and its first argument is the sent mailbox as a map.
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(f.model.nameError(), QString());
    QCOMPARE(f.creator.given.size(), 1);
    // The name and position arrive trimmed, and the quota is the 2048 chosen before submitting.
    const NewMailbox sent{"ok", "abcdefgh", "Nigar Sales", "Accountant", 2048};
    QCOMPARE(f.creator.given.first(), sent);
    QCOMPARE(done.first().first().toMap(), sent.toMap());
}

// Placement depends on the error kind, not the status, because every row uses 422. A validation
// message for the local part or password goes under that field. A validation error for any other
// field, or a network error, goes to the banner. A server-kind error that names a field fills both
// the banner and that field.
void NewMailboxFormTest::refusalsShowAtTheirField_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("localPartError");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<QString>("banner");

    QTest::newRow("validation for local_part: under the address only")
        << int(ApiErrorKind::validation) << QStringList{"local_part"} << "The address is taken." << "" << "";
    QTest::newRow("validation for two fields")
        << int(ApiErrorKind::validation) << QStringList{"local_part", "password"} << "The address is taken."
        << "The password is weak." << "";
    QTest::newRow("validation for another field: banner")
        << int(ApiErrorKind::validation) << QStringList{"domain"} << "" << "" << "Refused.";
    QTest::newRow("network failure: banner only") << int(ApiErrorKind::network) << QStringList{} << "" << "" << "Refused.";
    QTest::newRow("conflict naming a field: banner and field")
        << int(ApiErrorKind::server) << QStringList{"local_part"} << "The address is taken." << "" << "Refused.";
}

void NewMailboxFormTest::refusalsShowAtTheirField()
{
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, localPartError);
    QFETCH(QString, passwordError);
    QFETCH(QString, banner);
    Form f;
    ApiError::FieldErrors errors;
    // Each named field gets its own message; the "No." text for other fields must show nowhere.
    for (const QString &field : fields)
        errors.insert(field, {field == "password" ? "The password is weak." : field == "local_part" ? "The address is taken." : "No."});
    f.creator.refusal = ApiError(ApiErrorKind(kind), "Refused.", std::nullopt, 422, errors);
    QSignalSpy done(&f.model, &NewMailboxFormModel::done);
    f.fill("Nigar", "nigar", "abcdefgh");

    f.model.submit();

    // Busy clearing marks the end of the refused create; `finished` of 1 confirms it ran exactly
    // once.
    QTRY_VERIFY(!f.model.busy());
    QCOMPARE(f.creator.finished, 1);
    QCOMPARE(f.model.localPartError(), localPartError);
    QCOMPARE(f.model.passwordError(), passwordError);
    QCOMPARE(f.model.nameError(), QString());
    QCOMPARE(f.model.bannerText(), banner);
    QCOMPARE(done.size(), 0);
    // Everything typed stays.
    QCOMPARE(f.model.name(), "Nigar");
    QCOMPARE(f.model.localPart(), "nigar");
    QCOMPARE(f.model.password(), "abcdefgh");
}

// A server message under the local part outlives edits and a failed check of another field. It is
// replaced by the local part's own failed check and cleared by a submit that actually sends.
void NewMailboxFormTest::serverMessageStaysUntilTheNextSubmit()
{
    Form f;
    f.creator.refusal = validation({{"local_part", {"The address is taken."}}});
    f.fill("Nigar", "nigar", "abcdefgh");
    f.model.submit();
    QTRY_COMPARE(f.model.localPartError(), "The address is taken.");

    f.model.editLocalPart("nigar2");
    QCOMPARE(f.model.localPartError(), "The address is taken.");
    // A failed check of another field leaves the server's message where it is.
    f.model.editName(" ");
    f.model.submit();
    QCOMPARE(f.model.nameError(), "This field is required.");
    QCOMPARE(f.model.localPartError(), "The address is taken.");
    // Its own failed check takes its place.
    f.model.editLocalPart("a b");
    f.model.submit();
    QCOMPARE(f.model.localPartError(), "Letters, digits, dot, dash and underscore only.");

    // A submit that sends clears it, and the held answer is awaited with no message.
    f.creator.refusal.reset();
    // Holding the create keeps the model busy, so the cleared messages can be checked before the
    // answer arrives.
    f.creator.hold = true;
    f.model.editName("Nigar");
    f.model.editLocalPart("nigar2");
    f.model.submit();
    QTRY_VERIFY(f.model.busy());
    QCOMPARE(f.model.localPartError(), QString());
    QCOMPARE(f.model.bannerText(), QString());
    f.creator.release();
    QTRY_VERIFY(!f.model.busy());
}

// A submit while busy is ignored. Generate and chooseQuota still change the form, but the running
// create keeps the password and quota captured at the first submit, and `done` reports those same
// values.
void NewMailboxFormTest::secondSubmitWhileBusyDoesNothing()
{
    Form f;
    f.creator.hold = true;
    QSignalSpy done(&f.model, &NewMailboxFormModel::done);
    f.fill("Nigar", "nigar", "abcdefgh");
    f.model.submit();
    QVERIFY(f.model.busy());
    f.model.submit();
    // Generate and a size still change the fields; the running create keeps its values.
    f.model.generate();
    f.model.chooseQuota(1024);
    QCOMPARE(f.creator.given.size(), 1);
    QCOMPARE(f.creator.given.first().password, "abcdefgh");
    QCOMPARE(f.creator.given.first().quotaMb, 0);
    f.creator.release();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.first().first().toMap().value("password").toString(), "abcdefgh");
    QCOMPARE(f.creator.given.size(), 1);
}

// Only a name is typed, yet submit sends: the suggested local part and the generated password pass
// the checks, as `given` of 1 shows.
void NewMailboxFormTest::closedDuringACreateStillCreates()
{
    QuickScene scene;
    ScriptedCreator creator;
    creator.hold = true;
    auto *model = new NewMailboxFormModel;
    model->setApp(&scene.facade());
    model->setCreator(&creator);
    model->editName("Nigar");
    model->submit();
    QCOMPARE(creator.given.size(), 1);

    // The form goes away while the action runs; the action still ends, and nothing breaks.
    delete model;
    // Released after the model is deleted; `finished` of 1 shows the create resumed and completed
    // without the form.
    creator.release();
    QTRY_COMPARE(creator.finished, 1);
}

// Copying puts the password on the fake clipboard marked concealed and shows the "Copied." snack.
// Expiring clears the clipboard only while it still holds the copied secret; text the user copied
// after that survives.
void NewMailboxFormTest::copyGoesThroughTheSecretClipboard()
{
    Form f;
    FakeClipboard &clipboard = f.scene.platform().clipboard;
    f.model.editPassword("Secret-pass-1");
    f.model.copyPassword();
    QCOMPARE(clipboard.content, "Secret-pass-1");
    QVERIFY(clipboard.concealed);
    QCOMPARE(f.scene.facade().snacks()->text(), "Copied.");

    SecretClipboard *secrets = f.scene.container().read(secretClipboardProvider);
    secrets->expire();
    QCOMPARE(clipboard.content, QString());

    // Something the user copied since is left alone.
    f.model.copyPassword();
    clipboard.setText("a note");
    secrets->expire();
    QCOMPARE(clipboard.content, "a note");
}

QTEST_MAIN(NewMailboxFormTest)
#include "tst_new_mailbox_form.moc"
