/*
 * Wraps the company endpoints: domains, members, staff, analytics, chat pairs and threads, and a
 * task overview. Member calls backed by a provider attach one header built by hq. The answers for
 * a password change and a sign-out share closedSessions, which turns an optional object into a
 * count of closed sessions. The countOrZero helper applies one rule to optional counts: missing or
 * null gives 0, and any value that is not a number throws ResponseShapeError, which fails the
 * whole request.
 */
#include "core/networking/PathSegment.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

namespace vexlo {

namespace {

// Every per-member request builds its path here: remove, password, sign-out and open. The email
// goes through pathSegment before it is appended.
QString memberPath(const QString &email)
{
    return QStringLiteral("/company/members/") + pathSegment(email);
}

// A count that may be left out: a number truncated, 0 when absent or null; any other value
// fails the request.
qint64 countOrZero(const QJsonValue &value, const char *what)
{
    if (value.isUndefined() || value.isNull())
        return 0;
    // A string such as "7" lands here and throws ResponseShapeError with what as its message. The
    // request fails instead of reading 0. A value of 7 gives 7, and a missing key gives 0.
    if (!value.isDouble())
        throw ResponseShapeError(what);
    return parse::integer(value).value_or(0);
}

// The answer of a request that closes a mailbox's sessions: how many it closed. A "data" that
// is absent or null counts 0; otherwise it must be an object.
qint64 closedSessions(const ApiResult<QJsonValue> &result)
{
    // An empty answer means nothing was closed. The check comes before shape::object so a missing
    // or null data never reaches it.
    if (!result.data || result.data->isNull())
        return 0;
    // A data object without sessions_closed also gives 0, by way of countOrZero.
    return countOrZero(shape::object(result).value(u"sessions_closed"),
                       "\"sessions_closed\" is not a number");
}

} // namespace

// Builds the single header that createMember, removeMember and memberPassword always attach, and
// that companyMembers attaches only for a non-empty token.
Headers VexloApi::hq(const QString &providerToken)
{
    // Non-null even for an empty token: a null value would drop the header.
    QByteArray value("");
    value.append(providerToken.toUtf8());
    return {{QByteArrayLiteral("X-Corvane-Token"), value}};
}

QCoro::Task<QList<CompanyDomain>> VexloApi::companyDomains(bool sync, std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    // The sync parameter is added only when asked. Otherwise the query stays as withToken left it.
    if (sync)
        options.query = {{QStringLiteral("sync"), one()}};
    const auto read = [](const ApiResult<QJsonValue> &result) -> QList<CompanyDomain> {
        // The domains sit in a "domains" array inside the data object, not in the data list
        // itself.
        return parse::objectList<CompanyDomain>(shape::object(result).value(u"domains"));
    };
    return ask("GET", QStringLiteral("/company"), options, read);
}

QCoro::Task<CompanyMembers> VexloApi::companyMembers(QString domain, QString providerToken,
                                                     std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    options.query = {{QStringLiteral("domain"), domain}};
    // An empty provider token sends no provider header here. The other provider-backed calls send
    // the header even when it is empty.
    if (!providerToken.isEmpty())
        options.headers = hq(providerToken);
    const auto read = [](const ApiResult<QJsonValue> &result) -> CompanyMembers {
        QList<CompanyMember> members = shape::listOf<CompanyMember>(result);
        // A missing meta reads as an empty object. Then mailboxes falls back to "unavailable" and
        // the count to 0.
        const QJsonObject meta = result.meta.value_or(QJsonObject());
        QString mailboxes = parse::textForm(meta.value(u"mailboxes"), QStringLiteral("unavailable"));
        const qint64 count =
            countOrZero(meta.value(u"mailbox_count"), "\"mailbox_count\" is not a number");
        return CompanyMembers(std::move(members), std::move(mailboxes), count);
    };
    return ask("GET", QStringLiteral("/company/members"), options, read);
}

QCoro::Task<void> VexloApi::createMember(QString domain, QString localPart, QString password,
                                         QString name, QString position, int quotaMb,
                                         QString providerToken, std::optional<QString> token)
{
    QJsonObject body{{QStringLiteral("domain"), domain},
                     {QStringLiteral("local_part"), localPart},
                     {QStringLiteral("password"), password}};
    // Optional fields are left out rather than sent empty. A quotaMb of 0 or below, an empty name,
    // or an empty position never appear in the body.
    if (quotaMb > 0)
        body.insert(QStringLiteral("quota_mb"), quotaMb);
    if (!name.isEmpty())
        body.insert(QStringLiteral("name"), name);
    if (!position.isEmpty())
        body.insert(QStringLiteral("position"), position);
    RequestOptions options = jsonBody(body, std::move(token));
    options.headers = hq(providerToken);
    // No reader is passed, so the task carries no value.
    return ask("POST", QStringLiteral("/company/members"), options);
}

QCoro::Task<bool> VexloApi::removeMember(QString email, QString providerToken,
                                         std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    options.headers = hq(providerToken);
    const auto read = [](const ApiResult<QJsonValue> &result) -> bool {
        // A missing or null data reports false without looking for mailbox_deleted.
        if (!result.data || result.data->isNull())
            return false;
        return parse::trueFlag(shape::object(result).value(u"mailbox_deleted"));
    };
    return ask("DELETE", memberPath(email), options, read);
}

QCoro::Task<qint64> VexloApi::memberPassword(QString email, QString password,
                                             QString providerToken, std::optional<QString> token)
{
    const QJsonObject body{{QStringLiteral("password"), password}};
    RequestOptions options = jsonBody(body, std::move(token));
    options.headers = hq(providerToken);
    // The answer is read by closedSessions as the number of sessions closed.
    return ask("POST", memberPath(email) + QStringLiteral("/password"), options, closedSessions);
}

QCoro::Task<qint64> VexloApi::memberSignOut(QString email, std::optional<QString> token)
{
    // Unlike memberPassword, this call attaches no provider header.
    return ask("POST", memberPath(email) + QStringLiteral("/sign-out"), withToken(std::move(token)),
               closedSessions);
}

QCoro::Task<QJsonObject> VexloApi::openMemberMailbox(QString email, std::optional<QString> token)
{
    // The answer's data object is returned as a plain QJsonObject through shape::object.
    return ask("POST", memberPath(email) + QStringLiteral("/open"), withToken(std::move(token)),
               shape::object);
}

QCoro::Task<StaffMember> VexloApi::upsertStaff(QString domain, QString email, QString name,
                                               QString position, std::optional<QString> token)
{
    // All four fields are sent every time, empty strings included.
    const QJsonObject body{{QStringLiteral("domain"), domain},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("position"), position}};
    return ask("POST", QStringLiteral("/staff"), jsonBody(body, std::move(token)),
               shape::objectOf<StaffMember>);
}

