/*
 * Checks the composetext helpers with Qt data-driven tests: each _data slot builds a table of
 * named rows, and the matching slot fetches one row and compares the helper's result with it.
 * MessageDetail values come from parsing small JSON objects made with person. Address lists are
 * flattened by emails into one string, so a single comparison covers both order and content.
 * initTestCase fixes the local zone before any row runs, because quoteHead shows message dates in
 * local time.
 */
#include "features/compose/ComposeText.h"
#include "support/ModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

// The text rules of writing: subjects, recipients and quotes of answers, escaping and reading
// HTML as plain text.
class ComposeTextTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every slot, so the expected quote-head times depend on this zone and not on
    // the machine's.
    void initTestCase() { test::useLocalTimeZone("Asia/Baku"); }
    void bareSubject_data();
    void bareSubject();
    void replyRecipients_data();
    void replyRecipients();
    void quoteHead_data();
    void quoteHead();
    void quoteOfHtmlBody();
    void htmlToPlain_data();
    void htmlToPlain();
    void pendingAddress_data();
    void pendingAddress();
    void escapeHtml();
};

namespace {

// Builds the JSON shape that MessageDetail::parse reads for one address; an empty name leaves the
// "name" key out, so rows can describe senders without a name.
QJsonObject person(const QString &email, const QString &name = QString())
{
    QJsonObject object{{"email", email}};
    if (!name.isEmpty())
        object.insert("name", name);
    return object;
}

// Writes each address as "Name<email>", or only the email when the name is absent or empty, joined
// by commas with no spaces; an empty list gives an empty string.
QString emails(const QList<MailAddress> &addresses)
{
    QStringList texts;
    for (const MailAddress &address : addresses)
        texts.append(address.name() && !address.name()->isEmpty() ? *address.name() + "<" + address.email() + ">"
                                                                   : address.email());
    return texts.join(',');
}

} // namespace

void ComposeTextTest::bareSubject_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("bare");
    // Prefixes are removed again and again from the front, in any case and with spaces allowed
    // around the colon: "RE: fwd:  Fw : Budget" loses three prefixes and leaves "Budget".
    QTest::newRow("upper reply, lower forward, spaces") << "RE: fwd:  Fw : Budget" << "Budget";
    QTest::newRow("local prefixes") << "cavab: ct: Hesabat" << "Hesabat";
    QTest::newRow("mixed case prefix") << "rE:Plan" << "Plan";
    // Only leading prefixes count, and a prefix must be the whole word before the colon, so
    // "Report:" stays.
    QTest::newRow("prefix inside kept") << "Plan Re: Budget" << "Plan Re: Budget";
    QTest::newRow("word starting like a prefix kept") << "Report: Q1" << "Report: Q1";
    QTest::newRow("empty") << "" << "";
    // Surrounding spaces are trimmed as well, so a subject made only of prefixes becomes empty.
    QTest::newRow("only prefixes") << " Re: Fwd: " << "";
}

void ComposeTextTest::bareSubject()
{
    QFETCH(QString, subject);
    QTEST(composetext::bareSubject(subject), "bare");
}

