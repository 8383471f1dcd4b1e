/*
 * Checks the signature model in its text form and in the lists built from it. encodeMeta writes a
 * marker comment holding Base64 of compact JSON, and tryDecodeSignature reads it back from the
 * start of a signature text, giving nothing for any input it cannot use. Each data-driven slot
 * pairs a _data function with a test of the same name that reads its rows through QFETCH or QTEST.
 * Other slots check the fixed theme list and its fallback, SignatureStyle::copyWith, the ordered
 * contact and social lists built from trimmed fields, and how href and linkOf turn web text into
 * link targets.
 */
#include "features/settings/SignatureFields.h"
#include "features/settings/SignatureMeta.h"
#include "features/settings/SignatureStyle.h"
#include "features/settings/SignatureTheme.h"

#include <QtTest>

using namespace vexlo;

// Registers the optional result type with Qt's meta-type system, which QTest needs before
// decode_data can use it as a data column and decode can QFETCH it.
Q_DECLARE_METATYPE(std::optional<vexlo::TemplateSignature>)

namespace {

// The meta comment around a payload, as the designer writes it.
QString metaOf(const QByteArray &json)
{
    // Builds the marker by hand from raw bytes, so decode rows can feed payloads that encodeMeta
    // would never write, such as arrays, broken JSON or bytes that are not valid UTF-8.
    return QStringLiteral("<!--vexlo-sig:") + QString::fromLatin1(json.toBase64()) + QStringLiteral("-->");
}

// A signature with every kind of character the writer escapes or passes through.
TemplateSignature awkward()
{
    // Every text field is set except email and youtube, and the values cover non-ASCII letters, an
    // embedded quotation mark, a reverse solidus, a tab, a control character below 0x20 and a
    // value of spaces only.
    TemplateSignature s;
    s.templateId = SignatureTemplateId::card;
    s.fields.name = QStringLiteral("Aysel Məmmədova");
    s.fields.title = QStringLiteral("Baş \"mühasib\"");
    s.fields.company = QStringLiteral("Vexlo\\MMC");
    s.fields.phone = QStringLiteral("+994 (50) 123-45-67");
    s.fields.web = QStringLiteral("vexlo.az");
    s.fields.address = QStringLiteral("Bakı,\tNizami 5");
    s.fields.linkedin = QStringLiteral("linkedin.com/in/aysel");
    s.fields.instagram = QStringLiteral("\u0001ig");
    s.fields.facebook = QStringLiteral("   ");
    s.fields.photo = true;
    s.style = SignatureStyle{QStringLiteral("coral"), SignatureSize::large, SignatureFont::serif, PhotoShape::circle};
    return s;
}

// The value every decode row expects when no key, or no usable value, overrides a default.
TemplateSignature defaults() { return TemplateSignature{}; }

// Starts from the defaults and applies one lambda, so each data row states only what differs from
// a default signature.
TemplateSignature with(const std::function<void(TemplateSignature &)> &change)
{
    TemplateSignature s;
    change(s);
    return s;
}

} // namespace

class SignatureModelTest : public QObject {
    Q_OBJECT
private slots:
    void metaCommentIsByteExact();
    void encodeThenDecodeGivesTheSameSignature_data();
    void encodeThenDecodeGivesTheSameSignature();
    void decode_data();
    void decode();
    void themes();
    void styleCopyWith();
    void contacts_data();
    void contacts();
    void socialsSkipBlankFields();
    void href_data();
    void href();
};

