/*
 * Serves the app's translated texts in four languages from one table file. texts.inc is included
 * several times under changing VX_TEXT, VX_VALUE and VX_COUNT macros: each pass expands one kind
 * of entry and keeps the others empty. Those passes build three constant tables, three index enums
 * in the same order, and one L member function per entry. Plain texts are looked up by column,
 * value texts fill one named placeholder, and counted texts choose a plural form per language.
 * Lookup by name goes through lazily built hashes. The rest maps language codes and locales to the
 * supported languages, defaulting to az or throwing UnsupportedLocale.
 */
#include "l10n/L.h"

#include <QHash>
#include <QLoggingCategory>

namespace vexlo {

Q_LOGGING_CATEGORY(lcL10n, "vexlo.l10n")

namespace {

// Column order of the tables below.
constexpr int columnOf(Language language)
{
    // Maps a language to its position in the four-text arrays, which are stored as en, az, tr, ru.
    switch (language) {
    case Language::en: return 0;
    case Language::az: return 1;
    case Language::tr: return 2;
    case Language::ru: return 3;
    }
    // A value outside the enum reads the az column.
    return 1;
}

struct PlainText {
    const char *name;
    const char *texts[4]; // en, az, tr, ru
};

struct ValueText {
    const char *name;
    const char *placeholder;
    const char *texts[4]; // en, az, tr, ru
};

struct CountedText {
    const char *name;
    const char *enOne, *enOther, *ruOne, *ruFew, *ruMany, *az, *tr;
};

// VX_COUNT stays defined as empty through the next pass, where it is needed.
#define VX_TEXT(name, en, az, tr, ru) {#name, {en, az, tr, ru}},
#define VX_VALUE(name, placeholder, en, az, tr, ru)
#define VX_COUNT(name, enOne, enOther, ruOne, ruFew, ruMany, az, tr)
constexpr PlainText plainTexts[] = {
#include "l10n/texts.inc"
};
#undef VX_TEXT
#undef VX_VALUE

// This empty VX_TEXT stays defined into the countedTexts pass, which has no definition of its own
// for it.
#define VX_TEXT(name, en, az, tr, ru)
#define VX_VALUE(name, placeholder, en, az, tr, ru) {#name, #placeholder, {en, az, tr, ru}},
constexpr ValueText valueTexts[] = {
#include "l10n/texts.inc"
};
#undef VX_VALUE
#undef VX_COUNT

#define VX_VALUE(name, placeholder, en, az, tr, ru)
#define VX_COUNT(name, enOne, enOther, ruOne, ruFew, ruMany, az, tr) \
    {#name, enOne, enOther, ruOne, ruFew, ruMany, az, tr},
constexpr CountedText countedTexts[] = {
#include "l10n/texts.inc"
};
#undef VX_TEXT
#undef VX_VALUE
#undef VX_COUNT

// Indices into the tables, one enumerator per member.
#define VX_TEXT(name, en, az, tr, ru) plain_##name,
// Each enum lists its entries in the same texts.inc order as its table, so an enumerator is the
// row index of its entry.
#define VX_VALUE(name, placeholder, en, az, tr, ru)
#define VX_COUNT(name, enOne, enOther, ruOne, ruFew, ruMany, az, tr)
enum PlainIndex {
#include "l10n/texts.inc"
};
#undef VX_TEXT
#undef VX_VALUE

// Left defined as empty for the CountedIndex pass below.
#define VX_TEXT(name, en, az, tr, ru)
#define VX_VALUE(name, placeholder, en, az, tr, ru) value_##name,
enum ValueIndex {
#include "l10n/texts.inc"
};
#undef VX_VALUE
#undef VX_COUNT

#define VX_VALUE(name, placeholder, en, az, tr, ru)
#define VX_COUNT(name, enOne, enOther, ruOne, ruFew, ruMany, az, tr) counted_##name,
enum CountedIndex {
#include "l10n/texts.inc"
};
#undef VX_TEXT
#undef VX_VALUE
#undef VX_COUNT

// No range check: the index must come from the enum or from indexByName.
QString plainText(PlainIndex index, Language language)
{
    return QString::fromUtf8(plainTexts[index].texts[columnOf(language)]);
}

QString valueText(ValueIndex index, Language language, const QString &value)
{
    const ValueText &entry = valueTexts[index];
    // The placeholder name comes from the table entry, so a value text whose placeholder is
    // `count` is filled at "{count}".
    const QString placeholder = QLatin1Char('{') + QLatin1String(entry.placeholder) + QLatin1Char('}');
    QString text = QString::fromUtf8(entry.texts[columnOf(language)]);
    const qsizetype at = text.indexOf(placeholder);
    // Only the first occurrence is filled; further copies of the placeholder stay as written. A
    // text without it comes back unchanged.
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

// The candidate form of a counted text for a plural category; an empty pointer when the
// language offers no form of that category.
const char *formFor(const CountedText &entry, Language language, PluralCategory category)
{
    // English has one and other forms, Russian has all four categories, and Azerbaijani and
    // Turkish have only other.
    switch (language) {
    case Language::en:
        return category == PluralCategory::one ? entry.enOne
            : category == PluralCategory::other ? entry.enOther
                                                : nullptr;
    case Language::ru:
        switch (category) {
        case PluralCategory::one: return entry.ruOne;
        case PluralCategory::few: return entry.ruFew;
        case PluralCategory::many: return entry.ruMany;
        case PluralCategory::other: return entry.ruFew; // fractions only; equals the few-form
        }
        return nullptr;
    case Language::az:
        return category == PluralCategory::other ? entry.az : nullptr;
    case Language::tr:
        return category == PluralCategory::other ? entry.tr : nullptr;
    }
    return nullptr;
}

QString countedText(CountedIndex index, Language language, qint64 n)
{
    const CountedText &entry = countedTexts[index];
    const char *form = nullptr;
    // The exact count 1 takes the one-form first, where the language has one.
    if (n == 1)
        form = formFor(entry, language, PluralCategory::one);
    if (!form)
        form = formFor(entry, language, pluralCategory(language, n));
    if (!form)
        form = formFor(entry, language, PluralCategory::other);
    QString text = QString::fromUtf8(form);
    // Every "{n}" in the chosen form is replaced, not only the first.
    text.replace(QStringLiteral("{n}"), QString::number(n));
    return text;
}

template <class Table>
int indexByName(const Table &table, const QString &name)
{
    // The hash is static per template instantiation, and each table has its own element type, so
    // each table gets its own hash, built on the first lookup. When names repeat, the later row's
    // index overwrites the earlier one.
    static const QHash<QString, int> index = [&] {
        QHash<QString, int> h;
        int i = 0;
        for (const auto &entry : table)
            h.insert(QString::fromLatin1(entry.name), i++);
        return h;
    }();
    return index.value(name, -1);
}

} // namespace

const QList<Language> &supportedLanguages()
{
    // The order in which languageFromCode and resolveSystemLanguage try the languages.
    static const QList<Language> order{Language::az, Language::tr, Language::ru, Language::en};
    return order;
}

QString languageCode(Language language)
{
    switch (language) {
    case Language::az: return QStringLiteral("az");
    case Language::en: return QStringLiteral("en");
    case Language::ru: return QStringLiteral("ru");
    case Language::tr: return QStringLiteral("tr");
    }
    return QStringLiteral("az");
}

std::optional<Language> languageFromCode(const QString &code)
{
    // Only the language part of the code matters; the territory is ignored, so "ru_RU" and "ru"
    // both give Russian.
    const QLocale::Language wanted = QLocale(code).language();
    // An empty code, or one QLocale reads as C or as any language, gives none instead of a match.
    if (code.isEmpty() || wanted == QLocale::C || wanted == QLocale::AnyLanguage)
        return std::nullopt;
    for (Language language : supportedLanguages()) {
        if (QLocale(languageCode(language)).language() == wanted)
            return language;
    }
    return std::nullopt;
}

PluralCategory pluralCategory(Language language, qint64 n)
{
    switch (language) {
    case Language::en:
    case Language::az:
    case Language::tr:
        return n == 1 ? PluralCategory::one : PluralCategory::other;
    case Language::ru: {
        // Negative counts are classed by their absolute value.
        const qint64 abs = n < 0 ? -n : n;
        const qint64 mod10 = abs % 10;
        const qint64 mod100 = abs % 100;
        // The Russian rule: one when the count ends in 1 but not in 11. Examples: 21 is one, 11 is
        // many.
        if (mod10 == 1 && mod100 != 11)
            return PluralCategory::one;
        // Few when the count ends in 2 to 4 but not in 12 to 14. Examples: 22 is few, 112 is many.
        if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
            return PluralCategory::few;
        return PluralCategory::many;
    }
    }
    // Reached only by a value outside the enum.
    return PluralCategory::other;
}

L::L() : m_language(Language::az) {}

// This pass expands all three macros, producing one L member function per table row, bound to that
// row's enumerator.
#define VX_TEXT(name, en, az, tr, ru) \
    QString L::name() const { return plainText(plain_##name, m_language); }
#define VX_VALUE(name, placeholder, en, az, tr, ru) \
    QString L::name(const QString &placeholder) const \
    { \
        return valueText(value_##name, m_language, placeholder); \
    }
#define VX_COUNT(name, enOne, enOther, ruOne, ruFew, ruMany, az, tr) \
    QString L::name(qint64 n) const { return countedText(counted_##name, m_language, n); }
#include "l10n/texts.inc"
#undef VX_TEXT
#undef VX_VALUE
#undef VX_COUNT

QString L::text(const QString &member) const
{
    const int index = indexByName(plainTexts, member);
    // An unknown name logs a warning and returns an empty string rather than failing.
    if (index < 0) {
        qCWarning(lcL10n) << "no plain text named" << member;
        return {};
    }
    return plainText(PlainIndex(index), m_language);
}

QString L::withValue(const QString &member, const QString &value) const
{
    const int index = indexByName(valueTexts, member);
    if (index < 0) {
        qCWarning(lcL10n) << "no text with a value named" << member;
        return {};
    }
    return valueText(ValueIndex(index), m_language, value);
}

QString L::counted(const QString &member, qint64 n) const
{
    const int index = indexByName(countedTexts, member);
    if (index < 0) {
        qCWarning(lcL10n) << "no counted text named" << member;
        return {};
    }
    return countedText(CountedIndex(index), m_language, n);
}

QList<L::Member> L::members()
{
    QList<Member> all;
    // Members are listed as plain texts, then value texts, then counted texts, each in table
    // order.
    for (const auto &entry : plainTexts)
        all.append({QString::fromLatin1(entry.name), Shape::plain});
    for (const auto &entry : valueTexts)
        all.append({QString::fromLatin1(entry.name), Shape::value});
    for (const auto &entry : countedTexts)
        all.append({QString::fromLatin1(entry.name), Shape::counted});
    return all;
}

QStringList L::formsOf(const QString &member) const
{
    // The name is tried against the plain, value and counted tables in that order, and the first
    // table that holds it decides the result.
    if (int i = indexByName(plainTexts, member); i >= 0)
        return {plainText(PlainIndex(i), m_language)};
    if (int i = indexByName(valueTexts, member); i >= 0)
        return {QString::fromUtf8(valueTexts[i].texts[columnOf(m_language)])};
    if (int i = indexByName(countedTexts, member); i >= 0) {
        QStringList forms;
        for (auto category : {PluralCategory::one, PluralCategory::few, PluralCategory::many,
                              PluralCategory::other}) {
            // Forms the language lacks are skipped. For Russian the few-form appears twice, since
            // other maps to it; English gives two forms, and Azerbaijani and Turkish give one.
            if (const char *form = formFor(countedTexts[i], m_language, category))
                forms.append(QString::fromUtf8(form));
        }
        return forms;
    }
    return {};
}

L lookupL(Language language)
{
    switch (language) {
    case Language::az: return LAz();
    case Language::en: return LEn();
    case Language::ru: return LRu();
    case Language::tr: return LTr();
    }
    // A value outside the enum falls back to the Azerbaijani texts.
    return LAz();
}

L lookupL(const QLocale &locale)
{
    // Tested in the order az, en, ru, tr.
    for (Language language : {Language::az, Language::en, Language::ru, Language::tr}) {
        // Only the language part is compared, so any territory of a supported language matches.
        if (locale.language() == QLocale(languageCode(language)).language())
            return lookupL(language);
    }
    // The locale's text form: language and territory codes joined by an underscore.
    const QString name = locale.name();
    const QString message = QStringLiteral("L.delegate failed to load unsupported locale \"%1\". "
                                           "This is likely an issue with the localization "
                                           "configuration; please report it with the list of "
                                           "supported locales.")
                                .arg(name);
    // An unsupported locale throws instead of falling back. The message carries the locale's name
    // so the unsupported code is visible.
    throw UnsupportedLocale(message.toStdString());
}

Language resolveSystemLanguage(const QStringList &preferred)
{
    // The entries are tried in the given order, and the first supported language wins. Example:
    // ["de", "tr_TR"] gives Turkish.
    for (const QString &entry : preferred) {
        const QLocale::Language wanted = QLocale(entry).language();
        for (Language language : supportedLanguages()) {
            if (QLocale(languageCode(language)).language() == wanted)
                return language;
        }
    }
    // Azerbaijani when no entry is supported or the list is empty.
    return Language::az;
}

} // namespace vexlo
