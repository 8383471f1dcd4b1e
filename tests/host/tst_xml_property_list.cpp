/*
 * Tests XmlPropertyListReader: its static parse on in-memory documents and readDictionary on
 * files. The first table parses well-formed documents of every value type and compares the
 * variantText of the root with an expected string. The second gives malformed, out-of-range,
 * over-deep and entity-bomb documents and requires parse to return an empty optional. The third
 * puts different kinds of file-system entries at one path and checks that readDictionary reads
 * only a regular file, or a link to one, that holds a dictionary and stays within maximumFileSize.
 */
#include "XmlPropertyListReader.h"

#include "support/PropertyLists.h"
#include "support/VariantText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vexlo;
using vexlo::test::variantText;

namespace {

// Wraps a body in the full property list document from the shared helper, so the bodies below are
// only the root value.
QByteArray plist(const QByteArray &body) { return test::xmlPropertyList(body); }

// Opens depth arrays and then closes them, so nested(2) is "<array><array></array></array>"; used
// at maximumDepth and one level beyond.
QByteArray nested(int depth)
{
    return QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
}

} // namespace

class XmlPropertyListTest : public QObject {
    Q_OBJECT
private slots:
    void readsEveryValueType_data();
    void readsEveryValueType();
    void refusesWhatIsNotAnXmlPropertyList_data();
    void refusesWhatIsNotAnXmlPropertyList();
    void readsOnlyADictionaryFromARegularFile_data();
    void readsOnlyADictionaryFromARegularFile();
};

void XmlPropertyListTest::readsEveryValueType_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected"); // variantText of the root value

    // QVariantMap orders its keys, so the expected text lists a before b although the document
    // puts a last.
    QTest::newRow("booleans, integers, reals, texts, arrays")
        << QByteArray("<dict>\n"
                      "\t<key>b</key><true/>\n"
                      "\t<key>f</key><false/>\n"
                      "\t<key>i</key><integer>-42</integer>\n"
                      "\t<key>r</key><real>0.5</real>\n"
                      "\t<key>s</key><string>light</string>\n"
                      "\t<key>a</key><array><string>x</string><integer>7</integer></array>\n"
                      "</dict>")
        << R"(dict{a: list[text("x"), int(7)], b: bool(true), f: bool(false), i: int(-42), r: real(0.5), s: text("light")})";
    // Arrays and dictionaries may hold each other, and an empty array reads as an empty list.
    QTest::newRow("nested dictionaries and arrays")
        << QByteArray("<dict><key>outer</key><array><dict><key>k</key><array/></dict></array></dict>")
        << R"(dict{outer: list[dict{k: list[]}]})";
    QTest::newRow("empty dictionary") << QByteArray("<dict/>") << "dict{}";
    // Entities are decoded and the CDATA section is kept literally; the spaces around the text are
    // not trimmed, and a self-closing string reads as empty text.
    QTest::newRow("text keeps its spaces, entities and CDATA")
        << QByteArray("<dict><key>a &amp; b</key><string> x &lt;y&gt; <![CDATA[<z>]]> </string>"
                      "<key>e</key><string/></dict>")
        << R"(dict{a & b: text(" x <y> <z> "), e: text("")})";
    QTest::newRow("text in other scripts")
        << QByteArray("<dict><key>dil</key><string>Azərbaycan, Русский</string></dict>")
        << R"(dict{dil: text("Azərbaycan, Русский")})";
    // The lowest signed 64-bit value stays int, the largest unsigned one becomes uint, and spaces
    // around the digits are accepted.
    QTest::newRow("integer limits")
        << QByteArray("<array><integer>-9223372036854775808</integer>"
                      "<integer>18446744073709551615</integer><integer> 12 </integer></array>")
        << "list[int(-9223372036854775808), uint(18446744073709551615), int(12)]";
    // The words nan, +infinity and -infinity are accepted, and an integer-looking 3 inside real is
    // still read as a real.
    QTest::newRow("reals as the system writes them")
        << QByteArray("<array><real>-1e3</real><real>nan</real><real>+infinity</real>"
                      "<real>-infinity</real><real>3</real></array>")
        << "list[real(-1000), real(nan), real(+inf), real(-inf), real(3)]";
    // The whitespace and line breaks inside data are skipped before Base64 decoding, and the date
    // gains milliseconds in the output.
    QTest::newRow("date and data")
        << QByteArray("<array><date>2024-03-08T12:30:00Z</date>"
                      "<data>\n\tAAEC\n\t/w==\n</data></array>")
        << "list[date(2024-03-08T12:30:00.000Z), data(000102ff)]";
    // parse accepts any root type; only readDictionary insists on a dictionary.
    QTest::newRow("a value other than a dictionary at the root")
        << QByteArray("<string>just text</string>") << R"(text("just text"))";
    QTest::newRow("comments and processing instructions between values")
        << QByteArray("<dict><!-- note --><key>a</key><?pi x?><integer>1</integer></dict>")
        << "dict{a: int(1)}";
    // Exactly maximumDepth levels is still accepted; the refusal table adds one more level.
    QTest::newRow("nesting up to the limit")
        << nested(XmlPropertyListReader::maximumDepth)
        << QStringLiteral("list[").repeated(XmlPropertyListReader::maximumDepth)
               + QStringLiteral("]").repeated(XmlPropertyListReader::maximumDepth);
}

