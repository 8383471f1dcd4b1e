/*
 * Checks the signature HTML builders against golden files and against targeted expectations. Every
 * template, size, rich or empty field set and with or without image sources is rendered and
 * compared with a checked-in file. Other tests pin down pixel scaling, the left photo/logo cell,
 * contact rows and links, the stored form with its leading meta line, the theme fallback,
 * escaping, typed text that must stay inside its attribute, and the plain-text form. Two helpers
 * parse a fragment as XML: one lists every element's attributes and the other reads back the
 * visible text. Malformed markup, or an attribute outside the allowed set, therefore fails a test.
 */
#include "core/config/Env.h"
#include "features/settings/SignatureHtml.h"
#include "features/settings/SignatureMeta.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using namespace vexlo;

// Registered so both enums can travel in QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(vexlo::SignatureTemplateId)
Q_DECLARE_METATYPE(vexlo::SignatureSize)

namespace {

// The five templates every cross-template test iterates; the golden rows are also built from this
// list.
const SignatureTemplateId templates[] = {SignatureTemplateId::pro, SignatureTemplateId::classic,
                                         SignatureTemplateId::minimal, SignatureTemplateId::card,
                                         SignatureTemplateId::compact};

// Every text, both images and all four networks, with characters that HTML escapes.
SignatureFields rich()
{
    SignatureFields f;
    // Leading and trailing spaces plus &, < and > check that the builders trim and escape the
    // name; the plain-text row expects it trimmed.
    f.name = "  Aysel Məmmədova & Co <HQ> ";
    f.title = "Baş mühasib";
    f.company = "Vexlo MMC";
    f.phone = "+994 (50) 123-45-67";
    f.email = "aysel@vexlo.az";
    f.web = "vexlo.az";
    f.address = "Bakı, Nizami 5";
    f.linkedin = "linkedin.com/in/aysel";
    f.instagram = "instagram.com/vexlo";
    f.youtube = "https://youtube.com/@vexlo";
    f.facebook = "facebook.com/vexlo";
    // Photo and logo only show when the assets also carry a source, so the "none" golden cases
    // render no image even with these on.
    f.photo = true;
    f.logo = true;
    return f;
}

// Each template in a style of its own, so every font, shape and several themes are covered.
SignatureStyle styleFor(SignatureTemplateId id, SignatureSize size)
{
    switch (id) {
    case SignatureTemplateId::pro:
        return {"blue", size, SignatureFont::sans, PhotoShape::rounded};
    case SignatureTemplateId::classic:
        return {"coral", size, SignatureFont::serif, PhotoShape::circle};
    case SignatureTemplateId::minimal:
        return {"olive", size, SignatureFont::modern, PhotoShape::rounded};
    case SignatureTemplateId::card:
        return {"maroon", size, SignatureFont::sans, PhotoShape::circle};
    case SignatureTemplateId::compact:
        // A theme id outside the list, so the golden files also cover the green fallback that
        // themeOutsideTheListIsGreen checks.
        return {"unknown", size, SignatureFont::serif, PhotoShape::rounded};
    }
    // Reached only for a value outside the enum, giving the default style.
    return {};
}

// Sources as compose gives them, on a fixed host.
SignatureAssets sendingAssets()
{
    // Built by hand rather than with SignatureAssets::forSending, whose host comes from
    // Env::mailOrigin(), so the golden files don't change with the configured origin.
    SignatureAssets assets;
    assets.photoSrc = "cid:sig-photo";
    assets.logoSrc = "cid:sig-logo";
    for (const SignatureIcon icon : signature::allOf<SignatureIcon>())
        assets.iconSrc.insert(icon, "https://mail.example/sig/blue/" + signature::nameOf(icon) + ".png");
    return assets;
}

QString goldenPath(SignatureTemplateId id)
{
    // QT_TESTCASE_SOURCEDIR is the test source directory, so golden files are read from and
    // written to the source tree, not the build directory.
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/features/settings/golden/signature-") + signature::nameOf(id) + ".html";
}

// "@@ <size> <fixture> <assets>" and the HTML of that case, for every case of a template.
QList<std::pair<QString, QString>> casesOf(SignatureTemplateId id)
{
    QList<std::pair<QString, QString>> cases;
    // Each size gives four cases, rich or empty fields times assets or none; the header names all
    // three choices, so a failing comparison says which case it is.
    for (const SignatureSize size : signature::allOf<SignatureSize>()) {
        for (const bool full : {true, false}) {
            for (const bool withAssets : {true, false}) {
                const QString name = QStringLiteral("@@ %1 %2 %3")
                                         .arg(signature::nameOf(size), full ? "rich" : "empty",
                                              withAssets ? "assets" : "none");
                const SignatureAssets assets = withAssets ? sendingAssets() : SignatureAssets::none();
                cases.append({name, buildSignatureHtmlForSending(id, full ? rich() : SignatureFields(),
                                                                 styleFor(id, size), assets)});
            }
        }
    }
    return cases;
}

QString render(const QList<std::pair<QString, QString>> &cases)
{
    QString text;
    // Each case becomes its header line, the HTML (which may span several lines) and a line feed;
    // the golden reader depends on this layout.
    for (const auto &[name, html] : cases)
        text += name + '\n' + html + '\n';
    return text;
}

// The elements and attributes of the HTML, as "element attribute=value" lines; fails the test
// when it is not well formed.
QStringList attributesOf(const QString &html)
{
    // The fragment may hold several top-level elements, so it is wrapped in one root; &nbsp; isn't
    // a predefined XML entity and would stop the reader, so it becomes its numeric form. Attribute
    // values come back with their entities decoded.
    QXmlStreamReader xml("<root>" + QString(html).replace("&nbsp;", "&#160;") + "</root>");
    QStringList found;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                found.append(xml.name().toString() + ' ' + attribute.name().toString() + '=' + attribute.value().toString());
        }
    }
    // A parse error is returned as an "error ..." line instead of failing here, so the caller can
    // print the HTML next to it.
    if (xml.hasError())
        found.append("error " + xml.errorString());
    return found;
}

