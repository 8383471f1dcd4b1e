/*
 * Checks the text helpers behind a mail list row and the QML row that shows them. The table-driven
 * slots parse JSON snippets into MessageSummary or Attachment values. They compare what the static
 * MailRowText helpers derive: the who label, picture address, subject, snippet, accessible name,
 * extension, badge, chip name and chip choice. rowLoadsOffscreen loads a MailRow into an offscreen
 * scene, sets a message on it, and inspects named child items, tap signals and the warning log.
 * initTestCase must run first, because it fixes the time zone the date label depends on and
 * installs the warning log that the scene test reads and clears.
 */
#include "features/mail/MailRowText.h"
#include "l10n/L.h"
#include "support/ModelFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace vexlo;

namespace {

// Lets each case write its row as raw JSON: the bytes go through test::jsonObject and then
// MessageSummary::parse, so the helpers see exactly what a server answer would give.
MessageSummary message(const QByteArray &json) { return MessageSummary::parse(test::jsonObject(json)); }

Attachment attachment(const QByteArray &json) { return Attachment::parse(test::jsonObject(json)); }

// A zero-width space, U+200B. chipNameOf puts it after separators so a long file name can wrap
// there without showing a visible mark.
const QChar zwsp(0x200B);

} // namespace

class MailRowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void who_data();
    void who();
    void subjectAndAnnouncement();
    void extension_data();
    void extension();
    void chipName_data();
    void chipName();
    void chips_data();
    void chips();
    void rowLoadsOffscreen();
};

void MailRowTest::initTestCase()
{
    // A fixed zone makes the row's +01:00 timestamp in rowLoadsOffscreen read as 08:05 on any
    // machine. The warning log is installed once so later slots can clear it and read only their
    // own QML warnings.
    test::useLocalTimeZone("Europe/Berlin");
    test::WarningLog::install();
}

void MailRowTest::who_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("outgoing");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("pictureAddress");

    // Three recipients written three ways: an object with a padded name, a bare address string,
    // and an object with only an email. The label uses the first recipient's trimmed name plus the
    // count of the other two.
    const QByteArray three = R"({"from": "me@acme.az", "to": [{"name": " Ann ", "email": "ann@acme.az"},
                               "bob@acme.az", {"email": "cem@acme.az"}]})";
    QTest::newRow("sent to three: first name and +2") << three << true << "Ann +2" << "ann@acme.az";
    QTest::newRow("sent to one: the address without a name")
        << QByteArray(R"({"to": ["bob@acme.az"]})") << true << "bob@acme.az" << "bob@acme.az";
    // With an empty recipient list, the picture address falls back to the same label text, so the
    // avatar is keyed by that text.
    QTest::newRow("sent to nobody: No recipient, also for the picture")
        << QByteArray(R"({"from": "me@acme.az", "to": []})") << true << "No recipient" << "No recipient";
    // For received mail the from field is used even though a to list is present. A bare-string
    // sender shows as its address.
    QTest::newRow("received: the sender's name")
        << three << false << "me@acme.az" << "me@acme.az";
    QTest::newRow("received with a named sender")
        << QByteArray(R"({"from": {"name": "Dina", "email": "dina@acme.az"}})") << false << "Dina"
        << "dina@acme.az";
    QTest::newRow("received without a sender: Unknown sender")
        << QByteArray(R"({"to": ["me@acme.az"]})") << false << "Unknown sender" << "Unknown sender";
}

void MailRowTest::who()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, outgoing);
    QFETCH(QString, who);
    QFETCH(QString, pictureAddress);
    const MessageSummary row = message(json);
    // Both helpers take the outgoing flag. Outgoing rows read the to list and received rows read
    // from, as the cases above show.
    QCOMPARE(MailRowText::whoOf(row, outgoing, LEn()), who);
    QCOMPARE(MailRowText::pictureAddressOf(row, outgoing, LEn()), pictureAddress);
}

