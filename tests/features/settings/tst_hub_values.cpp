/*
 * Table-driven checks of the pure value functions behind the settings hub: storageBytes turns a
 * byte count into text, StorageRowView::of turns the state of the statistics request into the
 * storage row's kind, text, bar, ratio and tone, UndoSendRowModel::label names an undo-send delay
 * in a chosen language, and MoreScreenModel::shownVersion trims a version text for display. Each
 * _data slot fills a QtTest table, and its paired slot fetches every row and compares. Most rows
 * sit on a boundary (a unit step, a colour threshold, a plural form), so moving a cut-off fails a
 * named row.
 */
#include "core/errors/ApiError.h"
#include "features/settings/MoreScreenModel.h"
#include "features/settings/StorageRowModel.h"
#include "features/settings/UndoSendRowModel.h"
#include "l10n/L.h"

#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

namespace {

// 2^30 = 1073741824 bytes, used to build amounts from a gigabyte up without long literals.
constexpr qint64 gib = qint64(1) << 30;

// StorageRowView::of reads the figures from under the "quota" key, so every quota row is wrapped
// this way.
QJsonObject quota(const QJsonObject &figures) { return QJsonObject{{"quota", figures}}; }

// Amounts are doubles, as JSON numbers arrive; limited(750, 1000) gives {"quota": {"is_unlimited":
// false, "used_bytes": 750, "limit_bytes": 1000}}.
QJsonObject limited(double used, double limit)
{
    return quota(QJsonObject{{"is_unlimited", false}, {"used_bytes", used}, {"limit_bytes", limit}});
}

// Any code other than "ru", "tr" or "az" falls back to English, so a misspelt code in a row is
// checked against the English texts.
L language(const QString &code)
{
    if (code == QLatin1String("ru"))
        return LRu();
    if (code == QLatin1String("tr"))
        return LTr();
    if (code == QLatin1String("az"))
        return LAz();
    return LEn();
}

} // namespace

// Registers the type so it can be a QTest column and pass through QFETCH.
Q_DECLARE_METATYPE(vexlo::AsyncValue<QJsonObject>)

// The values the settings hub and its rows show: amounts of storage, the storage row for each
// kind of statistics, the undo-send labels and the version.
class HubValuesTest : public QObject {
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
    void storageRow_data();
    void storageRow();
    void undoSendLabel_data();
    void undoSendLabel();
    void shownVersion_data();
    void shownVersion();
};

void HubValuesTest::bytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("nothing") << qint64(0) << "0 B";
    QTest::newRow("one short of a kilobyte") << qint64(1023) << "1023 B";
    QTest::newRow("a kilobyte") << qint64(1024) << "1 KB";
    QTest::newRow("a kilobyte and a half rounds up") << qint64(1536) << "2 KB";
    // Below a gigabyte the number stays whole: 1048575 bytes is 1023.999 KB, which rounds to 1024
    // KB instead of moving up to 1 MB.
    QTest::newRow("one short of a megabyte") << qint64(1048575) << "1024 KB";
    QTest::newRow("a megabyte") << qint64(1048576) << "1 MB";
    QTest::newRow("one short of a gigabyte") << qint64(1073741823) << "1024 MB";
    // From a gigabyte on, one decimal is always shown, even when it is 0.
    QTest::newRow("a gigabyte keeps its decimal") << qint64(1073741824) << "1.0 GB";
    QTest::newRow("a gigabyte and a half") << gib * 3 / 2 << "1.5 GB";
    QTest::newRow("a megabyte and a half rounds up") << qint64(1572864) << "2 MB";
    // gib / 20 truncates 53687091.2 to 53687091, so this amount is a fraction of a byte under 1.05
    // GB and rounds down; one byte more puts it just over and it rounds up.
    QTest::newRow("just under 1.05 GB rounds down") << gib + gib / 20 << "1.0 GB";
    QTest::newRow("just over 1.05 GB rounds up") << gib + gib / 20 + 1 << "1.1 GB";
    // GB is the largest unit: a terabyte shows as 1024.0 GB.
    QTest::newRow("a terabyte") << gib * 1024 << "1024.0 GB";
}

void HubValuesTest::bytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    QCOMPARE(storageBytes(bytes), shown);
}

