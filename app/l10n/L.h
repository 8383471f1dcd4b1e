#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vexlo {

enum class Language { az, en, ru, tr };

// The supported interface languages in the order a system language is matched: az, tr, ru, en.
const QList<Language> &supportedLanguages();
QString languageCode(Language language);
// The language for a code such as "ru" or "ru-RU"; nothing for an unsupported one.
std::optional<Language> languageFromCode(const QString &code);

enum class PluralCategory { one, few, many, other };
// The CLDR plural category of a whole count in the language.
PluralCategory pluralCategory(Language language, qint64 n);

// The texts of the interface in one language. A value: copy it freely; LAz, LEn, LRu and LTr
// pick the language. Screens reach the members through the QML methods text(), withValue()
// and counted() by member name. A C++ function that makes a shown text for QML takes the L as
// its first argument, and the screen passes App.l: a binding is evaluated again only when a
// property it read changes, and a call into C++ reads none, so the language has to come in
// through the call for the text to follow a switch of language.
class L {
    Q_GADGET
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
public:
    L();

    Language language() const { return m_language; }
    // "az", "en", "ru" or "tr".
    QString localeName() const { return languageCode(m_language); }

#define VX_TEXT(name, en, az, tr, ru) QString name() const;
#define VX_VALUE(name, placeholder, en, az, tr, ru) QString name(const QString &placeholder) const;
#define VX_COUNT(name, enOne, enOther, ruOne, ruFew, ruMany, az, tr) QString name(qint64 n) const;
#include "l10n/texts.inc"
#undef VX_TEXT
#undef VX_VALUE
#undef VX_COUNT

    // Lookup by member name, for QML; an unknown name yields an empty text (and a warning).
    Q_INVOKABLE QString text(const QString &member) const;
    Q_INVOKABLE QString withValue(const QString &member, const QString &value) const;
    Q_INVOKABLE QString counted(const QString &member, qint64 n) const;

    enum class Shape { plain, value, counted };
    struct Member {
        QString name;
        Shape shape;
    };
    // Every member, for checks over the whole table.
    static QList<Member> members();
    // Every text a member can produce in this language (all plural forms of a counted one).
    QStringList formsOf(const QString &member) const;

protected:
    explicit L(Language language) : m_language(language) {}

private:
    Language m_language;
};

class LAz : public L {
public:
    LAz() : L(Language::az) {}
};
class LEn : public L {
public:
    LEn() : L(Language::en) {}
};
class LRu : public L {
public:
    LRu() : L(Language::ru) {}
};
class LTr : public L {
public:
    LTr() : L(Language::tr) {}
};

// The language object for a locale. An unsupported language is a programming error and
// throws UnsupportedLocale.
L lookupL(const QLocale &locale);
L lookupL(Language language);

class UnsupportedLocale : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The first supported language of the system's ordered list of preferred languages
// (matched in the order az, tr, ru, en), else Azerbaijani.
Language resolveSystemLanguage(const QStringList &preferred);

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::L)