void MailRowTest::subjectAndAnnouncement()
{
    // The subject and snippet are padded with spaces and a newline to show that both are trimmed.
    // is_unread adds the trailing Unread part of the accessible name.
    const MessageSummary unread = message(
        R"({"from": {"name": "Dina", "email": "d@acme.az"}, "subject": "  Plan  ", "snippet": " hi\n", "is_unread": true})");
    QCOMPARE(MailRowText::subjectOf(unread, LEn()), QStringLiteral("Plan"));
    QCOMPARE(MailRowText::snippetOf(unread), QStringLiteral("hi"));
    // The accessible name joins the who label, the subject and the unread state with ". ".
    QCOMPARE(MailRowText::accessibleNameOf(unread, false, LEn()), QStringLiteral("Dina. Plan. Unread"));

    // A whitespace-only subject counts as blank and becomes the language's no-subject text. The
    // accessible name uses the same fallback and has no unread part, because is_unread is absent.
    const MessageSummary blank = message(R"({"from": "d@acme.az", "subject": "   "})");
    QCOMPARE(MailRowText::subjectOf(blank, LRu()), QStringLiteral("(без темы)"));
    QCOMPARE(MailRowText::accessibleNameOf(blank, false, LAz()), QStringLiteral("d@acme.az. (mövzusuz)"));
}

void MailRowTest::extension_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("badge");

    // The extension is taken after the last dot, so "a.b.pdf" gives "pdf".
    QTest::newRow("two dots, ends in .pdf") << QByteArray(R"({"name": "a.b.pdf"})") << "pdf" << "PDF";
    // Extensions of up to five characters are kept. The badge shows at most four upper-case
    // characters, so "numbr" gives "NUMB".
    QTest::newRow("five characters after the dot") << QByteArray(R"({"name": "x.numbr"})") << "numbr" << "NUMB";
    // "document" has eight characters, more than five, so the subtype of the content type is used
    // instead.
    QTest::newRow("more than five: from the content type")
        << QByteArray(R"({"name": "scan.document", "mime": "application/pdf"})") << "pdf" << "PDF";
    // A name whose only dot is its first character has no extension. The content type gives
    // "plain", and the four-character badge gives "PLAI".
    QTest::newRow("leading dot only: from the content type")
        << QByteArray(R"({"name": ".bashrc", "mime": "text/plain"})") << "plain" << "PLAI";
    QTest::newRow("trailing dot: from the content type")
        << QByteArray(R"({"name": "x.", "mime": "image/png"})") << "png" << "PNG";
    QTest::newRow("zip") << QByteArray(R"({"name": "site.zip"})") << "zip" << "ZIP";
    // With no usable extension and no content type, the extension is empty and the badge is a
    // bullet.
    QTest::newRow("no extension and no content type") << QByteArray(R"({"name": "README"})") << "" << "•";
    // A content type without a slash has no subtype, so it counts the same as no content type.
    QTest::newRow("content type without a slash")
        << QByteArray(R"({"name": "README", "mime": "binary"})") << "" << "•";
}

void MailRowTest::extension()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, extension);
    QFETCH(QString, badge);
    QCOMPARE(MailRowText::extensionOf(attachment(json)), extension);
    // badgeOf takes the extension string rather than the attachment, so each badge here is derived
    // from extensionOf's result.
    QCOMPARE(MailRowText::badgeOf(extension, LEn()), badge);
    // Upper case follows the shown language: a dotted i stays dotted in Turkish.
    if (extension == "zip") {
        QCOMPARE(MailRowText::badgeOf(extension, LTr()), QStringLiteral("ZİP"));
        QCOMPARE(MailRowText::badgeOf(extension, LAz()), QStringLiteral("ZİP"));
    }
}