void HubValuesTest::storageRow_data()
{
    QTest::addColumn<AsyncValue<QJsonObject>>("stats");
    // The kind is stored as an int, so the column needs no metatype for the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("tone");

    using Kind = StorageRowView::Kind;
    // Wraps a finished statistics object as a loaded value.
    const auto of = [](const QJsonObject &stats) { return AsyncValue<QJsonObject>::of(stats); };
    const int figures = int(Kind::figures);
    const double limit = 4.0 * gib;

    // A default-constructed value is the loading case here: "checking…", no bar, accent tone.
    QTest::newRow("loading") << AsyncValue<QJsonObject>{} << int(Kind::loading) << "checking…" << false << 0.0 << "accent";
    // Ratios on the colour boundaries, exact in binary.
    QTest::newRow("three quarters exactly: accent")
        << of(limited(750, 1000)) << figures << "750 B / 1000 B" << true << 0.75 << "accent";
    // 751 / 1000 = 0.751 is above 0.75 and turns the tone to warning, while exactly 0.75 stays
    // accent, so the warning threshold is strictly above three quarters.
    QTest::newRow("just above three quarters: warning")
        << of(limited(751, 1000)) << figures << "751 B / 1000 B" << true << 0.751 << "warning";
    // 0.9 is still warning; the danger tone needs a higher ratio, and 0.95 reaches it.
    QTest::newRow("nine tenths exactly: warning")
        << of(limited(900, 1000)) << figures << "900 B / 1000 B" << true << 0.9 << "warning";
    // 0.95 × 4 GiB shows as 3.8 GB with the one decimal kept for gigabytes.
    QTest::newRow("0.95: danger") << of(limited(0.95 * limit, limit)) << figures << "3.8 GB / 4.0 GB" << true << 0.95
                                  << "danger";
    // The ratio is capped at 1.0 while the text keeps the real 5.0 GB.
    QTest::newRow("over the limit: full and danger, both amounts")
        << of(limited(5.0 * gib, limit)) << figures << "5.0 GB / 4.0 GB" << true << 1.0 << "danger";
    // A zero limit gives ratio 0 and the accent tone instead of a division by zero; the bar is
    // still shown.
    QTest::newRow("limit 0: used / 0 B, empty bar") << of(limited(2048, 0)) << figures << "2 KB / 0 B" << true << 0.0
                                                    << "accent";
    // Unlimited ignores limit_bytes: 1536 bytes shows as "2 KB" alone, with no bar.
    QTest::newRow("unlimited: used alone, no bar")
        << of(quota(QJsonObject{{"is_unlimited", true}, {"used_bytes", 1536.0}, {"limit_bytes", 1024.0}})) << figures
        << "2 KB" << false << 0.0 << "accent";
    // The string "true" is not the JSON boolean, so this quota counts as limited: 512 / 1024 =
    // 0.5.
    QTest::newRow("unlimited only when exactly true")
        << of(quota(QJsonObject{{"is_unlimited", "true"}, {"used_bytes", 512.0}, {"limit_bytes", 1024.0}})) << figures
        << "512 B / 1 KB" << true << 0.5 << "accent";
    // Amounts are cut to whole bytes before both the text and the ratio: 1023.9 becomes 1023,
    // 2048.7 becomes 2048 (shown as 2 KB), and the ratio is 1023 / 2048.
    QTest::newRow("fractions of a byte are cut") << of(limited(1023.9, 2048.7)) << figures << "1023 B / 2 KB" << true
                                                 << 1023.0 / 2048.0 << "accent";
    // With no keys, is_unlimited counts as false and both amounts as 0, which leads to the
    // zero-limit case.
    QTest::newRow("absent amounts count as 0") << of(quota(QJsonObject{})) << figures << "0 B / 0 B" << true << 0.0
                                               << "accent";
    // The row is hidden when "quota" is missing or is not a JSON object.
    QTest::newRow("no quota: no row") << of(QJsonObject{{"messages", 12}}) << int(Kind::hidden) << "" << false << 0.0
                                      << "accent";
    QTest::newRow("a quota that is no map: no row") << of(QJsonObject{{"quota", 5}}) << int(Kind::hidden) << "" << false
                                                    << 0.0 << "accent";
    // A failure shows the ApiError's message as it is.
    QTest::newRow("failure: its message")
        << AsyncValue<QJsonObject>::failed(ApiError(ApiErrorKind::server, QStringLiteral("Stats are resting."), std::nullopt, 503))
        << int(Kind::failed) << "Stats are resting." << false << 0.0 << "accent";
    // An empty message falls back to "unavailable".
    QTest::newRow("failure without a message: unavailable")
        << AsyncValue<QJsonObject>::failed(ApiError(ApiErrorKind::unknown, QString())) << int(Kind::failed)
        << "unavailable" << false << 0.0 << "accent";
}

