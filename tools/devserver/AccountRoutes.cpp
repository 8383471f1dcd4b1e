/*
 * Registers the demo mail service's account endpoints on a Router, and each handler reads and
 * changes the DemoWorld it captures by reference. A password sign-in either opens a session at
 * once or, when the mailbox has a second-factor code, opens a challenge that the /2fa/challenge
 * route later exchanges for a session. The routes that act on the caller's own account share one
 * guard built in add. Their handlers dereference world.ownAccount(call.token) without a check, so
 * they rely on that guard having run first. Two-step setup needs two calls in order: enroll stores
 * a pending key and codes, and confirm puts them into effect.
 */
#include "AccountRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Records.h"
#include "Router.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

// Every route path in this file begins with this prefix. The avatar and logo addresses handed to
// clients are built from it too, so the advertised URLs match the GET routes that serve the
// pictures.
const QString base = QStringLiteral("/api/v1");

// A key of 32 base-32 letters, as authenticator applications take it.
QString demoKey()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QString key;
    // bounded(32) gives 0 to 31, one index for each letter of the 32-letter alphabet, so any
    // letter can appear at any of the 32 positions.
    for (int n = 0; n < 32; ++n)
        key.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(32)]));
    return key;
}

// Eight recovery codes of the form "4fq8-x2mb".
QStringList demoRecoveryCodes()
{
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    // sizeof counts the terminating null, so size is the number of letters (31) and bounded(size)
    // never picks the null.
    const int size = int(sizeof(alphabet)) - 1;
    QStringList codes;
    for (int n = 0; n < 8; ++n) {
        QString code;
        // Each code has nine characters and position 4 is always the dash: four letters, a dash,
        // four letters.
        for (int c = 0; c < 9; ++c)
            code.append(c == 4 ? QLatin1Char('-') : QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]));
        codes.append(code);
    }
    return codes;
}

// Both an unknown address and a wrong password get this same 422 answer, so the reply does not
// tell which of the two failed.
FakeReply badCredentials()
{
    return answers::error(422, QStringLiteral("These credentials do not match our records."),
                          QStringLiteral("invalid_credentials"));
}

// Gives the company's name and its domain list as the world stores them; both the co-manager
// profile and the provider sign-in embed this object.
QJsonObject companyJson(DemoWorld &world)
{
    return QJsonObject{
        {QStringLiteral("name"), world.company().name},
        {QStringLiteral("domains"), world.company().domains},
    };
}

// The profile of a mailbox as the sign-in answer and the profile endpoint give it.
QJsonObject profile(DemoWorld &world, const DemoMailbox &box)
{
    QJsonObject user{{QStringLiteral("email"), box.owner.email}, {QStringLiteral("display_name"), box.owner.name}};
    // The pictures' addresses, only while there is a picture.
    if (!box.avatar.isEmpty())
        user.insert(QStringLiteral("avatar_url"), base + QStringLiteral("/me/avatar"));
    if (!box.logo.isEmpty())
        user.insert(QStringLiteral("logo_url"), base + QStringLiteral("/me/logo"));
    // The account and the user both carry the owner's email and name, but the user calls the name
    // "display_name".
    QJsonObject object{
        {QStringLiteral("account"), QJsonObject{{QStringLiteral("email"), box.owner.email}, {QStringLiteral("name"), box.owner.name}}},
        {QStringLiteral("user"), user},
    };
    // Only a co-manager's profile gets a company object, marked with co_manager true; every other
    // profile has no company key at all.
    if (box.coManager) {
        QJsonObject company = companyJson(world);
        company.insert(QStringLiteral("co_manager"), true);
        object.insert(QStringLiteral("company"), company);
    }
    return object;
}

// Returns a profile plus a new session token. The third argument of openSession is false here and
// true in the provider sign-in route.
QJsonObject session(DemoWorld &world, const DemoMailbox &box, const QString &device)
{
    QJsonObject object = profile(world, box);
    object.insert(QStringLiteral("token"), world.openSession(box.owner.email, device, false));
    return object;
}