// What the text of the HTML says, with the markup removed and the entities read.
QString textOf(const QString &html)
{
    QXmlStreamReader xml("<root>" + QString(html).replace("&nbsp;", "&#160;") + "</root>");
    QString text;
    while (!xml.atEnd()) {
        // The reader resolves entity references, so the text holds the characters as typed, e.g.
        // "&amp;" reads back as "&".
        if (xml.readNext() == QXmlStreamReader::Characters)
            text += xml.text();
    }
    return text;
}

} // namespace

class SignatureHtmlTest : public QObject {
    Q_OBJECT
private slots:
    void everyTemplateSizeAndFixtureMatchesItsGoldenFile_data();
    void everyTemplateSizeAndFixtureMatchesItsGoldenFile();
    void emptyProWithoutImages();
    void scaledSizes_data();
    void scaledSizes();
    void leftCell_data();
    void leftCell();
    void proContactRowsAndLinks();
    void storedHtmlCarriesTheMetaAndNoImages();
    void themeOutsideTheListIsGreen();
    void textsAreEscapedOnce();
    void typedLinksNeverLeaveTheirAttribute_data();
    void typedLinksNeverLeaveTheirAttribute();
    void assetsForSending();
    void plainText_data();
    void plainText();
};

void SignatureHtmlTest::everyTemplateSizeAndFixtureMatchesItsGoldenFile_data()
{
    QTest::addColumn<SignatureTemplateId>("id");
    for (const SignatureTemplateId id : templates)
        QTest::newRow(qPrintable(signature::nameOf(id))) << id;
}

