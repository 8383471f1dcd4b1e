/*
 * Checks how the mail models read server JSON: addresses, folders, attachments, message summaries
 * and details with their threads and headers, drafts, scheduled sends, write results and paging
 * metadata. Some rules recur across the types. A missing, null or oddly typed optional value
 * usually falls back to a default or is skipped, while a wrong JSON type where text, a list or an
 * object field is expected throws parse::ModelTypeError. Flags are set only by the JSON boolean
 * true. Dates come back in local time, which initTestCase pins to Asia/Baku. The last test exposes
 * a summary to a QQmlEngine to check that script can read nested values and absent optionals.
 */
#include "core/api/models/DraftDetail.h"
#include "core/api/models/Folder.h"
#include "core/api/models/MailAddress.h"
#include "core/api/models/MailWriteResult.h"
#include "core/api/models/MessageDetail.h"
#include "core/api/models/MessageSummary.h"
#include "core/api/models/PageMeta.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/ScheduledMessage.h"
#include "support/ModelFixture.h"

#include <QQmlEngine>
#include <QtTest>

using namespace vexlo;
using vexlo::test::jsonObject;
using vexlo::test::jsonValue;

namespace {

// Lists attachment ids in order, so a test can check which list entries survived parsing or
// filtering, and in what order.
QStringList ids(const QList<Attachment> &attachments)
{
    QStringList list;
    for (const Attachment &attachment : attachments)
        list.append(attachment.id());
    return list;
}

} // namespace

// No cleanup slot is declared because no test here changes the time zone set in initTestCase.
class MailModelsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void mailAddress_data();
    void mailAddress();
    void mailAddressFieldOfWrongTypeFails();
    void mailAddressList();

    void folder_data();
    void folder();
    void folderWithNonTextParentFails();
    void attachmentWithoutId();

    void summaryUid_data();
    void summaryUid();
    void summaryDefaultsAndLists();
    void summaryWithTextAttachmentsFails();
    void summaryFlagsOnlyFromLiteralTrue();
    void summaryDate();
    void summaryKeyAndCopyWith();

    void headerIds_data();
    void headerIds();
    void visibleAttachmentsHideInlineParts();
    void detailReadsAllFields();
    void detailWithBadListOrBodyFails_data();
    void detailWithBadListOrBodyFails();
    void detailCopyWith();

    void draft();
    void draftWithBadReferencesFails();

    void scheduledStatus_data();
    void scheduledStatus();
    void scheduledFields();

    void writeResult_data();
    void writeResult();

    void pageMeta();

    void qmlReadsModels();
};

// Date checks below rely on +04:00. For example, 10:00Z reads as 14:00 local.
void MailModelsTest::initTestCase() { test::useLocalTimeZone("Asia/Baku"); }

// An address is either text or an object with an email and an optional name. The email is trimmed
// but not validated, and a blank or missing email yields no address. A name that trims to empty
// stays an empty string rather than null, yet display falls back to the email for it, just as for
// a null name. A number, a list, null or empty input give no address.
void MailModelsTest::mailAddress_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("email");
    // A QVariant column lets a row tell a null name (an invalid QVariant) apart from an
    // empty-string name.
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("display");

    QTest::newRow("text with blanks") << QByteArray("\"  ann@x.az \"") << true << "ann@x.az" << QVariant() << "ann@x.az";
    QTest::newRow("text not validated") << QByteArray("\"not an address\"") << true << "not an address" << QVariant() << "not an address";
    QTest::newRow("blank text") << QByteArray("\"   \"") << false << "" << QVariant() << "";
    QTest::newRow("object, both trimmed")
        << QByteArray("{\"name\": \" Ann Lee \", \"email\": \" ann@x.az \"}") << true << "ann@x.az"
        << QVariant(QStringLiteral("Ann Lee")) << "Ann Lee";
    QTest::newRow("object, blank name stays empty")
        << QByteArray("{\"name\": \"  \", \"email\": \"ann@x.az\"}") << true << "ann@x.az" << QVariant(QString(""))
        << "ann@x.az";
    QTest::newRow("object, null name") << QByteArray("{\"name\": null, \"email\": \"ann@x.az\"}") << true << "ann@x.az"
                                       << QVariant() << "ann@x.az";
    QTest::newRow("object, name without email") << QByteArray("{\"name\": \"Ann\"}") << false << "" << QVariant() << "";
    QTest::newRow("object, blank email") << QByteArray("{\"name\": \"Ann\", \"email\": \" \"}") << false << "" << QVariant() << "";
    QTest::newRow("object, null email") << QByteArray("{\"email\": null}") << false << "" << QVariant() << "";
    QTest::newRow("number") << QByteArray("5") << false << "" << QVariant() << "";
    QTest::newRow("list") << QByteArray("[\"ann@x.az\"]") << false << "" << QVariant() << "";
    QTest::newRow("null") << QByteArray("null") << false << "" << QVariant() << "";
    QTest::newRow("absent") << QByteArray() << false << "" << QVariant() << "";
}

