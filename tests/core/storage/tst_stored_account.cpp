/*
 * Table-driven Qt tests of StoredAccount. They cover parse, which turns a JSON value into an
 * optional account; toJson, whose output must parse back; label, which picks a display text; and
 * toString, which gives a text form. Each _data function fills rows that its test slot reads by
 * column name, so each addColumn type and name must match the QFETCH that reads it. The parse rows
 * set the rules. The address is trimmed and must not be blank. The token must be a non-empty text
 * and is kept untrimmed. Name and manager_view are kept only when they have the right JSON type.
 */
#include "core/storage/StoredAccount.h"

#include <QJsonDocument>
#include <QtTest>

using namespace vexlo;

namespace {
// Wraps a JSON literal as a QJsonValue. Text that is not an object is taken as an array, so
// invalid JSON turns into an empty array rather than an error.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}
} // namespace

class StoredAccountTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void writtenFormReadsBack_data();
    void writtenFormReadsBack();
    void label_data();
    void label();
    void textFormShowsNoToken();
};

void StoredAccountTest::parse_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QVariant>("name"); // null: absent
    QTest::addColumn<bool>("managerView");

    QTest::newRow("full account") << json(R"({"email":"ann@acme.az","token":"t1","name":"Ann","manager_view":true})")
                                  << true << "ann@acme.az" << "t1" << QVariant("Ann") << true;
    QTest::newRow("address trimmed, token kept as it is")
        << json(R"({"email":"  ann@acme.az ","token":" t1 "})") << true << "ann@acme.az" << " t1 " << QVariant()
        << false;
    // The string "true" is not a JSON boolean, so manager_view is dropped and reads as false.
    QTest::newRow("manager_view as the text true") << json(R"({"email":"a@x","token":"t","manager_view":"true"})")
                                                   << true << "a@x" << "t" << QVariant() << false;
    QTest::newRow("name that is not a text") << json(R"({"email":"a@x","token":"t","name":5})") << true << "a@x"
                                             << "t" << QVariant() << false;
    // An address of only spaces trims to empty and rejects the whole account.
    QTest::newRow("blank address") << json(R"({"email":"   ","token":"t"})") << false << "" << "" << QVariant()
                                   << false;
    // An empty or non-text token rejects the account. A wrong-typed name does not: it is only
    // dropped.
    QTest::newRow("empty token") << json(R"({"email":"a@x","token":""})") << false << "" << "" << QVariant() << false;
    QTest::newRow("token that is not a text") << json(R"({"email":"a@x","token":7})") << false << "" << ""
                                              << QVariant() << false;
    QTest::newRow("no address") << json(R"({"token":"t"})") << false << "" << "" << QVariant() << false;
    QTest::newRow("not an object") << json(R"(["a@x","t"])") << false << "" << "" << QVariant() << false;
}

void StoredAccountTest::parse()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, parsed);
    QFETCH(QString, email);
    QFETCH(QString, token);
    QFETCH(QVariant, name);
    QFETCH(bool, managerView);

    const std::optional<StoredAccount> account = StoredAccount::parse(value);
    QCOMPARE(account.has_value(), parsed);
    // For rejected rows the other columns are placeholders and are never compared.
    if (!account)
        return;
    QCOMPARE(account->email(), email);
    QCOMPARE(account->token(), token);
    // A null QVariant maps to nullopt, so an absent name is told apart from an empty one.
    QCOMPARE(account->name(), name.isNull() ? std::nullopt : std::optional(name.toString()));
    QCOMPARE(account->managerView(), managerView);
}

void StoredAccountTest::writtenFormReadsBack_data()
{
    QTest::addColumn<bool>("managerView");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QByteArray>("written");
    // An absent name is written as an explicit null, and manager_view is written only when true.
    // Keys come out in sorted order because QJsonObject keeps them sorted.
    QTest::newRow("mailbox without a name") << false << QVariant()
                                            << QByteArray(R"({"email":"a@x","name":null,"token":"t"})");
    QTest::newRow("opened by a manager") << true << QVariant("Ann")
                                         << QByteArray(R"({"email":"a@x","manager_view":true,"name":"Ann","token":"t"})");
}

void StoredAccountTest::writtenFormReadsBack()
{
    QFETCH(bool, managerView);
    QFETCH(QVariant, name);
    QFETCH(QByteArray, written);

    const StoredAccount account(QStringLiteral("a@x"), QStringLiteral("t"),
                                name.isNull() ? std::nullopt : std::optional(name.toString()), managerView);
    // Compares exact compact bytes, so key order, the null name and the omitted false flag are all
    // fixed by this test.
    QCOMPARE(QJsonDocument(account.toJson()).toJson(QJsonDocument::Compact), written);
    // Dereferencing without a check relies on every row having a valid address and token.
    const StoredAccount back = *StoredAccount::parse(account.toJson());
    QCOMPARE(back.email(), account.email());
    QCOMPARE(back.token(), account.token());
    QCOMPARE(back.name(), account.name());
    QCOMPARE(back.managerView(), managerView);
}

void StoredAccountTest::label_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("name trimmed") << QVariant("  Ann Smith ") << "Ann Smith";
    // A name of only spaces trims to empty, so the label falls back to the address.
    QTest::newRow("blank name: the address") << QVariant("   ") << "ann@acme.az";
    QTest::newRow("no name: the address") << QVariant() << "ann@acme.az";
}

void StoredAccountTest::label()
{
    QFETCH(QVariant, name);
    QFETCH(QString, label);
    const StoredAccount account(QStringLiteral("ann@acme.az"), QStringLiteral("t"),
                                name.isNull() ? std::nullopt : std::optional(name.toString()));
    QCOMPARE(account.label(), label);
    // copyWith takes the new name, and the copy's label uses it whatever name the original had,
    // including none.
    QCOMPARE(account.copyWith(QStringLiteral("Renamed")).label(), QStringLiteral("Renamed"));
}

void StoredAccountTest::textFormShowsNoToken()
{
    const StoredAccount account(QStringLiteral("ann@acme.az"), QStringLiteral("secret-token"));
    // The text form shows the address only, so printing an account never shows its token.
    QCOMPARE(account.toString(), QStringLiteral("StoredAccount(ann@acme.az)"));
}

QTEST_GUILESS_MAIN(StoredAccountTest)
#include "tst_stored_account.moc"
