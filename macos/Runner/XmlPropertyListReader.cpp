/*
 * Turns the XML form of a property list into a tree of QVariant values, refusing the whole
 * document on anything it does not expect. readDictionary checks that the path is a regular file
 * within the size limit, reads it and hands the bytes to parse. parse requires a plist element
 * that holds exactly one value and nothing after it. Parser descends through that value on one
 * shared QXmlStreamReader, with nextBoundary skipping ignorable tokens, and the scalar elements go
 * through the text converters above it.
 */
#include "XmlPropertyListReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <limits>

namespace vexlo {

namespace {

using Token = QXmlStreamReader::TokenType;

// The next start or end of an element, or the end of the document. White space, comments,
// processing instructions and the document type are passed over; anything else (text between
// elements, an entity that was not resolved, an error) gives Invalid.
Token nextBoundary(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        const Token token = xml.readNext();
        switch (token) {
        case Token::StartElement:
        case Token::EndElement:
        case Token::EndDocument:
            return token;
        case Token::Characters:
            if (xml.isWhitespace())
                continue;
            return Token::Invalid;
        case Token::StartDocument:
        case Token::Comment:
        case Token::ProcessingInstruction:
        case Token::DTD:
            continue;
        default:
            return Token::Invalid;
        }
    }
    // atEnd is also true after a parse error, so hasError decides whether the loop stopped at a
    // real end or at broken XML.
    return xml.hasError() ? Token::Invalid : Token::EndDocument;
}

std::optional<QVariant> integerFrom(const QString &text)
{
    bool ok = false;
    // Signed first: "-5" gives a qlonglong and "18446744073709551615" falls through to the
    // unsigned parse as a qulonglong.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (ok)
        return QVariant(value);
    // A negative number below the signed range is not retried as unsigned, so it makes the value
    // fail.
    if (!text.startsWith(QLatin1Char('-'))) {
        const qulonglong large = text.toULongLong(&ok, 10);
        if (ok)
            return QVariant(large);
    }
    return std::nullopt;
}

std::optional<QVariant> realFrom(const QString &text)
{
    // The special values are matched without case, so "NaN" and "-Infinity" are accepted as well.
    const QString lower = text.toLower();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (lower == u"nan")
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity")
        return QVariant(infinity);
    if (lower == u"-inf" || lower == u"-infinity")
        return QVariant(-infinity);
    bool ok = false;
    // Qt parses in the C locale: "1.5" is accepted and "1,5" fails.
    const double value = text.toDouble(&ok);
    return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
}

std::optional<QVariant> dateFrom(const QString &text)
{
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    // A time read with any zone is handed back converted to UTC.
    return moment.isValid() ? std::optional<QVariant>(QVariant(moment.toUTC())) : std::nullopt;
}

std::optional<QVariant> dataFrom(const QString &text)
{
    QByteArray base64;
    base64.reserve(text.size());
    // White space is dropped because data elements may wrap their base64 over several lines.
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // A character outside ASCII is refused before the cast to char, which would otherwise keep
        // only its low byte.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        base64.append(char(c.unicode()));
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QVariant>(QVariant(decoded.decoded)) : std::nullopt;
}

// Each method is entered on a start element and returns with the reader on that element's end, so
// the callers can go on with nextBoundary.
class Parser {
public:
    explicit Parser(QXmlStreamReader &xml) : m_xml(xml) {}