void MailModelsTest::mailAddress()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(QString, email);
    QFETCH(QVariant, name);
    QFETCH(QString, display);
    const std::optional<MailAddress> address = MailAddress::parse(jsonValue(json));
    QCOMPARE(address.has_value(), present);
    if (!address)
        return;
    QCOMPARE(address->email(), email);
    // Maps the optional name into the same QVariant form as the column, so a single comparison
    // covers both null and text.
    QCOMPARE(address->name() ? QVariant(*address->name()) : QVariant(), name);
    QCOMPARE(address->display(), display);
}

// A wrong type inside the object throws instead of yielding no address, unlike a number or list at
// the top level, which just gives nullopt.
void MailModelsTest::mailAddressFieldOfWrongTypeFails()
{
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, MailAddress::parse(jsonValue("{\"email\": 5}")));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, MailAddress::parse(jsonValue("{\"name\": 5, \"email\": \"a@x\"}")));
}

void MailModelsTest::mailAddressList()
{
    const QJsonValue mixed = jsonValue(R"(["a@x.az", {"email": "b@x.az"}, 5, {"name": "No address"}, "  ", null, " c@x.az"])");
    QCOMPARE(test::emailsOf(MailAddress::list(mixed)), (QStringList{"a@x.az", "b@x.az", "c@x.az"}));
    QVERIFY(MailAddress::list(jsonValue("\"a@x.az\"")).isEmpty());
    QVERIFY(MailAddress::list(jsonValue("{\"email\": \"a@x.az\"}")).isEmpty());
    QVERIFY(MailAddress::list(jsonValue("")).isEmpty());
}

// id accepts text or a number, which is turned into text. A missing or null id becomes the literal
// text "null". selectable defaults to true and only the boolean false clears it. unread_count
// accepts digits in text; when missing it has no value.
void MailModelsTest::folder_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QVariant>("unread");
    QTest::newRow("text id") << QByteArray(R"({"id": "INBOX", "unread_count": 3})") << "INBOX" << true << QVariant(3);
    QTest::newRow("number id in text form") << QByteArray(R"({"id": 17, "unread_count": "4"})") << "17" << true << QVariant(4);
    QTest::newRow("absent id") << QByteArray(R"({"name": "x"})") << "null" << true << QVariant();
    QTest::newRow("null id") << QByteArray(R"({"id": null})") << "null" << true << QVariant();
    QTest::newRow("not selectable") << QByteArray(R"({"id": "a", "selectable": false})") << "a" << false << QVariant();
    QTest::newRow("selectable null") << QByteArray(R"({"id": "a", "selectable": null})") << "a" << true << QVariant();
    QTest::newRow("selectable text false") << QByteArray(R"({"id": "a", "selectable": "false"})") << "a" << true << QVariant();
    QTest::newRow("selectable zero") << QByteArray(R"({"id": "a", "selectable": 0})") << "a" << true << QVariant();
}

void MailModelsTest::folder()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(bool, selectable);
    QFETCH(QVariant, unread);
    const Folder folder = Folder::parse(jsonObject(json));
    QCOMPARE(folder.id(), id);
    QCOMPARE(folder.selectable(), selectable);
    // unreadCount is optional and is converted to int so that it matches the QVariant(int) values
    // in the column.
    QCOMPARE(folder.unreadCount() ? QVariant(int(*folder.unreadCount())) : QVariant(), unread);
}

