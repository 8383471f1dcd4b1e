/*
 * Tests DesktopUpdate in three parts. fromManifest decides, from a JSON manifest and the installed
 * build number, whether an update is offered; it throws parse::ModelTypeError when the body or a
 * field has the wrong JSON type. installedBuild turns the running build's text into a number.
 * fileName derives a local file name from macUrl. Each part is table-driven, with one data slot
 * and one check slot.
 */
#include "core/api/models/ParseRules.h"
#include "core/update/DesktopUpdate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

class DesktopUpdateTest : public QObject {
    Q_OBJECT
private slots:
    void offerOfAManifest_data();
    void offerOfAManifest();
    void bodiesThatAreNoManifest_data();
    void bodiesThatAreNoManifest();
    void installedBuild_data();
    void installedBuild();
    void fileName_data();
    void fileName();
};

void DesktopUpdateTest::offerOfAManifest_data()
{
    QTest::addColumn<QJsonObject>("manifest");
    QTest::addColumn<qint64>("installed");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<qint64>("build");
    QTest::addColumn<QString>("version");

    const QString url = QStringLiteral("https://dl.vexlo.app/Vexlo-2.0.dmg");
    // build and version default to 0 and empty; they are fetched only for rows where an update is
    // offered.
    const auto row = [](const char *name, const QJsonObject &manifest, qint64 installed,
                        bool offered, qint64 build = 0, const QString &version = QString()) {
        QTest::newRow(name) << manifest << installed << offered << build << version;
    };
    // An offer needs the manifest build to be strictly greater than the installed one: 41 against
    // 40 is offered, 40 and 39 are not.
    row("larger build", {{"build", 41}, {"version", "2.0.0"}, {"mac_url", url}}, 40, true, 41,
        QStringLiteral("2.0.0"));
    row("equal build", {{"build", 40}, {"mac_url", url}}, 40, false);
    row("smaller build", {{"build", 39}, {"mac_url", url}}, 40, false);
    row("installed build not a number reads as 0", {{"build", 1}, {"mac_url", url}}, 0, true, 1);
    // A fractional build is cut toward zero, so 42.9 counts as 42: it beats 41 but not 42.
    row("fraction cut toward zero: 42.9 is 42", {{"build", 42.9}, {"mac_url", url}}, 41, true, 42);
    row("42.9 against installed 42", {{"build", 42.9}, {"mac_url", url}}, 42, false);
    // A missing or null build counts as 0, which is never greater than an installed 0.
    row("absent build is 0", {{"mac_url", url}}, 0, false);
    row("null build is 0", {{"build", QJsonValue::Null}, {"mac_url", url}}, 0, false);
    // mac_url must be a non-empty https address with a host. Empty, missing, null, http, relative,
    // hostless and file addresses all give no offer rather than an error.
    row("empty mac_url", {{"build", 99}, {"mac_url", ""}}, 1, false);
    row("absent mac_url", {{"build", 99}}, 1, false);
    row("null mac_url", {{"build", 99}, {"mac_url", QJsonValue::Null}}, 1, false);
    row("plain http address refused", {{"build", 99}, {"mac_url", "http://dl.vexlo.app/V.dmg"}}, 1,
        false);
    row("relative address refused", {{"build", 99}, {"mac_url", "/desktop/V.dmg"}}, 1, false);
    row("address without a host refused", {{"build", 99}, {"mac_url", "https:///V.dmg"}}, 1, false);
    row("other scheme refused", {{"build", 99}, {"mac_url", "file:///tmp/V.dmg"}}, 1, false);
    // A numeric version is turned into text, so 2.5 becomes "2.5".
    row("version given as a number", {{"build", 5}, {"version", 2.5}, {"mac_url", url}}, 1, true, 5,
        QStringLiteral("2.5"));
    row("version absent is empty", {{"build", 5}, {"mac_url", url}}, 1, true, 5, QString());
    // Keys other than build, version and mac_url have no effect on the offer.
    row("notes and mandatory ignored",
        {{"build", 5}, {"notes", "x"}, {"mandatory", true}, {"mac_url", url}}, 1, true, 5);
}

void DesktopUpdateTest::offerOfAManifest()
{
    QFETCH(QJsonObject, manifest);
    QFETCH(qint64, installed);
    QFETCH(bool, offered);

    const std::optional<DesktopUpdate> update = DesktopUpdate::fromManifest(manifest, installed);
    QCOMPARE(update.has_value(), offered);
    if (!offered)
        return;
    QFETCH(qint64, build);
    QFETCH(QString, version);
    QCOMPARE(update->build, build);
    QCOMPARE(update->version, version);
    // macUrl is the manifest's mac_url text unchanged.
    QCOMPARE(update->macUrl, manifest.value(QLatin1String("mac_url")).toString());
}

