/*
 * Tests the chat models ChatMessage, ChatPeer, ChatPair and StaffMember. Each is built from a JSON
 * object through jsonObject and the model's parse, or through the constructor for a message still
 * being sent. Data-driven pairs, where a _data slot fills columns and its partner reads them with
 * QFETCH, cover how each parse treats absent, null, numeric-text, malformed and wrongly typed
 * values. Counts and flags fall back to defaults, while text fields of the wrong JSON type are
 * expected to throw parse::ModelTypeError. initTestCase fixes the local zone before any other slot
 * runs, because a timestamp written without an offset is expected to be read as local time. The
 * last slot hands models to a QQmlEngine and reads their properties from script.
 */
#include "core/api/models/ChatMessage.h"
#include "core/api/models/ChatPair.h"
#include "core/api/models/ChatPeer.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/StaffMember.h"
#include "support/ModelFixture.h"

#include <QQmlEngine>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::test::jsonObject;

namespace {

// A voice message as the chat thread builds it while the recording is being sent.
ChatMessage outgoingVoice(const QString &audioUrl, const QString &localPath)
{
    // Id -2, the 3200 duration and the local path are read back by copyWithChangesOnlySendState
    // and qmlReadsModels, so changing them here means changing those expectations too.
    return ChatMessage(-2, QStringLiteral("me@x.az"), QStringLiteral("bo@x.az"), QString(), QStringLiteral("voice"),
                       QDateTime::currentDateTime(), false, audioUrl, 3200, ChatSendState::sending, localPath);
}

} // namespace

// QtTest runs each private slot as a test function, and a slot named X_data supplies the rows that
// slot X reads with QFETCH.
class ChatModelsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void voice_data();
    void voice();
    void voiceWhileSending_data();
    void voiceWhileSending();
    void duration_data();
    void duration();
    void parsedMessage();
    void copyWithChangesOnlySendState();
    void outgoingTextMessage();
    void peer();
    void peerLabel_data();
    void peerLabel();
    void pairLabels_data();
    void pairLabels();
    void pairFields();
    void fieldsOfWrongTypeFail_data();
    void fieldsOfWrongTypeFail();
    void staffMember();
    void qmlReadsModels();
};

// Runs once before all test functions. parsedMessage expects a created_at of 10:00 with no offset
// to equal 06:00 UTC, which only holds in a zone four hours ahead of UTC on that date, so the zone
// is set here instead of taken from the machine.
void ChatModelsTest::initTestCase() { test::useLocalTimeZone("Asia/Baku"); }

void ChatModelsTest::voice_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("isVoice");
    // A missing or null kind is expected to read as "text" even with an audio url, and any other
    // kind is kept exactly as written. isVoice needs both the lowercase "voice" and a non-empty
    // audio_url, so "Voice" and an empty or missing url all give false.
    QTest::newRow("no kind") << QByteArray(R"({"audio_url": "/chat/files/1"})") << "text" << false;
    QTest::newRow("null kind") << QByteArray(R"({"kind": null})") << "text" << false;
    QTest::newRow("voice with audio") << QByteArray(R"({"kind": "voice", "audio_url": "/chat/files/1"})") << "voice" << true;
    QTest::newRow("voice with empty audio url") << QByteArray(R"({"kind": "voice", "audio_url": ""})") << "voice" << false;
    QTest::newRow("voice without audio url") << QByteArray(R"({"kind": "voice"})") << "voice" << false;
    QTest::newRow("text with audio url") << QByteArray(R"({"kind": "text", "audio_url": "/x"})") << "text" << false;
    QTest::newRow("other spelling") << QByteArray(R"({"kind": "Voice", "audio_url": "/x"})") << "Voice" << false;
}

void ChatModelsTest::voice()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, kind);
    QFETCH(bool, isVoice);
    const ChatMessage message = ChatMessage::parse(jsonObject(json));
    QCOMPARE(message.kind(), kind);
    QCOMPARE(message.isVoice(), isVoice);
}

void ChatModelsTest::voiceWhileSending_data()
{
    QTest::addColumn<QString>("audioUrl");
    QTest::addColumn<QString>("localPath");
    QTest::addColumn<bool>("isVoice");
    // Unlike a parsed message, a message being sent counts as voice when its audio url is empty
    // but it has a local recording path. With both empty it is not voice.
    QTest::newRow("empty audio url, local recording") << "" << "/tmp/rec-1.m4a" << true;
    QTest::newRow("empty audio url, empty local path") << "" << "" << false;
    QTest::newRow("audio url, no local path") << "/chat/files/1" << "" << true;
}

