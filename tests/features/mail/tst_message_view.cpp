/*
 * Table-driven checks of the pure helpers behind the message screen: byte size text, the choice of
 * attachment icon, and MessageView's static functions. These derive actions, the body area,
 * recipients, reply-to, thread rows, dates and texts from a MessageDetail or MessageState. Details
 * are built from small JSON objects by detailOf, which fills in uid 7 and INBOX when they are
 * absent. shown() wraps a detail in a state that is not loading and has no error. No GUI is
 * needed.
 */
#include "core/api/models/MessageDetail.h"
#include "features/mail/AttachmentIcon.h"
#include "features/mail/ByteSize.h"
#include "features/mail/MessageView.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;

class MessageViewTest : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void icon_data();
    void icon();
    void actions_data();
    void actions();
    void bodyArea_data();
    void bodyArea();
    void recipients();
    void replyTo_data();
    void replyTo();
    void thread_data();
    void thread();
    void headerDate_data();
    void headerDate();
    void fullDateAndMeta();
    void texts();
    void threadListRef();
};

namespace {

// The name key is added only when a name is given, so a missing name and an empty one produce the
// same JSON.
QJsonObject address(const QString &email, const QString &name = QString())
{
    QJsonObject object{{QStringLiteral("email"), email}};
    if (!name.isEmpty())
        object.insert(QStringLiteral("name"), name);
    return object;
}

QJsonArray addresses(const QStringList &emails)
{
    QJsonArray list;
    for (const QString &email : emails)
        list.append(address(email));
    return list;
}

MessageDetail detailOf(QJsonObject fields)
{
    // toInt(7) keeps a given integer uid and falls back to 7, which thread() relies on as the open
    // message.
    fields.insert(QStringLiteral("uid"), fields.value(QStringLiteral("uid")).toInt(7));
    if (!fields.contains(QStringLiteral("folder_id")))
        fields.insert(QStringLiteral("folder_id"), QStringLiteral("INBOX"));
    return MessageDetail::parse(fields);
}

// The arguments are the detail, not loading, no error, and whether remote images were fetched.
MessageState shown(const MessageDetail &detail, bool remoteImages = false)
{
    return MessageState(detail, false, std::nullopt, remoteImages);
}

QJsonArray threadOf(const QList<int> &uids)
{
    QJsonArray entries;
    for (int uid : uids)
        entries.append(QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("folder_id"), QStringLiteral("INBOX")}});
    return entries;
}

} // namespace

void MessageViewTest::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Below 1024 bytes the size stays in bytes; from 1024 it reads in whole KB, rounded: 2560 /
    // 1024 = 2.5, which becomes 3 KB.
    QTest::newRow("zero") << qint64(0) << "0 B";
    QTest::newRow("1023 bytes stay bytes") << qint64(1023) << "1023 B";
    QTest::newRow("1024 is one KB") << qint64(1024) << "1 KB";
    QTest::newRow("a half KB rounds up") << qint64(2560) << "3 KB";
    // From 1'048'576 bytes the size reads in MB with one decimal, and there is no larger unit:
    // 5'000'000'000 / 1'048'576 is about 4768.37, so 4768.4 MB.
    QTest::newRow("1,048,575 reads 1024 KB") << qint64(1'048'575) << "1024 KB";
    QTest::newRow("1,048,576 reads 1.0 MB") << qint64(1'048'576) << "1.0 MB";
    QTest::newRow("2.5 MB") << qint64(2'621'440) << "2.5 MB";
    QTest::newRow("large") << qint64(5'000'000'000) << "4768.4 MB";
}

void MessageViewTest::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(byteSizeText(bytes), text);
}

