/*
 * Builds the side rail footer's texts from the localised strings in L: the maker sentence as
 * escaped styled text, the version without its build suffix, and the update button's label for
 * each installer stage.
 */
#include "core/widgets/MadeByNote.h"

#include "l10n/L.h"

#include <cmath>

namespace vexlo {

QString MadeByNote::span(const L &l, const QColor &nameColor)
{
    const QString placeholder = QStringLiteral("{maker}");
    const QString sentence = l.madeBy(placeholder);
    // When the translation lacks the placeholder, the whole sentence goes before the name and
    // nothing comes after it.
    const qsizetype at = sentence.indexOf(placeholder);
    const QString before = at < 0 ? sentence : sentence.left(at);
    const QString after = at < 0 ? QString() : sentence.mid(at + placeholder.size());
    return before.toHtmlEscaped() + QStringLiteral("<b><font color=\"%1\">%2</font></b>")
                                        .arg(nameColor.name(QColor::HexArgb),
                                             QString::fromUtf8(maker).toHtmlEscaped())
           + after.toHtmlEscaped();
}

QString MadeByNote::versionLine(const L &l, const QString &version)
{
    // Keeps the part before the first "+", so "1.4.2+37" gives "1.4.2"; a version without one
    // stays whole.
    return l.versionLine(version.section(QLatin1Char('+'), 0, 0));
}

bool MadeByNote::isBusyStage(const QString &stage)
{
    return stage == QLatin1String("downloading") || stage == QLatin1String("launching")
           || stage == QLatin1String("installing");
}

QString MadeByNote::updateLabel(const L &l, const QString &stage, double progress,
                                const QString &version)
{
    if (stage == QLatin1String("downloading")) {
        if (progress < 0)
            return l.updateButtonDownloading();
        // Turns the fraction into a whole percentage, rounded to the nearest: 0.456 gives "46".
        return l.updateButtonProgress(QString::number(std::lround(progress * 100)));
    }
    if (stage == QLatin1String("launching"))
        return l.updateButtonLaunching();
    if (stage == QLatin1String("installing"))
        return l.updateButtonInstalling();
    if (stage == QLatin1String("failed"))
        return l.updateButtonFailed();
    // Any other stage, an empty or unknown name included, shows the idle label with the given
    // version.
    return l.updateButtonIdle(version);
}

} // namespace vexlo