void SignatureHtmlTest::everyTemplateSizeAndFixtureMatchesItsGoldenFile()
{
    QFETCH(SignatureTemplateId, id);
    const QList<std::pair<QString, QString>> cases = casesOf(id);
    // With VEXLO_WRITE_GOLDEN set, the current output overwrites the golden file first, so the
    // comparison below then passes by construction; inspect the rewritten file before committing
    // it.
    if (qEnvironmentVariableIsSet("VEXLO_WRITE_GOLDEN")) {
        QFile out(goldenPath(id));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(render(cases).toUtf8());
    }
    QFile in(goldenPath(id));
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(goldenPath(id)));
    QString text = QString::fromUtf8(in.readAll());
    text.chop(1); // the line feed after the last case
    QMap<QString, QStringList> golden;
    QString current;
    // A "@@ " line opens a case and every later line up to the next header belongs to that case's
    // HTML; lines before the first header are dropped.
    for (const QString &line : text.split('\n')) {
        if (line.startsWith("@@ ")) {
            current = line;
            golden.insert(current, {});
        } else if (!current.isEmpty()) {
            golden[current].append(line);
        }
    }
    // Equal counts catch a case present on one side only; a golden case missing by name then shows
    // up as an empty HTML mismatch below.
    QCOMPARE(golden.size(), cases.size());
    for (const auto &[name, html] : cases)
        QCOMPARE(name + '\n' + html, name + '\n' + golden.value(name).join('\n'));
}

void SignatureHtmlTest::emptyProWithoutImages()
{
    // The box with an empty name line; its left-cell line and the optional lines stay as
    // empty lines.
    const QString expected =
        R"(<div class="vexlo-signature"><table cellpadding="0" cellspacing="0" border="0" style="font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',Roboto,Helvetica,Arial,sans-serif;background:#FFFFFF;border:1px solid #E6EAE8;border-radius:16px;">)"
        "\n"
        R"(<tr><td style="padding:18px 20px;">)"
        "\n"
        R"(<table cellpadding="0" cellspacing="0" border="0"><tr>)"
        "\n\n"
        R"(<td style="vertical-align:top;">)"
        "\n"
        R"(<div style="font-size:22px;font-weight:700;color:#0B1F17;line-height:1.2;"></div>)"
        "\n\n\n\n\n"
        "</td>\n</tr></table>\n</td></tr>\n</table></div>";
    SignatureFields fields;
    fields.photo = true; // switched on without a source: no image
    QCOMPARE(buildSignatureHtmlForSending(SignatureTemplateId::pro, fields, SignatureStyle(), SignatureAssets::none()),
             expected);
}

void SignatureHtmlTest::scaledSizes_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<QStringList>("expected"); // small, medium, large
    // Every row matches the base times 0.875 for small and 1.15 for large, with halves rounded up,
    // while medium rounds the base itself: 10 gives 8.75 → 9 and 11.5 → 12, and 12.5 gives 11, 13
    // and 14.
    const QList<std::pair<double, QStringList>> table = {
        {2, {"2", "2", "2"}},       {3, {"3", "3", "3"}},       {4, {"4", "4", "5"}},
        {6, {"5", "6", "7"}},       {8, {"7", "8", "9"}},       {9, {"8", "9", "10"}},
        {10, {"9", "10", "12"}},    {11, {"10", "11", "13"}},   {12, {"11", "12", "14"}},
        {12.5, {"11", "13", "14"}}, {13, {"11", "13", "15"}},   {14, {"12", "14", "16"}},
        {15, {"13", "15", "17"}},   {16, {"14", "16", "18"}},   {18, {"16", "18", "21"}},
        {20, {"18", "20", "23"}},   {22, {"19", "22", "25"}},   {24, {"21", "24", "28"}},
        {28, {"25", "28", "32"}},   {56, {"49", "56", "64"}},   {64, {"56", "64", "74"}},
        {96, {"84", "96", "110"}},
    };
    for (const auto &[base, expected] : table)
        QTest::newRow(qPrintable(QString::number(base))) << base << expected;
}

void SignatureHtmlTest::scaledSizes()
{
    QFETCH(double, base);
    QFETCH(QStringList, expected);
    const SignatureSize sizes[] = {SignatureSize::small, SignatureSize::medium, SignatureSize::large};
    // px gives the CSS length and pxValue the bare number, and both must round the same way.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(signature::px(base, sizes[i]), expected.at(i) + "px");
        QCOMPARE(QString::number(signature::pxValue(base, sizes[i])), expected.at(i));
    }
}

