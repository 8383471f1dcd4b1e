/*
 * Stores a template signature's choices as an HTML comment and reads them back. encodeMeta writes
 * a compact JSON object by hand: a version member, the template, the text fields, the photo and
 * logo switches, then the theme, size, font and photo shape. It wraps the Base64 of that object's
 * UTF-8 between marker and markerEnd. tryDecodeSignature rejects anything that isn't the marker,
 * strict Base64, exact UTF-8 and a JSON object. After that it reads every member with a fallback,
 * so a missing or mistyped value gives a default rather than a failure. Both directions walk the
 * same textKeys table, so the text keys match.
 */
#include "features/settings/SignatureMeta.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>

namespace vexlo {

namespace {

const QLatin1String marker("<!--vexlo-sig:");
const QLatin1String markerEnd("-->");

// The meta comment's text members, in the order they are written.
struct TextKey {
    const char *key;
    // A pointer to member lets one loop write every field and another read every field back.
    QString SignatureFields::*field;
};
const TextKey textKeys[] = {
    {"n", &SignatureFields::name},         {"ti", &SignatureFields::title},
    {"c", &SignatureFields::company},      {"p", &SignatureFields::phone},
    {"w", &SignatureFields::web},          {"adr", &SignatureFields::address},
    {"li", &SignatureFields::linkedin},    {"ig", &SignatureFields::instagram},
    {"yt", &SignatureFields::youtube},     {"fb", &SignatureFields::facebook},
};

// A JSON string: only the quotation mark, the reverse solidus and the control characters
// are escaped; every other character stands for itself.
void appendJsonString(QString &out, const QString &text)
{
    out.append(QLatin1Char('"'));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out.append(QLatin1String("\\\""));
            break;
        case '\\':
            out.append(QLatin1String("\\\\"));
            break;
        case '\b':
            out.append(QLatin1String("\\b"));
            break;
        case '\t':
            out.append(QLatin1String("\\t"));
            break;
        case '\n':
            out.append(QLatin1String("\\n"));
            break;
        case '\f':
            out.append(QLatin1String("\\f"));
            break;
        case '\r':
            out.append(QLatin1String("\\r"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u00%1").arg(c.unicode(), 2, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(QLatin1Char('"'));
}

// ',"key":' before a member's value (no comma before the first).
void appendKey(QString &out, const char *key)
{
    // A string holding only "{" gets no comma. In encodeMeta the string already holds the "v"
    // member, so every key written there gets one.
    if (out.size() > 1)
        out.append(QLatin1Char(','));
    appendJsonString(out, QString::fromLatin1(key));
    out.append(QLatin1Char(':'));
}

void appendMember(QString &out, const char *key, const QString &value)
{
    appendKey(out, key);
    appendJsonString(out, value);
}

void appendMember(QString &out, const char *key, bool value)
{
    appendKey(out, key);
    out.append(value ? QLatin1String("true") : QLatin1String("false"));
}

// Base64 of the standard alphabet with its padding, nothing else: no white space, no missing
// or misplaced "=".
std::optional<QByteArray> strictBase64(QStringView text)
{
    // Only a non-empty length that is a multiple of four is accepted; "QQ==" has length 4 and
    // padding 2.
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    // Only the last one or two characters count as padding. An "=" anywhere earlier fails the
    // alphabet check: "QQ=A" has padding 0 and fails at its third character.
    const qsizetype padding = text.endsWith(QLatin1String("==")) ? 2 : text.endsWith(QLatin1Char('=')) ? 1 : 0;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char16_t c = text[i].unicode();
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                              || c == '+' || c == '/';
        if (!alphabet)
            return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return decoded.decoded;
}

// The text of a JSON value under a text key: a string as it is, absent or null as "", any
// other value as its compact JSON text.
QString metaText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return QString();
    // QJsonDocument holds only an array or an object, so the value is wrapped in an array. For 42
    // this gives "[42]", and the mid() below strips the brackets to "42".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

template <class E>
E enumOf(const QJsonValue &value, E fallback)
{
    // A non-string, an absent value or an unknown name gives the fallback.
    if (!value.isString())
        return fallback;
    return signature::named<E>(value.toString()).value_or(fallback);
}

} // namespace

namespace signature {

QString encodeMeta(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style)
{
    QString json = QStringLiteral("{\"v\":2");
    appendMember(json, "t", nameOf(templateId));
    for (const TextKey &entry : textKeys)
        appendMember(json, entry.key, fields.*entry.field);
    appendMember(json, "ph", fields.photo);
    appendMember(json, "lg", fields.logo);
    appendMember(json, "th", style.themeId);
    appendMember(json, "sz", nameOf(style.size));
    appendMember(json, "fn", nameOf(style.font));
    appendMember(json, "ps", nameOf(style.photoShape));
    json.append(QLatin1Char('}'));
    // Base64 has neither "-" nor ">", so the payload can never contain markerEnd and end the
    // comment early.
    return marker + QString::fromLatin1(json.toUtf8().toBase64()) + markerEnd;
}

} // namespace signature

std::optional<TemplateSignature> tryDecodeSignature(const QString &text)
{
    qsizetype start = 0;
    // Leading white space is allowed before the marker; anything else there means the text is no
    // template signature.
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QStringView rest = QStringView(text).mid(start);
    if (!rest.startsWith(marker))
        return std::nullopt;
    // The index is relative to rest, so the payload lies between the marker's end and the first
    // "-->".
    const qsizetype end = rest.indexOf(markerEnd);
    if (end < 0)
        return std::nullopt;
    const std::optional<QByteArray> bytes = strictBase64(rest.mid(marker.size(), end - marker.size()));
    if (!bytes)
        return std::nullopt;
    // Malformed UTF-8 gives nothing, a sequence cut off at the end included (a decoder that
    // keeps its state would wait for the rest of it instead of failing).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(*bytes);
    // Re-encoding must give exactly the decoded bytes. A payload starting with a byte order mark
    // loses it through ConvertInitialBom, so it fails this comparison.
    if (utf8.hasError() || json.toUtf8() != *bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject meta = document.object();

    TemplateSignature signature;
    for (const TextKey &entry : textKeys)
        signature.fields.*entry.field = metaText(meta.value(QLatin1String(entry.key)));
    // Only a JSON true turns a switch on; the string "true" or the number 1 leave it off.
    signature.fields.photo = meta.value(QLatin1String("ph")) == QJsonValue(true);
    signature.fields.logo = meta.value(QLatin1String("lg")) == QJsonValue(true);

    const QJsonValue theme = meta.value(QLatin1String("th"));
    // An absent or null theme gives "green"; any other value goes through metaText, so a number
    // becomes its JSON text.
    signature.style.themeId = theme.isNull() || theme.isUndefined() ? QStringLiteral("green") : metaText(theme);
    signature.style.size = enumOf(meta.value(QLatin1String("sz")), SignatureSize::medium);
    signature.style.font = enumOf(meta.value(QLatin1String("fn")), SignatureFont::sans);
    signature.style.photoShape = enumOf(meta.value(QLatin1String("ps")), PhotoShape::rounded);
    signature.templateId = enumOf(meta.value(QLatin1String("t")), SignatureTemplateId::classic);
    return signature;
}

} // namespace vexlo