void ChatModelsTest::voiceWhileSending()
{
    QFETCH(QString, audioUrl);
    QFETCH(QString, localPath);
    QFETCH(bool, isVoice);
    QCOMPARE(outgoingVoice(audioUrl, localPath).isVoice(), isVoice);
}

void ChatModelsTest::duration_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("known");
    // duration_ms may be an integer, a numeric text or a real, and the real is cut to whole
    // milliseconds (2500.9 gives 2500). Absent or non-numeric values leave durationMs empty, while
    // duration() still returns 0 ms.
    QTest::newRow("absent") << QByteArray(R"({"kind": "voice"})") << qint64(0) << false;
    QTest::newRow("integer") << QByteArray(R"({"duration_ms": 3200})") << qint64(3200) << true;
    QTest::newRow("text") << QByteArray(R"({"duration_ms": "1500"})") << qint64(1500) << true;
    QTest::newRow("real truncated") << QByteArray(R"({"duration_ms": 2500.9})") << qint64(2500) << true;
    QTest::newRow("no number") << QByteArray(R"({"duration_ms": "long"})") << qint64(0) << false;
}

void ChatModelsTest::duration()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, ms);
    QFETCH(bool, known);
    const ChatMessage message = ChatMessage::parse(jsonObject(json));
    QCOMPARE(message.duration(), std::chrono::milliseconds(ms));
    QCOMPARE(message.durationMs().has_value(), known);
}

void ChatModelsTest::parsedMessage()
{
    const ChatMessage message = ChatMessage::parse(jsonObject(R"({"id": "41", "from": "bo@x.az", "to": "me@x.az",
        "body": "Hi", "created_at": "2024-03-08 10:00:00", "is_read": true})"));
    // The id, given as the text "41", is expected as the number 41.
    QCOMPARE(message.id(), qint64(41));
    QCOMPARE(message.from(), QStringLiteral("bo@x.az"));
    QCOMPARE(message.to(), QStringLiteral("me@x.az"));
    QCOMPARE(message.body(), QStringLiteral("Hi"));
    // created_at has no offset, so it is read as local time: 10:00 in the zone set by initTestCase
    // is expected to be 06:00 UTC.
    QCOMPARE(message.createdAt()->toUTC(), QDateTime(QDate(2024, 3, 8), QTime(6, 0), Qt::UTC));
    QVERIFY(message.isRead());
    // parse is expected to report sent, both here and for the empty object below. The other send
    // states come from the constructor or copyWith in these tests.
    QCOMPARE(message.sendState(), ChatSendState::sent);
    QVERIFY(!message.localPath());
    QVERIFY(!message.audioUrl());

    // An empty object parses without error: the id defaults to 0, createdAt is empty and isRead is
    // false.
    const ChatMessage bare = ChatMessage::parse(jsonObject("{}"));
    QCOMPARE(bare.sendState(), ChatSendState::sent);
    QCOMPARE(bare.id(), qint64(0));
    QVERIFY(!bare.createdAt());
    QVERIFY(!bare.isRead());
}

void ChatModelsTest::copyWithChangesOnlySendState()
{
    const ChatMessage sending = outgoingVoice(QString(), QStringLiteral("/tmp/rec-1.m4a"));
    // copyWith is expected to return a new message with only the send state changed. The original
    // keeps sending, and the copy keeps the local path that makes isVoice true despite the empty
    // audio url.
    const ChatMessage failed = sending.copyWith(ChatSendState::failed);
    QCOMPARE(failed.sendState(), ChatSendState::failed);
    QCOMPARE(sending.sendState(), ChatSendState::sending);
    QCOMPARE(failed.id(), qint64(-2));
    QCOMPARE(failed.from(), sending.from());
    QCOMPARE(failed.to(), sending.to());
    QCOMPARE(failed.kind(), QStringLiteral("voice"));
    QCOMPARE(failed.createdAt(), sending.createdAt());
    QCOMPARE(failed.durationMs(), std::optional<qint64>(3200));
    QCOMPARE(failed.localPath(), sending.localPath());
    QVERIFY(failed.isVoice());
}

void ChatModelsTest::outgoingTextMessage()
{
    const QDateTime now = QDateTime::currentDateTime();
    // No duration is given, so duration() is expected to be 0 ms. With no audio url and no local
    // path, the message is not voice.
    const ChatMessage text(-1, QStringLiteral("me@x.az"), QStringLiteral("bo@x.az"), QStringLiteral("Hello"),
                           QStringLiteral("text"), now, false, std::nullopt, std::nullopt, ChatSendState::sending,
                           std::nullopt);
    QCOMPARE(text.id(), qint64(-1));
    QCOMPARE(text.body(), QStringLiteral("Hello"));
    QCOMPARE(text.createdAt(), std::optional<QDateTime>(now));
    QCOMPARE(text.sendState(), ChatSendState::sending);
    QVERIFY(!text.isVoice());
    QCOMPARE(text.duration(), 0ms);
}