// First shows the optional text and count fields read from a full nested folder. Then a non-text
// JSON value in parent, slug or display_name throws.
void MailModelsTest::folderWithNonTextParentFails()
{
    const Folder folder = Folder::parse(jsonObject(
        R"({"id": "Archive/2024", "name": "2024", "slug": "archive-2024", "display_name": "2024",
            "parent": "Archive", "path": "Archive/2024", "level": 1, "total_count": 12})"));
    QCOMPARE(folder.name(), QStringLiteral("2024"));
    QCOMPARE(folder.slug(), std::optional<QString>(QStringLiteral("archive-2024")));
    QCOMPARE(folder.displayName(), std::optional<QString>(QStringLiteral("2024")));
    QCOMPARE(folder.totalCount(), std::optional<qint64>(12));

    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, Folder::parse(jsonObject(R"({"id": "a", "parent": 3})")));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, Folder::parse(jsonObject(R"({"id": "a", "slug": false})")));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, Folder::parse(jsonObject(R"({"id": "a", "display_name": {}})")));
}

// A missing id becomes "null" as it does for Folder, size accepts digits in text, and a missing
// kind stays empty. A content_id that is a number throws.
void MailModelsTest::attachmentWithoutId()
{
    const Attachment attachment = Attachment::parse(jsonObject(R"({"name": "a.pdf", "size": "2048", "mime": "application/pdf"})"));
    QCOMPARE(attachment.id(), QStringLiteral("null"));
    QCOMPARE(attachment.size(), std::optional<qint64>(2048));
    QCOMPARE(attachment.mime(), std::optional<QString>(QStringLiteral("application/pdf")));
    QVERIFY(!attachment.kind());
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, Attachment::parse(jsonObject(R"({"id": "1", "content_id": 7})")));
}

// uid accepts digits in text and JSON numbers, and 412.7 truncates to 412. Text that does not read
// as a number, and a missing uid, give 0 rather than an error.
void MailModelsTest::summaryUid_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("uid");
    QTest::newRow("text 412") << QByteArray(R"({"uid": "412"})") << qint64(412);
    QTest::newRow("real 412.0") << QByteArray(R"({"uid": 412.0})") << qint64(412);
    QTest::newRow("real 412.7") << QByteArray(R"({"uid": 412.7})") << qint64(412);
    QTest::newRow("text that is no number") << QByteArray(R"({"uid": "x412"})") << qint64(0);
    QTest::newRow("absent") << QByteArray("{}") << qint64(0);
}

void MailModelsTest::summaryUid()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, uid);
    QCOMPARE(MessageSummary::parse(jsonObject(json)).uid(), uid);
}

// An empty object yields defaults: threadCount 1, attachmentCount 0, empty lists, and no from,
// date or size. subject is a plain empty string, not an optional.
void MailModelsTest::summaryDefaultsAndLists()
{
    const MessageSummary bare = MessageSummary::parse(jsonObject("{}"));
    QCOMPARE(bare.threadCount(), qint64(1));
    QCOMPARE(bare.attachmentCount(), qint64(0));
    QVERIFY(bare.attachments().isEmpty());
    QVERIFY(bare.to().isEmpty());
    QVERIFY(!bare.from());
    QVERIFY(!bare.date());
    QVERIFY(!bare.size());
    QCOMPARE(bare.subject(), QString());

    // Recipients mix object and text forms. The text entry "junk" in attachments is skipped, the
    // numeric attachment id 2 becomes text, and attachment_count given as text reads as 2.
    const MessageSummary full = MessageSummary::parse(jsonObject(R"({
        "uid": 7, "folder_id": "f1", "folder": "INBOX", "subject": "Hi", "snippet": "Hello",
        "from": "  ann@x.az  ", "to": [{"name": "Bo", "email": "bo@x.az"}, "cy@x.az"],
        "size": 2048, "has_attachments": true, "attachment_count": "2", "thread_count": 3,
        "attachments": [{"id": "1", "name": "a.pdf"}, "junk", {"id": 2, "name": "b.png"}]})"));
    QCOMPARE(full.from()->email(), QStringLiteral("ann@x.az"));
    QVERIFY(!full.from()->name());
    QCOMPARE(test::emailsOf(full.to()), (QStringList{"bo@x.az", "cy@x.az"}));
    QCOMPARE(full.size(), std::optional<qint64>(2048));
    QVERIFY(full.hasAttachments());
    QCOMPARE(full.attachmentCount(), qint64(2));
    QCOMPARE(full.threadCount(), qint64(3));
    QCOMPARE(ids(full.attachments()), (QStringList{"1", "2"}));
    QCOMPARE(full.folder(), QStringLiteral("INBOX"));
    QCOMPARE(full.snippet(), QStringLiteral("Hello"));
}

