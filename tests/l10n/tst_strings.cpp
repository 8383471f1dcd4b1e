/*
 * Tests the localized texts behind L across the supported languages. One table checks that every
 * member has at least one non-blank form in every language. Further tests pin the plural choice
 * for Russian, English and the single-form languages, value insertion, and choosing a language
 * from a QLocale or from the system's preferred list, with an error for an unsupported locale. The
 * last two check that looking up a text by name, as the QML screens do, matches the C++ members,
 * and that every name used in the bundled QML files exists and is read with the method that fits
 * its shape.
 */
#include "l10n/L.h"

#include <QtTest>

using namespace vexlo;

class StringsTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextExistsInEveryLanguage_data();
    void everyTextExistsInEveryLanguage();
    void russianPlural_data();
    void russianPlural();
    void englishPlural_data();
    void englishPlural();
    void singleFormLanguagesOnlyChangeDigits();
    void valueTextsEmbedTheValueVerbatim();
    void lookupByLocale_data();
    void lookupByLocale();
    void lookupOfUnsupportedLocaleNamesIt();
    void systemLanguageResolution_data();
    void systemLanguageResolution();
    void qmlLookupMatchesMembers();
    void textsNamedByScreensExist();
};

void StringsTest::everyTextExistsInEveryLanguage_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("language");
    // One row per member and language, named "member/code", so a failure names both.
    for (const L::Member &member : L::members()) {
        for (Language language : supportedLanguages()) {
            QTest::addRow("%s/%s", qPrintable(member.name), qPrintable(languageCode(language)))
                << member.name << int(language);
        }
    }
}

void StringsTest::everyTextExistsInEveryLanguage()
{
    QFETCH(QString, member);
    QFETCH(int, language);
    // formsOf returns every form of a member; plural members have several, and every form must be
    // present.
    const QStringList forms = lookupL(Language(language)).formsOf(member);
    QVERIFY2(!forms.isEmpty(), "member has no text");
    // trimmed() makes a form of only spaces fail as well.
    for (const QString &form : forms)
        QVERIFY2(!form.trimmed().isEmpty(), "a form is empty");
}

// The rows show the Russian choice: 1 and 21 take the "one" form, 2 and 22 "few", while 0, 5, 11,
// 12, 25 and 111 take "many", so 11 to 14 never follow their last digit.
void StringsTest::russianPlural_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 one") << qint64(1) << "1 письмо";
    QTest::newRow("2 few") << qint64(2) << "2 письма";
    QTest::newRow("5 many") << qint64(5) << "5 писем";
    QTest::newRow("11 many") << qint64(11) << "11 писем";
    QTest::newRow("12 many") << qint64(12) << "12 писем";
    QTest::newRow("21 one") << qint64(21) << "21 письмо";
    QTest::newRow("22 few") << qint64(22) << "22 письма";
    QTest::newRow("25 many") << qint64(25) << "25 писем";
    QTest::newRow("111 many") << qint64(111) << "111 писем";
    QTest::newRow("0 many") << qint64(0) << "0 писем";
    // The number is inserted without a grouping separator.
    QTest::newRow("1000 digits without grouping") << qint64(1000) << "1000 писем";
}

void StringsTest::russianPlural()
{
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(LRu().mailCount(n), expected);
}

void StringsTest::englishPlural_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("results");
    // English uses the singular only for exactly 1; 0 and 21 take the plural.
    QTest::newRow("0 other") << qint64(0) << "0 recipients" << "0 results";
    QTest::newRow("1 one") << qint64(1) << "1 recipient" << "1 result";
    QTest::newRow("2 other") << qint64(2) << "2 recipients" << "2 results";
    QTest::newRow("21 other") << qint64(21) << "21 recipients" << "21 results";
}

void StringsTest::englishPlural()
{
    QFETCH(qint64, n);
    QFETCH(QString, recipients);
    QFETCH(QString, results);
    QCOMPARE(LEn().msgRecipients(n), recipients);
    QCOMPARE(LEn().searchResults(n), results);
}

void StringsTest::singleFormLanguagesOnlyChangeDigits()
{
    // Azerbaijani and Turkish have one form, so only the digits change between counts.
    QCOMPARE(LAz().searchResults(1), QStringLiteral("1 nəticə"));
    QCOMPARE(LAz().searchResults(5), QStringLiteral("5 nəticə"));
    QCOMPARE(LTr().mailCount(1), QStringLiteral("1 mesaj"));
    QCOMPARE(LTr().mailCount(22), QStringLiteral("22 mesaj"));
}

void StringsTest::valueTextsEmbedTheValueVerbatim()
{
    // Braces and %1 inside the value are inserted as plain text, not treated as placeholders.
    QCOMPARE(LEn().composeBadAddress(QStringLiteral("a{n}%1@x")),
             QStringLiteral("a{n}%1@x is not a valid address."));
    QCOMPARE(LRu().notifyNewMail(QStringLiteral("3")), QStringLiteral("Новых писем: 3"));
}