void MessageViewTest::icon_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    // The type is matched without case and takes precedence over the file name: an image type with
    // a .pdf name gives the image icon.
    QTest::newRow("picture") << "IMAGE/PNG" << "a.pdf" << "image";
    QTest::newRow("sound") << "audio/ogg" << "a" << "audiotrack";
    QTest::newRow("video") << "video/mp4" << "a" << "movie";
    QTest::newRow("pdf by type") << "application/x-pdf" << "a" << "picture_as_pdf";
    // With no type, the icon follows the file extension, matched without case.
    QTest::newRow("pdf by name, any case") << "" << "Report.PDF" << "picture_as_pdf";
    QTest::newRow("7z archive") << "application/octet-stream" << "x.7z" << "folder_zip";
    QTest::newRow("rar") << "" << "x.rar" << "folder_zip";
    QTest::newRow("docx") << "" << "letter.docx" << "description";
    QTest::newRow("csv") << "text/csv" << "t.csv" << "table_chart";
    QTest::newRow("xlsx") << "" << "t.xlsx" << "table_chart";
    QTest::newRow("other") << "" << "notes.txt" << "insert_drive_file";
    // Only the last suffix counts, so a.zip.txt gets the plain file icon.
    QTest::newRow("zip in the middle is not an archive") << "" << "a.zip.txt" << "insert_drive_file";
}

void MessageViewTest::icon()
{
    QFETCH(QString, mime);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    // An empty mime column stands for no type at all.
    const std::optional<QString> type = mime.isEmpty() ? std::nullopt : std::optional<QString>(mime);
    QCOMPARE(attachmentIcon(type, name), icon);
}

void MessageViewTest::actions_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("remoteImagesShown");
    QTest::addColumn<bool>("showImages");
    QTest::addColumn<bool>("replyAll");

    const QJsonObject remote{{QStringLiteral("has_remote_images"), true}};
    // The show-images action is offered only when the message has remote images and they were not
    // fetched.
    QTest::newRow("remote images blocked: offered") << remote << false << true << false;
    QTest::newRow("remote images fetched: not offered") << remote << true << false << false;
    QTest::newRow("no remote images") << QJsonObject() << false << false << false;
    QTest::newRow("one address in to and cc: no All")
        << QJsonObject{{QStringLiteral("to"), addresses({"a@x.az"})}} << false << false << false;
    // Reply-all needs at least two entries across to and cc.
    QTest::newRow("two addresses: All")
        << QJsonObject{{QStringLiteral("to"), addresses({"a@x.az"})}, {QStringLiteral("cc"), addresses({"b@x.az"})}}
        << false << false << true;
    // Here every entry counts, even one without an at sign.
    QTest::newRow("one address without at sign still counts for All")
        << QJsonObject{{QStringLiteral("to"), addresses({"a@x.az", "undisclosed"})}} << false << false << true;
    // Bcc entries are not counted for reply-all.
    QTest::newRow("bcc does not count for All")
        << QJsonObject{{QStringLiteral("to"), addresses({"a@x.az"})}, {QStringLiteral("bcc"), addresses({"b@x.az"})}}
        << false << false << false;
}

void MessageViewTest::actions()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, remoteImagesShown);
    QFETCH(bool, showImages);
    QFETCH(bool, replyAll);
    const MessageView::Actions actions = MessageView::actionsOf(shown(detailOf(fields), remoteImagesShown));
    // With a detail shown, both bars are present in every row.
    QVERIFY(actions.topBar);
    QVERIFY(actions.bottomBar);
    QCOMPARE(actions.showImages, showImages);
    QCOMPARE(actions.replyAll, replyAll);
}

void MessageViewTest::bodyArea_data()
{
    QTest::addColumn<bool>("hasDetail");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("body");
    QTest::addColumn<bool>("controls");
    // With no detail, the body area shows a placeholder while loading and an error otherwise. A
    // held detail stays shown while reloading. The bars appear only when there is a detail.
    QTest::newRow("loading, nothing shown: placeholder") << false << true << int(MessageView::Body::skeleton) << false;
    QTest::newRow("failed, nothing shown: error") << false << false << int(MessageView::Body::error) << false;
    QTest::newRow("shown while reloading: message") << true << true << int(MessageView::Body::message) << true;
    QTest::newRow("shown") << true << false << int(MessageView::Body::message) << true;
}

