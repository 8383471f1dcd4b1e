/*
 * Reads a recorded request body either as JSON or as multipart form data. json() parses the whole
 * body. parts() splits a multipart body at its boundary into parts, each with a name, file name,
 * content type and data. field, fields and files each call parts() again and filter its result by
 * name and by whether the part has a file name.
 */
#include "RecordedRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vexlo::fake {

QJsonValue RecordedRequest::json() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Any parse error gives Undefined, the same result as a body that is neither an object nor an
    // array.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue::Undefined;
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue::Undefined;
}

QList<MultipartPart> RecordedRequest::parts() const
{
    QList<MultipartPart> result;
    const QByteArray type = header("content-type");
    static const QRegularExpression boundaryPattern(
        QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto match = boundaryPattern.match(QString::fromLatin1(type));
    // Without a multipart content type and a boundary parameter the result is empty. The boundary
    // may be quoted, and the capture leaves the quotes out.
    if (!type.startsWith("multipart/") || !match.hasMatch())
        return result;
    const QByteArray boundary = "--" + match.captured(1).toLatin1();
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
        qsizetype start = at + boundary.size();
        // A boundary followed directly by "--" is the closing delimiter, so parsing stops there.
        if (body.mid(start, 2) == "--")
            break;
        // Moves past the CRLF that ends the boundary line.
        start = body.indexOf("\r\n", start) + 2;
        const qsizetype next = body.indexOf(boundary, start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start, next - start - 2); // without the CRLF before
        // Part headers end at the first blank line. A chunk without one is taken as data with no
        // headers.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        const QByteArray head = split >= 0 ? chunk.left(split) : QByteArray();
        MultipartPart part;
        part.data = split >= 0 ? chunk.mid(split + 4) : chunk;
        // Splitting on LF and then trimming also drops the CR of each CRLF.
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-type") {
                part.contentType = value;
            } else if (name == "content-disposition") {
                static const QRegularExpression nameRe(QStringLiteral("\\bname=\"([^\"]*)\""));
                static const QRegularExpression fileRe(QStringLiteral("\\bfilename=\"([^\"]*)\""));
                const QString text = QString::fromUtf8(value);
                // The \b keeps name= from matching inside filename=. For form-data; name="a";
                // filename="b.txt" this gives name a and fileName b.txt. A missing attribute
                // captures an empty string.
                part.name = nameRe.match(text).captured(1);
                part.fileName = fileRe.match(text).captured(1);
            }
        }
        result.append(part);
        at = next;
    }
    return result;
}

QString RecordedRequest::field(const QString &name) const
{
    for (const MultipartPart &part : parts()) {
        // Parts with a file name are skipped, so a file part never stands in for a plain field
        // with the same name. With no match the result is an empty string.
        if (part.name == name && part.fileName.isEmpty())
            return QString::fromUtf8(part.data);
    }
    return {};
}

QStringList RecordedRequest::fields(const QString &name) const
{
    QStringList values;
    for (const MultipartPart &part : parts()) {
        if (part.name == name && part.fileName.isEmpty())
            values.append(QString::fromUtf8(part.data));
    }
    return values;
}

QList<MultipartPart> RecordedRequest::files(const QString &name) const
{
    QList<MultipartPart> found;
    for (const MultipartPart &part : parts()) {
        if (part.name == name && !part.fileName.isEmpty())
            found.append(part);
    }
    return found;
}

} // namespace vexlo::fake