void MailRowTest::chipName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    // The chip name drops the last extension and puts a zero-width space after each separator, so
    // "a.b.pdf" gives "a." + zwsp + "b".
    QTest::newRow("two dots: break after the first, no .pdf")
        << "a.b.pdf" << QStringLiteral("a.") + zwsp + QStringLiteral("b");
    QTest::newRow("underscores and hyphens break")
        << "q1_report-final.xlsx"
        << QStringLiteral("q1_") + zwsp + QStringLiteral("report-") + zwsp + QStringLiteral("final");
    // A leading dot does not start an extension here, so the whole name stays, with a break after
    // the dot.
    QTest::newRow("a leading dot keeps the whole name") << ".bashrc" << QStringLiteral(".") + zwsp + QStringLiteral("bashrc");
    // extensionOf rejects "document" as too long, but chipNameOf still cuts the name at the last
    // dot.
    QTest::newRow("a long extension is still cut off") << "scan.document" << "scan";
    QTest::newRow("no dot") << "README" << "README";
}

void MailRowTest::chipName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The name column is a QString, so the object is built directly rather than through the JSON
    // byte helper.
    QJsonObject object{{QStringLiteral("name"), name}};
    QCOMPARE(MailRowText::chipNameOf(Attachment::parse(object)), shown);
}

void MailRowTest::chips_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("chipIds");
    QTest::addColumn<qint64>("more");
    QTest::addColumn<bool>("paperClip");
    QTest::addColumn<bool>("threadCount");

    // At most three chips are shown. moreThanChips is attachment_count minus the chips shown: 5 −
    // 3 = 2.
    QTest::newRow("five files, count 5: three chips and +2")
        << QByteArray(R"({"has_attachments": true, "attachment_count": 5, "attachments": [
               {"id": 1, "name": "a.pdf"}, {"id": 2, "name": "b.pdf"}, {"id": 3, "name": "c.pdf"},
               {"id": 4, "name": "d.pdf"}, {"id": 5, "name": "e.pdf"}]})")
        << QStringList{"1", "2", "3"} << qint64(2) << false << false;
    // Inline parts get no chip. With has_attachments set but no file chips, the paper clip shows
    // instead, and 1 − 0 = 1 is reported as more.
    QTest::newRow("inline parts only: the paper clip")
        << QByteArray(R"({"has_attachments": true, "attachment_count": 1, "attachments": [
               {"id": 1, "name": "logo.png", "kind": "inline"}]})")
        << QStringList{} << qint64(1) << true << false;
    // The inline part is skipped, leaving one chip for id 2, so 2 − 1 = 1 more. A thread_count of
    // 3 turns the thread count on.
    QTest::newRow("inline parts are skipped")
        << QByteArray(R"({"has_attachments": true, "attachment_count": 2, "thread_count": 3, "attachments": [
               {"id": 1, "name": "logo.png", "kind": "inline"}, {"id": 2, "name": "x.zip", "kind": "file"}]})")
        << QStringList{"2"} << qint64(1) << false << true;
    // A thread of one shows no count. Without attachments there is nothing more to report, so the
    // count is 0.
    QTest::newRow("no attachments, thread of one")
        << QByteArray(R"({"thread_count": 1})") << QStringList{} << qint64(0) << false << false;
}

void MailRowTest::chips()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, chipIds);
    QFETCH(qint64, more);
    QFETCH(bool, paperClip);
    QFETCH(bool, threadCount);
    const MessageSummary row = message(json);
    QStringList ids;
    // Chip ids are collected as strings to compare with the chipIds column.
    for (const Attachment &chip : MailRowText::chipsOf(row))
        ids.append(chip.id());
    QCOMPARE(ids, chipIds);
    QCOMPARE(MailRowText::moreThanChips(row), more);
    QCOMPARE(MailRowText::showsPaperClip(row), paperClip);
    QCOMPARE(MailRowText::showsThreadCount(row), threadCount);
}

