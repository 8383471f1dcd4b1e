/*
 * Gives the company's manager, or a co-managing mailbox, a view over one of its domains. The view
 * covers the staff chat conversations, each with a generated archive, and the board tasks with
 * per-person counts. Every route passes the any-session guard, then checks manages() and
 * ownsDomain() itself. Chat pairs are worked out anew on each call from the mailboxes whose owner
 * is in the domain. Each pair's thread is its archive followed by the live messages kept in the
 * first member's chats. Task figures come from the shared task store, limited to the domain's
 * boards.
 */
#include "OversightRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "PeopleRoutes.h"
#include "Router.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace vexlo::dev {

namespace {

using fake::FakeReply;
using answers::notManager;
using guards::manages;
using guards::ownsDomain;

const QString base = QStringLiteral("/api/v1");

// Archived messages get ids from here on, apart from the ids of the live conversations.
constexpr qint64 archiveIds = 90000000;
// Each pair gets a block of 1000 ids, so pair 2's archive starts at 90002000. The 96 messages of
// the largest archive fit well inside one block.
constexpr qint64 archiveSpan = 1000;

bool inDomain(const QString &email, const QString &domain)
{
    return email.endsWith(QLatin1Char('@') + domain, Qt::CaseInsensitive);
}

QString isoUtc(const QDateTime &moment) { return moment.toUTC().toString(Qt::ISODate); }

// A short tone as a WAV file: what the archived voice messages play.
QByteArray demoTone(int seconds)
{
    // The output is mono 16-bit PCM at 16 kHz. The header is the standard 44-byte RIFF/WAVE layout
    // with a 16-byte fmt chunk: format 1, one channel, byte rate 32000, block align 2. Three
    // seconds give 48000 samples, a data chunk of 96000 bytes and a RIFF size of 96036.
    constexpr int rate = 16000;
    const qint32 samples = rate * seconds;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << qint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << qint32(16) << qint16(1) << qint16(1) << qint32(rate) << qint32(rate * 2) << qint16(2) << qint16(16);
    out.writeRawData("data", 4);
    out << qint32(samples * 2);
    for (qint32 i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The tone is a 330 Hz sine at amplitude 6000. Its linear fade reaches full level an
        // eighth of a second from either end.
        const double fade = std::min(1.0, std::min(t, double(seconds) - t) * 8);
        out << qint16(std::lround(6000 * fade * std::sin(2 * M_PI * 330 * t)));
    }
    return wav;
}

// The two members of a pair, the one whose address sorts first as "a".
struct Pair {
    const DemoMailbox *a = nullptr;
    const DemoMailbox *b = nullptr;
    // The pair's position in pairsOf's order. It picks the archive's size and its block of ids.
    int index = 0;
};

QList<Pair> pairsOf(DemoWorld &world, const QString &domain)
{
    QList<const DemoMailbox *> staff;
    for (const DemoMailbox *box : world.mailboxes()) {
        if (inDomain(box->owner.email, domain))
            staff.append(box);
    }
    // Sorting by lower-cased address keeps the pair order the same on every call, and with it each
    // pair's index, archive and ids.
    std::sort(staff.begin(), staff.end(), [](const DemoMailbox *x, const DemoMailbox *y) {
        return x->owner.email.toLower() < y->owner.email.toLower();
    });
    QList<Pair> pairs;
    for (qsizetype i = 0; i < staff.size(); ++i) {
        for (qsizetype j = i + 1; j < staff.size(); ++j) {
            // A pair exists when the earlier member's chats hold the later member's lower-cased
            // address. Only that side's chats are looked at.
            if (staff.at(i)->chats.contains(staff.at(j)->owner.email.toLower()))
                pairs.append(Pair{staff.at(i), staff.at(j), int(pairs.size())});
        }
    }
    return pairs;
}

// Earlier messages of a pair, oldest first, ending the day before: the first pair has more
// than a page of them, the others a few days' worth. Every seventh is a voice message.
QJsonArray archiveOf(const Pair &pair)
{
    static const QStringList lines{
        QStringLiteral("Are the samples from the supplier in?"),
        QStringLiteral("Two boxes came this morning, the third is on its way."),
        QStringLiteral("Can we move the stand meeting to Thursday?"),
        QStringLiteral("Thursday works. 10:00?"),
        QStringLiteral("I've put the new prices in the shared folder."),
        QStringLiteral("Thanks, I'll check them tonight."),
        QStringLiteral("Who is on the quay on Saturday?"),
        QStringLiteral("I am, with Rashad until noon."),
        QStringLiteral("The courier needs the invoice number."),
        QStringLiteral("Sent it to him directly."),
    };
    // Pair 0 gets 96 messages, 24 days at four a day. Every other pair gets 9, reaching back three
    // days.
    const int count = pair.index == 0 ? 96 : 9;
    const QDate today = QDate::currentDate();
    QJsonArray archive;
    for (int i = 0; i < count; ++i) {
        // Spread over the days before today, four a day, the newest yesterday.
        const int back = count - 1 - i;
        // back counts from the newest message: back 0 falls yesterday in the 15:00 hour, back 3
        // yesterday at 9, and back 4 the day before at 15. Minutes step by 5 with i % 7, from 0 to
        // 30. The time is local and is sent as UTC.
        const QDateTime at(today.addDays(-(back / 4 + 1)), QTime(9 + (3 - back % 4) * 2, 5 * (i % 7)));
        // Two messages of every three come from a; i = 1, 4, 7 and so on come from b.
        const bool fromA = i % 3 != 1;
        const qint64 id = archiveIds + pair.index * archiveSpan + i;
        QJsonObject message{
            {QStringLiteral("id"), id},
            {QStringLiteral("from"), fromA ? pair.a->owner.email : pair.b->owner.email},
            {QStringLiteral("to"), fromA ? pair.b->owner.email : pair.a->owner.email},
            {QStringLiteral("created_at"), isoUtc(at)},
            {QStringLiteral("is_read"), true},
        };
        // i = 3, 10, 17 and so on are voice messages. Their audio link points at the chat-file
        // route with the same id, which answers with a three-second tone to match duration_ms.
        if (i % 7 == 3) {
            message.insert(QStringLiteral("kind"), QStringLiteral("voice"));
            message.insert(QStringLiteral("body"), QString());
            message.insert(QStringLiteral("duration_ms"), 3000);
            message.insert(QStringLiteral("audio_url"), QStringLiteral("/company/chat-file/") + QString::number(id));
        } else {
            message.insert(QStringLiteral("kind"), QStringLiteral("text"));
            message.insert(QStringLiteral("body"), lines.at(i % lines.size()));
        }
        archive.append(message);
    }
    return archive;
}

// The whole conversation of a pair, oldest first: the archive, then what the members wrote.
QJsonArray threadOf(const Pair &pair)
{
    QJsonArray thread = archiveOf(pair);
    // Live messages are read from a's chats only, under b's lower-cased address. They are appended
    // after the archive in the order they are stored.
    for (const QJsonValue &message : pair.a->chats.value(pair.b->owner.email.toLower()))
        thread.append(message);
    return thread;
}

QJsonObject memberJson(const DemoMailbox *box)
{
    return QJsonObject{{QStringLiteral("email"), box->owner.email}, {QStringLiteral("name"), box->owner.name}};
}

std::optional<Pair> pairFor(DemoWorld &world, const QString &domain, const QString &a, const QString &b)
{
    for (const Pair &pair : pairsOf(world, domain)) {
        const QString first = pair.a->owner.email;
        const QString second = pair.b->owner.email;
        // Either order of a and b finds the pair, and addresses compare case-insensitively.
        if ((first.compare(a, Qt::CaseInsensitive) == 0 && second.compare(b, Qt::CaseInsensitive) == 0)
            || (first.compare(b, Qt::CaseInsensitive) == 0 && second.compare(a, Qt::CaseInsensitive) == 0))
            return pair;
    }
    return std::nullopt;
}

void addChats(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/company/chats"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString domain = call.query(QStringLiteral("domain"));
        if (!ownsDomain(world, domain))
            return answers::error(404, QStringLiteral("The company has no such domain."), QStringLiteral("not_found"));
        QJsonArray pairs;
        for (const Pair &pair : pairsOf(world, domain)) {
            const QJsonArray thread = threadOf(pair);
            pairs.append(QJsonObject{
                {QStringLiteral("a"), memberJson(pair.a)},
                {QStringLiteral("b"), memberJson(pair.b)},
                {QStringLiteral("messages"), qint64(thread.size())},
                {QStringLiteral("last_at"), thread.isEmpty() ? QJsonValue() : thread.last()[QStringLiteral("created_at")]},
            });
        }
        return answers::data(pairs);
    }, guard);

    // The newest `limit` messages, or those before the message `before`, oldest first.
    router.add("GET", base + QStringLiteral("/company/chats/thread"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString domain = call.query(QStringLiteral("domain"));
        if (!ownsDomain(world, domain))
            return answers::error(404, QStringLiteral("The company has no such domain."), QStringLiteral("not_found"));
        const std::optional<Pair> pair =
            pairFor(world, domain, call.query(QStringLiteral("a")), call.query(QStringLiteral("b")));
        if (!pair)
            return answers::error(404, QStringLiteral("No such conversation."), QStringLiteral("not_found"));
        const QJsonArray thread = threadOf(*pair);
        // The limit defaults to 80 and is forced into 1..200.
        const qint64 limit = std::clamp<qint64>(call.queryInt(QStringLiteral("limit")).value_or(80), 1, 200);
        qsizetype end = thread.size();
        // An unknown before id gives an empty page with has_more false, not the newest messages.
        if (const std::optional<qint64> before = call.queryInt(QStringLiteral("before"))) {
            end = 0;
            for (qsizetype i = 0; i < thread.size(); ++i) {
                if (thread.at(i)[QStringLiteral("id")].toInteger() == *before) {
                    end = i;
                    break;
                }
            }
        }
        // With 96 messages and a limit of 80, the first call returns indexes 16..95 with has_more
        // true. Passing the id at index 16 as before then returns 0..15 with has_more false.
        const qsizetype start = std::max<qsizetype>(0, end - limit);
        QJsonArray page;
        for (qsizetype i = start; i < end; ++i)
            page.append(thread.at(i));
        return answers::data(page, QJsonObject{{QStringLiteral("has_more"), start > 0}});
    }, guard);

    router.add("GET", base + QStringLiteral("/company/chat-file/{id}"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const qint64 id = call.paramInt(QStringLiteral("id")).value_or(0);
        // Recordings kept by PeopleRoutes come first. Only ids in the archive range fall back to
        // the generated tone. A missing or non-numeric id becomes 0.
        QByteArray audio = PeopleRoutes::recording(id);
        if (audio.isEmpty() && id >= archiveIds)
            audio = demoTone(3);
        if (audio.isEmpty())
            return answers::error(404, QStringLiteral("No such recording."), QStringLiteral("not_found"));
        // The type is picked from the bytes: a RIFF header is served as WAV, anything else as MP4
        // audio.
        return answers::bytes(audio, audio.startsWith("RIFF") ? "audio/wav" : "audio/mp4");
    }, guard);
}