void SignatureModelTest::metaCommentIsByteExact()
{
    // Written independently from the format's rules (members in order, only the quotation
    // mark, the reverse solidus and control characters escaped, "\u00xx" in lower case).
    const QString expected = QStringLiteral(
        "<!--vexlo-sig:eyJ2IjoyLCJ0IjoiY2FyZCIsIm4iOiJBeXNlbCBNyZltbcmZZG92YSIsInRpIjoiQmHFnyBcIm3DvGhhc2liXCIiLCJj"
        "IjoiVmV4bG9cXE1NQyIsInAiOiIrOTk0ICg1MCkgMTIzLTQ1LTY3IiwidyI6InZleGxvLmF6IiwiYWRyIjoiQmFrxLEsXHROaXphbWkg"
        "NSIsImxpIjoibGlua2VkaW4uY29tL2luL2F5c2VsIiwiaWciOiJcdTAwMDFpZyIsInl0IjoiIiwiZmIiOiIgICAiLCJwaCI6dHJ1ZSwi"
        "bGciOmZhbHNlLCJ0aCI6ImNvcmFsIiwic3oiOiJsYXJnZSIsImZuIjoic2VyaWYiLCJwcyI6ImNpcmNsZSJ9-->");
    const TemplateSignature s = awkward();
    // The e-mail address is never part of the comment.
    const QString meta = signature::encodeMeta(s.templateId, s.fields.copyWith("aysel@vexlo.az"), s.style);
    // Comparing the whole string checks key order, escaping and the Base64 together, so moving or
    // renaming any member changes the result.
    QCOMPARE(meta, expected);
    // Base64 output and the ASCII marker keep every character below 0x80, whatever letters the
    // fields hold.
    for (const QChar c : meta)
        QVERIFY(c.unicode() < 0x80);
}

void SignatureModelTest::encodeThenDecodeGivesTheSameSignature_data()
{
    // Rows hold values that would break the comment or an HTML attribute if they were copied
    // unescaped: quotes, angle brackets, a theme id not in the list, and the marker's own text.
    QTest::addColumn<TemplateSignature>("signature");
    QTest::newRow("every kind of character") << awkward();
    QTest::newRow("defaults") << defaults();
    QTest::newRow("theme outside the list is kept") << with([](TemplateSignature &s) {
        s.style.themeId = "purple";
        s.templateId = SignatureTemplateId::compact;
        s.fields.logo = true;
    });
    QTest::newRow("quotes in web, name and social fields") << with([](TemplateSignature &s) {
        s.fields.name = "O'Neil \"Bob\" <b>";
        s.fields.web = "x.az\" onmouseover=\"alert(1)";
        s.fields.youtube = "youtube.com/'><script>";
        s.style.themeId = "gold\"";
    });
    QTest::newRow("marker text inside a field") << with([](TemplateSignature &s) {
        // The field holds both the opening marker and '-->', and the comment must still end only
        // at its real closing marker.
        s.fields.name = "<!--vexlo-sig:--> -->";
    });
}

void SignatureModelTest::encodeThenDecodeGivesTheSameSignature()
{
    QFETCH(TemplateSignature, signature);
    const QString meta = signature::encodeMeta(signature.templateId, signature.fields.copyWith("x@y.az"), signature.style);
    // Base64 text never contains '-' or '>', so the first '-->' must be the closing one, whatever
    // the fields hold.
    QCOMPARE(meta.indexOf("-->"), meta.size() - 3);
    // HTML is appended after the comment to show that decoding stops at the closing marker.
    const std::optional<TemplateSignature> back = tryDecodeSignature(meta + "\n<div>html</div>");
    QVERIFY(back);
    QCOMPARE(back->templateId, signature.templateId);
    QCOMPARE(back->style, signature.style);
    QVERIFY(back->fields == signature.fields);
    // encodeMeta leaves out the e-mail address it is given, so the decoded one is empty; each
    // row's own email is also empty, which keeps the == check above true.
    QCOMPARE(back->fields.email, QString());
}