void MessageViewTest::bodyArea()
{
    QFETCH(bool, hasDetail);
    QFETCH(bool, loading);
    QFETCH(int, body);
    QFETCH(bool, controls);
    const std::optional<MessageDetail> detail = hasDetail ? std::optional(detailOf({})) : std::nullopt;
    const MessageState state(detail, loading, std::nullopt, false);
    QCOMPARE(int(MessageView::bodyOf(state)), body);
    const MessageView::Actions actions = MessageView::actionsOf(state);
    QCOMPARE(actions.topBar, controls);
    QCOMPARE(actions.bottomBar, controls);
    QCOMPARE(actions.showImages, false);

    // With nothing to show and no error, the error view says the message could not be opened.
    const ApiError error = MessageView::shownError(state, LEn());
    QCOMPARE(error.kind(), ApiErrorKind::unknown);
    QCOMPARE(error.message(), QStringLiteral("Could not open the message."));
}

void MessageViewTest::recipients()
{
    const MessageDetail none = detailOf({{QStringLiteral("to"), addresses({"undisclosed-recipients"})}});
    // An entry without an at sign is not counted as a recipient, so this message has none.
    QCOMPARE(MessageView::recipientCount(none), 0);

    const MessageDetail some = detailOf({{QStringLiteral("to"), addresses({"a@x.az", "list"})},
                                         {QStringLiteral("cc"), addresses({"b@x.az"})},
                                         {QStringLiteral("bcc"), addresses({"c@x.az"})}});
    QCOMPARE(MessageView::recipientCount(some), 3);
    QCOMPARE(MessageView::recipients(some.to()).size(), 1);
}

void MessageViewTest::replyTo_data()
{
    QTest::addColumn<QStringList>("replyTo");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none") << QStringList() << false;
    // Reply-to shows only when it holds an address that differs from the sender's, compared
    // without case.
    QTest::newRow("the sender apart from case") << QStringList{"Ann@X.az"} << false;
    QTest::newRow("another address") << QStringList{"desk@x.az"} << true;
    QTest::newRow("the sender and another") << QStringList{"ann@x.az", "desk@x.az"} << true;
}

void MessageViewTest::replyTo()
{
    QFETCH(QStringList, replyTo);
    QFETCH(bool, shown);
    const MessageDetail detail = detailOf({{QStringLiteral("from"), address(QStringLiteral("ann@x.az"))},
                                           {QStringLiteral("reply_to"), addresses(replyTo)}});
    QCOMPARE(MessageView::replyToShown(detail), shown);
}

void MessageViewTest::thread_data()
{
    QTest::addColumn<QList<int>>("uids");
    QTest::addColumn<QList<int>>("rows");
    // The open message, uid 7, never gets its own row, so a thread holding only it shows no
    // section.
    QTest::newRow("only the open message: no section") << QList<int>{7} << QList<int>{};
    QTest::newRow("three entries: two rows") << QList<int>{5, 7, 9} << QList<int>{5, 9};
    QTest::newRow("empty") << QList<int>{} << QList<int>{};
}

void MessageViewTest::thread()
{
    QFETCH(QList<int>, uids);
    QFETCH(QList<int>, rows);
    const MessageDetail detail = detailOf({{QStringLiteral("thread"), threadOf(uids)}});
    QList<int> shownUids;
    for (const ThreadEntry &entry : MessageView::threadRows(detail))
        shownUids.append(int(entry.uid()));
    QCOMPARE(shownUids, rows);
}

void MessageViewTest::headerDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    // The reference time is just after midnight, so a message from late the previous evening, 40
    // minutes earlier, reads as yesterday: the calendar day decides, not 24 hours.
    const QDateTime now(QDate(2026, 3, 10), QTime(0, 10));
    QTest::newRow("yesterday 23:30 seen at 00:10") << QDateTime(QDate(2026, 3, 9), QTime(23, 30)) << now
                                                   << "Yesterday, 23:30";
    QTest::newRow("today") << QDateTime(QDate(2026, 3, 10), QTime(0, 5)) << now << "Today, 00:05";
    // Dates in the reference year show month and day; other years add the year.
    QTest::newRow("this year") << QDateTime(QDate(2026, 1, 2), QTime(9, 4)) << now << "January 2, 09:04";
    QTest::newRow("another year") << QDateTime(QDate(2024, 3, 8), QTime(17, 45)) << now << "March 8, 2024, 17:45";
    // An invalid date is passed as no date and gives an empty text.
    QTest::newRow("no date") << QDateTime() << now << "";
}