// attachments given as text instead of a list throws. Skipping applies only to a non-object entry
// inside a list; an object entry with a wrongly typed field still throws.
void MailModelsTest::summaryWithTextAttachmentsFails()
{
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, MessageSummary::parse(jsonObject(R"({"uid": 1, "attachments": "a.pdf"})")));
    // The same holds for an attachment inside the list whose optional text is of another type.
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError,
                             MessageSummary::parse(jsonObject(R"({"uid": 1, "attachments": [{"id": "1", "mime": 5}]})")));
}

// Only the JSON boolean true sets a flag; the text "true", 1, null and "yes" all read as false.
// Here flags default to false, unlike is_entitled and selectable.
void MailModelsTest::summaryFlagsOnlyFromLiteralTrue()
{
    const MessageSummary message = MessageSummary::parse(jsonObject(
        R"({"is_unread": "true", "is_starred": 1, "is_answered": true, "is_draft": null, "has_attachments": "yes"})"));
    QVERIFY(!message.isUnread());
    QVERIFY(!message.isStarred());
    QVERIFY(message.isAnswered());
    QVERIFY(!message.isDraft());
    QVERIFY(!message.hasAttachments());
}

// A Z time is converted to local time, so 10:00Z becomes 14:00 on the Baku clock while the instant
// is kept. Empty text gives no date, and so does a bare number, which is not read as a timestamp.
void MailModelsTest::summaryDate()
{
    const MessageSummary utc = MessageSummary::parse(jsonObject(R"({"date": "2024-03-08T10:00:00Z"})"));
    QVERIFY(utc.date());
    QCOMPARE(utc.date()->timeSpec(), Qt::LocalTime);
    QCOMPARE(utc.date()->time(), QTime(14, 0)); // Baku wall clock
    QCOMPARE(utc.date()->toUTC(), QDateTime(QDate(2024, 3, 8), QTime(10, 0), Qt::UTC));
    QVERIFY(!MessageSummary::parse(jsonObject(R"({"date": ""})")).date());
    QVERIFY(!MessageSummary::parse(jsonObject(R"({"date": 1709892000})")).date());
}

// key joins folder_id and uid with a colon. It gives ":-3" when folder_id is missing, and the
// negative uid is kept as it is.
void MailModelsTest::summaryKeyAndCopyWith()
{
    const MessageSummary message = MessageSummary::parse(jsonObject(R"({
        "uid": "412", "folder_id": "INBOX", "subject": "Hi", "is_unread": true, "is_starred": false,
        "is_answered": true, "attachments": [{"id": "a"}]})"));
    QCOMPARE(message.key(), QStringLiteral("INBOX:412"));
    QCOMPARE(MessageSummary::parse(jsonObject(R"({"uid": -3})")).key(), QStringLiteral(":-3"));

    // copyWith takes unread first and starred second. A nullopt or omitted argument keeps the
    // current value, and the copy keeps every other field, including attachments.
    const MessageSummary read = message.copyWith(false);
    QVERIFY(!read.isUnread());
    QVERIFY(!read.isStarred());
    QVERIFY(read.isAnswered());
    QCOMPARE(read.key(), message.key());
    QCOMPARE(read.subject(), message.subject());
    QCOMPARE(ids(read.attachments()), QStringList{"a"});

    const MessageSummary starred = message.copyWith(std::nullopt, true);
    QVERIFY(starred.isUnread());
    QVERIFY(starred.isStarred());

    const MessageSummary same = message.copyWith();
    QVERIFY(same.isUnread());
    QVERIFY(!same.isStarred());
    QVERIFY(message.isUnread()); // the original is untouched
}