void DesktopUpdateTest::bodiesThatAreNoManifest_data()
{
    // Unlike missing or null fields, wrong JSON types throw: a body that is not an object, a build
    // given as a string or boolean, or a mac_url given as a number.
    QTest::addColumn<QJsonValue>("body");
    QTest::newRow("an array") << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("a number") << QJsonValue(42);
    QTest::newRow("build as text")
        << QJsonValue(QJsonObject{{"build", "42"}, {"mac_url", "https://a/b.dmg"}});
    QTest::newRow("build as true")
        << QJsonValue(QJsonObject{{"build", true}, {"mac_url", "https://a/b.dmg"}});
    QTest::newRow("mac_url as a number") << QJsonValue(QJsonObject{{"build", 42}, {"mac_url", 7}});
}

void DesktopUpdateTest::bodiesThatAreNoManifest()
{
    QFETCH(QJsonValue, body);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, DesktopUpdate::fromManifest(body, 1));
}

void DesktopUpdateTest::installedBuild_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("build");
    // Only plain decimal digits parse; anything else gives 0, so "1.2", "b37" and "0x10" all give
    // 0.
    QTest::newRow("digits") << QStringLiteral("37") << qint64(37);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("dotted version") << QStringLiteral("1.2") << qint64(0);
    QTest::newRow("letters") << QStringLiteral("b37") << qint64(0);
    QTest::newRow("hex is not decimal") << QStringLiteral("0x10") << qint64(0);
}

void DesktopUpdateTest::installedBuild()
{
    QFETCH(QString, text);
    QFETCH(qint64, build);
    QCOMPARE(DesktopUpdate::installedBuild(text), build);
}

void DesktopUpdateTest::fileName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fileName");
    // fallbackFileName is the name used when the address yields nothing usable.
    const QString fallback = QString::fromLatin1(DesktopUpdate::fallbackFileName);
    QTest::newRow("disk image") << QStringLiteral("https://dl.vexlo.app/mac/Vexlo-2.3.1.dmg")
                                << QStringLiteral("Vexlo-2.3.1.dmg");
    QTest::newRow("ends in a slash") << QStringLiteral("https://dl.vexlo.app/mac/") << fallback;
    QTest::newRow("host alone") << QStringLiteral("https://dl.vexlo.app") << fallback;
    // The query and fragment are removed before the last path segment is taken, so slashes inside
    // them do not count.
    QTest::newRow("query left out") << QStringLiteral("https://dl.vexlo.app/V.dmg?sig=a/b&t=1")
                                    << QStringLiteral("V.dmg");
    QTest::newRow("fragment left out") << QStringLiteral("https://dl.vexlo.app/V.dmg#x/y")
                                       << QStringLiteral("V.dmg");
    // A ".." segment gives the fallback, whether written plainly or percent-encoded.
    QTest::newRow("dot-dot segment") << QStringLiteral("https://dl.vexlo.app/a/..") << fallback;
    QTest::newRow("encoded dot-dot") << QStringLiteral("https://dl.vexlo.app/a/%2E%2E") << fallback;
    // Encoded slashes are decoded before the last segment is taken, so "..%2F..%2Fetc%2Fpasswd"
    // keeps only "passwd".
    QTest::newRow("encoded slash cannot reach a folder")
        << QStringLiteral("https://dl.vexlo.app/a/..%2F..%2Fetc%2Fpasswd") << QStringLiteral("passwd");
    // The backslash and the space are dropped and the leading dots removed, so "..\Vexlo 2.dmg"
    // becomes "Vexlo2.dmg".
    QTest::newRow("encoded backslash and spaces dropped")
        << QStringLiteral("https://dl.vexlo.app/..%5CVexlo%202.dmg") << QStringLiteral("Vexlo2.dmg");
    QTest::newRow("hidden name loses its dots") << QStringLiteral("https://dl.vexlo.app/.profile")
                                                << QStringLiteral("profile");
    // When every character of the segment is dropped, the fallback name is used.
    QTest::newRow("nothing safe left") << QStringLiteral("https://dl.vexlo.app/%E2%80%A6") << fallback;
}

void DesktopUpdateTest::fileName()
{
    QFETCH(QString, url);
    QFETCH(QString, fileName);
    // Only macUrl is set; fileName depends on nothing else.
    DesktopUpdate update;
    update.macUrl = url;
    QCOMPARE(update.fileName(), fileName);
}

QTEST_GUILESS_MAIN(DesktopUpdateTest)
#include "tst_desktop_update.moc"
