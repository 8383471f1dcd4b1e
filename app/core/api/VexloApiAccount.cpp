#include "core/networking/PathSegment.h"
#include "core/api/FailureRule.h"
#include "core/api/ResultShape.h"
#include "core/api/VexloApi.h"

namespace vexlo {

namespace {

// The sign-in requests go with the empty override, which sends no "Authorization": a stored
// token must not be refused on behalf of a sign-in (a wrong password while adding a second
// mailbox would end the active session).
const std::optional<QString> noToken = QString();

} // namespace

// --- Sign-in and account -------------------------------------------------------------------------

QCoro::Task<QJsonObject> VexloApi::login(QString email, QString password, QString deviceName)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("email"), email},
                               {QStringLiteral("password"), password},
                               {QStringLiteral("device_name"), deviceName}};
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/auth/login"), jsonBody(body, noToken));
        co_return shape::object(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> VexloApi::corvaneLogin(QString providerToken, QString deviceName)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("jwt"), providerToken},
                               {QStringLiteral("device_name"), deviceName}};
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/auth/corvane"), jsonBody(body, noToken));
        co_return shape::object(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> VexloApi::twoFactorChallenge(QString challengeToken, QString code,
                                                      QString recoveryCode)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QJsonObject body{{QStringLiteral("challenge_token"), challengeToken}};
        if (!code.isEmpty())
            body.insert(QStringLiteral("code"), code);
        if (!recoveryCode.isEmpty())
            body.insert(QStringLiteral("recovery_code"), recoveryCode);
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/2fa/challenge"), jsonBody(body, noToken));
        co_return shape::object(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<AccountInfo> VexloApi::me()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/auth/me"), asOwner());
        co_return shape::objectOf<AccountInfo>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::logout(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.post(QStringLiteral("/auth/logout"), withToken(std::move(token)));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<bool> VexloApi::deleteAccount(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("confirm"), true}};
        const RequestOptions options = jsonBody(body, std::move(token));
        const ApiResult<QJsonValue> result = co_await m_client.del(QStringLiteral("/me"), options);
        const std::optional<QJsonObject> data = shape::objectOrNone(result);
        co_return data && parse::trueFlag(data->value(u"corvane_account"));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::changePassword(QJsonObject fields)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.post(QStringLiteral("/password"), jsonBody(std::move(fields)));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<TwoFactorStatus> VexloApi::twoFactor()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/2fa"), asOwner());
        co_return shape::objectOf<TwoFactorStatus>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<TwoFactorEnrollment> VexloApi::enroll2fa()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.post(QStringLiteral("/2fa/enroll"), asOwner());
        co_return shape::objectOf<TwoFactorEnrollment>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::confirm2fa(QString code)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QJsonObject body{{QStringLiteral("code"), code}};
        co_await m_client.post(QStringLiteral("/2fa/confirm"), jsonBody(body));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::disable2fa(QString password)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QJsonObject body;
        if (!password.isEmpty())
            body.insert(QStringLiteral("password"), password);
        co_await m_client.post(QStringLiteral("/2fa/disable"), jsonBody(body));
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<QJsonObject>> VexloApi::sessions()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/sessions"), asOwner());
        co_return shape::rawList(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::revokeSession(QString id)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.del(QStringLiteral("/sessions/") + pathSegment(id), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::revokeOtherSessions()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.post(QStringLiteral("/sessions/revoke-others"), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QJsonObject> VexloApi::stats()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/stats"), asOwner());
        co_return shape::object(result);
    } catch (...) {
        rule.rethrow();
    }
}

// --- Photo, logo and signatures ------------------------------------------------------------------

QCoro::Task<QByteArray> VexloApi::avatarBytes(std::optional<QString> token)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QByteArray bytes =
            co_await m_client.bytes(QStringLiteral("/me/avatar"), withToken(std::move(token)));
        co_return bytes;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<std::optional<QString>> VexloApi::postImage(QString path, MultipartForm form,
                                                        QString urlKey)
{
    const ApiResult<QJsonValue> result = co_await m_client.post(path, formBody(std::move(form)));
    // A text, or none when absent or null; any other type is a wrong shape.
    co_return parse::optionalText(shape::object(result).value(urlKey));
}

QCoro::Task<std::optional<QString>> VexloApi::uploadAvatar(MultipartForm form)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QCoro::Task<std::optional<QString>> step = postImage(QStringLiteral("/me/avatar"), std::move(form), QStringLiteral("avatar_url"));
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::deleteAvatar()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.del(QStringLiteral("/me/avatar"), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QByteArray> VexloApi::logoBytes()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const QByteArray bytes = co_await m_client.bytes(QStringLiteral("/me/logo"), asOwner());
        co_return bytes;
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<std::optional<QString>> VexloApi::uploadLogo(MultipartForm form)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QCoro::Task<std::optional<QString>> step = postImage(QStringLiteral("/me/logo"), std::move(form), QStringLiteral("logo_url"));
        co_return co_await std::move(step);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::deleteLogo()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.del(QStringLiteral("/me/logo"), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<QList<Signature>> VexloApi::signatures()
{
    const FailureRule rule(m_client.stringsSource());
    try {
        const ApiResult<QJsonValue> result = co_await m_client.get(QStringLiteral("/signatures"), asOwner());
        co_return shape::listOf<Signature>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<Signature> VexloApi::saveSignature(QString body, std::optional<qint64> id)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        QJsonObject fields;
        if (id)
            fields.insert(QStringLiteral("id"), *id);
        fields.insert(QStringLiteral("body"), body);
        const ApiResult<QJsonValue> result =
            co_await m_client.post(QStringLiteral("/signatures"), jsonBody(fields));
        co_return shape::objectOf<Signature>(result);
    } catch (...) {
        rule.rethrow();
    }
}

QCoro::Task<void> VexloApi::deleteSignature(qint64 id)
{
    const FailureRule rule(m_client.stringsSource());
    try {
        co_await m_client.del(QStringLiteral("/signatures/") + QString::number(id), asOwner());
    } catch (...) {
        rule.rethrow();
    }
}

} // namespace vexlo