void addSignIn(Router &router, DemoWorld &world)
{
    router.add("POST", base + QStringLiteral("/auth/login"), [&world](ApiCall &call) {
        // The email is trimmed, but the password is compared exactly as sent.
        const QString email = call.bodyText(QStringLiteral("email")).trimmed();
        const QString password = call.bodyText(QStringLiteral("password"));
        if (email.isEmpty())
            return answers::fieldError(QStringLiteral("email"), QStringLiteral("The email field is required."));
        if (password.isEmpty())
            return answers::fieldError(QStringLiteral("password"), QStringLiteral("The password field is required."));
        const DemoMailbox *box = world.mailbox(email);
        if (!box || box->password != password)
            return badCredentials();
        // A non-empty twoFactorCode means two-step verification is on. No token is given yet, only
        // a challenge token from openChallenge, which is given the address and the device name for
        // the challenge route to use. The answer states 300 seconds as its lifetime.
        if (!box->twoFactorCode.isEmpty()) {
            return answers::data(QJsonObject{
                {QStringLiteral("two_factor_required"), true},
                {QStringLiteral("challenge_token"),
                 world.openChallenge(box->owner.email, call.bodyText(QStringLiteral("device_name")))},
                {QStringLiteral("expires_in"), 300},
                {QStringLiteral("recovery_available"), false},
                {QStringLiteral("message"), QStringLiteral("Enter the code from your authenticator app.")},
            });
        }
        // Without a second factor the session opens straight away, using the device name from the
        // body.
        return answers::data(session(world, *box, call.bodyText(QStringLiteral("device_name"))));
    });

    // This is the second step of a two-factor sign-in: the challenge token from the login answer
    // maps back to the mailbox address.
    router.add("POST", base + QStringLiteral("/2fa/challenge"), [&world](ApiCall &call) {
        const QString challenge = call.bodyText(QStringLiteral("challenge_token"));
        const std::optional<QString> address = world.challengeAddress(challenge);
        // A challenge the world does not know and an address with no mailbox both end in the same
        // 422.
        const DemoMailbox *box = address ? world.mailbox(*address) : nullptr;
        if (!box)
            return answers::error(422, QStringLiteral("This sign-in has expired. Sign in again."),
                                  QStringLiteral("two_factor_challenge_invalid"));
        // A wrong code returns before closeChallenge, so the client can try the same challenge
        // again.
        if (call.bodyText(QStringLiteral("code")).trimmed() != box->twoFactorCode)
            return answers::error(422, QStringLiteral("The code is not correct."), QStringLiteral("two_factor_code_invalid"));
        // The device name stored at login is read before the challenge is closed, and the session
        // is then opened with it.
        const QString device = world.challengeDevice(challenge);
        world.closeChallenge(challenge);
        return answers::data(session(world, *box, device));
    });

    // Signs in with the hosting provider's token: providerAccount maps the jwt to a manager
    // address, and the session is opened with the third argument set to true. The answer holds the
    // token and the company, not a profile.
    router.add("POST", base + QStringLiteral("/auth/corvane"), [&world](ApiCall &call) {
        const std::optional<QString> manager = world.providerAccount(call.bodyText(QStringLiteral("jwt")));
        if (!manager)
            return answers::error(401, QStringLiteral("The provider session is not valid."), QStringLiteral("invalid_token"));
        return answers::data(QJsonObject{
            {QStringLiteral("token"), world.openSession(*manager, call.bodyText(QStringLiteral("device_name")), true)},
            {QStringLiteral("company"), companyJson(world)},
        });
    });

    // Logout uses the any-session guard rather than the own-account guard. It closes the token
    // that guard accepted and answers 204 with no body.
    router.add("POST", base + QStringLiteral("/auth/logout"), [&world](ApiCall &call) {
        world.closeSession(call.token);
        return answers::noContent();
    }, guards::anySession(world));
}

