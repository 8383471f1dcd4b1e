/*
 * Feeds hostile and ordinary HTML to BodySanitizer::sanitize and checks which fragments must
 * vanish and which must survive word for word. It also checks how images are renumbered and
 * listed, and how the body wrapper div gets its padding. It tests isInertStyle on single CSS
 * values. It covers MailBodyDocument's choice of whether a body is framed and which text colour
 * follows from framing, background and theme. Every check goes through static functions with no
 * shared state.
 */
#include "core/theme/AppColors.h"
#include "features/mail/BodySanitizer.h"
#include "features/mail/MailBodyDocument.h"

#include <QtTest>

using namespace vexlo;

// What survives of hostile message bodies, and how a body chooses its page.
class BodySanitizerTest : public QObject {
    Q_OBJECT
private slots:
    void hostileMarkupIsRemoved_data();
    void hostileMarkupIsRemoved();
    void imagesAreRenamedAndListed();
    void wrapperGetsItsPadding();
    void inertStyles_data();
    void inertStyles();
    void framed_data();
    void framed();
    void textColour_data();
    void textColour();
};

void BodySanitizerTest::hostileMarkupIsRemoved_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("absent");  // lower-cased fragments that must be gone
    QTest::addColumn<QStringList>("present"); // fragments that must stay

    // Both the element and its code must go, whatever the tag's case, and so must an external src.
    QTest::newRow("script element and its code")
        << "<p>Hi</p><script>alert(document.cookie)</script><SCRIPT src=x.js></SCRIPT>"
        << QStringList{"script", "alert", "x.js"} << QStringList{"<p>Hi</p>"};
    // Event handlers go in any case, while the elements that carried them stay with no attributes
    // at all.
    QTest::newRow("event attributes")
        << "<img src=x onerror=\"alert(1)\"><div onclick='steal()' ONMOUSEOVER=go()>Text</div>"
        << QStringList{"onerror", "alert", "onclick", "steal", "onmouseover"}
        << QStringList{"<div>Text</div>"};
    // Forbidden schemes are caught after leading spaces, in mixed case and with an entity-encoded
    // tab inside. The link text stays, but the href is dropped entirely.
    QTest::newRow("javascript, vbscript and data links")
        << "<a href=\"javascript:alert(1)\">a</a><a href=\" JaVaScRiPt:go()\">b</a>"
           "<a href=\"vbscript:msgbox\">c</a><a href=\"data:text/html,<script>x</script>\">d</a>"
           "<a href=\"java&#x09;script:y()\">e</a>"
        << QStringList{"javascript", "vbscript", "data:", "href", "script"}
        << QStringList{"<a>a</a>", "<a>b</a>", "<a>c</a>", "<a>d</a>", "<a>e</a>"};
    // https, mailto and tel keep their href with entities intact. ftp loses its href but keeps its
    // text.
    QTest::newRow("allowed links keep their address")
        << "<a href=\"https://example.org/x?a=1&amp;b=2\">w</a><a href=\"mailto:a@b.c\">m</a>"
           "<a href=\"tel:+994123\">t</a><a href=\"ftp://files.example.org\">f</a>"
        << QStringList{"ftp:"}
        << QStringList{"href=\"https://example.org/x?a=1&amp;b=2\"", "href=\"mailto:a@b.c\"",
                       "href=\"tel:+994123\"", "<a>f</a>"};
    // A style attribute that fetches is removed whole, even when url is written in capitals with
    // spaces or hidden behind a CSS backslash escape. A harmless style is kept verbatim.
    QTest::newRow("style attribute with url()")
        << "<div style=\"background-image: URL ( 'https://track.example/p.gif' )\">A</div>"
           "<p style=\"color:red\">B</p><td style=\"background:u\\72l(https://t.example)\">C</td>"
        << QStringList{"track.example", "t.example", "background"}
        << QStringList{"<p style=\"color:red\">B</p>"};
    // A style element that imports or fetches is dropped whole, including its harmless rules. A
    // style element with no fetch survives as written.
    QTest::newRow("style element that fetches")
        << "<style>@import 'https://evil.example/a.css'; p{color:red}</style>"
           "<style>body{background:url(https://evil.example/b.png)}</style>"
           "<style>p{font-weight:bold}</style><p>x</p>"
        << QStringList{"evil.example", "@import"}
        << QStringList{"<style>p{font-weight:bold}</style>"};
    // Content nested in iframes and objects, such as "inside", is dropped along with the element.
    QTest::newRow("iframe, frames, objects and embeds")
        << "<iframe src=\"https://evil.example\">inside</iframe><object data=\"x.swf\"><param "
           "name=a value=b></object><embed src=\"y.swf\"><frameset><frame src=z></frameset>ok"
        << QStringList{"iframe", "evil.example", "inside", "object", "x.swf", "embed", "y.swf",
                       "frame"}
        << QStringList{"ok"};
    // Everything in head goes, including the title, and only the body's content remains.
    QTest::newRow("meta refresh, base and link")
        << "<html><head><meta http-equiv=\"refresh\" content=\"0;url=https://evil.example\">"
           "<base href=\"https://evil.example/\"><link rel=stylesheet href=\"https://evil.example/"
           "s.css\"><title>T</title></head><body><p>Body</p></body></html>"
        << QStringList{"meta", "refresh", "base", "evil.example", "<link", "<title"}
        << QStringList{"<p>Body</p>"};
    // The form and its controls go, including option and textarea content, but the loose text
    // between them stays.
    QTest::newRow("forms lose their controls, keep their text")
        << "<form action=\"https://evil.example/post\" method=post>Name <input name=n value=v>"
           "<button formaction=\"https://evil.example\">Go</button><select><option>o</option>"
           "</select><textarea>t</textarea></form>"
        << QStringList{"form", "action", "input", "button", "select", "textarea", "evil.example"}
        << QStringList{"Name "};
    // The background attribute is stripped from table and cell, while bgcolor survives re-quoted.
    QTest::newRow("background attributes load nothing")
        << "<table background=\"https://evil.example/t.png\"><tr><td background=x.png "
           "bgcolor=\"#ffffff\">c</td></tr></table>"
        << QStringList{"background", "evil.example", "x.png"}
        << QStringList{"<td bgcolor=\"#ffffff\">c</td>"};
    // SVG is removed with its nested script, and comments are removed with anything that looks
    // like markup inside them.
    QTest::newRow("svg and comments")
        << "<svg><image href=\"https://evil.example/i\"/><script>x()</script></svg>"
           "<!-- <img src=https://evil.example/c> -->after"
        << QStringList{"svg", "evil.example", "script", "<!--"} << QStringList{"after"};
    // Decoded text is escaped again on output, so entities come back as entities and never become
    // tags.
    QTest::newRow("text is escaped, not parsed again")
        << "<p>&lt;script&gt;alert(1)&lt;/script&gt; &amp; more</p>"
        << QStringList{"<script"} << QStringList{"&lt;script&gt;alert(1)&lt;/script&gt; &amp; more"};
}

