#include "core/widgets/Avatar.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <array>

namespace vexlo {

namespace {

// Whether a character as the reader sees it may stand in initials: a letter or a digit (with
// its marks), or a pictograph such as an emoji; never punctuation or another symbol, such as
// the quotes or the angle brackets of a name written with them.
bool fitsInitials(QStringView character)
{
    const QList<uint> units = character.toUcs4();
    if (units.isEmpty())
        return false;
    const QChar::Category category = QChar::category(char32_t(units.first()));
    return (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other)
           || category == QChar::Number_DecimalDigit || category == QChar::Symbol_Other;
}

// The first `count` characters of the text that may stand in initials, each whole as the
// reader sees it (grapheme clusters).
QString leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QString taken;
    qsizetype start = 0;
    while (count > 0) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        const QStringView character = QStringView(text).mid(start, next - start);
        if (fitsInitials(character)) {
            taken += character;
            --count;
        }
        start = next;
    }
    return taken;
}

} // namespace

QString Avatar::initialsOf(const QString &name, const QLocale &locale)
{
    static const QRegularExpression separators(QStringLiteral("[\\s._@-]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression letterOrDigit(QStringLiteral("[\\p{L}\\p{Nd}]"));

    QStringList words;
    for (const QString &piece : name.trimmed().split(separators, Qt::SkipEmptyParts)) {
        if (piece.contains(letterOrDigit))
            words.append(piece);
    }
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return locale.toUpper(leadingCharacters(words.first(), 2));
    return locale.toUpper(leadingCharacters(words.at(0), 1) + leadingCharacters(words.at(1), 1));
}

QColor Avatar::colorFor(const QString &seed)
{
    static constexpr std::array<quint32, 8> palette{0xFFF2B33A, 0xFF7E8FA8, 0xFF8A63E6, 0xFFE8402E,
                                                    0xFF3EAE6A, 0xFF2FBFA6, 0xFF3B82F6, 0xFFF0803C};
    quint32 hash = 0;
    for (const QChar unit : seed.toLower())
        hash = (hash * 31u + unit.unicode()) & 0x7FFFFFFFu;
    return QColor::fromRgba(palette[hash % palette.size()]);
}

} // namespace vexlo