void addProfile(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    // Returns the same profile shape as the sign-in answer, without a token.
    router.add("GET", base + QStringLiteral("/auth/me"), [&world](ApiCall &call) {
        return answers::data(profile(world, *world.ownAccount(call.token)));
    }, guard);

    // The checks run in order: current password, a length of at least 8, then the confirmation.
    // Only the first failing check is returned as a field error, and nothing changes until all of
    // them pass.
    router.add("POST", base + QStringLiteral("/password"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.ownAccount(call.token);
        if (call.bodyText(QStringLiteral("current_password")) != box.password)
            return answers::fieldError(QStringLiteral("current_password"), QStringLiteral("The current password is not correct."));
        const QString next = call.bodyText(QStringLiteral("new_password"));
        // size counts UTF-16 code units, so a 7-letter password fails and an 8-letter one passes.
        if (next.size() < 8)
            return answers::fieldError(QStringLiteral("new_password"), QStringLiteral("Use at least 8 characters."));
        if (next != call.bodyText(QStringLiteral("new_password_confirmation")))
            return answers::fieldError(QStringLiteral("new_password_confirmation"), QStringLiteral("The passwords do not match."));
        box.password = next;
        // The manager signs in at the hosting provider with the same password.
        if (world.isManagerToken(call.token))
            world.company().managerPassword = next;
        return answers::noContent();
    }, guard);

    // Builds a handler for one picture field through a pointer to member, so avatar and logo share
    // this code. With upload false it serves the stored bytes; with upload true it stores a new
    // picture and returns its address under `key`.
    const auto image = [&world](QByteArray DemoMailbox::*field, bool upload, const QString &key) {
        return [&world, field, upload, key](ApiCall &call) {
            DemoMailbox &box = *world.ownAccount(call.token);
            if (!upload) {
                // An empty field means there is no picture; the profile leaves out the matching
                // URL in the same case.
                if ((box.*field).isEmpty())
                    return answers::error(404, QStringLiteral("No image."), QStringLiteral("not_found"));
                // The stored bytes are always served as image/png, whatever format was uploaded.
                return answers::bytes(box.*field, "image/png");
            }
            // The first multipart part that has a file name becomes the picture; parts without
            // one, such as plain form fields, are skipped.
            for (const fake::MultipartPart &part : call.request.parts()) {
                if (!part.fileName.isEmpty()) {
                    box.*field = part.data;
                    // The returned address is chosen by comparing the member pointer, so it names
                    // the route that serves this picture.
                    return answers::data(QJsonObject{{key, base + (field == &DemoMailbox::logo ? QStringLiteral("/me/logo") : QStringLiteral("/me/avatar"))}});
                }
            }
            // A request with no file part at all gets a 422 on the field "file".
            return answers::fieldError(QStringLiteral("file"), QStringLiteral("Choose an image."));
        };
    };
    // The GET handlers never use the key, so an empty one is passed.
    router.add("GET", base + QStringLiteral("/me/avatar"), image(&DemoMailbox::avatar, false, {}), guard);
    router.add("POST", base + QStringLiteral("/me/avatar"), image(&DemoMailbox::avatar, true, QStringLiteral("avatar_url")), guard);
    // Deleting clears the bytes, which also drops avatar_url from later profile answers. It
    // answers 204 even when there was no picture.
    router.add("DELETE", base + QStringLiteral("/me/avatar"), [&world](ApiCall &call) {
        world.ownAccount(call.token)->avatar.clear();
        return answers::noContent();
    }, guard);
    router.add("GET", base + QStringLiteral("/me/logo"), image(&DemoMailbox::logo, false, {}), guard);
    router.add("POST", base + QStringLiteral("/me/logo"), image(&DemoMailbox::logo, true, QStringLiteral("logo_url")), guard);
    router.add("DELETE", base + QStringLiteral("/me/logo"), [&world](ApiCall &call) {
        world.ownAccount(call.token)->logo.clear();
        return answers::noContent();
    }, guard);

    router.add("GET", base + QStringLiteral("/stats"), [&world](ApiCall &call) {
        // The manager's own account holds no mail: no storage figures.
        if (world.isManagerToken(call.token))
            return answers::data(QJsonObject{{QStringLiteral("messages"), 0}});
        // The used bytes are the sum of the sizes of the mailbox's messages.
        const DemoMailbox &box = *world.ownAccount(call.token);
        qint64 used = 0;
        for (const DemoMessage &message : box.messages)
            used += message.size();
        // The limit is 5 GiB, 5368709120 bytes. The qint64 cast keeps the product out of int,
        // where 5 * 1024 * 1024 * 1024 would overflow.
        return answers::data(QJsonObject{
            {QStringLiteral("quota"), QJsonObject{
                {QStringLiteral("is_unlimited"), false},
                {QStringLiteral("used_bytes"), used},
                {QStringLiteral("limit_bytes"), qint64(5) * 1024 * 1024 * 1024},
            }},
            {QStringLiteral("messages"), qint64(box.messages.size())},
        });
    }, guard);
}