void SignatureHtmlTest::leftCell_data()
{
    QTest::addColumn<SignatureTemplateId>("id");
    QTest::addColumn<SignatureSize>("size");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("logo");
    // False removes only the photo source from the assets while fields.photo stays on.
    QTest::addColumn<bool>("photoSource");
    QTest::addColumn<QString>("expected"); // the left cell's line, "" when it is absent

    // Pro at medium: a 96-pixel photo with a 12px radius, then the logo 10px below at the same
    // width.
    QTest::newRow("pro, photo and logo")
        << SignatureTemplateId::pro << SignatureSize::medium << true << true << true
        << R"(<td style="padding-right:18px;vertical-align:top;"><img src="cid:sig-photo" width="96" height="96" style="width:96px;height:96px;display:block;border:0;border-radius:12px;" alt="" /><div style="margin-top:10px;"><img src="cid:sig-logo" width="96" style="width:96px;max-width:96px;height:auto;display:block;border:0;" alt="" /></div></td>)";
    QTest::newRow("pro, logo alone: margin-top 0 without a unit")
        << SignatureTemplateId::pro << SignatureSize::medium << false << true << true
        << R"(<td style="padding-right:18px;vertical-align:top;"><div style="margin-top:0;"><img src="cid:sig-logo" width="96" style="width:96px;max-width:96px;height:auto;display:block;border:0;" alt="" /></div></td>)";
    // Large turns pro's 96, 18 and 12 into 110, 21 and 14, as the scaledSizes rows for those bases
    // give; small gives 84, 16 and 11.
    QTest::newRow("pro large: photo 110 wide")
        << SignatureTemplateId::pro << SignatureSize::large << true << false << true
        << R"(<td style="padding-right:21px;vertical-align:top;"><img src="cid:sig-photo" width="110" height="110" style="width:110px;height:110px;display:block;border:0;border-radius:14px;" alt="" /></td>)";
    QTest::newRow("pro small: photo 84 wide")
        << SignatureTemplateId::pro << SignatureSize::small << true << false << true
        << R"(<td style="padding-right:16px;vertical-align:top;"><img src="cid:sig-photo" width="84" height="84" style="width:84px;height:84px;display:block;border:0;border-radius:11px;" alt="" /></td>)";
    // Classic and card use smaller images (56 and 64) and a 14px gap; the circle shape becomes
    // border-radius 50%.
    QTest::newRow("classic, circle photo")
        << SignatureTemplateId::classic << SignatureSize::medium << true << false << true
        << R"(<td style="padding-right:14px;vertical-align:top;"><img src="cid:sig-photo" width="56" height="56" style="width:56px;height:56px;display:block;border:0;border-radius:50%;" alt="" /></td>)";
    QTest::newRow("card, logo alone")
        << SignatureTemplateId::card << SignatureSize::medium << false << true << true
        << R"(<td style="padding-right:14px;vertical-align:top;"><div style="margin-top:0;"><img src="cid:sig-logo" width="64" style="width:64px;max-width:64px;height:auto;display:block;border:0;" alt="" /></div></td>)";
    // A photo switched on with no source counts as no photo, so with the logo off the whole cell
    // line is empty.
    QTest::newRow("photo on without a source, logo off: no cell")
        << SignatureTemplateId::pro << SignatureSize::medium << true << false << false << "";
    QTest::newRow("photo on without a source, logo on: logo alone")
        << SignatureTemplateId::classic << SignatureSize::medium << true << true << false
        << R"(<td style="padding-right:14px;vertical-align:top;"><div style="margin-top:0;"><img src="cid:sig-logo" width="56" style="width:56px;max-width:56px;height:auto;display:block;border:0;" alt="" /></div></td>)";
}