void SignatureModelTest::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<TemplateSignature>>("expected");
    const std::optional<TemplateSignature> none;
    // Written with metaOf rather than encodeMeta, so the expected signature is checked against
    // input that is written by hand.
    const QString coral = metaOf(R"({"v":2,"t":"pro","n":"Ann","th":"coral","sz":"small","fn":"modern","ps":"circle"})");
    const TemplateSignature coralSignature = with([](TemplateSignature &s) {
        s.templateId = SignatureTemplateId::pro;
        s.fields.name = "Ann";
        s.style = SignatureStyle{"coral", SignatureSize::small, SignatureFont::modern, PhotoShape::circle};
    });

    QTest::newRow("meta comment and HTML") << coral + "\n<div>x</div>" << std::optional(coralSignature);
    // Leading line feeds, spaces and tabs are skipped; any other character before the marker means
    // no signature, as the next row shows.
    QTest::newRow("blank lines and spaces before the marker") << "\n\n  \t" + coral << std::optional(coralSignature);
    QTest::newRow("another character before the marker") << "x" + coral << none;
    // The marker must match exactly, so a change of case is rejected.
    QTest::newRow("marker in another case") << QString(coral).replace("vexlo-sig", "VEXLO-SIG") << none;
    // chopped(3) removes the closing '-->'; without it the text is rejected even though the
    // payload itself is complete.
    QTest::newRow("no closing -->") << coral.chopped(3) + "\n<div>x</div>" << none;
    // An empty payload is rejected rather than read as an empty object.
    QTest::newRow("empty payload") << "<!--vexlo-sig:-->" << none;
    // The payload must be a JSON object; arrays, strings and null are rejected although they are
    // valid JSON.
    QTest::newRow("payload of an array") << metaOf("[1,2]") << none;
    QTest::newRow("payload of a string") << metaOf("\"text\"") << none;
    QTest::newRow("payload of null") << metaOf("null") << none;
    QTest::newRow("payload that is no JSON") << metaOf("{\"v\":") << none;
    // Base64 is read strictly: a line feed or space inside it, missing padding or the URL-safe
    // alphabet makes the whole decode fail.
    QTest::newRow("Base64 broken by a line feed") << QString(coral).insert(20, '\n') << none;
    QTest::newRow("Base64 broken by a space") << QString(coral).insert(20, ' ') << none;
    // 16 bytes are five full groups of three plus one byte, and a final single byte encodes to two
    // characters followed by '=='.
    const QString unpadded = metaOf(R"({"v":2,"n":"AB"})"); // 16 bytes: padded with "=="
    QVERIFY(unpadded.contains('='));
    QTest::newRow("Base64 without its padding") << QString(unpadded).remove('=') << none;
    // The replacements change the text only because this payload's standard encoding contains '+'
    // or '/'; if it held neither, the row would decode to a signature and fail.
    QTest::newRow("Base64 of another alphabet") << QString(metaOf(R"({"n":"?>?>"})")).replace('+', '-').replace('/', '_')
                                                << none;
    // Bytes that do not form valid UTF-8 reject the whole signature, including a payload that ends
    // part-way through a multi-byte letter.
    QTest::newRow("invalid UTF-8") << metaOf("{\"n\":\"\xC3\x28\"}") << none;
    QTest::newRow("UTF-8 cut in the middle of a letter") << metaOf("{\"n\":\"\xC9\"}") << none;
    // Regression: a payload ending inside a letter was read as if the letter were not there.
    QTest::newRow("payload ending inside a two-byte letter") << metaOf("{\"v\":2}\xC9") << none;
    QTest::newRow("payload ending inside a three-byte letter") << metaOf("{\"v\":2}\xE2\x82") << none;
    // From here on, every key is optional, and a value of the wrong type or an unknown name keeps
    // that member's default instead of rejecting the signature.
    QTest::newRow("only the version: every default") << metaOf(R"({"v":2})") << std::optional(defaults());
    // Template, size, font and photo-shape names are matched exactly, so "Pro", "huge", "Serif"
    // and the number 1 all leave the defaults.
    QTest::newRow("template with a capital letter") << metaOf(R"({"t":"Pro"})") << std::optional(defaults());
    QTest::newRow("size that names no size") << metaOf(R"({"sz":"huge","fn":"Serif","ps":1})") << std::optional(defaults());
    // Booleans are set only by the JSON literal true; the string "true" and the number 1 leave
    // photo and logo at their defaults.
    QTest::newRow("photo of the string true") << metaOf(R"({"ph":"true","lg":1})") << std::optional(defaults());
    QTest::newRow("photo and logo of the literal true") << metaOf(R"({"ph":true,"lg":true})")
                                                         << std::optional(with([](TemplateSignature &s) {
                                                                s.fields.photo = true;
                                                                s.fields.logo = true;
                                                            }));
    // An unknown theme id is kept as text, even though SignatureStyle::theme() resolves it to
    // green, as themes() checks.
    QTest::newRow("theme outside the list") << metaOf(R"({"th":"purple"})")
                                            << std::optional(with([](TemplateSignature &s) { s.style.themeId = "purple"; }));
    // A null theme leaves the default theme id.
    QTest::newRow("theme of null") << metaOf(R"({"th":null})") << std::optional(defaults());
    // Non-string values under text keys are kept as their compact JSON text (5, true, an array, an
    // object, 1.5), null leaves the field empty, and an "email" key is ignored, so email stays
    // empty.
    QTest::newRow("null and other values under text keys")
        << metaOf(R"({"n":null,"ti":5,"c":true,"p":[1,"a"],"w":{"a":1},"adr":1.5,"email":"x@y.az"})")
        << std::optional(with([](TemplateSignature &s) {
               s.fields.title = "5";
               s.fields.company = "true";
               s.fields.phone = R"([1,"a"])";
               s.fields.web = R"({"a":1})";
               s.fields.address = "1.5";
           }));
    // The payload ends at the first closing marker, and a second meta comment after it does not
    // replace the first.
    QTest::newRow("everything after the first --> is ignored")
        << metaOf(R"({"t":"minimal"})") + "<!--vexlo-sig:" + QString::fromLatin1(QByteArray(R"({"t":"pro"})").toBase64())
               + "-->"
        << std::optional(with([](TemplateSignature &s) { s.templateId = SignatureTemplateId::minimal; }));
    // The marker must open the text, so a signature that holds it only further down is treated as
    // plain text.
    QTest::newRow("plain signature with the marker after its first line")
        << "Best wishes,\n" + coral << none;
    QTest::newRow("plain text") << "Ann\nSales" << none;
    QTest::newRow("empty") << "" << none;
}