void addSecurity(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    // enabled and pending cannot both be true: pending is reported only while two-step is off and
    // an enrollment key is waiting. recovery_codes_remaining is 0 whenever two-step is off.
    router.add("GET", base + QStringLiteral("/2fa"), [&world](ApiCall &call) {
        const DemoMailbox &box = *world.ownAccount(call.token);
        const bool enabled = !box.twoFactorCode.isEmpty();
        return answers::data(QJsonObject{
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("pending"), !enabled && !box.twoFactorPendingKey.isEmpty()},
            {QStringLiteral("recovery_codes_remaining"), enabled ? qint64(box.recoveryCodes.size()) : 0},
        });
    }, guard);
    // A new key and recovery codes each time; the demo accepts its fixed code in place of the
    // one an authenticator would compute from the key.
    router.add("POST", base + QStringLiteral("/2fa/enroll"), [&world](ApiCall &call) {
        // Calling enroll again before confirming replaces the pending key and codes from the
        // previous call.
        DemoMailbox &box = *world.ownAccount(call.token);
        if (!box.twoFactorCode.isEmpty())
            return answers::error(409, QStringLiteral("Two-step verification is already on."), QStringLiteral("already_enabled"));
        box.twoFactorPendingKey = demoKey();
        box.pendingRecoveryCodes = demoRecoveryCodes();
        // The answer gives the secret with the settings an authenticator needs (SHA1, 6 digits,
        // 30-second period) and the recovery codes. The codes stay only pending until confirm.
        return answers::data(QJsonObject{
            {QStringLiteral("secret"), box.twoFactorPendingKey},
            {QStringLiteral("account"), call.account},
            {QStringLiteral("issuer"), QStringLiteral("Vexlo demo")},
            {QStringLiteral("algorithm"), QStringLiteral("SHA1")},
            {QStringLiteral("digits"), 6},
            {QStringLiteral("period"), 30},
            {QStringLiteral("recovery_codes"), QJsonArray::fromStringList(box.pendingRecoveryCodes)},
        });
    }, guard);
    router.add("POST", base + QStringLiteral("/2fa/confirm"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.ownAccount(call.token);
        // Confirm needs a prior enroll; without a pending key it refuses with not_enrolling.
        if (box.twoFactorPendingKey.isEmpty())
            return answers::error(422, QStringLiteral("Start the setup first."), QStringLiteral("not_enrolling"));
        const QString code = call.bodyText(QStringLiteral("code")).trimmed();
        // The code is checked against the world's configured code, not against the pending key.
        if (code != world.options().twoFactorCode)
            return answers::fieldError(QStringLiteral("code"), QStringLiteral("The code is not correct."));
        // The accepted code becomes the mailbox's twoFactorCode, which the login and challenge
        // routes compare against. The pending recovery codes become the live ones, and then both
        // pending values are cleared.
        box.twoFactorCode = code;
        box.recoveryCodes = box.pendingRecoveryCodes;
        box.twoFactorPendingKey.clear();
        box.pendingRecoveryCodes.clear();
        return answers::noContent();
    }, guard);
    router.add("POST", base + QStringLiteral("/2fa/disable"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.ownAccount(call.token);
        // Turning two-step off needs the account password. It clears the code and the recovery
        // codes, and answers 204 even when two-step was already off.
        if (call.bodyText(QStringLiteral("password")) != box.password)
            return answers::fieldError(QStringLiteral("password"), QStringLiteral("The password is not correct."));
        box.twoFactorCode.clear();
        box.recoveryCodes.clear();
        return answers::noContent();
    }, guard);

    router.add("GET", base + QStringLiteral("/sessions"), [&world](ApiCall &call) {
        return answers::data(world.sessionsOf(call.account, call.token));
    }, guard);
    router.add("DELETE", base + QStringLiteral("/sessions/{id}"), [&world](ApiCall &call) {
        // A false result from revokeSession for this account and id gives a 404.
        if (!world.revokeSession(call.account, call.param(QStringLiteral("id"))))
            return answers::error(404, QStringLiteral("No such session."), QStringLiteral("not_found"));
        return answers::noContent();
    }, guard);
    router.add("POST", base + QStringLiteral("/sessions/revoke-others"), [&world](ApiCall &call) {
        // Passes the account and the calling token to revokeOthers and answers 204 in every case.
        world.revokeOthers(call.account, call.token);
        return answers::noContent();
    }, guard);
}