void MessageViewTest::headerDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    const std::optional<QDateTime> given = date.isValid() ? std::optional(date) : std::nullopt;
    QCOMPARE(MessageView::headerDate(given, LEn(), now), text);
}

void MessageViewTest::fullDateAndMeta()
{
    const QDateTime date(QDate(2024, 3, 8), QTime(7, 5));
    // The full date is day.month.year with zero padding, then the time; no date gives an empty
    // string.
    QCOMPARE(MessageView::fullDate(date), QStringLiteral("08.03.2024, 07:05"));
    QCOMPARE(MessageView::fullDate(std::nullopt), QString());

    const MessageDetail both = detailOf({{QStringLiteral("date"), date.toString(Qt::ISODate)},
                                         {QStringLiteral("size"), 2048}});
    // The meta line joins the date and the size with a middle dot. Either one alone is shown by
    // itself, and neither gives an empty line. 2048 bytes is 2 KB.
    QCOMPARE(MessageView::metaLine(both), QStringLiteral("08.03.2024, 07:05 · 2 KB"));
    QCOMPARE(MessageView::metaLine(detailOf({{QStringLiteral("size"), 10}})), QStringLiteral("10 B"));
    QCOMPARE(MessageView::metaLine(detailOf({})), QString());
}

void MessageViewTest::texts()
{
    const LEn en;
    // Subjects are trimmed, and a blank subject reads (no subject).
    QCOMPARE(MessageView::subjectText(detailOf({{QStringLiteral("subject"), QStringLiteral("  ")}}), en),
             QStringLiteral("(no subject)"));
    QCOMPARE(MessageView::subjectText(detailOf({{QStringLiteral("subject"), QStringLiteral(" Hi ")}}), en),
             QStringLiteral("Hi"));
    // The sender shows the trimmed name, or else the address, or else a fixed text when there is
    // no from.
    QCOMPARE(MessageView::senderText(detailOf({}), en), QStringLiteral("Unknown sender"));
    QCOMPARE(MessageView::senderText(detailOf({{QStringLiteral("from"), address("ann@x.az", " Ann ")}}), en),
             QStringLiteral("Ann"));
    QCOMPARE(MessageView::senderText(detailOf({{QStringLiteral("from"), address("ann@x.az")}}), en),
             QStringLiteral("ann@x.az"));

    // HTML is chosen when body_html is not blank. Blank HTML falls back to the plain text, and
    // plain text that is only whitespace counts as empty.
    QCOMPARE(int(MessageView::contentOf(detailOf({{QStringLiteral("body_html"), QStringLiteral(" <p>x</p>")},
                                                  {QStringLiteral("body_plain"), QStringLiteral("x")}}))),
             int(MessageView::Content::html));
    QCOMPARE(int(MessageView::contentOf(detailOf({{QStringLiteral("body_html"), QStringLiteral("  ")},
                                                  {QStringLiteral("body_plain"), QStringLiteral("x")}}))),
             int(MessageView::Content::plain));
    QCOMPARE(int(MessageView::contentOf(detailOf({{QStringLiteral("body_plain"), QStringLiteral("\n")}}))),
             int(MessageView::Content::empty));
}

void MessageViewTest::threadListRef()
{
    // The second argument is returned as given only when it names the same folder as the first,
    // compared without case. Otherwise the result is empty, including for an empty second argument
    // or a nested folder such as INBOX.Sent.
    QCOMPARE(MessageView::listRefFor(QStringLiteral("INBOX"), QStringLiteral("INBOX")), QStringLiteral("INBOX"));
    QCOMPARE(MessageView::listRefFor(QStringLiteral("Sent"), QStringLiteral("INBOX")), QString());
    QCOMPARE(MessageView::listRefFor(QStringLiteral("INBOX"), QString()), QString());
    QCOMPARE(MessageView::listRefFor(QStringLiteral("INBOX"), QStringLiteral("inbox")), QStringLiteral("inbox"));
    QCOMPARE(MessageView::listRefFor(QStringLiteral("INBOX.Sent"), QStringLiteral("inbox")), QString());
}

// Every test here calls plain functions, so no GUI application or window is created.
QTEST_GUILESS_MAIN(MessageViewTest)
#include "tst_message_view.moc"
