/*
 * Checks the text and number helpers behind the shared widgets, with no scene: how names become
 * initials and colours, how counts become badge text, how the maker note and update button word
 * themselves per language, how upper case follows the shown language, and how a balanced text
 * picks its width. Most tests are data-driven, one row per case. Each passes a language table from
 * L, or a locale, to a static helper and compares its exact output, so any change in wording or
 * translation shows here.
 */
#include "core/widgets/Avatar.h"
#include "core/widgets/BalancedText.h"
#include "core/widgets/MadeByNote.h"
#include "core/widgets/UnreadBadge.h"
#include "core/widgets/Widgets.h"
#include "l10n/L.h"

#include <QTextDocument>
#include <QtTest>

using namespace vexlo;

class WidgetLogicTest : public QObject {
    Q_OBJECT
private slots:
    void initials_data();
    void initials();
    void avatarColour_data();
    void avatarColour();
    void badgeText_data();
    void badgeText();
    void makerSentence_data();
    void makerSentence();
    void makerNameIsEscapedAndColoured();
    void versionLine_data();
    void versionLine();
    void updateLabel_data();
    void updateLabel();
    void busyStages();
    void errorStateTitle();
    void sectionTitlesUseTheLanguagesCapitals();
    void upperCaseFollowsTheShownLanguage_data();
    void upperCaseFollowsTheShownLanguage();
    void balancedText_data();
    void balancedText();
};

void WidgetLogicTest::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // Names with no letter or digit, blank or made only of separators or symbols, fall back to a
    // question mark.
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("blanks") << "   \t " << "?";
    QTest::newRow("only separators") << " ._-@ " << "?";
    QTest::newRow("only symbols") << "+++ !!" << "?";
    // A single word gives its first two characters upper-cased; a one-letter word gives just that
    // letter.
    QTest::newRow("one word") << "anna" << "AN";
    QTest::newRow("one letter") << "a" << "A";
    QTest::newRow("two words") << "Anna Karimova" << "AK";
    QTest::newRow("full stop") << "ali.veli" << "AV";
    QTest::newRow("address") << "ali_veli@vexlo.app" << "AV";
    QTest::newRow("hyphen and runs") << "  jean--luc  " << "JL";
    // Only the first two counting words are used; the third is ignored.
    QTest::newRow("three words take two") << "Mary Ann Smith" << "MA";
    QTest::newRow("symbol word skipped") << "+ Leyla Aliyeva" << "LA";
    QTest::newRow("digits count") << "42 team" << "4T";
    QTest::newRow("Azerbaijani letters") << "əli ömər" << "ƏÖ";
    QTest::newRow("Cyrillic") << "иван петров" << "ИП";
    // The emoji's surrogate pair is kept together as one initial, and the letter after it gives
    // the second.
    QTest::newRow("emoji first kept whole") << QString::fromUtf8("\U0001F600ali") << QString::fromUtf8("\U0001F600A");
    // The combining accent stays with its e, so the first initial is two code units long.
    QTest::newRow("combining mark kept") << QString::fromUtf8("e\u0301mile zola") << QString::fromUtf8("E\u0301Z");
    QTest::newRow("non-breaking space separates") << QString::fromUtf8("ali\u00A0veli") << "AV";
    // Regressions: marks around a word are passed over, only letters and digits count.
    QTest::newRow("quoted word") << QString::fromUtf8("Yeni \"Test\"") << "YT";
    // Quote marks are passed over, so a lone quoted word gives its first two letters, TE.
    QTest::newRow("quoted single word") << QString::fromUtf8("\"Test\"") << "TE";
    // In each word the first letter or digit counts, past any marks: the first word gives b from
    // the tag, the second gives G.
    QTest::newRow("markup in a name") << QString::fromUtf8("<b>Qalın</b> Göndərən") << "BG";
    QTest::newRow("bracketed name") << QString::fromUtf8("(Nur) [Aliyeva]") << "NA";
}

void WidgetLogicTest::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    // Upper case follows an English locale here; the language-dependent rule is tested further
    // down.
    QCOMPARE(Avatar::initialsOf(name, QLocale(QStringLiteral("en"))), initials);
}

