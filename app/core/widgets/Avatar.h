#pragma once

#include <QColor>
#include <QLocale>
#include <QString>

namespace vexlo {

// What Avatar.qml draws without a photo: initials on a colour chosen by the seed.
class Avatar {
public:
    // Up to two characters of the name, upper-cased by the rules of `locale` (the shown
    // language): the first two of a single word, else the first of each of the first two
    // words; "?" when no word holds a letter or digit. Words are split at white space, full
    // stops, underscores, at signs and hyphens; only letters, digits and pictographs count
    // (quotes, brackets and other marks of a word are passed over), and a character is what
    // the reader sees as one (an emoji or a letter with its marks).
    static QString initialsOf(const QString &name, const QLocale &locale);
    // One of eight colours, the same for every spelling of the seed that differs in case.
    static QColor colorFor(const QString &seed);
};

} // namespace vexlo
