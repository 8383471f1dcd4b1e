#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

#include <QJsonArray>

namespace vexlo {

namespace {

QString todoPath(qint64 id) { return QStringLiteral("/todos/") + QString::number(id); }

QString boardPath(qint64 id) { return QStringLiteral("/boards/") + QString::number(id); }

QString groupPath(qint64 id) { return QStringLiteral("/groups/") + QString::number(id); }

// The server reads times in UTC: "2026-03-08T06:30:00.000Z" whatever the local time zone.
QString utcText(const QDateTime &moment) { return moment.toUTC().toString(Qt::ISODateWithMs); }

// Turns an optional time into an optional UTC text value for insertClearable. No time stays no
// value.
std::optional<QJsonValue> utcValue(const std::optional<QDateTime> &moment)
{
    return moment ? std::optional<QJsonValue>(utcText(*moment)) : std::nullopt;
}

std::optional<QJsonValue> priorityValue(const std::optional<TaskPriority> &priority)
{
    // Turns a priority into its wire name, and no priority into no value.
    return priority ? std::optional<QJsonValue>(wireName(*priority)) : std::nullopt;
}

// A field that a change may clear: null when cleared (a clear wins over a value given for the
// same field), else the value when one is given, else nothing.
void insertClearable(QJsonObject &body, const QString &key, bool clear,
                     const std::optional<QJsonValue> &value)
{
    // With clear true and a value, the body gets "key": null. With clear false and a value, it
    // gets the value. With neither, the key is left out of the body.
    if (clear)
        body.insert(key, QJsonValue(QJsonValue::Null));
    else if (value)
        body.insert(key, *value);
}

} // namespace

QCoro::Task<QList<TodoItem>> VexloApi::todos(std::optional<QString> token,
                                             std::optional<qint64> board, QString scope)
{
    RequestOptions options = withToken(std::move(token));
    // The board and scope are appended only when set.
    if (board)
        options.query.append({QStringLiteral("board"), QString::number(*board)});
    if (!scope.isEmpty())
        options.query.append({QStringLiteral("scope"), scope});
    return ask("GET", QStringLiteral("/todos"), options, shape::listOf<TodoItem>);
}

QCoro::Task<TodoItem> VexloApi::createTodo(NewTodo todo, std::optional<QString> token)
{
    // The title and status are sent every time. Every other field is sent only when present, with
    // times converted through utcText.
    QJsonObject body{{QStringLiteral("title"), todo.title}};
    if (todo.note)
        body.insert(QStringLiteral("note"), *todo.note);
    if (todo.startAt)
        body.insert(QStringLiteral("start_at"), utcText(*todo.startAt));
    if (todo.dueAt)
        body.insert(QStringLiteral("due_at"), utcText(*todo.dueAt));
    if (todo.boardId)
        body.insert(QStringLiteral("board_id"), *todo.boardId);
    if (todo.groupId)
        body.insert(QStringLiteral("group_id"), *todo.groupId);
    // An empty assignee list is left out here, while updateTodo sends an empty list.
    if (!todo.assigneeEmails.isEmpty())
        body.insert(QStringLiteral("assignee_emails"), QJsonArray::fromStringList(todo.assigneeEmails));
    body.insert(QStringLiteral("status"), wireName(todo.status));
    if (todo.priority)
        body.insert(QStringLiteral("priority"), wireName(*todo.priority));
    return ask("POST", QStringLiteral("/todos"), jsonBody(body, std::move(token)),
               shape::objectOf<TodoItem>);
}

QCoro::Task<TodoItem> VexloApi::updateTodo(qint64 id, std::optional<QString> token,
                                           TodoChanges changes)
{
    QJsonObject body;
    if (changes.title)
        body.insert(QStringLiteral("title"), *changes.title);
    if (changes.note)
        body.insert(QStringLiteral("note"), *changes.note);
    if (changes.status)
        body.insert(QStringLiteral("status"), wireName(*changes.status));
    // Priority, start_at and due_at can be cleared to null. Title, note, status and group_id can
    // only be set.
    insertClearable(body, QStringLiteral("priority"), changes.clearPriority,
                    priorityValue(changes.priority));
    insertClearable(body, QStringLiteral("start_at"), changes.clearStart, utcValue(changes.startAt));
    insertClearable(body, QStringLiteral("due_at"), changes.clearDue, utcValue(changes.dueAt));
    if (changes.groupId)
        body.insert(QStringLiteral("group_id"), *changes.groupId);
    // Also when empty: that takes every assignee off the task.
    if (changes.assigneeEmails)
        body.insert(QStringLiteral("assignee_emails"),
                    QJsonArray::fromStringList(*changes.assigneeEmails));
    return ask("PATCH", todoPath(id), jsonBody(body, std::move(token)), shape::objectOf<TodoItem>);
}

QCoro::Task<void> VexloApi::deleteTodo(qint64 id, std::optional<QString> token)
{
    return ask("DELETE", todoPath(id), withToken(std::move(token)));
}

QCoro::Task<BoardList> VexloApi::boards(std::optional<QString> token)
{
    const auto read = [](const ApiResult<QJsonValue> &result) -> BoardList {
        BoardList list;
        list.boards = shape::listOf<TaskBoard>(result);
        const QJsonObject meta = result.meta.value_or(QJsonObject());
        // The meta values never fail the request.
        for (const QJsonValue &domain : meta.value(u"managed").toArray())
            list.managed.append(parse::textForm(domain));
        const QJsonValue personalOpen = meta.value(u"personal_open");
        // personalOpen keeps its default unless personal_open is a number, which parse::integer
        // truncates.
        if (personalOpen.isDouble())
            list.personalOpen = parse::integer(personalOpen).value_or(0);
        return list;
    };
    return ask("GET", QStringLiteral("/boards"), withToken(std::move(token)), read);
}

QCoro::Task<TaskBoard> VexloApi::createBoard(QString name, QString domain,
                                             std::optional<QString> token)
{
    QJsonObject body{{QStringLiteral("name"), name}};
    // Without a domain, the body holds only the name.
    if (!domain.isEmpty())
        body.insert(QStringLiteral("domain"), domain);
    return ask("POST", QStringLiteral("/boards"), jsonBody(body, std::move(token)),
               shape::objectOf<TaskBoard>);
}

QCoro::Task<TaskBoard> VexloApi::updateBoard(qint64 id, QString name, std::optional<QString> token)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    return ask("PATCH", boardPath(id), jsonBody(body, std::move(token)),
               shape::objectOf<TaskBoard>);
}