void WidgetLogicTest::avatarColour_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<quint32>("colour");
    // An empty seed hashes to 0, and 0 mod 8 picks the first of the eight colours listed in the
    // long-seed row.
    QTest::newRow("empty") << "" << 0xFFF2B33Au;
    // 'a' is 97 and 97 mod 8 = 1, the second colour; 'b' is 98 and 98 mod 8 = 2, the third.
    QTest::newRow("a") << "a" << 0xFF7E8FA8u;
    QTest::newRow("b") << "b" << 0xFF8A63E6u;
    // An upper-case seed must give the same colour as its lower-case form.
    QTest::newRow("A as a") << "A" << 0xFF7E8FA8u;
    // "ab": 97 × 31 + 98 = 3105, 3105 mod 8 = 1.
    QTest::newRow("ab") << "ab" << 0xFF7E8FA8u;
    // 32 letters overflow 31 bits many times over; the value is masked after every step.
    QTest::newRow("long seed") << "abcdefghijklmnopqrstuvwxyzabcdef"
                               << [] {
                                      // Rebuilds the expected value: the hash times 31 plus the
                                      // character code, masked to 31 bits after each of the 32
                                      // characters.
                                      quint32 h = 0;
                                      for (char ch : QByteArray("abcdefghijklmnopqrstuvwxyzabcdef"))
                                          h = (h * 31u + quint32(ch)) & 0x7FFFFFFFu;
                                      const quint32 colours[] = {0xFFF2B33A, 0xFF7E8FA8, 0xFF8A63E6,
                                                                 0xFFE8402E, 0xFF3EAE6A, 0xFF2FBFA6,
                                                                 0xFF3B82F6, 0xFFF0803C};
                                      // The masked hash is non-negative, so mod 8 always picks one
                                      // of the eight entries.
                                      return colours[h % 8];
                                  }();
}

void WidgetLogicTest::avatarColour()
{
    QFETCH(QString, seed);
    QFETCH(quint32, colour);
    // Compares the whole ARGB value, alpha included.
    QCOMPARE(Avatar::colorFor(seed).rgba(), colour);
}

void WidgetLogicTest::badgeText_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // Counts below one give no text and anything over 999 caps at 999+. Five billion exceeds 32
    // bits, which is why the count is a qint64.
    QTest::newRow("negative") << qint64(-1) << "";
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("one") << qint64(1) << "1";
    QTest::newRow("999") << qint64(999) << "999";
    QTest::newRow("1000") << qint64(1000) << "999+";
    QTest::newRow("huge") << qint64(5'000'000'000) << "999+";
}

void WidgetLogicTest::badgeText()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(UnreadBadge::text(count), text);
}

void WidgetLogicTest::makerSentence_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("en") << int(Language::en) << "This app was developed by " << ".";
    QTest::newRow("az") << int(Language::az) << "Bu tətbiq " << " tərəfindən hazırlanmışdır.";
    QTest::newRow("tr") << int(Language::tr) << "Bu uygulama " << " tarafından geliştirilmiştir.";
    QTest::newRow("ru") << int(Language::ru) << "Приложение разработано компанией " << ".";
}

void WidgetLogicTest::makerSentence()
{
    QFETCH(int, language);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // The name is wrapped in bold and a font tag whose colour is written as lower-case #aarrggbb;
    // the language table supplies the parts of the sentence before and after it.
    const QString span = MadeByNote::span(lookupL(Language(language)), QColor::fromRgba(0xFFA9A9B1));
    QCOMPARE(span, before + QStringLiteral("<b><font color=\"#ffa9a9b1\">Selvanor Holding MMC</font></b>")
                       + after);
}

void WidgetLogicTest::makerNameIsEscapedAndColoured()
{
    // The styled text must not let a part of the sentence open markup of its own.
    QTextDocument document;
    // Parsing the span as HTML and reading the plain text back shows that only the bold and font
    // tags act as markup.
    document.setHtml(MadeByNote::span(LEn(), Qt::red));
    QCOMPARE(document.toPlainText(), QStringLiteral("This app was developed by Selvanor Holding MMC."));
}

void WidgetLogicTest::versionLine_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "1.4.2" << "Version 1.4.2";
    // Everything from the plus sign on is dropped.
    QTest::newRow("build number left out") << "1.4.2+37" << "Version 1.4.2";
}

void WidgetLogicTest::versionLine()
{
    QFETCH(QString, version);
    QFETCH(QString, line);
    QCOMPARE(MadeByNote::versionLine(LEn(), version), line);
}

void WidgetLogicTest::updateLabel_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("ru");
    QTest::newRow("idle") << "idle" << -1.0 << "Update to 1.5.0" << "Обновить до 1.5.0";
    // 0.426 rounds to 43 percent, and 0.0 shows 0%; a negative progress means the size is unknown,
    // so no percent is shown.
    QTest::newRow("downloading, size known") << "downloading" << 0.426 << "Downloading… 43%"
                                             << "Загрузка… 43%";
    QTest::newRow("downloading, nothing yet") << "downloading" << 0.0 << "Downloading… 0%"
                                              << "Загрузка… 0%";
    QTest::newRow("downloading, size unknown") << "downloading" << -1.0 << "Downloading…"
                                               << "Загрузка…";
    QTest::newRow("launching") << "launching" << -1.0 << "Opening installer…"
                               << "Открывается установщик…";
    QTest::newRow("installing") << "installing" << -1.0
                                << "Installing — Vexlo will reopen by itself…"
                                << "Устанавливается — Vexlo сам откроется заново…";
    QTest::newRow("failed") << "failed" << -1.0 << "Retry" << "Повторить";
}

