/*
 * The sign-in, account, two-step, session, photo, logo and signature operations of VexloApi. Each
 * builds its request options and hands the method, path and a reader of the answer to ask, or to
 * download for raw bytes. Sign-in requests pass the empty token override, so no stored token is
 * sent. The others go out as the owner through asOwner or with the caller's override. Readers come
 * from shape, so a "data" of the wrong shape fails under the failure rule, except where
 * objectOrNone is used.
 */
#include "core/networking/PathSegment.h"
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
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("device_name"), deviceName}};
    // shape::object returns the "data" object, a session or a challenge, as it came; a "data" that
    // is not an object fails instead of giving an empty object.
    return ask("POST", QStringLiteral("/auth/login"), jsonBody(body, noToken), shape::object);
}

QCoro::Task<QJsonObject> VexloApi::corvaneLogin(QString providerToken, QString deviceName)
{
    const QJsonObject body{{QStringLiteral("jwt"), providerToken},
                           {QStringLiteral("device_name"), deviceName}};
    // The provider token travels in the body as "jwt", not as a header, and noToken keeps any
    // stored session out of the attempt.
    return ask("POST", QStringLiteral("/auth/corvane"), jsonBody(body, noToken), shape::object);
}

QCoro::Task<QJsonObject> VexloApi::twoFactorChallenge(QString challengeToken, QString code,
                                                      QString recoveryCode)
{
    QJsonObject body{{QStringLiteral("challenge_token"), challengeToken}};
    // Only the codes that are given go out: a one-time code sends "challenge_token" and "code", a
    // recovery code "challenge_token" and "recovery_code".
    if (!code.isEmpty())
        body.insert(QStringLiteral("code"), code);
    if (!recoveryCode.isEmpty())
        body.insert(QStringLiteral("recovery_code"), recoveryCode);
    return ask("POST", QStringLiteral("/2fa/challenge"), jsonBody(body, noToken), shape::object);
}

QCoro::Task<AccountInfo> VexloApi::me()
{
    return ask("GET", QStringLiteral("/auth/me"), asOwner(), shape::objectOf<AccountInfo>);
}

QCoro::Task<void> VexloApi::logout(std::optional<QString> token)
{
    // The override goes to withToken unchanged: none signs out the owner's or the vault's session,
    // and an empty one sends no "Authorization".
    return ask("POST", QStringLiteral("/auth/logout"), withToken(std::move(token)));
}

QCoro::Task<bool> VexloApi::deleteAccount(std::optional<QString> token)
{
    const QJsonObject body{{QStringLiteral("confirm"), true}};
    const RequestOptions options = jsonBody(body, std::move(token));
    const auto read = [](const ApiResult<QJsonValue> &result) -> bool {
        // A tolerant read: a missing or non-object "data" gives false instead of an error, since
        // the request itself succeeded.
        const std::optional<QJsonObject> data = shape::objectOrNone(result);
        return data && parse::trueFlag(data->value(u"corvane_account"));
    };
    return ask("DELETE", QStringLiteral("/me"), options, read);
}

QCoro::Task<void> VexloApi::changePassword(QJsonObject fields)
{
    // With no override, jsonBody uses the owner's token or else the vault's, and the fields go out
    // exactly as given.
    return ask("POST", QStringLiteral("/password"), jsonBody(std::move(fields)));
}

QCoro::Task<TwoFactorStatus> VexloApi::twoFactor()
{
    return ask("GET", QStringLiteral("/2fa"), asOwner(), shape::objectOf<TwoFactorStatus>);
}

QCoro::Task<TwoFactorEnrollment> VexloApi::enroll2fa()
{
    return ask("POST", QStringLiteral("/2fa/enroll"), asOwner(),
               shape::objectOf<TwoFactorEnrollment>);
}

QCoro::Task<void> VexloApi::confirm2fa(QString code)
{
    const QJsonObject body{{QStringLiteral("code"), code}};
    return ask("POST", QStringLiteral("/2fa/confirm"), jsonBody(body));
}