void XmlPropertyListTest::readsEveryValueType()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    const std::optional<QVariant> root = XmlPropertyListReader::parse(plist(body));
    QVERIFY2(root, "the list was not read");
    QCOMPARE(variantText(*root), expected);
}

void XmlPropertyListTest::refusesWhatIsNotAnXmlPropertyList_data()
{
    QTest::addColumn<QByteArray>("document");

    // A binary property list header padded with zero bytes; the reader handles only XML.
    const QByteArray binary = QByteArray("bplist00\xd1\x01\x02Q", 12) + QByteArray(30, '\0');
    QTest::newRow("binary property list") << binary;
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not XML") << QByteArray("vexlo.themeMode=light\n");
    // A bare dictionary without the enclosing plist element is refused.
    QTest::newRow("another root element") << QByteArray("<dict><key>a</key><true/></dict>");
    // The plist element holds no value at all.
    QTest::newRow("no value") << plist("");
    QTest::newRow("two values") << plist("<dict/><dict/>");
    QTest::newRow("unknown element") << plist("<dict><key>a</key><colour>red</colour></dict>");
    QTest::newRow("text between entries") << plist("<dict>stray<key>a</key><true/></dict>");
    QTest::newRow("key without a value") << plist("<dict><key>a</key></dict>");
    QTest::newRow("value without a key") << plist("<dict><true/></dict>");
    QTest::newRow("element inside a key") << plist("<dict><key><b>a</b></key><true/></dict>");
    // A repeated key is refused outright rather than letting one of its values win.
    QTest::newRow("duplicate key")
        << plist("<dict><key>a</key><true/><key>a</key><false/></dict>");
    QTest::newRow("boolean with content") << plist("<true>yes</true>");
    QTest::newRow("integer that is not one") << plist("<integer>12abc</integer>");
    // One past the largest unsigned 64-bit value, which the "integer limits" row accepts.
    QTest::newRow("integer beyond 64 bits") << plist("<integer>18446744073709551616</integer>");
    QTest::newRow("real that is not one") << plist("<real>half</real>");
    QTest::newRow("date that is not one") << plist("<date>yesterday</date>");
    QTest::newRow("data that is not Base64") << plist("<data>%%%</data>");
    QTest::newRow("unclosed element") << plist("<dict><key>a</key><true/>");
    // The extra element follows the closing plist element, outside the document.
    QTest::newRow("element after the list") << plist("<dict/>") + "<dict/>";
    QTest::newRow("nesting beyond the limit") << plist(nested(XmlPropertyListReader::maximumDepth + 1));
    // Each entity repeats the one before it sixteen times, so a single e stands for 16^4 = 65536
    // copies of a, and the string uses eight of them; the reader must refuse this instead of
    // expanding it.
    QTest::newRow("entities that expand without end")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n"
                      "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                      "]>\n<plist><string>&e;&e;&e;&e;&e;&e;&e;&e;</string></plist>");
}

void XmlPropertyListTest::refusesWhatIsNotAnXmlPropertyList()
{
    QFETCH(QByteArray, document);
    const std::optional<QVariant> root = XmlPropertyListReader::parse(document);
    // value_or puts in the failure message whatever was read if parse wrongly succeeded.
    QVERIFY2(!root, qPrintable(QStringLiteral("read as ") + variantText(root.value_or(QVariant()))));
}

void XmlPropertyListTest::readsOnlyADictionaryFromARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");

    QTest::newRow("dictionary at the root") << "dictionary" << true;
    QTest::newRow("link to a dictionary") << "link" << true;
    QTest::newRow("no file") << "missing" << false;
    QTest::newRow("array at the root") << "array" << false;
    QTest::newRow("folder in its place") << "folder" << false;
    QTest::newRow("pipe in its place") << "pipe" << false;
    QTest::newRow("file beyond the size limit") << "huge" << false;
    QTest::newRow("file that cannot be opened") << "unreadable" << false;
}

void XmlPropertyListTest::readsOnlyADictionaryFromARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.plist"));
    // All entries are written with the shared helper, under a shorter name.
    const auto write = test::writeFileAt;
    const QByteArray dictionary = plist("<dict><key>a</key><integer>1</integer></dict>");

    if (kind == u"dictionary") {
        QVERIFY(write(path, dictionary));
    } else if (kind == u"link") {
        QVERIFY(write(dir.filePath(QStringLiteral("real.plist")), dictionary));
        // The reader follows the link, so a link to a valid dictionary is read like the file
        // itself.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.plist")), path));
    } else if (kind == u"array") {
        QVERIFY(write(path, plist("<array/>")));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"pipe") {
        // Opening a pipe for reading would wait for a writer that never comes.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"huge") {
        // A well-formed list, only too large.
        const QByteArray padding(XmlPropertyListReader::maximumFileSize, ' ');
        QVERIFY(write(path, plist("<dict>" + padding + "<key>a</key><integer>1</integer></dict>")));
    } else if (kind == u"unreadable") {
        // Root ignores file permissions, so the unreadable case cannot be built and is skipped.
        if (::geteuid() == 0)
            QSKIP("every file can be opened by root");
        QVERIFY(write(path, dictionary));
        // Only the owner-write bit is left, so opening the file for reading fails.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    const std::optional<QVariantMap> result = XmlPropertyListReader().readDictionary(path);
    QCOMPARE(result.has_value(), read);
    if (read)
        QCOMPARE(variantText(*result), QStringLiteral("dict{a: int(1)}"));
}

QTEST_GUILESS_MAIN(XmlPropertyListTest)
#include "tst_xml_property_list.moc"