void WidgetLogicTest::updateLabel()
{
    QFETCH(QString, stage);
    QFETCH(double, progress);
    QFETCH(QString, en);
    QFETCH(QString, ru);
    const QString version = QStringLiteral("1.5.0");
    // Each row is checked in both English and Russian with the same stage, progress and version.
    QCOMPARE(MadeByNote::updateLabel(LEn(), stage, progress, version), en);
    QCOMPARE(MadeByNote::updateLabel(LRu(), stage, progress, version), ru);
}

void WidgetLogicTest::busyStages()
{
    // Only the three running stages count as busy; idle, failed and the empty stage do not.
    for (const char *stage : {"downloading", "launching", "installing"})
        QVERIFY2(MadeByNote::isBusyStage(QString::fromLatin1(stage)), stage);
    for (const char *stage : {"idle", "failed", ""})
        QVERIFY2(!MadeByNote::isBusyStage(QString::fromLatin1(stage)), stage);
}

void WidgetLogicTest::errorStateTitle()
{
    QCOMPARE(Widgets::errorStateTitle(LEn(), QStringLiteral("network")), QStringLiteral("No connection"));
    QCOMPARE(Widgets::errorStateTitle(LAz(), QStringLiteral("network")), QStringLiteral("Bağlantı yoxdur"));
    // Only network has its own title; every other kind, the empty one included, falls back to
    // Failed.
    for (const char *kind : {"timeout", "server", "unknown", ""})
        QCOMPARE(Widgets::errorStateTitle(LEn(), QString::fromLatin1(kind)), QStringLiteral("Failed"));
}

void WidgetLogicTest::sectionTitlesUseTheLanguagesCapitals()
{
    // Azerbaijani and Turkish turn i into dotted İ, while English and Russian follow the ordinary
    // rule.
    QCOMPARE(Widgets::upperCase(LAz(), QStringLiteral("bildirişlər")), QStringLiteral("BİLDİRİŞLƏR"));
    QCOMPARE(Widgets::upperCase(LTr(), QStringLiteral("bildirimler")), QStringLiteral("BİLDİRİMLER"));
    QCOMPARE(Widgets::upperCase(LEn(), QStringLiteral("notifications")), QStringLiteral("NOTIFICATIONS"));
    QCOMPARE(Widgets::upperCase(LRu(), QStringLiteral("уведомления")), QStringLiteral("УВЕДОМЛЕНИЯ"));
}

// Initials are upper-cased by the shown language's rules: a dotted i stays dotted in
// Azerbaijani and Turkish.
void WidgetLogicTest::upperCaseFollowsTheShownLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("initials");

    QTest::newRow("az") << "az" << QStringLiteral("İİ");
    QTest::newRow("tr") << "tr" << QStringLiteral("İİ");
    QTest::newRow("en") << "en" << QStringLiteral("II");
}

void WidgetLogicTest::upperCaseFollowsTheShownLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, initials);
    // Picks the language table from the row's code; any other code falls back to English.
    const L shown = language == "az" ? L(LAz()) : language == "tr" ? L(LTr()) : L(LEn());
    // Both words start with i, so the result is İİ in az and tr and II in en.
    QCOMPARE(Widgets::initialsOf(shown, QStringLiteral("ilkin isayev")), initials);
}

// A balanced text keeps the number of lines it needs at its full width at the narrowest width
// that allows it, so a two-line tagline does not leave one word alone on its last line.
void WidgetLogicTest::balancedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("available");

    QTest::newRow("en tagline") << LEn().loginHeroTagline() << 460.0;
    QTest::newRow("az tagline") << LAz().loginHeroTagline() << 460.0;
    QTest::newRow("ru tagline") << LRu().loginHeroTagline() << 460.0;
    QTest::newRow("tr tagline, narrow window") << LTr().loginHeroTagline() << 240.0;
    QTest::newRow("one word") << QStringLiteral("Vexlo") << 460.0;
}

void WidgetLogicTest::balancedText()
{
    QFETCH(QString, text);
    QFETCH(qreal, available);
    QFont font;
    font.setPixelSize(26);
    font.setWeight(QFont::DemiBold);
    // The full width is the available width capped at 330 px; the narrow row with 240 available
    // uses 240.
    const qreal full = std::min<qreal>(available, 330);
    // The line count at full width is what the balanced width must keep.
    const int lines = BalancedText::lineCount(text, font, full);
    const qreal width = BalancedText::width(text, font, available, 330);
    // The chosen width lies between half the full width and the full width rounded up.
    QVERIFY(width <= std::ceil(full));
    QVERIFY(width >= full / 2);
    // The chosen width must keep the same number of lines as the full width.
    QCOMPARE(BalancedText::lineCount(text, font, width), lines);
    // Unless the width already sits within 2 px of the lower bound, 2 px narrower must need more
    // lines, so the result is the narrowest width to within 2 px.
    if (width > full / 2 + 2)
        QVERIFY(BalancedText::lineCount(text, font, width - 2) > lines);
}

QTEST_MAIN(WidgetLogicTest)
#include "tst_widget_logic.moc"