void MailRowTest::rowLoadsOffscreen()
{
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // A sent row with three recipients, four file attachments and every flag set, so each
    // indicator and chip path in the QML row is exercised.
    const MessageSummary sent = message(R"({"uid": 7, "folder_id": "Sent", "subject": "Plan",
        "to": [{"name": "Ann", "email": "ann@acme.az"}, "bob@acme.az", "cem@acme.az"],
        "date": "2026-03-08T08:05:00+01:00", "is_unread": true, "is_starred": true, "is_answered": true,
        "is_draft": true, "thread_count": 2, "has_attachments": true, "attachment_count": 4,
        "attachments": [{"id": 1, "name": "a.b.pdf"}, {"id": 2, "name": "c.zip"},
                        {"id": 3, "name": "d.png"}, {"id": 4, "name": "e.txt"}]})");
    // The log is cleared before the load so that the final check covers only this row's warnings.
    test::WarningLog::clear();
    // If the component fails to load, the logged warnings become the failure message.
    QQuickItem *loaded = scene.load("MailRow { width: 420; outgoing: true }");
    QVERIFY2(loaded, test::WarningLog::text().constData());
    loaded->setProperty("message", QVariant::fromValue(sent));
    // QTRY polls the text, because the who label may update only after the event loop has run the
    // bindings for the new message.
    QTRY_COMPARE(QQmlProperty::read(test::itemNamed(loaded, "who"), "text").toString(), QStringLiteral("Ann +2"));
    QCOMPARE(QQmlProperty::read(test::itemNamed(loaded, "date"), "text").toString(), QStringLiteral("08:05"));
    // Four file attachments with three chips leave "+1".
    QCOMPARE(QQmlProperty::read(test::itemNamed(loaded, "moreChips"), "text").toString(), QStringLiteral("+1"));
    QVERIFY(test::itemNamed(loaded, "unreadDot")->isVisible());
    QVERIFY(test::itemNamed(loaded, "draftMark")->isVisible());
    // When file chips are shown, the paper clip stays hidden even though has_attachments is set.
    QVERIFY(!test::itemNamed(loaded, "paperClip")->isVisible());
    // One badge per chip: three.
    QCOMPARE(test::itemsNamed(loaded, "badge").size(), 3);
    QCOMPARE(test::itemNamed(loaded, "avatarSlot")->isVisible(), true);

    // Outside selection mode a tap on the picture selects (the long-press action), a tap
    // elsewhere opens.
    QSignalSpy opened(loaded, SIGNAL(tapped()));
    QSignalSpy selected(loaded, SIGNAL(longPressed()));
    scene.click(test::itemNamed(loaded, "avatarSlot"));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(opened.size(), 0);
    scene.click(test::itemNamed(loaded, "subject"));
    QCOMPARE(opened.size(), 1);

    // Chips open their attachment only when the row is given that action.
    QSignalSpy attachments(loaded, SIGNAL(attachmentTapped(QVariant)));
    // The first chip belongs to the attachment named a.b.pdf, id 1.
    QQuickItem *firstChip = test::itemsNamed(loaded, "chipArea").first();
    scene.click(firstChip);
    // opensAttachments is not set in the loaded row, so this tap emits nothing.
    QCOMPARE(attachments.size(), 0);
    loaded->setProperty("opensAttachments", true);
    scene.click(firstChip);
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.first().first().value<Attachment>().name(), QStringLiteral("a.b.pdf"));
    // While it opens, the chip shows a ring and ignores taps.
    loaded->setProperty("openingKeys", QStringList{QStringLiteral("Sent:7:1")});
    scene.click(firstChip);
    QCOMPARE(attachments.size(), 1);
    opened.clear();

    // Selecting the row swaps the avatar slot for the selected mark.
    loaded->setProperty("selected", true);
    QVERIFY(test::itemNamed(loaded, "selectedMark")->isVisible());
    QVERIFY(!test::itemNamed(loaded, "avatarSlot")->isVisible());
    // Any warning logged since the clear above fails the test, including ones raised by the clicks
    // and property changes.
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
    delete loaded;
}

QTEST_MAIN(MailRowTest)
#include "tst_mail_row.moc"