void StringsTest::lookupByLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("notFound");
    // The four sign-out texts come from one row (the sign-out row of the settings and profile).
    QTest::addColumn<QString>("signOut");
    QTest::newRow("az") << "az" << "az" << "Axtarılan tapılmadı." << "Hesabdan çıx";
    QTest::newRow("en") << "en" << "en" << "Not found." << "Sign out";
    // A locale with a country part still resolves to its language, so localeName is "ru".
    QTest::newRow("ru with country") << "ru_RU" << "ru" << "Не найдено." << "Выйти из аккаунта";
    QTest::newRow("tr") << "tr_TR" << "tr" << "Aranan bulunamadı." << "Oturumu kapat";
}

void StringsTest::lookupByLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, code);
    QFETCH(QString, notFound);
    QFETCH(QString, signOut);
    const L l = lookupL(QLocale(locale));
    QCOMPARE(l.localeName(), code);
    QCOMPARE(l.errNotFound(), notFound);
    QCOMPARE(l.loginSignOut(), signOut);
}

void StringsTest::lookupOfUnsupportedLocaleNamesIt()
{
    try {
        // An unsupported locale throws UnsupportedLocale; only the start of its message is
        // checked, so anything after the locale name may change.
        lookupL(QLocale(QStringLiteral("de_DE")));
        QFAIL("an unsupported locale must not load");
    } catch (const UnsupportedLocale &error) {
        const QString message = QString::fromStdString(error.what());
        QVERIFY2(message.startsWith(
                     QStringLiteral("L.delegate failed to load unsupported locale \"de_DE\". ")),
                 qPrintable(message));
    }
}

void StringsTest::systemLanguageResolution_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("expected");
    // The first preferred language that is supported wins and region suffixes are ignored; with no
    // supported entry, or an empty list, the result is "az".
    QTest::newRow("english then azerbaijani") << QStringList{"en-US", "az"} << "en";
    QTest::newRow("german then french falls back") << QStringList{"de-DE", "fr"} << "az";
    QTest::newRow("russian with country") << QStringList{"ru-RU"} << "ru";
    QTest::newRow("first supported wins") << QStringList{"de", "tr", "en"} << "tr";
    QTest::newRow("empty list") << QStringList{} << "az";
}

void StringsTest::systemLanguageResolution()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, expected);
    QCOMPARE(languageCode(resolveSystemLanguage(preferred)), expected);
}

void StringsTest::qmlLookupMatchesMembers()
{
    const L ru = LRu();
    // The by-name lookups for plain, counted and value texts must give the same strings as calling
    // the members directly.
    QCOMPARE(ru.text(QStringLiteral("errTimeout")), ru.errTimeout());
    QCOMPARE(ru.counted(QStringLiteral("mailCount"), 3), ru.mailCount(3));
    QCOMPARE(ru.withValue(QStringLiteral("composeBadAddress"), QStringLiteral("x")),
             ru.composeBadAddress(QStringLiteral("x")));
    // An unknown name yields an empty string along with a warning that this line declares as
    // expected.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no plain text named"));
    QVERIFY(ru.text(QStringLiteral("noSuchText")).isEmpty());
}

void StringsTest::textsNamedByScreensExist()
{
    // Screens name texts by member; a misspelt name would show an empty text.
    QHash<QString, L::Shape> shapes;
    for (const L::Member &member : L::members())
        shapes.insert(member.name, member.shape);
    // Captures the method in group 1 and the text name in group 2 of each App.l.text, withValue or
    // counted call with a literal name.
    static const QRegularExpression use(
        QStringLiteral("App\\.l\\.(text|withValue|counted)\\(\"([A-Za-z0-9_]+)\""));
    int files = 0;
    // Walks every QML file compiled into the ":/Vexlo" resource tree, including subfolders.
    QDirIterator it(QStringLiteral(":/Vexlo"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++files;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = use.globalMatch(source); match.hasNext();) {
            const auto found = match.next();
            const QString name = found.captured(2);
            QVERIFY2(shapes.contains(name), qPrintable(file.fileName() + ": no text " + name));
            // Each method fits one shape: text reads plain texts, withValue value texts, and
            // counted counted texts.
            const L::Shape expected = found.captured(1) == u"text" ? L::Shape::plain
                : found.captured(1) == u"withValue"               ? L::Shape::value
                                                                  : L::Shape::counted;
            QVERIFY2(shapes.value(name) == expected,
                     qPrintable(file.fileName() + ": " + name + " read with the wrong method"));
        }
    }
    // Guards against passing with nothing scanned when the resources are missing.
    QVERIFY2(files > 0, "the screens are compiled into the library's resources");
}

QTEST_GUILESS_MAIN(StringsTest)
#include "tst_strings.moc"