void SignatureHtmlTest::leftCell()
{
    QFETCH(SignatureTemplateId, id);
    QFETCH(SignatureSize, size);
    QFETCH(bool, photo);
    QFETCH(bool, logo);
    QFETCH(bool, photoSource);
    QFETCH(QString, expected);
    SignatureFields fields;
    fields.name = "Ann";
    fields.photo = photo;
    fields.logo = logo;
    SignatureAssets assets = sendingAssets();
    if (!photoSource)
        assets.photoSrc.reset();
    SignatureStyle style;
    style.size = size;
    // Classic draws a circle and the others rounded corners, matching the rows' expected styles.
    style.photoShape = id == SignatureTemplateId::classic ? PhotoShape::circle : PhotoShape::rounded;
    const QStringList lines = buildSignatureHtmlForSending(id, fields, style, assets).split('\n');
    // The cell's line depends on the template: 3 for pro (see emptyProWithoutImages), 4 for card,
    // 2 for the rest.
    const int row = id == SignatureTemplateId::pro ? 3 : id == SignatureTemplateId::card ? 4 : 2;
    QCOMPARE(lines.at(row), expected);
    if (id == SignatureTemplateId::pro) {
        // The name follows the same scaling as the images: 22 becomes 19 at small and 25 at large.
        const QString nameSize = size == SignatureSize::large ? "25px" : size == SignatureSize::small ? "19px" : "22px";
        QVERIFY(lines.at(5).startsWith("<div style=\"font-size:" + nameSize + ";"));
    }
}

void SignatureHtmlTest::proContactRowsAndLinks()
{
    SignatureFields fields;
    fields.phone = "+994 50 123";
    fields.email = "ann@acme.az";
    fields.address = "Baku";
    const QString html = buildSignatureHtmlForSending(SignatureTemplateId::pro, fields, SignatureStyle(), SignatureAssets::none());
    // Three contacts: two rows, the second with an empty right cell.
    QCOMPARE(html.count("<tr><td style=\"padding:3px 24px 3px 0;\">"), 2);
    QVERIFY(html.contains("Baku</td></tr></table></td><td style=\"padding:3px 0;\"></td></tr></table>"));
    // The tel: link drops the spaces from the phone number while the shown text keeps them; the
    // address gets no link.
    QVERIFY(html.contains("<a href=\"tel:+99450123\" style=\"color:#0B1F17;text-decoration:none;\">+994 50 123</a>"));
    QVERIFY(html.contains("<a href=\"mailto:ann@acme.az\" style=\"color:#0B1F17;text-decoration:none;\">ann@acme.az</a>"));
    QVERIFY(!html.contains("href=\"Baku"));
    // Without icons there is no icon cell.
    QVERIFY(!html.contains("<img"));
    // In the other templates every contact is plain text.
    for (const SignatureTemplateId id : templates) {
        if (id != SignatureTemplateId::pro)
            QVERIFY(!buildSignatureHtmlForSending(id, fields, SignatureStyle(), sendingAssets()).contains("<a "));
    }
}

void SignatureHtmlTest::storedHtmlCarriesTheMetaAndNoImages()
{
    const SignatureFields fields = rich();
    const SignatureStyle style = styleFor(SignatureTemplateId::pro, SignatureSize::medium);
    const QString stored = buildSignatureHtml(SignatureTemplateId::pro, fields, style);
    const QString meta = signature::encodeMeta(SignatureTemplateId::pro, fields, style);
    // The stored form is the meta line, a line feed and exactly the sending HTML built with no
    // assets, which is why it holds no image.
    QVERIFY(stored.startsWith(meta + '\n'));
    QCOMPARE(stored.mid(meta.size() + 1),
             buildSignatureHtmlForSending(SignatureTemplateId::pro, fields, style, SignatureAssets::none()));
    // Socials as the network's name in the theme colour; the e-mail shows; no image at all.
    QVERIFY(stored.contains("<span style=\"color:#2F80ED;font-size:12px;\">linkedin</span>"));
    QVERIFY(stored.contains("aysel@vexlo.az"));
    QVERIFY(!stored.contains("<img"));
    // Decoding reads the fields back from the stored string; the e-mail is expected empty even
    // though the HTML shows it.
    const std::optional<TemplateSignature> back = tryDecodeSignature(stored);
    QVERIFY(back);
    QCOMPARE(back->fields.email, QString());
    // The sent HTML shows the hosted icons instead.
    const QString sent = buildSignatureHtmlForSending(SignatureTemplateId::pro, fields, style, sendingAssets());
    // With hosted icons, socials are 28 pixels and contacts 18 at medium, and the name-in-span
    // fallback disappears.
    QVERIFY(sent.contains("<img src=\"https://mail.example/sig/blue/linkedin.png\" width=\"28\" height=\"28\""));
    QVERIFY(sent.contains("<img src=\"https://mail.example/sig/blue/phone.png\" width=\"18\" height=\"18\""));
    QVERIFY(!sent.contains("<span"));
}