QCoro::Task<void> VexloApi::disable2fa(QString password)
{
    QJsonObject body;
    // An empty password leaves the body as {} rather than sending "password": "".
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    return ask("POST", QStringLiteral("/2fa/disable"), jsonBody(body));
}

QCoro::Task<QList<QJsonObject>> VexloApi::sessions()
{
    return ask("GET", QStringLiteral("/sessions"), asOwner(), shape::rawList);
}

QCoro::Task<void> VexloApi::revokeSession(QString id)
{
    // pathSegment keeps the id to one segment: "a/b" becomes "a%2Fb" and ".." becomes "%2E%2E", so
    // the id cannot reach another path.
    return ask("DELETE", QStringLiteral("/sessions/") + pathSegment(id), asOwner());
}

QCoro::Task<void> VexloApi::revokeOtherSessions()
{
    return ask("POST", QStringLiteral("/sessions/revoke-others"), asOwner());
}

QCoro::Task<QJsonObject> VexloApi::stats()
{
    return ask("GET", QStringLiteral("/stats"), asOwner(), shape::object);
}

// --- Photo, logo and signatures ------------------------------------------------------------------

QCoro::Task<QByteArray> VexloApi::avatarBytes(std::optional<QString> token)
{
    // download does no JSON reading, so any successful body comes back whole.
    return download(QStringLiteral("/me/avatar"), withToken(std::move(token)));
}

QCoro::Task<std::optional<QString>> VexloApi::postImage(QString path, MultipartForm form,
                                                        QString urlKey) const
{
    // A text, or none when absent or null; any other type is a wrong shape.
    const auto read = [urlKey](const ApiResult<QJsonValue> &result) {
        // The key is looked up in "data", which must be an object: for the photo, {"avatar_url":
        // null} gives none, while a missing "data" fails.
        return parse::optionalText(shape::object(result).value(urlKey));
    };
    // formBody with no override sends the owner's or the vault's token, and the caller's form is
    // posted untouched.
    return ask("POST", std::move(path), formBody(std::move(form)), read);
}

QCoro::Task<std::optional<QString>> VexloApi::uploadAvatar(MultipartForm form)
{
    return postImage(QStringLiteral("/me/avatar"), std::move(form), QStringLiteral("avatar_url"));
}

QCoro::Task<void> VexloApi::deleteAvatar()
{
    return ask("DELETE", QStringLiteral("/me/avatar"), asOwner());
}

QCoro::Task<QByteArray> VexloApi::logoBytes()
{
    return download(QStringLiteral("/me/logo"), asOwner());
}

QCoro::Task<std::optional<QString>> VexloApi::uploadLogo(MultipartForm form)
{
    return postImage(QStringLiteral("/me/logo"), std::move(form), QStringLiteral("logo_url"));
}

QCoro::Task<void> VexloApi::deleteLogo()
{
    return ask("DELETE", QStringLiteral("/me/logo"), asOwner());
}

QCoro::Task<QList<Signature>> VexloApi::signatures()
{
    return ask("GET", QStringLiteral("/signatures"), asOwner(), shape::listOf<Signature>);
}

QCoro::Task<Signature> VexloApi::saveSignature(QString body, std::optional<qint64> id)
{
    QJsonObject fields;
    // The id goes in only when given: without it the request creates a signature, and with it the
    // request edits that one.
    if (id)
        fields.insert(QStringLiteral("id"), *id);
    fields.insert(QStringLiteral("body"), body);
    return ask("POST", QStringLiteral("/signatures"), jsonBody(fields), shape::objectOf<Signature>);
}

QCoro::Task<void> VexloApi::deleteSignature(qint64 id)
{
    // A number needs no encoding, unlike the session id in revokeSession.
    return ask("DELETE", QStringLiteral("/signatures/") + QString::number(id), asOwner());
}

} // namespace vexlo