void BodySanitizerTest::hostileMarkupIsRemoved()
{
    QFETCH(QString, html);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, present);
    // Absent fragments are searched in the lower-cased output, so any casing counts as a leak.
    // Present fragments must match the output exactly, including case.
    const QString out = BodySanitizer::sanitize(html).html;
    const QString lower = out.toLower();
    for (const QString &fragment : absent)
        QVERIFY2(!lower.contains(fragment), qPrintable(fragment + " in " + out));
    for (const QString &fragment : present)
        QVERIFY2(out.contains(fragment), qPrintable(fragment + " missing from " + out));
}

// Each img gets its position in document order as its index in result.images. The src is trimmed,
// and an img with no src adds a null string at index 2. In the HTML each src is replaced by a
// vexlo-image placeholder, so no original address remains.
void BodySanitizerTest::imagesAreRenamedAndListed()
{
    const BodySanitizer::Result result = BodySanitizer::sanitize(
        "<img src=\"cid:logo@x\" width=20><img src=\" https://cdn.example/a.png \">"
        "<img><img src=\"file:///etc/passwd\" srcset=\"https://cdn.example/b.png 2x\">");
    QCOMPARE(result.images, (QStringList{"cid:logo@x", "https://cdn.example/a.png", QString(),
                                         "file:///etc/passwd"}));
    QVERIFY(result.html.contains("<img src=\"vexlo-image:0\" width=\"20\">"));
    // The image at index 3 keeps no srcset, and its file address appears only in the list.
    QVERIFY(result.html.contains("<img src=\"vexlo-image:3\">"));
    QVERIFY(!result.html.contains("cdn.example"));
    QVERIFY(!result.html.contains("passwd"));
}