void MailModelsTest::headerIds_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("two bracketed, only the second with an at sign") << QByteArray("\"<abc> <b@x.az>\"") << QStringList{"b@x.az"};
    QTest::newRow("two bracketed with at signs, comma between")
        << QByteArray("\"<a@x.az>, <b@y.az>\"") << QStringList{"a@x.az", "b@y.az"};
    // The column holds JSON text, so \\n and \\t reach the parser as JSON escapes for a newline
    // and a tab.
    QTest::newRow("runs of white space and commas")
        << QByteArray("\" <a@x>,,\\n\\t<b@y> ,\"") << QStringList{"a@x", "b@y"};
    QTest::newRow("no brackets") << QByteArray("\"a@x\"") << QStringList{"a@x"};
    QTest::newRow("duplicates stay") << QByteArray("\"<a@x> <a@x>\"") << QStringList{"a@x", "a@x"};
    // From <<a@x>> only one pair is removed, leaving <a@x>.
    QTest::newRow("one pair of brackets removed") << QByteArray("\"<<a@x>>\"") << QStringList{"<a@x>"};
    // The blanks split "< a@x >" into <, a@x and >, and only a@x has an at sign.
    QTest::newRow("blanks inside the brackets split the piece") << QByteArray("\"< a@x >\"") << QStringList{"a@x"};
    QTest::newRow("no at sign") << QByteArray("\"<abc> <def>\"") << QStringList();
    QTest::newRow("empty text") << QByteArray("\"\"") << QStringList();
    QTest::newRow("not a text") << QByteArray("[\"<a@x>\"]") << QStringList();
    QTest::newRow("null") << QByteArray("null") << QStringList();
}

// The same header feeds both message_id and references. references gets every id, while messageId
// gets only the first one, or none when no id is found.
void MailModelsTest::headerIds()
{
    QFETCH(QByteArray, header);
    QFETCH(QStringList, ids);
    const MessageDetail message = MessageDetail::parse(
        jsonObject("{\"headers\": {\"message_id\": " + header + ", \"references\": " + header + "}}"));
    QCOMPARE(message.references(), ids);
    QCOMPARE(message.messageId(), ids.isEmpty() ? std::optional<QString>() : std::optional<QString>(ids.first()));
}

// visibleAttachments drops any attachment whose content_id is non-empty text; a single space
// counts as non-empty, so 5 is hidden along with 2. An empty, missing or null content_id keeps the
// attachment, and attachments() still returns all five.
void MailModelsTest::visibleAttachmentsHideInlineParts()
{
    const MessageDetail message = MessageDetail::parse(jsonObject(R"({"attachments": [
        {"id": "1", "content_id": ""}, {"id": "2", "content_id": "logo@x"},
        {"id": "3"}, {"id": "4", "content_id": null}, {"id": "5", "content_id": " "}]})"));
    QCOMPARE(ids(message.attachments()), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(ids(message.visibleAttachments()), (QStringList{"1", "3", "4"}));
}

// A recipient field that is not a list (bcc) becomes empty, and invalid list entries are dropped:
// the 3 in reply_to and the 7 in thread. A date without an offset, 2024-03-08 10:00:00, is read as
// Baku time, which is 06:00 UTC. The thread date with +02:00 is converted by its own offset, from
// 09:00 to 07:00 UTC. headers that are not an object give no message id and no references, and
// threadCount keeps its default of 1.
void MailModelsTest::detailReadsAllFields()
{
    const MessageDetail message = MessageDetail::parse(jsonObject(R"({
        "uid": 9, "folder_id": "f", "folder": "INBOX", "subject": "S",
        "from": {"name": "Ann", "email": "ann@x.az"},
        "to": ["t@x.az"], "cc": [{"email": "c@x.az"}], "bcc": "not a list", "reply_to": ["r@x.az", 3],
        "date": "2024-03-08 10:00:00", "size": 100, "body_html": "<p>x</p>", "body_plain": null,
        "has_html": true, "needs_light_bg": true, "has_remote_images": true, "remote_images_allowed": false,
        "thread": [{"uid": "8", "folder_id": "f", "snippet": "earlier", "from": "bo@x.az",
                    "date": "2024-03-07T09:00:00+02:00", "is_unread": true, "subject": "ignored"}, 7],
        "is_unread": true, "is_starred": true, "is_draft": false,
        "headers": "not an object"})"));
    QCOMPARE(message.from()->display(), QStringLiteral("Ann"));
    QCOMPARE(test::emailsOf(message.to()), QStringList{"t@x.az"});
    QCOMPARE(test::emailsOf(message.cc()), QStringList{"c@x.az"});
    QVERIFY(message.bcc().isEmpty());
    QCOMPARE(test::emailsOf(message.replyTo()), QStringList{"r@x.az"});
    QCOMPARE(message.date()->toUTC(), QDateTime(QDate(2024, 3, 8), QTime(6, 0), Qt::UTC));
    QCOMPARE(message.bodyHtml(), std::optional<QString>(QStringLiteral("<p>x</p>")));
    QVERIFY(!message.bodyPlain());
    QVERIFY(message.hasHtml() && message.needsLightBg() && message.hasRemoteImages());
    QVERIFY(!message.remoteImagesAllowed());
    QCOMPARE(message.threadCount(), qint64(1));
    QVERIFY(!message.messageId());
    QVERIFY(message.references().isEmpty());

    QCOMPARE(message.thread().size(), 1);
    const ThreadEntry &entry = message.thread().first();
    QCOMPARE(entry.uid(), qint64(8));
    QCOMPARE(entry.folderId(), QStringLiteral("f"));
    QCOMPARE(entry.snippet(), QStringLiteral("earlier"));
    QCOMPARE(entry.from()->email(), QStringLiteral("bo@x.az"));
    QCOMPARE(entry.date()->toUTC(), QDateTime(QDate(2024, 3, 7), QTime(7, 0), Qt::UTC));
    QVERIFY(entry.isUnread());
}