void SignatureModelTest::decode()
{
    QFETCH(QString, text);
    QFETCH(std::optional<TemplateSignature>, expected);
    const std::optional<TemplateSignature> decoded = tryDecodeSignature(text);
    // Presence is compared first, so a wrong accept or reject fails before decoded is
    // dereferenced.
    QCOMPARE(decoded.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(decoded->templateId, expected->templateId);
        QCOMPARE(decoded->style, expected->style);
        // name is compared on its own so that a failure prints both values; the == check below
        // covers the other fields.
        QCOMPARE(decoded->fields.name, expected->fields.name);
        QVERIFY(decoded->fields == expected->fields);
    }
}

void SignatureModelTest::themes()
{
    QStringList ids;
    // all() fixes the order in which the themes are listed.
    for (const SignatureTheme &theme : SignatureTheme::all())
        ids.append(theme.id);
    QCOMPARE(ids, QStringList({"green", "blue", "coral", "mauve", "olive", "gold", "maroon", "steel"}));
    // hex is compared as text, so its letter case matters; color() returns the colour as a QRgb
    // with 0xFF in the alpha byte.
    QCOMPARE(SignatureTheme::byId(u"blue").hex, QString("#2F80ED"));
    QCOMPARE(SignatureTheme::byId(u"steel").color(), QRgb(0xFF2B7A9E));
    QCOMPARE(SignatureTheme::byId(u"maroon").color(), QRgb(0xFF7B1E1E));
    // Exact, case-sensitive; anything else is green.
    QCOMPARE(SignatureTheme::byId(u"Blue").id, QString("green"));
    // An empty id falls back as well, and 0xFF16A45F is therefore green's colour.
    QCOMPARE(SignatureTheme::byId(u"").color(), QRgb(0xFF16A45F));
    // theme() on a style resolves its id the same way, while the stored themeId stays "purple", as
    // the decode rows show.
    QCOMPARE(SignatureStyle{"purple"}.theme().id, QString("green"));
}

void SignatureModelTest::styleCopyWith()
{
    // A default style is green, medium, sans and rounded; copyWith takes members named with
    // designated initializers, and members left out keep the style's current values.
    const SignatureStyle style;
    QCOMPARE(style, (SignatureStyle{"green", SignatureSize::medium, SignatureFont::sans, PhotoShape::rounded}));
    const SignatureStyle large = style.copyWith({.size = SignatureSize::large});
    QCOMPARE(large, (SignatureStyle{"green", SignatureSize::large, SignatureFont::sans, PhotoShape::rounded}));
    // Copies chain, so the second copy keeps large from the first and changes only font and theme.
    QCOMPARE(large.copyWith({.font = SignatureFont::serif, .themeId = QString("gold")}),
             (SignatureStyle{"gold", SignatureSize::large, SignatureFont::serif, PhotoShape::rounded}));
}

