/*
 * Wraps the contact, staff and avatar endpoints. Listing calls read typed lists, and contact edits
 * send the given fields as JSON. Avatar versions are looked up in one batch call, then fetched one
 * person at a time by version.
 */
#include "core/networking/PathSegment.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

#include <QJsonArray>

namespace vexlo {

QCoro::Task<QList<Contact>> VexloApi::contacts()
{
    return ask("GET", QStringLiteral("/contacts"), asOwner(), shape::listOf<Contact>);
}

QCoro::Task<void> VexloApi::createContact(QJsonObject fields)
{
    // The fields object is sent as the whole JSON body.
    return ask("POST", QStringLiteral("/contacts"), jsonBody(std::move(fields)));
}

QCoro::Task<void> VexloApi::updateContact(qint64 id, QJsonObject fields)
{
    return ask("PATCH", QStringLiteral("/contacts/") + QString::number(id), jsonBody(fields));
}

QCoro::Task<void> VexloApi::deleteContact(qint64 id)
{
    return ask("DELETE", QStringLiteral("/contacts/") + QString::number(id), asOwner());
}

QCoro::Task<QList<StaffMember>> VexloApi::staff(std::optional<QString> token)
{
    return ask("GET", QStringLiteral("/staff"), withToken(std::move(token)),
               shape::listOf<StaffMember>);
}

QCoro::Task<QMap<QString, QString>> VexloApi::peopleAvatars(QStringList emails,
                                                            std::optional<QString> token)
{
    // The addresses go out as one JSON array under "emails".
    const QJsonObject body{{QStringLiteral("emails"), QJsonArray::fromStringList(emails)}};
    const auto read = [](const ApiResult<QJsonValue> &result) -> QMap<QString, QString> {
        QMap<QString, QString> versions;
        // A missing or null data gives an empty map instead of reaching shape::list.
        if (!result.data || result.data->isNull())
            return versions;
        for (const QJsonValue &element : shape::list(result)) {
            // Keys are lowercased, so "Ann" and "ann" share one entry. Elements without a string
            // email and a string v are skipped.
            const QJsonValue email = element.toObject().value(u"email");
            const QJsonValue version = element.toObject().value(u"v");
            // A later entry for the same address wins.
            if (email.isString() && version.isString())
                versions.insert(email.toString().toLower(), version.toString());
        }
        return versions;
    };
    return ask("POST", QStringLiteral("/people/avatars"), jsonBody(body, std::move(token)), read);
}

QCoro::Task<QByteArray> VexloApi::personAvatar(QString email, QString version,
                                               std::optional<QString> token)
{
    RequestOptions options = withToken(std::move(token));
    // The version is sent as v, alongside the token options.
    options.query = {{QStringLiteral("v"), version}};
    return download(QStringLiteral("/people/") + pathSegment(email) + QStringLiteral("/avatar"),
                    options);
}

} // namespace vexlo