void SignatureHtmlTest::themeOutsideTheListIsGreen()
{
    SignatureFields fields;
    fields.company = "Vexlo";
    fields.linkedin = "in/a";
    // The unknown id must fall back to green in card's background and text colour, in classic's
    // left border and in the theme part of the hosted icon path.
    const SignatureStyle style{"purple"};
    const QString card = buildSignatureHtmlForSending(SignatureTemplateId::card, fields, style, SignatureAssets::none());
    QVERIFY(card.contains("background:#16A45F;"));
    QVERIFY(card.contains("color:#16A45F;"));
    QVERIFY(buildSignatureHtmlForSending(SignatureTemplateId::classic, fields, style, SignatureAssets::none())
                .contains("border-left:3px solid #16A45F;"));
    const SignatureAssets assets = SignatureAssets::forSending({SignatureIcon::linkedin}, false, false, "purple");
    QVERIFY(assets.iconSrc.value(SignatureIcon::linkedin).endsWith("/sig/green/linkedin.png"));
}

void SignatureHtmlTest::textsAreEscapedOnce()
{
    SignatureFields fields;
    fields.name = "A&B <C> &amp; \"D\"";
    fields.title = "x<y";
    fields.company = "R&D";
    const QString html = buildSignatureHtmlForSending(SignatureTemplateId::classic, fields, SignatureStyle(), SignatureAssets::none());
    // Escaped exactly once: an already written &amp; becomes &amp;amp;, and quotes stay as they
    // are in element text.
    QVERIFY(html.contains(">A&amp;B &lt;C&gt; &amp;amp; \"D\"</div>"));
    // Title and company share one line, joined by a middle dot.
    QVERIFY(html.contains(">x&lt;y · R&amp;D</div>"));
    // esc covers only &, < and >; attr also escapes both quote marks, which element text doesn't
    // need.
    QCOMPARE(signature::esc("a&<>\"'"), QString("a&amp;&lt;&gt;\"'"));
    QCOMPARE(signature::attr("a&<>\"'"), QString("a&amp;&lt;&gt;&quot;&#39;"));
}

void SignatureHtmlTest::typedLinksNeverLeaveTheirAttribute_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("href"); // the link it makes, "" for none
    QTest::newRow("quote in web") << "web" << "x.az\" onmouseover=\"alert(1)" << "";
    QTest::newRow("apostrophe in web") << "web" << "x.az/o'neil" << "https://x.az/o'neil";
    QTest::newRow("script scheme in web") << "web" << "javascript:alert(1)" << "";
    QTest::newRow("quote in a social field") << "linkedin" << "in/a\" style=\"x" << "";
    QTest::newRow("tag in a social field") << "youtube" << "youtube.com/'><script>" << "";
    QTest::newRow("apostrophe in a social field") << "facebook" << "https://fb.com/o'neil" << "https://fb.com/o'neil";
    QTest::newRow("quote in the name") << "name" << "Ann \"the\" <b>boss</b>" << "";
}