    // The value whose start element the reader is on; afterwards the reader is on its end.
    std::optional<QVariant> value(int depth)
    {
        // The root is depth 1; refusing deeper levels bounds the recursion through dictionary and
        // array.
        if (depth > XmlPropertyListReader::maximumDepth)
            return std::nullopt;
        // The qualified name includes any prefix, so a prefixed element such as p:dict counts as
        // unknown.
        const QStringView name = m_xml.qualifiedName();
        if (name == u"dict")
            return dictionary(depth);
        if (name == u"array")
            return array(depth);
        if (name == u"true" || name == u"false") {
            const bool truth = name == u"true";
            const std::optional<QString> content = text();
            // The text is trimmed, so "<true> </true>" is accepted while "<true>x</true>" or a
            // child element is refused.
            if (!content || !content->isEmpty())
                return std::nullopt;
            return QVariant(truth);
        }
        if (name == u"string") {
            // A string keeps its white space.
            const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(QVariant(content));
        }
        const auto scalar = [this](auto convert) -> std::optional<QVariant> {
            const std::optional<QString> content = text();
            // The converters receive trimmed text, so "<integer> 42 </integer>" gives 42.
            return content ? convert(*content) : std::nullopt;
        };
        if (name == u"integer")
            return scalar(integerFrom);
        if (name == u"real")
            return scalar(realFrom);
        if (name == u"date")
            return scalar(dateFrom);
        if (name == u"data")
            return scalar(dataFrom);
        return std::nullopt;
    }

private:
    // The text of an element without children, trimmed.
    std::optional<QString> text()
    {
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return std::nullopt;
        return content.trimmed();
    }

    std::optional<QVariant> dictionary(int depth)
    {
        QVariantMap entries;
        for (;;) {
            const Token token = nextBoundary(m_xml);
            if (token == Token::EndElement)
                return QVariant(entries);
            // Entries must alternate key, value; a value with no key before it ends the dictionary
            // as unreadable.
            if (token != Token::StartElement || m_xml.qualifiedName() != u"key")
                return std::nullopt;
            const QString key = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            // A repeated key makes the file unreadable rather than letting one value silently win.
            if (m_xml.hasError() || entries.contains(key))
                return std::nullopt;
            // The element right after a key must be its value; an end element here means a key
            // with no value.
            if (nextBoundary(m_xml) != Token::StartElement)
                return std::nullopt;
            std::optional<QVariant> entry = value(depth + 1);
            if (!entry)
                return std::nullopt;
            entries.insert(key, *entry);
        }
    }

    std::optional<QVariant> array(int depth)
    {
        QVariantList items;
        for (;;) {
            const Token token = nextBoundary(m_xml);
            if (token == Token::EndElement)
                return QVariant(items);
            if (token != Token::StartElement)
                return std::nullopt;
            std::optional<QVariant> item = value(depth + 1);
            if (!item)
                return std::nullopt;
            items.append(*item);
        }
    }

    QXmlStreamReader &m_xml;
};

} // namespace

std::optional<QVariant> XmlPropertyListReader::parse(const QByteArray &document)
{
    // The binary form: not this reader's.
    if (document.startsWith("bplist"))
        return std::nullopt;
    QXmlStreamReader xml(document);
    if (nextBoundary(xml) != Token::StartElement || xml.qualifiedName() != u"plist")
        return std::nullopt;
    // The plist element must hold a value; an empty one is refused.
    if (nextBoundary(xml) != Token::StartElement)
        return std::nullopt;
    std::optional<QVariant> root = Parser(xml).value(1);
    // After the value only plist's end and the end of the document may follow, so a second root
    // value is refused.
    if (!root || nextBoundary(xml) != Token::EndElement || nextBoundary(xml) != Token::EndDocument
        || xml.hasError())
        return std::nullopt;
    return root;
}

std::optional<QVariantMap> XmlPropertyListReader::readDictionary(const QString &path) const
{
    // Only a regular file (or a link to one) is opened: a pipe would block the start.
    const QFileInfo info(path);
    // Checked before opening, so a folder, a pipe or an oversized file is never read.
    if (!info.isFile() || info.size() > maximumFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte beyond the limit is requested so that a file which grew after the size check is
    // still caught.
    const QByteArray document = file.read(maximumFileSize + 1);
    if (document.size() > maximumFileSize)
        return std::nullopt;
    const std::optional<QVariant> root = parse(document);
    // The root can be any value after parse; only a dictionary is accepted here.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

} // namespace vexlo
