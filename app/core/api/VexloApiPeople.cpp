#include "core/networking/PathSegment.h"
#include "core/api/FailureRule.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

#include <QJsonArray>

namespace vexlo {

QCoro::Task<QList<Contact>> VexloApi::contacts()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/contacts"), asOwner());
        co_return shape::listOf<Contact>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::createContact(QJsonObject fields)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.post(QStringLiteral("/contacts"), jsonBody(std::move(fields)));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::updateContact(qint64 id, QJsonObject fields)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.patch(QStringLiteral("/contacts/") + QString::number(id), fields, m_ownerToken);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::deleteContact(qint64 id)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.del(QStringLiteral("/contacts/") + QString::number(id), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<StaffMember>> VexloApi::staff(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result =
            co_await m_client.get(QStringLiteral("/staff"), withToken(std::move(token)));
        co_return shape::listOf<StaffMember>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QMap<QString, QString>> VexloApi::peopleAvatars(QStringList emails,
                                                            std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("emails"), QJsonArray::fromStringList(emails)}};
        const ApiResult<QJsonValue> result = co_await m_client.post(
            QStringLiteral("/people/avatars"), jsonBody(body, std::move(token)));
        QMap<QString, QString> versions;
        if (!result.data || result.data->isNull())
            co_return versions;
        for (const QJsonValue &element : shape::list(result)) {
            const QJsonValue email = element.toObject().value(u"email");
            const QJsonValue version = element.toObject().value(u"v");
            // A later entry for the same address wins.
            if (email.isString() && version.isString())
                versions.insert(email.toString().toLower(), version.toString());
        }
        co_return versions;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QByteArray> VexloApi::personAvatar(QString email, QString version,
                                               std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        RequestOptions options = withToken(std::move(token));
        options.query = {{QStringLiteral("v"), version}};
        const QByteArray bytes = co_await m_client.bytes(
            QStringLiteral("/people/") + pathSegment(email) + QStringLiteral("/avatar"), options);
        co_return bytes;
    } catch (...) {
        rule.rethrow();
    }
}

} // namespace vexlo