void ComposeTextTest::replyRecipients_data()
{
    QTest::addColumn<QJsonObject>("source");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    const QJsonObject sender{{"from", person("leyla@firma.az", "Leyla")}};
    QJsonObject everyone = sender;
    everyone.insert("to", QJsonArray{person("ME@firma.az"), person("team@firma.az", "Team")});
    // Team appears twice in different case, and both the user and the sender are listed, so the
    // first row checks that cc drops case-insensitive repeats, the own address and the sender.
    everyone.insert("cc", QJsonArray{person("Team@Firma.az"), person("kamran@firma.az"), person("leyla@firma.az")});
    QTest::newRow("own address in any case, repeats and the sender dropped")
        << everyone << "me@FIRMA.az" << "Leyla<leyla@firma.az>" << "Team<team@firma.az>,kamran@firma.az";
    // Reply-to takes the sender's place as To, and only its first entry is used; list@ in cc is
    // then dropped because it is already in To, which leaves Team from the original to list.
    QJsonObject withReplyTo = everyone;
    withReplyTo.insert("reply_to", QJsonArray{person("list@firma.az"), person("second@firma.az")});
    withReplyTo.insert("cc", QJsonArray{person("list@firma.az")});
    QTest::newRow("first reply-to only; the sender is not added")
        << withReplyTo << "me@firma.az" << "list@firma.az" << "Team<team@firma.az>";
    // Without a from field there is no one to reply to, and the only other address is the user's
    // own, so both lists are empty.
    QTest::newRow("no sender: no one") << QJsonObject{{"to", QJsonArray{person("me@firma.az")}}} << "me@firma.az"
                                       << "" << "";
    QTest::newRow("without own address everyone stays")
        << QJsonObject{{"from", person("a@x.az")}, {"to", QJsonArray{person("me@x.az")}}} << "" << "a@x.az"
        << "me@x.az";
}

void ComposeTextTest::replyRecipients()
{
    QFETCH(QJsonObject, source);
    QFETCH(QString, own);
    const MessageDetail detail = MessageDetail::parse(source);
    QTEST(emails(composetext::replyTo(detail)), "to");
    // An empty own column becomes std::nullopt, so the last row exercises the absent optional and
    // not an empty string.
    QTEST(emails(composetext::replyCc(detail, own.isEmpty() ? std::nullopt : std::optional<QString>(own))), "cc");
}

void ComposeTextTest::quoteHead_data()
{
    QTest::addColumn<QJsonObject>("source");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("az");
    QTest::addColumn<QString>("ru");
    // 05:41 UTC is 09:41 in Baku.
    const QJsonObject full{{"from", person("leyla@firma.az", "  Leyla Aliyeva ")}, {"date", "2024-03-08T05:41:00Z"}};
    // The padded name appears trimmed, and the date is written as day.month.year, hour:minute in
    // the local zone.
    QTest::newRow("sender and date")
        << full << "--- On 08.03.2024, 09:41, Leyla Aliyeva <leyla@firma.az> wrote: ---"
        << "--- 08.03.2024, 09:41, Leyla Aliyeva <leyla@firma.az> yazdı: ---"
        << "--- 08.03.2024, 09:41, Leyla Aliyeva <leyla@firma.az> написал(а): ---";
    // With neither field, each language falls back to its own word for the sender; the English
    // head keeps its "On" even then.
    QTest::newRow("no sender, no date") << QJsonObject() << "--- On the sender wrote: ---"
                                        << "--- göndərən yazdı: ---" << "--- отправитель написал(а): ---";
    // A sender without a name shows the email in the name's place as well.
    QTest::newRow("sender without name")
        << QJsonObject{{"from", person("a@x.az")}} << "--- On a@x.az <a@x.az> wrote: ---"
        << "--- a@x.az <a@x.az> yazdı: ---" << "--- a@x.az <a@x.az> написал(а): ---";
}

void ComposeTextTest::quoteHead()
{
    QFETCH(QJsonObject, source);
    const MessageDetail detail = MessageDetail::parse(source);
    QTEST(composetext::quoteHead(detail, LEn()), "en");
    QTEST(composetext::quoteHead(detail, LAz()), "az");
    QTEST(composetext::quoteHead(detail, LRu()), "ru");
    // Turkish is checked only against the Azerbaijani head with one word swapped, so the two heads
    // must differ in nothing else.
    QCOMPARE(composetext::quoteHead(detail, LTr()), composetext::quoteHead(detail, LAz())
                                                        .replace(QString("göndərən"), QString("gönderen")));
}

