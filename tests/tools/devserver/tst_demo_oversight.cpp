/*
 * Runs a demo server seeded with four messages per mailbox, and a VexloApi over an ApiClient whose
 * token callback always yields nothing, so every call takes its token as an argument. signIn()
 * logs a mailbox in with the demo default password and returns the session token. Each test passes
 * that token to the company oversight calls: chat pairs, paged threads, voice files, and the task
 * overview with its filters. cleanup() tears everything down in the reverse order of construction,
 * the API first because it was built over a reference to the client.
 */
#include "DevServer.h"
#include "core/api/VexloApi.h"
#include "core/networking/ApiClient.h"
#include "features/todos/TaskRules.h"
#include "support/ApiFailure.h"
#include "support/Await.h"

#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;

namespace {

const QString domain = QStringLiteral("demo.vexlo.test");
const QString mira = QStringLiteral("mira@demo.vexlo.test");   // manages the company
const QString ayla = QStringLiteral("ayla@demo.vexlo.test");
const QString tomas = QStringLiteral("tomas@demo.vexlo.test");

} // namespace

// What the demo server shows a company's manager of the staff: the pairs who have chatted,
// their threads page by page with voice recordings, and the task overview under each filter
// and person, which the manager can change. Other members are refused.
class DemoOversightTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void teamChatsPageThroughTheWholeThread();
    void taskOverviewFiltersPeopleAndChanges();
    void onlyManagersMayRead();

private:
    // The token of a signed-in mailbox.
    QString signIn(const QString &email);

    std::unique_ptr<dev::DevServer> m_server;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<VexloApi> m_api;
};

void DemoOversightTest::init()
{
    dev::DemoOptions options;
    options.port = 0;
    options.messagesPerMailbox = 4;
    m_server = std::make_unique<dev::DevServer>(options);
    QVERIFY(m_server->isListening());
    // The second callback is the client's token source; it returns nullopt here, which is why each
    // call below takes an explicit token.
    m_client = std::make_unique<ApiClient>(
        [] {}, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, [] { return L(LEn()); },
        ApiClient::Config{m_server->origin()});
    m_api = std::make_unique<VexloApi>(*m_client);
}

void DemoOversightTest::cleanup()
{
    m_api.reset();
    m_client.reset();
    m_server.reset();
}

QString DemoOversightTest::signIn(const QString &email)
{
    const QJsonObject session = await(m_api->login(email, dev::DemoOptions::defaultPassword, "test"));
    return session.value("token").toString();
}

void DemoOversightTest::teamChatsPageThroughTheWholeThread()
{
    const QString token = signIn(mira);
    const QList<ChatPair> pairs = await(m_api->companyChats(domain, token));
    // Three chat pairs are expected. The first pairs a member with the manager, in that order, and
    // holds more than one page of messages.
    QCOMPARE(pairs.size(), 3);
    const ChatPair &first = pairs.first();
    QCOMPARE(first.aEmail(), ayla);
    QCOMPARE(first.bEmail(), mira);
    QVERIFY(first.aName().has_value());
    QVERIFY(first.lastAt().has_value());
    QVERIFY(first.messages() > 80);

    // The newest page, then the one before it, which is the last.
    const CompanyThread newest = await(m_api->companyThread(first.aEmail(), first.bEmail(), std::nullopt, domain, token));
    // With no before-id the call returns the newest page: 80 messages, with hasMore set.
    QCOMPARE(newest.messages.size(), 80);
    QVERIFY(newest.hasMore);
    const CompanyThread older =
        await(m_api->companyThread(first.aEmail(), first.bEmail(), newest.messages.first().id(), domain, token));
    QVERIFY(!older.hasMore);
    QCOMPARE(older.messages.size() + newest.messages.size(), qsizetype(first.messages()));
    const QList<ChatMessage> whole = older.messages + newest.messages;
    qint64 voices = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const ChatMessage &message = whole.at(i);
        QVERIFY(message.from().compare(ayla, Qt::CaseInsensitive) == 0 || message.from().compare(mira, Qt::CaseInsensitive) == 0);
        // Across the two joined pages, no message may be timestamped before the one preceding it.
        if (i > 0)
            QVERIFY2(*whole.at(i - 1).createdAt() <= *message.createdAt(), "oldest first");
        if (!message.isVoice())
            continue;
        ++voices;
        // Each voice message's recording is fetched, and it must be larger than 1000 bytes.
        const QByteArray audio = await(m_api->companyChatFile(message.id(), token));
        QVERIFY(audio.size() > 1000);
    }
    QVERIFY(voices > 0);
    // The thread of the same pair asked the other way round.
    const CompanyThread swapped = await(m_api->companyThread(mira, ayla, std::nullopt, domain, token));
    // Asking with the two addresses swapped returns the same thread, so its newest message is the
    // same.
    QCOMPARE(swapped.messages.last().id(), newest.messages.last().id());
}