// Unlike bcc or a bad entry inside thread, a wrong type for the attachments or thread list as a
// whole throws, as does a body field that is not text.
void MailModelsTest::detailWithBadListOrBodyFails_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("attachments as text") << QByteArray(R"({"attachments": "x"})");
    QTest::newRow("thread as object") << QByteArray(R"({"thread": {"uid": 1}})");
    QTest::newRow("body_html as number") << QByteArray(R"({"body_html": 1})");
    QTest::newRow("body_plain as flag") << QByteArray(R"({"body_plain": true})");
}

void MailModelsTest::detailWithBadListOrBodyFails()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, MessageDetail::parse(jsonObject(json)));
}

// The detail's copyWith changes only the flags it is given. It keeps the body, the headers already
// parsed at construction (message_id is stored without its brackets) and the attachments, and the
// source keeps its own flags.
void MailModelsTest::detailCopyWith()
{
    const MessageDetail message = MessageDetail::parse(jsonObject(R"({
        "uid": 5, "is_unread": true, "is_starred": true, "body_html": "<b>x</b>",
        "headers": {"message_id": "<m@x>"}, "attachments": [{"id": "1"}]})"));
    const MessageDetail copy = message.copyWith(false);
    QVERIFY(!copy.isUnread());
    QVERIFY(copy.isStarred());
    QCOMPARE(copy.uid(), qint64(5));
    QCOMPARE(copy.bodyHtml(), message.bodyHtml());
    QCOMPARE(copy.messageId(), std::optional<QString>(QStringLiteral("m@x")));
    QCOMPARE(ids(copy.attachments()), QStringList{"1"});
    QVERIFY(!message.copyWith(std::nullopt, false).isStarred());
    QVERIFY(message.isUnread());
}

// uid "31" is read from text. A null bcc gives an empty list. in_reply_to is trimmed but keeps its
// angle brackets, unlike header ids in MessageDetail. references keeps only its text entries, in
// order.
void MailModelsTest::draft()
{
    const DraftDetail draft = DraftDetail::parse(jsonObject(R"({
        "uid": "31", "folder_id": "Drafts", "subject": "Re: x", "to": ["a@x.az"], "cc": [], "bcc": null,
        "body_html": "<p>hi</p>", "body_text": "hi", "has_html": true, "in_reply_to": "  <m@x>  ",
        "references": ["<r1@x>", 5, null, "<r2@x>"], "attachments": [{"id": "9"}]})"));
    QCOMPARE(draft.uid(), qint64(31));
    QCOMPARE(draft.folderId(), std::optional<QString>(QStringLiteral("Drafts")));
    QCOMPARE(test::emailsOf(draft.to()), QStringList{"a@x.az"});
    QVERIFY(draft.cc().isEmpty() && draft.bcc().isEmpty());
    QCOMPARE(draft.bodyText(), QStringLiteral("hi"));
    QVERIFY(draft.hasHtml());
    QCOMPARE(draft.inReplyTo(), std::optional<QString>(QStringLiteral("<m@x>")));
    QCOMPARE(draft.references(), (QStringList{"<r1@x>", "<r2@x>"}));
    QCOMPARE(ids(draft.attachments()), QStringList{"9"});

    // A bare draft: a blank in_reply_to becomes none, null references give an empty list, and
    // bodyHtml is an empty string rather than an optional.
    const DraftDetail bare = DraftDetail::parse(jsonObject(R"({"in_reply_to": "   ", "references": null})"));
    QVERIFY(!bare.folderId());
    QVERIFY(!bare.inReplyTo());
    QVERIFY(bare.references().isEmpty());
    QCOMPARE(bare.bodyHtml(), QString());
}

