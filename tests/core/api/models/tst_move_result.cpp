/*
 * Table-driven test of MoveResult. Each row gives a raw JSON data object (or none), a message uid
 * and the uid expected after the move. The test parses the object with MoveResult::parse and asks
 * uidAfterMove for that uid.
 */
#include "core/api/models/MoveResult.h"

#include <QJsonDocument>
#include <QtTest>

using namespace vexlo;

class TestMoveResult : public QObject {
    Q_OBJECT

private slots:
    void uidAfterMove_data()
    {
        QTest::addColumn<QByteArray>("answer"); // the data object, or "none"
        QTest::addColumn<qint64>("uid");
        QTest::addColumn<qint64>("after"); // 0: none reported
        QTest::newRow("reported") << QByteArray(R"({"uids":{"17":903}})") << qint64(17) << qint64(903);
        QTest::newRow("another message of the answer") << QByteArray(R"({"uids":{"17":903,"18":904}})")
                                                       << qint64(18) << qint64(904);
        // From here on, each row expects no new uid: the uid is not listed, there is no data, uids
        // is missing or not an object, or the new uid is not a number, is zero or is null. Only
        // "903" as text still counts, as the row above shows.
        QTest::newRow("uid not in the answer") << QByteArray(R"({"uids":{"17":903}})") << qint64(5) << qint64(0);
        QTest::newRow("number as text") << QByteArray(R"({"uids":{"17":"903"}})") << qint64(17) << qint64(903);
        QTest::newRow("no answer") << QByteArray("none") << qint64(17) << qint64(0);
        QTest::newRow("answer without uids") << QByteArray(R"({"moved":1})") << qint64(17) << qint64(0);
        QTest::newRow("uids as a list") << QByteArray(R"({"uids":[903]})") << qint64(17) << qint64(0);
        QTest::newRow("new uid not a number") << QByteArray(R"({"uids":{"17":"x"}})") << qint64(17) << qint64(0);
        QTest::newRow("new uid zero") << QByteArray(R"({"uids":{"17":0}})") << qint64(17) << qint64(0);
        QTest::newRow("new uid null") << QByteArray(R"({"uids":{"17":null}})") << qint64(17) << qint64(0);
        // Asking for uid 0 checks that the key "a" is not read as uid 0. If it were, the row would
        // yield 903 instead of 0.
        QTest::newRow("old uid not a number") << QByteArray(R"({"uids":{"a":903}})") << qint64(0) << qint64(0);
    }
    void uidAfterMove()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, uid);
        QFETCH(qint64, after);
        std::optional<QJsonObject> data;
        // The literal "none" stands for an absent data object, so the optional stays empty rather
        // than holding an empty QJsonObject.
        if (answer != "none")
            data = QJsonDocument::fromJson(answer).object();
        const std::optional<qint64> found = MoveResult::parse(data).uidAfterMove(uid);
        // value_or(0) folds "nothing reported" into 0, the same code the table uses for none.
        QCOMPARE(found.value_or(0), after);
    }
};

QTEST_GUILESS_MAIN(TestMoveResult)
#include "tst_move_result.moc"