void SignatureHtmlTest::typedLinksNeverLeaveTheirAttribute()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, href);
    SignatureFields fields;
    fields.name = "Ann";
    fields.email = "ann@acme.az";
    if (field == "web")
        fields.web = typed;
    else if (field == "linkedin")
        fields.linkedin = typed;
    else if (field == "youtube")
        fields.youtube = typed;
    else if (field == "facebook")
        fields.facebook = typed;
    else
        fields.name = typed;
    fields.photo = fields.logo = true;
    // Any attribute outside this set, such as an event handler split out of an href, fails the
    // test.
    const QSet<QString> allowed{"class", "style", "cellpadding", "cellspacing", "border", "href", "src", "width", "height", "alt"};
    for (const SignatureTemplateId id : templates) {
        for (const bool stored : {true, false}) {
            // Both forms are checked: the stored one without its first (meta) line, and the
            // sending one with every image source present.
            const QString html = stored ? buildSignatureHtml(id, fields, SignatureStyle()).section('\n', 1)
                                        : buildSignatureHtmlForSending(id, fields, SignatureStyle(), sendingAssets());
            QStringList links;
            // attributesOf decodes entities, so an escaped apostrophe in an href compares equal to
            // the plain expected URL.
            for (const QString &line : attributesOf(html)) {
                QVERIFY2(!line.startsWith("error"), qPrintable(line + "\n" + html));
                const QString name = line.section(' ', 1).section('=', 0, 0);
                QVERIFY2(allowed.contains(name), qPrintable(line));
                // tel: and mailto: links come from the phone and e-mail, not from the typed value,
                // so they are left out.
                if (name == "href" && !line.contains("=tel:") && !line.contains("=mailto:"))
                    links.append(line.section('=', 1));
            }
            // Socials link in every template but compact, while the web address links only in pro.
            const bool showsSocials = id != SignatureTemplateId::compact;
            const bool linksContacts = id == SignatureTemplateId::pro;
            const bool expectLink = !href.isEmpty() && (field == "web" ? linksContacts : showsSocials);
            QCOMPARE(links, expectLink ? QStringList{href} : QStringList{});
            // What was typed is still shown, as text, where the layout shows that field.
            if (field == "name" || (field == "web"))
                QVERIFY2(textOf(html).contains(typed.trimmed()), qPrintable(html));
        }
    }
}

void SignatureHtmlTest::assetsForSending()
{
    const SignatureAssets assets = SignatureAssets::forSending(
        {SignatureIcon::phone, SignatureIcon::web, SignatureIcon::instagram}, true, false, "blue");
    // The second argument controls the logo source and the third the photo source; images get
    // Content-ID sources while icons are hosted under the mail origin's host with the theme in the
    // path.
    QVERIFY(!assets.photoSrc);
    QCOMPARE(assets.logoSrc, std::optional<QString>("cid:sig-logo"));
    const QString host = Env::mailOrigin().host();
    // Only the requested icons get a source.
    QCOMPARE(assets.iconSrc.size(), 3);
    QCOMPARE(assets.iconSrc.value(SignatureIcon::phone), "https://" + host + "/sig/blue/phone.png");
    QCOMPARE(assets.iconSrc.value(SignatureIcon::instagram), "https://" + host + "/sig/blue/instagram.png");
    const SignatureAssets photoOnly = SignatureAssets::forSending({}, false, true, "gold");
    QCOMPARE(photoOnly.photoSrc, std::optional<QString>("cid:sig-photo"));
    QVERIFY(!photoOnly.logoSrc);
    QVERIFY(photoOnly.iconSrc.isEmpty());
}

void SignatureHtmlTest::plainText_data()
{
    QTest::addColumn<SignatureFields>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every line") << rich()
                                << "Aysel Məmmədova & Co <HQ>\nBaş mühasib · Vexlo MMC\n"
                                   "+994 (50) 123-45-67 | aysel@vexlo.az | vexlo.az | Bakı, Nizami 5\n"
                                   "https://linkedin.com/in/aysel | https://instagram.com/vexlo | "
                                   "https://youtube.com/@vexlo | https://facebook.com/vexlo";
    SignatureFields web;
    web.web = " x.az ";
    // With no name the first line stays as an empty line; blank fields are dropped, and an empty
    // title leaves no separator before the company.
    QTest::newRow("only a web address: an empty first line") << web << "\nx.az";
    QTest::newRow("nothing: one empty line") << SignatureFields() << "";
    SignatureFields company;
    company.name = "Ann";
    company.company = " Acme ";
    company.facebook = "  ";
    QTest::newRow("company alone, blank social") << company << "Ann\nAcme";
}

void SignatureHtmlTest::plainText()
{
    QFETCH(SignatureFields, fields);
    // QTEST compares with the "expected" column of the current row.
    QTEST(buildSignaturePlainText(fields), "expected");
}

// A core application is enough here, since nothing is painted and no widget is built.
QTEST_GUILESS_MAIN(SignatureHtmlTest)
#include "tst_signature_html.moc"