QCoro::Task<CompanyAnalytics> VexloApi::companyAnalytics(QString domain, int days, bool fresh,
                                                         std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    // The days value is written in decimal. The fresh parameter is added only when fresh is set.
    options.query = {{QStringLiteral("domain"), domain},
                     {QStringLiteral("days"), QString::number(days)}};
    if (fresh)
        options.query.append({QStringLiteral("fresh"), one()});
    return ask("GET", QStringLiteral("/company/analytics"), options,
               shape::objectOf<CompanyAnalytics>);
}

QCoro::Task<QList<ChatPair>> VexloApi::companyChats(QString domain, std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    options.query = {{QStringLiteral("domain"), domain}};
    return ask("GET", QStringLiteral("/company/chats"), options, shape::listOf<ChatPair>);
}

QCoro::Task<CompanyThread> VexloApi::companyThread(QString a, QString b,
                                                   std::optional<qint64> before, QString domain,
                                                   std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    // The page size is fixed at 80, and domain, a and b are sent on every call.
    options.query = {{QStringLiteral("domain"), domain},
                     {QStringLiteral("a"), a},
                     {QStringLiteral("b"), b},
                     {QStringLiteral("limit"), QStringLiteral("80")}};
    // Only when older messages are asked for.
    if (before)
        options.query.append({QStringLiteral("before"), QString::number(*before)});
    const auto read = [](const ApiResult<QJsonValue> &result) -> CompanyThread {
        CompanyThread thread;
        thread.messages = shape::listOf<ChatMessage>(result);
        // hasMore is false when there is no meta, or when has_more is not a true flag.
        thread.hasMore = result.meta && parse::trueFlag(result.meta->value(u"has_more"));
        return thread;
    };
    return ask("GET", QStringLiteral("/company/chats/thread"), options, read);
}

QCoro::Task<QByteArray> VexloApi::companyChatFile(qint64 id, std::optional<QString> token)
{
    // Built the same way as chatFile, but under the company path.
    const QString path = QStringLiteral("/company/chat-file/") + QString::number(id);
    return download(path, withToken(std::move(token)));
}

QCoro::Task<CompanyTaskOverview> VexloApi::companyTasks(QString domain, QString status,
                                                        QString assignee,
                                                        std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    // The status is sent even when empty. The assignee is added only when non-empty.
    options.query = {{QStringLiteral("domain"), domain}, {QStringLiteral("status"), status}};
    if (!assignee.isEmpty())
        options.query.append({QStringLiteral("assignee"), assignee});
    const auto read = [](const ApiResult<QJsonValue> &result) -> CompanyTaskOverview {
        CompanyTaskOverview overview;
        overview.tasks = shape::listOf<TodoItem>(result);
        const QJsonObject meta = result.meta.value_or(QJsonObject());
        // Boards and people come from the meta, not the data. With no meta, both are read from an
        // empty object.
        overview.boards = parse::objectList<TaskBoard>(meta.value(u"boards"));
        overview.people = parse::objectList<PersonLoad>(meta.value(u"people"));
        return overview;
    };
    return ask("GET", QStringLiteral("/company/tasks"), options, read);
}

} // namespace vexlo