void addSignatures(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/signatures"), [&world](ApiCall &call) {
        // Returns the stored signature list as it is.
        return answers::data(world.ownAccount(call.token)->signatures);
    }, guard);
    router.add("POST", base + QStringLiteral("/signatures"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.ownAccount(call.token);
        // The body must be a JSON string; an empty string passes this check.
        const QJsonValue body = call.body.value(QStringLiteral("body"));
        if (!body.isString())
            return answers::fieldError(QStringLiteral("body"), QStringLiteral("The signature is required."));
        // An id that is missing or not positive means create. toInteger gives 0 when the id is
        // absent, so a body holding only "body" adds a new signature with the id from
        // records::nextId.
        const qint64 id = call.body.value(QStringLiteral("id")).toInteger();
        if (id <= 0) {
            const QJsonObject created{{QStringLiteral("id"), records::nextId(box.signatures)}, {QStringLiteral("body"), body}};
            box.signatures.append(created);
            return answers::data(created);
        }
        // A positive id updates in place. Only the body member is replaced and the other members
        // of the stored entry stay.
        const qsizetype index = records::indexOf(box.signatures, id);
        if (index < 0)
            return answers::error(404, QStringLiteral("No such signature."), QStringLiteral("not_found"));
        QJsonObject entry = box.signatures.at(index).toObject();
        entry.insert(QStringLiteral("body"), body);
        box.signatures.replace(index, entry);
        return answers::data(entry);
    }, guard);
    router.add("DELETE", base + QStringLiteral("/signatures/{id}"), [&world](ApiCall &call) {
        DemoMailbox &box = *world.ownAccount(call.token);
        // The path id goes through paramInt, and an index below 0 gives a 404.
        const qsizetype index = records::indexOf(box.signatures, call.paramInt(QStringLiteral("id")));
        if (index < 0)
            return answers::error(404, QStringLiteral("No such signature."), QStringLiteral("not_found"));
        box.signatures.removeAt(index);
        return answers::noContent();
    }, guard);
}

} // namespace

void AccountRoutes::add(Router &router, DemoWorld &world)
{
    // The profile, security and signature pages act on the caller's own account, the manager's
    // included.
    const Router::Guard guard = guards::ownAccount(world);
    // The sign-in routes get no shared guard. Login, the challenge and the provider sign-in are
    // open, and logout brings its own any-session guard.
    addSignIn(router, world);
    addProfile(router, world, guard);
    addSecurity(router, world, guard);
    addSignatures(router, world, guard);
}

} // namespace vexlo::dev
