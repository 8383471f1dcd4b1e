/*
 * Reads and writes the vault form of a company session and builds a co-manager session from an
 * account's company object. `parse` rejects incomplete objects before it reads the optional
 * fields. `toJson` writes every field that `parse` reads. `copyWith` replaces only the domains and
 * keeps the tokens and identity.
 */
#include "core/api/models/CompanySession.h"

#include "core/api/models/NameLabel.h"
#include "core/api/models/ParseRules.h"

#include <QJsonArray>

namespace vexlo {

namespace {

QJsonValue textOrNull(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

} // namespace

std::optional<CompanySession> CompanySession::parse(const QJsonValue &value)
{
    // A missing, null or non-object value yields none instead of throwing.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    CompanySession session;
    // Absent texts become empty strings, so the completeness check below treats missing and empty
    // values alike.
    session.m_jwt = parse::optionalText(object.value(u"jwt")).value_or(QString());
    session.m_token = parse::optionalText(object.value(u"token")).value_or(QString());
    session.m_email = parse::optionalText(object.value(u"email")).value_or(QString());
    session.m_coManager = parse::trueFlag(object.value(u"co_manager"));
    // {token:"t", email:"a@b", co_manager:true} passes without a jwt. The same object without
    // co_manager is rejected.
    if (session.m_token.isEmpty() || session.m_email.isEmpty() || (session.m_jwt.isEmpty() && !session.m_coManager))
        return std::nullopt;
    // These keys are read only after the check passes, so a bad type here throws only for an
    // otherwise valid session.
    session.m_name = parse::optionalText(object.value(u"name"));
    session.m_company = parse::optionalText(object.value(u"company"));
    session.m_corvaneUserId = parse::integer(object.value(u"corvane_user_id"));
    session.m_domains = parse::objectList<CompanyDomain>(object.value(u"domains"));
    return session;
}

CompanySession CompanySession::coManagerOf(const QJsonObject &company, const QString &email,
                                           const std::optional<QString> &name, const QString &token)
{
    CompanySession session;
    // The jwt stays empty. This passes `parse` on read-back only because `toJson` writes the
    // co_manager mark.
    session.m_coManager = true;
    session.m_token = token;
    session.m_email = email;
    session.m_name = name;
    session.m_company = parse::optionalText(company.value(u"name"));
    session.m_domains = parse::objectList<CompanyDomain>(company.value(u"domains"));
    return session;
}

QJsonObject CompanySession::toJson() const
{
    QJsonArray domains;
    for (const CompanyDomain &domain : m_domains)
        domains.append(domain.toJson());
    QJsonObject object{
        {QStringLiteral("jwt"), m_jwt},
        {QStringLiteral("token"), m_token},
        {QStringLiteral("email"), m_email},
        {QStringLiteral("name"), textOrNull(m_name)},
        {QStringLiteral("company"), textOrNull(m_company)},
        {QStringLiteral("corvane_user_id"), m_corvaneUserId ? QJsonValue(*m_corvaneUserId) : QJsonValue()},
        {QStringLiteral("domains"), domains},
    };
    // Written only when set, so an ordinary manager's stored form has no co_manager key.
    if (m_coManager)
        object.insert(QStringLiteral("co_manager"), true);
    return object;
}

CompanySession CompanySession::copyWith(const QList<CompanyDomain> &domains) const
{
    // Tokens, address and names are copied unchanged; only the domain list differs.
    CompanySession copy = *this;
    copy.m_domains = domains;
    return copy;
}

QString CompanySession::label() const { return nameOr(m_company, nameOr(m_name, m_email)); }

QString CompanySession::toString() const { return QStringLiteral("CompanySession(") + m_email + QLatin1Char(')'); }

} // namespace vexlo