void ComposeTextTest::quoteOfHtmlBody()
{
    // A blank plain body is quoted from the HTML body; the source's HTML is never quoted as HTML.
    const MessageDetail detail = MessageDetail::parse(QJsonObject{
        {"body_plain", "  "}, {"body_html", "<p>Salam <b>&amp;</b> x&lt;y</p><p>line<br>two</p>"}});
    // A plain body of spaces counts as blank; the HTML is turned into plain lines, each with a ">
    // " prefix, and the paragraph break gives an empty "> " line.
    QCOMPARE(composetext::quoteText(detail, LEn()),
             QString("--- On the sender wrote: ---\n> Salam & x<y\n> \n> line\n> two"));
    // quoteHtml escapes the plain text again and turns newlines into <br>, so the two paragraphs
    // come out as <br><br> and not as the source markup.
    QCOMPARE(composetext::quoteHtml(detail, LEn()),
             QString("<p>--- On the sender wrote: ---</p><blockquote>Salam &amp; x&lt;y<br><br>line<br>two</blockquote>"));
    const MessageDetail empty = MessageDetail::parse(QJsonObject());
    // Even without any body, the quote keeps one empty "> " line after the head.
    QCOMPARE(composetext::quoteText(empty, LEn()), QString("--- On the sender wrote: ---\n> "));
}

void ComposeTextTest::htmlToPlain_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    // Each <br>, in any case, becomes one newline and each paragraph end becomes two; trailing
    // newlines are trimmed.
    QTest::newRow("line breaks and paragraphs") << "<p>a<br>b<BR/>c</p><P>d</P>" << "a\nb\nc\n\nd";
    // Script and style elements are removed with their content, even when that content holds
    // tag-like text such as "<p>".
    QTest::newRow("scripts and styles with their content")
        << "<style>p{}</style>x<SCRIPT type=\"t\">alert('<p>')</script>y" << "xy";
    QTest::newRow("tags removed") << "<div class=\"q\"><a href=\"h\">link</a></div>" << "link";
    QTest::newRow("named entities") << "a&nbsp;b &amp; c &lt;d&gt; &quot;e&quot;" << "a b & c <d> \"e\"";
    // Entities are decoded in a single pass, so &amp;lt; becomes the text &lt; and not "<".
    QTest::newRow("each entity decoded once") << "&amp;lt;b&amp;gt;" << "&lt;b&gt;";
    QTest::newRow("numeric entities") << "it&#39;s &#8212; &#x41;" << "it's — A";
    // A code point of zero or a surrogate is left as written instead of being decoded.
    QTest::newRow("invalid numeric entity kept") << "&#0; &#xD800;" << "&#0; &#xD800;";
    // Trimming happens after the tags are removed, so the spaces inside the paragraph go too.
    QTest::newRow("trimmed") << "  <p> x </p>  " << "x";
}

void ComposeTextTest::htmlToPlain()
{
    QFETCH(QString, html);
    QTEST(composetext::htmlToPlain(html), "plain");
}

void ComposeTextTest::pendingAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::newRow("valid, trimmed") << "  kamran@firma.az " << "kamran@firma.az";
    QTest::newRow("no at sign") << "kamran" << "";
    // A single letter after the last dot is rejected.
    QTest::newRow("one letter after the dot") << "a@b.c" << "";
    QTest::newRow("two at signs") << "a@b@c.az" << "";
    QTest::newRow("space inside") << "a b@c.az" << "";
    QTest::newRow("blank") << "   " << "";
}

void ComposeTextTest::pendingAddress()
{
    QFETCH(QString, text);
    const std::optional<MailAddress> address = composetext::pendingAddress(text);
    // A rejection is nullopt, which maps to an empty string here, so every row but the first
    // expects a rejection.
    QTEST(address ? address->email() : QString(), "address");
}

void ComposeTextTest::escapeHtml()
{
    // Escapes <, >, & and double quotes, and an existing entity is escaped again: &amp; becomes
    // &amp;amp;.
    QCOMPARE(composetext::escapeHtml("<a href=\"x\">&amp;</a>"),
             QString("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"));
}

QTEST_GUILESS_MAIN(ComposeTextTest)
#include "tst_compose_text.moc"