QCoro::Task<void> VexloApi::deleteBoard(qint64 id, std::optional<QString> token)
{
    return ask("DELETE", boardPath(id), withToken(std::move(token)));
}

QCoro::Task<TaskGroup> VexloApi::createGroup(qint64 boardId, QString name, QString color,
                                             std::optional<QString> token)
{
    // The name and color are sent every time.
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("color"), color}};
    return ask("POST", boardPath(boardId) + QStringLiteral("/groups"),
               jsonBody(body, std::move(token)), shape::objectOf<TaskGroup>);
}

QCoro::Task<TaskGroup> VexloApi::updateGroup(qint64 groupId, std::optional<QString> name,
                                             std::optional<QString> color,
                                             std::optional<QString> token)
{
    QJsonObject body;
    // Only the given fields are sent, so with both unset the body is empty.
    if (name)
        body.insert(QStringLiteral("name"), *name);
    if (color)
        body.insert(QStringLiteral("color"), *color);
    return ask("PATCH", groupPath(groupId), jsonBody(body, std::move(token)),
               shape::objectOf<TaskGroup>);
}

QCoro::Task<void> VexloApi::deleteGroup(qint64 groupId, std::optional<QString> token)
{
    return ask("DELETE", groupPath(groupId), withToken(std::move(token)));
}

QCoro::Task<TodoItem> VexloApi::addChecklistItem(qint64 id, QString title,
                                                 std::optional<QString> token)
{
    const QJsonObject body{{QStringLiteral("title"), title}};
    return ask("POST", todoPath(id) + QStringLiteral("/checklist"),
               jsonBody(body, std::move(token)), shape::objectOf<TodoItem>);
}

QCoro::Task<TodoItem> VexloApi::updateChecklistItem(qint64 id, qint64 itemId, bool done,
                                                    std::optional<QString> token)
{
    // The done value is sent every time, false included.
    const QJsonObject body{{QStringLiteral("done"), done}};
    const QString path = todoPath(id) + QStringLiteral("/checklist/") + QString::number(itemId);
    return ask("PATCH", path, jsonBody(body, std::move(token)), shape::objectOf<TodoItem>);
}

QCoro::Task<TodoItem> VexloApi::removeChecklistItem(qint64 id, qint64 itemId,
                                                    std::optional<QString> token)
{
    const QString path = todoPath(id) + QStringLiteral("/checklist/") + QString::number(itemId);
    return ask("DELETE", path, withToken(std::move(token)), shape::objectOf<TodoItem>);
}

QCoro::Task<TodoItem> VexloApi::uploadTaskAttachment(qint64 id, MultipartForm form,
                                                     std::optional<QString> token)
{
    return ask("POST", todoPath(id) + QStringLiteral("/attachments"),
               formBody(std::move(form), std::move(token)), shape::objectOf<TodoItem>);
}

QCoro::Task<QByteArray> VexloApi::taskAttachmentBytes(qint64 id, qint64 attachmentId,
                                                      std::optional<QString> token)
{
    const QString path =
        todoPath(id) + QStringLiteral("/attachments/") + QString::number(attachmentId);
    // The attachment comes back as raw bytes from download.
    return download(path, withToken(std::move(token)));
}

QCoro::Task<TodoItem> VexloApi::removeAttachment(qint64 id, qint64 attachmentId,
                                                 std::optional<QString> token)
{
    const QString path =
        todoPath(id) + QStringLiteral("/attachments/") + QString::number(attachmentId);
    return ask("DELETE", path, withToken(std::move(token)), shape::objectOf<TodoItem>);
}

QCoro::Task<QList<TaskUpdate>> VexloApi::taskUpdates(qint64 id, std::optional<QString> token)
{
    return ask("GET", todoPath(id) + QStringLiteral("/updates"), withToken(std::move(token)),
               shape::listOf<TaskUpdate>);
}

QCoro::Task<TaskUpdate> VexloApi::addTaskUpdate(qint64 id, QString text,
                                                std::optional<QString> token)
{
    const QJsonObject body{{QStringLiteral("body"), text}};
    // The update text goes under "body", as chat messages do.
    return ask("POST", todoPath(id) + QStringLiteral("/updates"), jsonBody(body, std::move(token)),
               shape::objectOf<TaskUpdate>);
}

QCoro::Task<void> VexloApi::deleteTaskUpdate(qint64 id, qint64 updateId,
                                             std::optional<QString> token)
{
    const QString path = todoPath(id) + QStringLiteral("/updates/") + QString::number(updateId);
    return ask("DELETE", path, withToken(std::move(token)));
}

} // namespace vexlo
