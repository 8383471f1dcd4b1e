#include "core/networking/PathSegment.h"
#include "core/api/FailureRule.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

namespace vexlo {

namespace {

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
    if (!value.isDouble())
        throw ResponseShapeError(what);
    return parse::integer(value).value_or(0);
}

// The answer of a request that closes a mailbox's sessions: how many it closed. A "data" that
// is absent or null counts 0; otherwise it must be an object.
qint64 closedSessions(const ApiResult<QJsonValue> &result)
{
    if (!result.data || result.data->isNull())
        return 0;
    return countOrZero(shape::object(result).value(u"sessions_closed"),
                       "\"sessions_closed\" is not a number");
}

} // namespace

Headers VexloApi::hq(const QString &providerToken)
{
    // Non-null even for an empty token: a null value would drop the header.
    QByteArray value("");
    value.append(providerToken.toUtf8());
    return {{QByteArrayLiteral("X-Corvane-Token"), value}};
}

QCoro::Task<QList<CompanyDomain>> VexloApi::companyDomains(bool sync, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        if (sync)
            options.query = {{QStringLiteral("sync"), one()}};
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/company"), options);
        co_return parse::objectList<CompanyDomain>(shape::object(result).value(u"domains"));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<CompanyMembers> VexloApi::companyMembers(QString domain, QString providerToken,
                                                     std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("domain"), domain}};
        if (!providerToken.isEmpty())
            options.headers = hq(providerToken);
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/company/members"), options);
        QList<CompanyMember> members = shape::listOf<CompanyMember>(result);
        const QJsonObject meta = result.meta.value_or(QJsonObject());
        QString mailboxes = parse::textForm(meta.value(u"mailboxes"), QStringLiteral("unavailable"));
        const qint64 count =
            countOrZero(meta.value(u"mailbox_count"), "\"mailbox_count\" is not a number");
        co_return CompanyMembers(std::move(members), std::move(mailboxes), count);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::createMember(QString domain, QString localPart, QString password,
                                         QString name, QString position, int quotaMb,
                                         QString providerToken, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QJsonObject body{{QStringLiteral("domain"), domain},
                         {QStringLiteral("local_part"), localPart},
                         {QStringLiteral("password"), password}};
        if (quotaMb > 0)
            body.insert(QStringLiteral("quota_mb"), quotaMb);
        if (!name.isEmpty())
            body.insert(QStringLiteral("name"), name);
        if (!position.isEmpty())
            body.insert(QStringLiteral("position"), position);
        RequestOptions options = jsonBody(body, std::move(token));
        options.headers = hq(providerToken);
        co_await m_client.post(QStringLiteral("/company/members"), options);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<bool> VexloApi::removeMember(QString email, QString providerToken,
                                         std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.headers = hq(providerToken);
        const ApiResult<QJsonValue> result = co_await m_client.del(memberPath(email), options);
        if (!result.data || result.data->isNull())
            co_return false;
        co_return parse::trueFlag(shape::object(result).value(u"mailbox_deleted"));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<qint64> VexloApi::memberPassword(QString email, QString password,
                                             QString providerToken, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("password"), password}};
        RequestOptions options = jsonBody(body, std::move(token));
        options.headers = hq(providerToken);
        const ApiResult<QJsonValue> result =
            co_await m_client.post(memberPath(email) + QStringLiteral("/password"), options);
        co_return closedSessions(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<qint64> VexloApi::memberSignOut(QString email, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.post(
            memberPath(email) + QStringLiteral("/sign-out"), withToken(std::move(token)));
        co_return closedSessions(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> VexloApi::openMemberMailbox(QString email, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.post(
            memberPath(email) + QStringLiteral("/open"), withToken(std::move(token)));
        co_return shape::object(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<StaffMember> VexloApi::upsertStaff(QString domain, QString email, QString name,
                                               QString position, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("domain"), domain},
                               {QStringLiteral("email"), email},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("position"), position}};
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/staff"), jsonBody(body, std::move(token)));
        co_return shape::objectOf<StaffMember>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<CompanyAnalytics> VexloApi::companyAnalytics(QString domain, int days, bool fresh,
                                                         std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("domain"), domain},
                         {QStringLiteral("days"), QString::number(days)}};
        if (fresh)
            options.query.append({QStringLiteral("fresh"), one()});
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/company/analytics"), options);
        co_return shape::objectOf<CompanyAnalytics>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<ChatPair>> VexloApi::companyChats(QString domain, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("domain"), domain}};
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/company/chats"), options);
        co_return shape::listOf<ChatPair>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<CompanyThread> VexloApi::companyThread(QString a, QString b,
                                                   std::optional<qint64> before, QString domain,
                                                   std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("domain"), domain},
                         {QStringLiteral("a"), a},
                         {QStringLiteral("b"), b},
                         {QStringLiteral("limit"), QStringLiteral("80")}};
        // Only when older messages are asked for.
        if (before)
            options.query.append({QStringLiteral("before"), QString::number(*before)});
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/company/chats/thread"), options);
        CompanyThread thread;
        thread.messages = shape::listOf<ChatMessage>(result);
        thread.hasMore = result.meta && parse::trueFlag(result.meta->value(u"has_more"));
        co_return thread;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QByteArray> VexloApi::companyChatFile(qint64 id, std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QString path = QStringLiteral("/company/chat-file/") + QString::number(id);
        const QByteArray bytes = co_await m_client.bytes(path, withToken(std::move(token)));
        co_return bytes;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<CompanyTaskOverview> VexloApi::companyTasks(QString domain, QString status,
                                                        QString assignee,
                                                        std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("domain"), domain}, {QStringLiteral("status"), status}};
        if (!assignee.isEmpty())
            options.query.append({QStringLiteral("assignee"), assignee});
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/company/tasks"), options);
        CompanyTaskOverview overview;
        overview.tasks = shape::listOf<TodoItem>(result);
        const QJsonObject meta = result.meta.value_or(QJsonObject());
        overview.boards = parse::objectList<TaskBoard>(meta.value(u"boards"));
        overview.people = parse::objectList<PersonLoad>(meta.value(u"people"));
        co_return overview;
    } catch (...) {
        rule.rethrow();
    }
}

} // namespace vexlo