void SignatureModelTest::contacts_data()
{
    QTest::addColumn<SignatureFields>("fields");
    QTest::addColumn<QStringList>("expected"); // icon|text|link per line

    // Every value is padded with spaces, and each contact's text and link are built from the
    // trimmed value.
    SignatureFields all;
    all.phone = "  +994 (50) 123-45-67 ";
    all.email = " ann@acme.az ";
    all.web = " x.az ";
    all.address = " Baku ";
    // The phone link drops the spaces, parentheses and hyphens: "+994 (50) 123-45-67" becomes
    // "tel:+994501234567"; the address gets no link, shown by the empty part after its last '|'.
    QTest::newRow("all four, trimmed, in order")
        << all
        << QStringList{"phone|+994 (50) 123-45-67|tel:+994501234567", "mail|ann@acme.az|mailto:ann@acme.az",
                       "web|x.az|https://x.az", "address|Baku|"};

    SignatureFields web;
    web.web = "http://x.az/a";
    QTest::newRow("web with http kept") << web << QStringList{"web|http://x.az/a|http://x.az/a"};
    web.web = "HTTPS://x.az";
    QTest::newRow("web with a capital scheme gets https in front")
        << web << QStringList{"web|HTTPS://x.az|https://HTTPS://x.az"};
    web.web = "x.az\" onmouseover=\"alert(1)";
    // Web text that cannot become a link keeps its text in the contact but gets an empty link.
    QTest::newRow("web that breaks out of an attribute is no link")
        << web << QStringList{"web|x.az\" onmouseover=\"alert(1)|"};
    web.web = "javascript:alert(1)";
    QTest::newRow("web of another scheme is no link") << web << QStringList{"web|javascript:alert(1)|"};
    web.web = "x.az/it's";
    QTest::newRow("web with an apostrophe stays a link") << web << QStringList{"web|x.az/it's|https://x.az/it's"};

    SignatureFields blank;
    blank.phone = "   ";
    blank.web = "\t";
    // Fields holding only spaces or a tab yield no contact at all.
    QTest::newRow("blank fields give nothing") << blank << QStringList{};
}

void SignatureModelTest::contacts()
{
    QFETCH(SignatureFields, fields);
    QStringList lines;
    for (const SignatureContact &contact : fields.contacts())
        lines.append(signature::nameOf(contact.icon) + '|' + contact.text + '|' + contact.link);
    QTEST(lines, "expected");
}

void SignatureModelTest::socialsSkipBlankFields()
{
    SignatureFields fields;
    fields.facebook = " fb.com/a ";
    fields.linkedin = "in/a";
    fields.instagram = "   ";
    // socials() lists linkedin before facebook whatever order the fields were set in, trims their
    // values and leaves out the blank instagram.
    const QList<SignatureSocial> socials = fields.socials();
    QCOMPARE(socials.size(), 2);
    QCOMPARE(socials.at(0), (SignatureSocial{SignatureIcon::linkedin, "in/a"}));
    QCOMPARE(socials.at(1), (SignatureSocial{SignatureIcon::facebook, "fb.com/a"}));
    // A blank social field is still stored as typed.
    const std::optional<TemplateSignature> back =
        tryDecodeSignature(signature::encodeMeta(SignatureTemplateId::pro, fields, SignatureStyle()));
    QCOMPARE(back->fields.instagram, QString("   "));
}

void SignatureModelTest::href_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("link"); // "-" for none
    QTest::newRow("empty") << "  " << "" << "-";
    QTest::newRow("bare host") << " x.az " << "https://x.az" << "https://x.az";
    QTest::newRow("http") << "http://x.az" << "http://x.az" << "http://x.az";
    QTest::newRow("https") << "https://x.az/p?q=1" << "https://x.az/p?q=1" << "https://x.az/p?q=1";
    QTest::newRow("capital scheme") << "Http://x.az" << "https://Http://x.az" << "https://Http://x.az";
    // linkOf is stricter than href: it gives no link for blank text or for text holding a space, a
    // quotation mark or an angle bracket.
    QTest::newRow("space inside") << "x.az/a b" << "https://x.az/a b" << "-";
    QTest::newRow("quotation mark") << "x.az\"" << "https://x.az\"" << "-";
    QTest::newRow("angle bracket") << "x.az/<b>" << "https://x.az/<b>" << "-";
}

void SignatureModelTest::href()
{
    QFETCH(QString, text);
    QTEST(signature::href(text), "href");
    QTEST(signature::linkOf(text).value_or("-"), "link");
}

// Runs the slots under a QCoreApplication, since no window is needed.
QTEST_GUILESS_MAIN(SignatureModelTest)
#include "tst_signature_model.moc"