// references given as one text instead of a list, or a numeric folder_id, throws.
void MailModelsTest::draftWithBadReferencesFails()
{
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, DraftDetail::parse(jsonObject(R"({"references": "<r@x>"})")));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, DraftDetail::parse(jsonObject(R"({"folder_id": 4})")));
}

// pending, sending and failed each set their own flag and all count as open. sent, cancelled, a
// wrongly cased status and null set nothing. Matching is exact and case-sensitive.
void MailModelsTest::scheduledStatus_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("open");
    QTest::newRow("pending") << QByteArray("\"pending\"") << true << false << false << true;
    QTest::newRow("sending") << QByteArray("\"sending\"") << false << true << false << true;
    QTest::newRow("failed") << QByteArray("\"failed\"") << false << false << true << true;
    QTest::newRow("sent") << QByteArray("\"sent\"") << false << false << false << false;
    QTest::newRow("cancelled") << QByteArray("\"cancelled\"") << false << false << false << false;
    QTest::newRow("other case") << QByteArray("\"Pending\"") << false << false << false << false;
    QTest::newRow("absent") << QByteArray("null") << false << false << false << false;
}

void MailModelsTest::scheduledStatus()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, pending);
    QFETCH(bool, sending);
    QFETCH(bool, failed);
    QFETCH(bool, open);
    const ScheduledMessage scheduled = ScheduledMessage::parse(jsonObject("{\"status\": " + status + "}"));
    QCOMPARE(scheduled.isPending(), pending);
    QCOMPARE(scheduled.isSending(), sending);
    QCOMPARE(scheduled.isFailed(), failed);
    QCOMPARE(scheduled.isOpen(), open);
}

// id given as text "12" reads as 12, last_error is trimmed, and the nested message object is
// parsed into a message whose key is Drafts:40.
void MailModelsTest::scheduledFields()
{
    const ScheduledMessage scheduled = ScheduledMessage::parse(jsonObject(R"({
        "id": "12", "draft_uid": 40, "send_at": "2024-03-08T10:00:00Z", "status": "failed",
        "last_error": "  SMTP refused  ", "message": {"uid": 40, "folder_id": "Drafts", "subject": "x"},
        "draft_missing": true, "undo": true, "attempts": 2})"));
    QCOMPARE(scheduled.id(), qint64(12));
    QCOMPARE(scheduled.draftUid(), qint64(40));
    QCOMPARE(scheduled.sendAt()->toUTC(), QDateTime(QDate(2024, 3, 8), QTime(10, 0), Qt::UTC));
    QCOMPARE(scheduled.lastError(), std::optional<QString>(QStringLiteral("SMTP refused")));
    QCOMPARE(scheduled.message()->key(), QStringLiteral("Drafts:40"));
    QVERIFY(scheduled.draftMissing());

    // In the bare case, a message that is not an object becomes none, a blank last_error becomes
    // none, id defaults to 0 and draftMissing to false.
    const ScheduledMessage bare = ScheduledMessage::parse(jsonObject(R"({"message": "x", "last_error": " "})"));
    QVERIFY(!bare.message());
    QVERIFY(!bare.lastError());
    QCOMPARE(bare.id(), qint64(0));
    QVERIFY(!bare.draftMissing());
}

// scheduleCancelled comes only from the meta object, and only from the boolean true. An empty byte
// array in the column stands for no meta at all.
void MailModelsTest::writeResult_data()
{
    QTest::addColumn<QByteArray>("meta");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("no meta") << QByteArray() << false;
    QTest::newRow("empty meta") << QByteArray("{}") << false;
    QTest::newRow("cancelled") << QByteArray(R"({"schedule_cancelled": true})") << true;
    QTest::newRow("text true") << QByteArray(R"({"schedule_cancelled": "true"})") << false;
}