void ChatModelsTest::peer()
{
    const ChatPeer peer = ChatPeer::parse(jsonObject(R"({"email": "bo@x.az", "name": "Bo", "position": "CTO",
        "is_manager": true, "unread": "3", "last_message": "See you", "last_at": "2024-03-08T10:00:00Z",
        "last_from_me": true, "domain": "x.az"})"));
    // unread is given as the text "3" and is expected as the number 3, and last_at with a Z suffix
    // is compared as a UTC instant.
    QCOMPARE(peer.unread(), qint64(3));
    QCOMPARE(peer.position(), std::optional<QString>(QStringLiteral("CTO")));
    QVERIFY(peer.isManager());
    QCOMPARE(peer.lastMessage(), std::optional<QString>(QStringLiteral("See you")));
    QCOMPARE(peer.lastAt()->toUTC(), QDateTime(QDate(2024, 3, 8), QTime(10, 0), Qt::UTC));
    QVERIFY(peer.lastFromMe());

    // Counts and flags are read leniently: "many" gives 0 instead of an error, and is_manager
    // given as the text "true" does not make isManager true.
    const ChatPeer bare = ChatPeer::parse(jsonObject(R"({"email": "cy@x.az", "unread": "many", "is_manager": "true"})"));
    QCOMPARE(bare.unread(), qint64(0));
    QVERIFY(!bare.isManager());
    QVERIFY(!bare.lastAt());
    QVERIFY(!bare.lastFromMe());
}

void ChatModelsTest::peerLabel_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    // The label is the trimmed name, or the whole email when the name is missing or blank.
    // StaffMember is expected to follow the same rule for the same JSON.
    QTest::newRow("trimmed name") << QByteArray(R"({"email": "bo@x.az", "name": "  Bo  "})") << "Bo";
    QTest::newRow("blank name") << QByteArray(R"({"email": "bo@x.az", "name": "  "})") << "bo@x.az";
    QTest::newRow("no name") << QByteArray(R"({"email": "bo@x.az"})") << "bo@x.az";
}

void ChatModelsTest::peerLabel()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);
    QCOMPARE(ChatPeer::parse(jsonObject(json)).label(), label);
    // The directory entry labels a person the same way.
    QCOMPARE(StaffMember::parse(jsonObject(json)).label(), label);
}

void ChatModelsTest::pairLabels_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QString>("label");
    // A pair member's label is the trimmed name, or else the email up to its first at sign, or the
    // whole email if it has none. A null or empty member gives an empty label instead of failing.
    QTest::newRow("trimmed name") << QByteArray(R"({"name": " Ann ", "email": "ann@x.az"})") << "Ann";
    QTest::newRow("no name: part before the at sign") << QByteArray(R"({"email": "ann.lee@x.az"})") << "ann.lee";
    QTest::newRow("blank name, address without at sign") << QByteArray(R"({"name": " ", "email": "ann"})") << "ann";
    QTest::newRow("two at signs: before the first") << QByteArray(R"({"email": "a@b@x.az"})") << "a";
    QTest::newRow("null member") << QByteArray("null") << "";
    QTest::newRow("empty member") << QByteArray("{}") << "";
}

void ChatModelsTest::pairLabels()
{
    QFETCH(QByteArray, a);
    QFETCH(QString, label);
    // Each row's text becomes member a inside a pair whose member b has only an email, so every
    // row also checks that bLabel falls back to "bo".
    const ChatPair pair = ChatPair::parse(jsonObject("{\"a\": " + a + ", \"b\": {\"email\": \"bo@x.az\"}}"));
    QCOMPARE(pair.aLabel(), label);
    QCOMPARE(pair.bLabel(), QStringLiteral("bo"));
}

void ChatModelsTest::pairFields()
{
    const ChatPair pair = ChatPair::parse(jsonObject(R"({"a": {"email": "ann@x.az", "name": "Ann"},
        "messages": "17", "last_at": "2024-03-08T10:00:00+04:00"})"));
    QCOMPARE(pair.aEmail(), QStringLiteral("ann@x.az"));
    QCOMPARE(pair.aName(), std::optional<QString>(QStringLiteral("Ann")));
    // Member b is absent here, so its email is expected empty and its name missing, with no error.
    // messages as the text "17" reads as 17.
    QCOMPARE(pair.bEmail(), QString());
    QVERIFY(!pair.bName());
    QCOMPARE(pair.messages(), qint64(17));
    // The +04:00 offset matches the zone set by initTestCase, so 10:00 is expected from time()
    // whether lastAt keeps the written offset or is shown in local time.
    QCOMPARE(pair.lastAt()->time(), QTime(10, 0));
}