void DemoOversightTest::taskOverviewFiltersPeopleAndChanges()
{
    const QString token = signIn(mira);
    // Taken once before the queries, and used to judge which tasks are overdue.
    const QDateTime now = QDateTime::currentDateTime();
    const CompanyTaskOverview open = await(m_api->companyTasks(domain, "open", QString(), token));
    QVERIFY(!open.tasks.isEmpty());
    for (const TodoItem &task : open.tasks)
        QVERIFY(!task.doneAt());
    QStringList boards;
    for (const TaskBoard &board : open.boards)
        boards.append(board.name());
    // The boards come back in exactly this order.
    QCOMPARE(boards, QStringList({"Harbour launch", "Office"}));
    QStringList people;
    for (const PersonLoad &load : open.people)
        people.append(load.email().value_or(QStringLiteral("(unassigned)")));
    QCOMPARE(people.size(), 4);
    QCOMPARE(people.last(), QString("(unassigned)"));
    QVERIFY(people.contains(tomas));

    const CompanyTaskOverview done = await(m_api->companyTasks(domain, "done", QString(), token));
    QVERIFY(!done.tasks.isEmpty());
    for (const TodoItem &task : done.tasks)
        QVERIFY(task.doneAt());
    const CompanyTaskOverview overdue = await(m_api->companyTasks(domain, "overdue", QString(), token));
    QVERIFY(!overdue.tasks.isEmpty());
    for (const TodoItem &task : overdue.tasks)
        QVERIFY(isTaskOverdue(task, now));
    const CompanyTaskOverview all = await(m_api->companyTasks(domain, "all", QString(), token));
    // The "all" filter returns exactly the open tasks plus the done ones.
    QCOMPARE(all.tasks.size(), open.tasks.size() + done.tasks.size());
    // Filtering by one person returns only tasks that list that person among their assignees.
    const CompanyTaskOverview his = await(m_api->companyTasks(domain, "all", tomas, token));
    QVERIFY(!his.tasks.isEmpty());
    for (const TodoItem &task : his.tasks) {
        QStringList assigned;
        for (const TaskAssignee &assignee : task.assignees())
            assigned.append(assignee.email());
        QVERIFY(assigned.contains(tomas));
    }

    // The manager ticks one done and deletes another: the overview follows.
    const qint64 ticked = open.tasks.first().id();
    // Marking one open task done and deleting another leaves the open list two shorter and the
    // done list one longer.
    await(m_api->updateTodo(ticked, token, TodoChanges{.status = TaskStatus::done}));
    const qint64 dropped = open.tasks.last().id();
    await(m_api->deleteTodo(dropped, token));
    const CompanyTaskOverview after = await(m_api->companyTasks(domain, "open", QString(), token));
    QCOMPARE(after.tasks.size(), open.tasks.size() - 2);
    QCOMPARE(await(m_api->companyTasks(domain, "done", QString(), token)).tasks.size(), done.tasks.size() + 1);
}

void DemoOversightTest::onlyManagersMayRead()
{
    const QString token = signIn(ayla);
    // Each of the four oversight calls made with a non-manager token must fail with status 403.
    for (const std::optional<ApiError> &failure :
         {failureOf(m_api->companyChats(domain, token)),
          failureOf(m_api->companyThread(ayla, mira, std::nullopt, domain, token)),
          failureOf(m_api->companyChatFile(90000003, token)),
          failureOf(m_api->companyTasks(domain, "open", QString(), token))}) {
        QVERIFY(failure);
        QCOMPARE(failure->status(), std::optional<int>(403));
    }
    // A manager asking for another company's domain finds nothing.
    const std::optional<ApiError> elsewhere = failureOf(m_api->companyChats("elsewhere.test", signIn(mira)));
    QVERIFY(elsewhere);
    QCOMPARE(elsewhere->kind(), ApiErrorKind::notFound);
}

QTEST_MAIN(DemoOversightTest)
#include "tst_demo_oversight.moc"
