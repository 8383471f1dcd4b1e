/*
 * Chooses an attachment row's icon name from the lower-cased MIME type and file name. The MIME
 * prefix decides pictures, sound and video, either one can mark a PDF, and archives, documents and
 * tables are recognised by file extension alone.
 */
#include "features/mail/AttachmentIcon.h"

#include <QStringList>

namespace vexlo {

namespace {

// True when the name ends with one of the endings. The comparison is case-sensitive, so callers
// pass names that are already lower-cased.
bool endsWithAny(const QString &name, const QStringList &endings)
{
    for (const QString &ending : endings) {
        if (name.endsWith(ending))
            return true;
    }
    return false;
}

} // namespace

QString attachmentIcon(const std::optional<QString> &mime, const QString &name)
{
    // An absent MIME type becomes an empty string, which matches no prefix. For example, no type
    // with "Report.PDF" still reaches the .pdf check through the lower-cased name.
    const QString type = mime.value_or(QString()).toLower();
    const QString file = name.toLower();
    if (type.startsWith(QLatin1String("image/")))
        return QStringLiteral("image");
    if (type.startsWith(QLatin1String("audio/")))
        return QStringLiteral("audiotrack");
    if (type.startsWith(QLatin1String("video/")))
        return QStringLiteral("movie");
    if (type.contains(QLatin1String("pdf")) || file.endsWith(QLatin1String(".pdf")))
        return QStringLiteral("picture_as_pdf");
    if (endsWithAny(file, {QStringLiteral(".zip"), QStringLiteral(".rar"), QStringLiteral(".7z")}))
        return QStringLiteral("folder_zip");
    if (endsWithAny(file, {QStringLiteral(".doc"), QStringLiteral(".docx")}))
        return QStringLiteral("description");
    if (endsWithAny(file, {QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".csv")}))
        return QStringLiteral("table_chart");
    return QStringLiteral("insert_drive_file");
}

} // namespace vexlo