// The task overview: the domain's board tasks under a filter, of one person when asked.
bool isDone(const QJsonObject &todo) { return todo.contains(QStringLiteral("done_at")); }

bool isOverdue(const QJsonObject &todo, const QDate &today)
{
    // Done tasks are never overdue, and a task due today is not yet overdue. A due_at that does
    // not parse never makes a task overdue.
    if (isDone(todo) || !todo.contains(QStringLiteral("due_at")))
        return false;
    const QDateTime due = QDateTime::fromString(todo.value(QStringLiteral("due_at")).toString(), Qt::ISODateWithMs);
    return due.isValid() && due.toLocalTime().date() < today;
}

bool matches(const QJsonObject &todo, const QString &status, const QDate &today)
{
    if (status == QLatin1String("open"))
        return !isDone(todo);
    if (status == QLatin1String("overdue"))
        return isOverdue(todo, today);
    if (status == QLatin1String("done"))
        return isDone(todo);
    // Only "all" reaches here, because the route refuses any other status before matching.
    return true;
}

void addTasks(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/company/tasks"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString domain = call.query(QStringLiteral("domain"));
        if (!ownsDomain(world, domain))
            return answers::error(404, QStringLiteral("The company has no such domain."), QStringLiteral("not_found"));
        // The status is required, so an empty or unknown value is refused.
        const QString status = call.query(QStringLiteral("status"));
        static const QStringList filters{QStringLiteral("open"), QStringLiteral("overdue"), QStringLiteral("done"),
                                         QStringLiteral("all")};
        if (!filters.contains(status))
            return answers::fieldError(QStringLiteral("status"), QStringLiteral("Unknown filter."));
        const QString assignee = call.query(QStringLiteral("assignee"));
        DemoTasks &tasks = world.tasks();
        const QDate today = QDate::currentDate();

        QJsonArray boards;
        QList<qint64> boardIds;
        for (const QJsonValue &board : std::as_const(tasks.boards)) {
            const QJsonObject record = board.toObject();
            if (record.value(QStringLiteral("domain")).toString().compare(domain, Qt::CaseInsensitive) != 0)
                continue;
            boardIds.append(record.value(QStringLiteral("id")).toInteger());
            boards.append(QJsonObject{{QStringLiteral("id"), record.value(QStringLiteral("id"))},
                                      {QStringLiteral("name"), record.value(QStringLiteral("name"))}});
        }

        QJsonArray shown;
        struct Load { qint64 open = 0; qint64 overdue = 0; qint64 done = 0; };
        QList<QPair<QJsonObject, Load>> people;
        for (const DemoPerson &person : std::as_const(tasks.people)) {
            if (inDomain(person.email, domain))
                people.append({person.toJson(), Load{}});
        }
        Load unassigned;
        bool anyUnassigned = false;
        // open and done split every counted task between them. overdue is a subset of open, not a
        // third share.
        const auto count = [&today](Load &load, const QJsonObject &todo) {
            if (isDone(todo))
                ++load.done;
            else
                ++load.open;
            if (isOverdue(todo, today))
                ++load.overdue;
        };
        // Loads are tallied for every task on the domain's boards before the status and assignee
        // filters. So the per-person figures do not change with the filter.
        for (const QJsonValue &each : std::as_const(tasks.todos)) {
            const QJsonObject todo = each.toObject();
            if (!boardIds.contains(todo.value(QStringLiteral("board_id")).toInteger(-1)))
                continue;
            const QJsonArray assignees = todo.value(QStringLiteral("assignees")).toArray();
            if (assignees.isEmpty()) {
                anyUnassigned = true;
                count(unassigned, todo);
            }
            // A task with several assignees counts once for each of them. An assignee who is not
            // among the domain's people adds to no row.
            for (auto &[person, load] : people) {
                if (tasks.assignedTo(todo, person.value(QStringLiteral("email")).toString()))
                    count(load, todo);
            }
            if (!matches(todo, status, today) || (!assignee.isEmpty() && !tasks.assignedTo(todo, assignee)))
                continue;
            // Each shown task is rendered for the calling account.
            shown.append(tasks.todoJson(todo, call.account));
        }

        QJsonArray loads;
        const auto loadJson = [](QJsonObject person, const Load &load) {
            person.insert(QStringLiteral("open"), load.open);
            person.insert(QStringLiteral("overdue"), load.overdue);
            person.insert(QStringLiteral("done"), load.done);
            return person;
        };
        for (const auto &[person, load] : std::as_const(people))
            loads.append(loadJson(person, load));
        // Tasks with no assignees get one extra row with no name or email. The row is added only
        // when at least one such task exists.
        if (anyUnassigned)
            loads.append(loadJson(QJsonObject(), unassigned));
        return answers::data(shown, QJsonObject{{QStringLiteral("boards"), boards}, {QStringLiteral("people"), loads}});
    }, guard);
}

} // namespace

void OversightRoutes::add(Router &router, DemoWorld &world)
{
    // Any session passes the guard; the manages() check inside each handler refuses ordinary
    // mailboxes.
    const Router::Guard guard = guards::anySession(world);
    addChats(router, world, guard);
    addTasks(router, world, guard);
}

} // namespace vexlo::dev