void HubValuesTest::storageRow()
{
    QFETCH(AsyncValue<QJsonObject>, stats);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, bar);
    QFETCH(double, ratio);
    QFETCH(QString, tone);

    // The storage row is always built with the English texts here, so the expected strings are
    // English.
    const StorageRowView view = StorageRowView::of(stats, LEn());
    QCOMPARE(int(view.kind), kind);
    QCOMPARE(view.text, text);
    QCOMPARE(view.bar, bar);
    // The ratio is compared with a tolerance because values such as 0.751 and 1023 / 2048 can come
    // out of the division with a different rounding than the literal.
    QVERIFY2(qAbs(view.ratio - ratio) < 1e-9, qPrintable(QString::number(view.ratio)));
    QCOMPARE(view.tone, tone);
}

void HubValuesTest::undoSendLabel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");

    QTest::newRow("en 0") << "en" << 0 << "Off";
    // Negative delays read as off, like 0.
    QTest::newRow("en below 0") << "en" << -3 << "Off";
    QTest::newRow("en 1") << "en" << 1 << "1 second";
    QTest::newRow("en 5") << "en" << 5 << "5 seconds";
    // 7 is not among the panel's options but still gets a plain label.
    QTest::newRow("en 7, not an option") << "en" << 7 << "7 seconds";
    QTest::newRow("en 11") << "en" << 11 << "11 seconds";
    QTest::newRow("en 21") << "en" << 21 << "21 seconds";
    QTest::newRow("ru 0") << "ru" << 0 << "Выключено";
    // The Russian rows cover three forms: 1 and 21 share one, 22 takes another, and 5, 11, 12 and
    // 25 a third, so 11 and 12 do not follow their last digit.
    QTest::newRow("ru 1") << "ru" << 1 << "1 секунда";
    QTest::newRow("ru 5") << "ru" << 5 << "5 секунд";
    QTest::newRow("ru 11") << "ru" << 11 << "11 секунд";
    QTest::newRow("ru 12") << "ru" << 12 << "12 секунд";
    QTest::newRow("ru 21") << "ru" << 21 << "21 секунда";
    QTest::newRow("ru 22") << "ru" << 22 << "22 секунды";
    QTest::newRow("ru 25") << "ru" << 25 << "25 секунд";
    QTest::newRow("az 1") << "az" << 1 << "1 saniyə";
    QTest::newRow("az 0") << "az" << 0 << "Söndürülüb";
    QTest::newRow("tr 20") << "tr" << 20 << "20 saniye";
}

void HubValuesTest::undoSendLabel()
{
    QFETCH(QString, language);
    QFETCH(int, seconds);
    QFETCH(QString, label);
    // ::language names the helper explicitly, because the fetched QString local named language
    // hides it.
    QCOMPARE(UndoSendRowModel::label(::language(language), seconds), label);
}

void HubValuesTest::shownVersion_data()
{
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<QString>("shown");

    // Everything from the first '+' on is dropped; a text with no '+' or an empty text comes back
    // unchanged.
    QTest::newRow("with its build") << "2.3.1+45" << "2.3.1";
    QTest::newRow("without a build") << "2.3.1" << "2.3.1";
    QTest::newRow("only the first plus counts") << "2.3.1+45+beta" << "2.3.1";
    QTest::newRow("empty") << "" << "";
}

void HubValuesTest::shownVersion()
{
    QFETCH(QString, versionText);
    QFETCH(QString, shown);
    QCOMPARE(MoreScreenModel::shownVersion(versionText), shown);
}

// Only a QCoreApplication is needed, since these functions build no QML.
QTEST_GUILESS_MAIN(HubValuesTest)
#include "tst_hub_values.moc"