// The marker attribute is removed from the wrapper, and padding:16px is appended after a semicolon
// to the style it already has. A div with no marker sets hasBodyWrapper to false.
void BodySanitizerTest::wrapperGetsItsPadding()
{
    const BodySanitizer::Result result = BodySanitizer::sanitize(
        "<div data-vexlo-body class=\"m\" style=\"color:#333\"><p>x</p></div>");
    QVERIFY(result.hasBodyWrapper);
    QVERIFY2(result.html.contains("<div class=\"m\" style=\"color:#333;padding:16px\">"),
             qPrintable(result.html));
    QVERIFY(!BodySanitizer::sanitize("<div class=x>y</div>").hasBodyWrapper);
}

// A value counts as inert only when it can fetch nothing: url in any spelling, a comment split, a
// backslash escape, @import, expression, image-set and an unclosed comment are all refused.
void BodySanitizerTest::inertStyles_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<bool>("inert");
    QTest::newRow("colours and sizes") << "color: red; font-size: 14px" << true;
    QTest::newRow("url") << "background: url(x.png)" << false;
    QTest::newRow("url split by a comment is still refused") << "background: ur/**/l(x)" << false;
    QTest::newRow("url with spaces and capitals") << "background: URL (x)" << false;
    QTest::newRow("escape") << "background: \\75rl(x)" << false;
    QTest::newRow("import") << "@import 'a.css';" << false;
    QTest::newRow("expression") << "width: expression(alert(1))" << false;
    QTest::newRow("image-set") << "background: image-set('a.png' 1x)" << false;
    QTest::newRow("unclosed comment") << "color: red /* " << false;
}

void BodySanitizerTest::inertStyles()
{
    QFETCH(QString, css);
    QFETCH(bool, inert);
    QCOMPARE(BodySanitizer::isInertStyle(css), inert);
}

// A body is framed only when its first non-blank text is a lower-case style tag, or a lower-case
// div whose first attribute is data-vexlo-body. Upper case, a later attribute, a longer tag name
// or leading text all fail.
void BodySanitizerTest::framed_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("framed");
    QTest::newRow("two spaces and a style tag") << "  <style>p{}</style><p>x</p>" << true;
    QTest::newRow("wrapper div with further attributes")
        << "<div data-vexlo-body class=x>y</div>" << true;
    QTest::newRow("wrapper div closed at once") << "\n<div data-vexlo-body>y</div>" << true;
    QTest::newRow("upper-case tag") << "<DIV data-vexlo-body>y</DIV>" << false;
    QTest::newRow("wrapper attribute not first") << "<div class=x data-vexlo-body>y</div>" << false;
    QTest::newRow("tag named styles") << "<styles>x</styles>" << false;
    QTest::newRow("text before the tag") << "a<style></style>" << false;
    QTest::newRow("plain div") << "<div>y</div>" << false;
}

void BodySanitizerTest::framed()
{
    QFETCH(QString, html);
    QFETCH(bool, framed);
    QCOMPARE(MailBodyDocument::framed(html), framed);
}

// In these rows a framed body, or one on a light background, always gets the fixed near-black.
// Only an unframed body with no light background takes the theme's own text colour.
void BodySanitizerTest::textColour_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("expected");
    // This is an opaque near-black, given as ARGB.
    const QColor nearBlack = QColor::fromRgba(0xFF16181D);
    QTest::newRow("framed, dark theme") << true << false << true << nearBlack;
    QTest::newRow("framed, light theme") << true << false << false << nearBlack;
    QTest::newRow("light background, dark theme") << false << true << true << nearBlack;
    QTest::newRow("neither, dark theme") << false << false << true << AppColors::dark().text;
    QTest::newRow("neither, light theme") << false << false << false << AppColors::light().text;
}

void BodySanitizerTest::textColour()
{
    QFETCH(bool, framed);
    QFETCH(bool, light);
    QFETCH(bool, dark);
    QFETCH(QColor, expected);
    QCOMPARE(MailBodyDocument::textColor(framed, light, AppColors::forDark(dark)), expected);
}

QTEST_MAIN(BodySanitizerTest)
#include "tst_body_sanitizer.moc"