void MailModelsTest::writeResult()
{
    QFETCH(QByteArray, meta);
    QFETCH(bool, cancelled);
    // An empty row becomes nullopt rather than an empty object, so "no meta" and "{}" are covered
    // as separate cases.
    const std::optional<QJsonObject> metaObject = meta.isEmpty() ? std::nullopt : std::optional(jsonObject(meta));
    // The data is not read, whatever it holds.
    const MailWriteResult result = MailWriteResult::parse(jsonValue(R"({"schedule_cancelled": true})"), metaObject);
    QCOMPARE(result.scheduleCancelled(), cancelled);
}

// No meta gives nullopt. An empty object gives the defaults page 1, perPage 50, total 0 and
// lastPage 1, with no folder and truncated false.
void MailModelsTest::pageMeta()
{
    QVERIFY(!PageMeta::parse(std::nullopt));

    const std::optional<PageMeta> empty = PageMeta::parse(jsonObject("{}"));
    QVERIFY(empty);
    QCOMPARE(empty->page(), qint64(1));
    QCOMPARE(empty->perPage(), qint64(50));
    QCOMPARE(empty->total(), qint64(0));
    QCOMPARE(empty->lastPage(), qint64(1));
    QVERIFY(!empty->folder());
    QVERIFY(!empty->folderId());
    QVERIFY(!empty->truncated());

    // Numeric fields accept digits in text and whole reals, so "2" reads as 2 and 95.0 as 95.
    const std::optional<PageMeta> full = PageMeta::parse(jsonObject(R"({
        "page": "2", "per_page": 30, "total": 95.0, "last_page": 4, "folder": "INBOX",
        "folder_id": "f1", "truncated": true})"));
    QCOMPARE(full->page(), qint64(2));
    QCOMPARE(full->perPage(), qint64(30));
    QCOMPARE(full->total(), qint64(95));
    QCOMPARE(full->lastPage(), qint64(4));
    QCOMPARE(full->folder(), std::optional<QString>(QStringLiteral("INBOX")));
    QCOMPARE(full->folderId(), std::optional<QString>(QStringLiteral("f1")));
    QVERIFY(full->truncated());

    // folder_id of a non-text type throws, as it does for DraftDetail.
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, PageMeta::parse(jsonObject(R"({"folder_id": 3})")));
}

void MailModelsTest::qmlReadsModels()
{
    // What a screen reads: nested addresses, lists and absent values.
    const MessageSummary summary = MessageSummary::parse(jsonObject(R"({
        "uid": 4, "folder_id": "f", "from": {"name": " Ann ", "email": "ann@x.az"},
        "to": ["bo@x.az"], "attachments": [{"id": "1", "size": 10}]})"));
    QQmlEngine engine;
    // toScriptValue exposes the summary to script as the global m, so the expressions below read
    // it the way a screen's bindings would.
    engine.globalObject().setProperty(QStringLiteral("m"), engine.toScriptValue(summary));
    // Each result is turned into text. A script error becomes text starting with "error: ", so a
    // failing property shows its message in the comparison instead of just a mismatch.
    const auto read = [&engine](const char *expression) {
        const QJSValue value = engine.evaluate(QString::fromLatin1(expression));
        return value.isError() ? QStringLiteral("error: ") + value.toString() : value.toString();
    };
    QCOMPARE(read("m.key"), QStringLiteral("f:4"));
    // display gives the trimmed name, and an address without a name reads as undefined rather than
    // an empty string.
    QCOMPARE(read("m.from.display"), QStringLiteral("Ann"));
    QCOMPARE(read("m.to[0].email"), QStringLiteral("bo@x.az"));
    QCOMPARE(read("m.to[0].name === undefined"), QStringLiteral("true"));
    QCOMPARE(read("m.attachments[0].size"), QStringLiteral("10"));
    // Absent optionals such as date and size read as undefined in script, while threadCount shows
    // its default of 1.
    QCOMPARE(read("m.date === undefined && m.size === undefined"), QStringLiteral("true"));
    QCOMPARE(read("m.threadCount"), QStringLiteral("1"));
}

QTEST_MAIN(MailModelsTest)
#include "tst_mail_models.moc"
