/*
 * Builds the account model from a sign-in or profile answer: the address and name come from the
 * "account" object, and the display name and image addresses come from "user". The QML getters
 * turn each unset optional into undefined, and label() picks the best text to show.
 */
#include "core/api/models/AccountInfo.h"

#include "core/api/models/NameLabel.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

AccountInfo::AccountInfo(QString email, std::optional<QString> name)
    : m_email(std::move(email))
    , m_name(std::move(name))
{
}

AccountInfo AccountInfo::parse(const QJsonObject &object)
{
    const QJsonObject account = parse::objectOrEmpty(object.value(u"account"));
    const QJsonObject user = parse::objectOrEmpty(object.value(u"user"));
    AccountInfo info;
    // The account's address comes first and the user's address is only the fallback, so either
    // object alone is enough to give an address.
    info.m_email = parse::textForm(account.value(u"email"), parse::textForm(user.value(u"email")));
    info.m_name = parse::optionalText(account.value(u"name"));
    info.m_displayName = parse::optionalText(user.value(u"display_name"));
    info.m_avatarUrl = parse::optionalText(user.value(u"avatar_url"));
    info.m_logoUrl = parse::optionalText(user.value(u"logo_url"));
    const QJsonValue company = object.value(u"company");
    // The company is kept only when it is an object; any other value leaves it unset rather than
    // failing the parse.
    if (company.isObject())
        info.m_company = company.toObject();
    return info;
}

// Nested fallbacks: with display name "  " and name "Ann" the label is "Ann", because the blank
// display name is empty once trimmed; with neither name set, the label is the address.
QString AccountInfo::label() const { return nameOr(m_displayName, nameOr(m_name, m_email)); }

QVariant AccountInfo::qmlName() const { return qmlvalue::orUndefined(m_name); }
QVariant AccountInfo::qmlDisplayName() const { return qmlvalue::orUndefined(m_displayName); }
QVariant AccountInfo::qmlAvatarUrl() const { return qmlvalue::orUndefined(m_avatarUrl); }
QVariant AccountInfo::qmlLogoUrl() const { return qmlvalue::orUndefined(m_logoUrl); }

} // namespace vexlo