void ChatModelsTest::fieldsOfWrongTypeFail_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("json");
    // Unlike the counts and flags, which fall back to defaults, text fields and pair members of
    // the wrong JSON type are expected to make parse throw parse::ModelTypeError.
    QTest::newRow("message audio url") << "ChatMessage" << QByteArray(R"({"audio_url": 5})");
    QTest::newRow("peer name") << "ChatPeer" << QByteArray(R"({"name": 5})");
    QTest::newRow("peer position") << "ChatPeer" << QByteArray(R"({"position": true})");
    QTest::newRow("peer last message") << "ChatPeer" << QByteArray(R"({"last_message": {}})");
    QTest::newRow("pair member as text") << "ChatPair" << QByteArray(R"({"a": "ann@x.az"})");
    QTest::newRow("pair member as list") << "ChatPair" << QByteArray(R"({"b": []})");
    QTest::newRow("pair member name") << "ChatPair" << QByteArray(R"({"b": {"name": 1}})");
    QTest::newRow("staff name") << "StaffMember" << QByteArray(R"({"name": 1})");
    QTest::newRow("staff position") << "StaffMember" << QByteArray(R"({"position": 1})");
    QTest::newRow("staff phone") << "StaffMember" << QByteArray(R"({"phone": 994})");
}

void ChatModelsTest::fieldsOfWrongTypeFail()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, json);
    const QJsonObject object = jsonObject(json);
    // The model column chooses which parse to call, and any name not matched falls through to
    // StaffMember.
    if (model == QLatin1String("ChatMessage"))
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, ChatMessage::parse(object));
    else if (model == QLatin1String("ChatPeer"))
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, ChatPeer::parse(object));
    else if (model == QLatin1String("ChatPair"))
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, ChatPair::parse(object));
    else
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, StaffMember::parse(object));
}

void ChatModelsTest::staffMember()
{
    // A null phone is accepted without error, while fieldsOfWrongTypeFail expects a numeric phone
    // to throw.
    const StaffMember member = StaffMember::parse(jsonObject(
        R"({"id": 4, "domain": "x.az", "email": "ann@x.az", "name": "Ann", "position": "CFO", "phone": null})"));
    QCOMPARE(member.domain(), QStringLiteral("x.az"));
    QCOMPARE(member.email(), QStringLiteral("ann@x.az"));
    QCOMPARE(member.name(), std::optional<QString>(QStringLiteral("Ann")));
    QCOMPARE(member.position(), std::optional<QString>(QStringLiteral("CFO")));
}

void ChatModelsTest::qmlReadsModels()
{
    QQmlEngine engine;
    // Models are stored on the engine's global object as script values, so the expressions below
    // read their properties by name.
    engine.globalObject().setProperty(QStringLiteral("m"),
                                      engine.toScriptValue(outgoingVoice(QString(), QStringLiteral("/tmp/r.m4a"))));
    engine.globalObject().setProperty(
        QStringLiteral("p"), engine.toScriptValue(ChatPeer::parse(jsonObject(R"({"email": "bo@x.az", "unread": 2})"))));
    // An evaluation error is returned as text starting with "error: ", so a failing QCOMPARE shows
    // the script's message instead of a bare value.
    const auto read = [&engine](const char *expression) {
        const QJSValue value = engine.evaluate(QString::fromLatin1(expression));
        return value.isError() ? QStringLiteral("error: ") + value.toString() : value.toString();
    };
    QCOMPARE(read("m.isVoice"), QStringLiteral("true"));
    // The send state reaches script as the integer value of the enum.
    QCOMPARE(read("m.sendState"), QString::number(int(ChatSendState::sending)));
    QCOMPARE(read("m.durationMs"), QStringLiteral("3200"));
    // The audio url was given as an empty text, which reads as empty. An absent optional, such as
    // the peer's name below, is expected to be undefined.
    QCOMPARE(read("m.audioUrl"), QString());
    QCOMPARE(read("p.label"), QStringLiteral("bo@x.az"));
    QCOMPARE(read("p.unread"), QStringLiteral("2"));
    QCOMPARE(read("p.name === undefined"), QStringLiteral("true"));
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included at the end
// for the slots to exist.
QTEST_MAIN(ChatModelsTest)
#include "tst_chat_models.moc"
