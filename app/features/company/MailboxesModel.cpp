/*
 * Runs the staff mailboxes page of one domain against the company session it was opened in. setApp
 * pins that session as the page owner and setDomain rereads the domain's mailbox limit. load
 * numbers each member-list fetch, and an answer replaces the list only if it is newer than the one
 * shown. The member actions go through request(), which reads the session at call time and turns
 * an ApiError into a snack, then mostly reload the list. Passwords the page sets are held in
 * m_passwords by address, used by mailOpened and overwritten in the destructor.
 */
#include "features/company/MailboxesModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/errors/ApiErrorValue.h"
#include "core/platform/SecretClipboard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/company/MailboxesView.h"

namespace vexlo {

namespace {

// The member never signed in to the application: the mailbox opens with its password.
const QString notInVexlo = QStringLiteral("not_in_vexlo");

// Whether a sign-in's failure is the service refusing the password (not a lost connection or
// a failing server, after which the same password may well work).
bool refusesPassword(const ApiError &error)
{
    // Only unauthorized, forbidden and validation count as a refusal; any other kind leaves a
    // remembered password in place.
    switch (error.kind()) {
    case ApiErrorKind::unauthorized:
    case ApiErrorKind::forbidden:
    case ApiErrorKind::validation:
        return true;
    default:
        return false;
    }
}

} // namespace

MailboxesModel::MailboxesModel(QObject *parent) : MailboxCreator(parent) {}

MailboxesModel::~MailboxesModel()
{
    // The passwords go with the page; overwrite what only this map holds before letting go.
    for (QString &password : m_passwords)
        password.fill(QLatin1Char('\0'));
    m_passwords.clear();
}

void MailboxesModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The page shows the company session it was opened in, and asks in its name only.
    m_company = m_app && m_app->auth() ? PageOwner::company(m_app->auth()->state()) : std::nullopt;
    if (m_app) {
        connect(m_app, &AppFacade::lChanged, this, &MailboxesModel::changed);
        // The language feeds the header and rows, which notify through listChanged, so a language
        // change emits both signals.
        connect(m_app, &AppFacade::lChanged, this, &MailboxesModel::listChanged);
    }
    // The limit depends on both the session and the domain, so it is reread whenever either
    // changes.
    readLimit();
    emit changed();
    emit listChanged();
}

void MailboxesModel::setDomain(const QString &domain)
{
    if (m_domain == domain)
        return;
    m_domain = domain;
    readLimit();
    emit changed();
    emit listChanged();
}

void MailboxesModel::readLimit()
{
    // The limit of the domain as the page opens; it stays while the page is open.
    m_limit.reset();
    const std::optional<CompanySession> company = session();
    if (!company)
        return;
    for (const CompanyDomain &entry : company->domains()) {
        // Names match case-insensitively, so "Acme.az" finds the entry "acme.az"; with no match or
        // no session the limit stays unset.
        if (entry.domain().compare(m_domain, Qt::CaseInsensitive) == 0) {
            m_limit = entry.emailLimit();
            return;
        }
    }
}

L MailboxesModel::strings() const { return m_app ? m_app->l() : L(); }

std::optional<CompanySession> MailboxesModel::session() const
{
    // Empty when the app, auth or page owner is missing, or when m_company's aliveIn check fails
    // for the current auth state; every call then fails with the session error.
    if (!m_app || !m_app->auth() || !m_company || !m_company->aliveIn(m_app->auth()->state()))
        return std::nullopt;
    return m_app->auth()->state().company();
}

CompanySession MailboxesModel::requireSession() const
{
    const std::optional<CompanySession> company = session();
    if (!company)
        throw ApiError(ApiErrorKind::unauthorized, strings().errSession());
    return *company;
}

// Dereferences m_app; each caller reaches it only after requireSession succeeded, which needs
// m_app.
VexloApi *MailboxesModel::api() const { return m_app->container().read(apiProvider); }

void MailboxesModel::notify(const QString &text)
{
    if (m_app)
        m_app->snacks()->notice(text);
}

template <class T>
QCoro::Task<std::optional<T>> MailboxesModel::request(Send<T> send)
{
    // Taken before the await, so the snack shows only if the page still lives afterwards.
    const AnswerGuard live(this);
    std::optional<ApiError> failure;
    std::optional<T> answer;
    try {
        // requireSession runs inside the try, so a missing session gives the same snack and empty
        // result as a failed call.
        const CompanySession company = requireSession();
        QCoro::Task<T> call = send(*api(), company);
        answer = co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (live && failure)
        live->notify(failure->message());
    // Empty on any ApiError; each caller then stops without reloading or notifying.
    co_return answer;
}

QString MailboxesModel::area() const
{
    // A list once received stays shown, even while a later load runs or fails.
    if (m_members)
        return QStringLiteral("list");
    return m_loadError ? QStringLiteral("error") : QStringLiteral("skeleton");
}

QVariant MailboxesModel::error() const { return m_members ? QVariant() : errorStateValue(m_loadError); }

qint64 MailboxesModel::boxes() const { return mailboxesview::boxes(m_members); }

QString MailboxesModel::header() const { return mailboxesview::header(boxes(), m_limit, strings()); }

bool MailboxesModel::full() const { return mailboxesview::full(boxes(), m_limit); }

bool MailboxesModel::linked() const { return mailboxesview::linked(m_members); }

QString MailboxesModel::stateBanner() const { return mailboxesview::stateBanner(m_members, strings()); }

QVariantList MailboxesModel::rows() const
{
    QVariantList rows;
    if (!m_members)
        return rows;
    const L l = strings();
    const bool isLinked = linked();
    for (const CompanyMember &member : m_members->members())
        rows.append(mailboxesview::row(member, isLinked, l));
    return rows;
}

// The load task is started and not awaited.
void MailboxesModel::load() { loaded(); }

QCoro::Task<> MailboxesModel::loaded()
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    // Loads are numbered in start order: if loads 3 and 4 overlap and 4 answers first, it is
    // shown, and 3's answer is then dropped because 3 is not above m_loadShown, which is 4.
    const quint64 number = ++m_loadsStarted;
    ++m_running;
    // Clearing the error first returns the area to the skeleton, when there is no list, while this
    // load runs.
    m_loadError.reset();
    emit changed();
    // The running count and this callback bracket the load, so `loading` stays true while any of
    // several overlapping loads runs.
    StartedState running(live, [this] {
        --m_running;
        emit changed();
    });
    std::optional<CompanyMembers> answer;
    std::optional<ApiError> failure;
    try {
        const CompanySession company = requireSession();
        answer = co_await api()->companyMembers(m_domain, company.jwt(), company.token());
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // An answer older than the list shown is dropped.
    if (number > live->m_loadShown) {
        if (answer) {
            live->m_members = std::move(answer);
            live->m_loadShown = number;
            emit live->listChanged();
        } else {
            // A failure records the error but leaves the list and m_loadShown alone, so an older
            // load still running may still publish.
            live->m_loadError = std::move(failure);
        }
    }
}

void MailboxesModel::create()
{
    // When full, the form is not requested and a notice shows instead.
    if (full())
        notify(strings().dashMailLimit());
    else
        emit createRequested();
}

QCoro::Task<void> MailboxesModel::createMailbox(NewMailbox mailbox)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    // Unlike request(), a missing session or a failed call throws out of here to the form, which
    // shows the service's ApiError.
    const CompanySession company = requireSession();
    // Copied before the await, so a domain change during the call cannot alter the address built
    // afterwards.
    const QString domain = m_domain;
    co_await api()->createMember(domain, mailbox.localPart, mailbox.password, mailbox.name, mailbox.position,
                                 mailbox.quotaMb, company.jwt(), company.token());
    if (!live)
        co_return;
    const QString email = mailbox.localPart + QLatin1Char('@') + domain;
    // Remembered under the exact address built from the form's local part and this domain,
    // replacing any earlier one.
    live->m_passwords.insert(email, mailbox.password);
    QPointer<MailboxesModel> self(live.get());
    // The form closes now; the rest does not wait for it, nor needs it.
    const QString password = mailbox.password;
    // The follow-up runs detached, so this call completes as soon as the mailbox exists; it holds
    // only a QPointer and copies, and does nothing if the page is gone.
    detached([self, email, password]() -> QCoro::Task<> {
        if (self)
            co_await self->afterCreate(email, password);
    }, lcAuth, "showing a created mailbox");
}

QCoro::Task<> MailboxesModel::afterCreate(QString email, QString password)
{
    const AnswerGuard live(this);
    // The list reloads before the credentials show, so the new mailbox is already among the rows
    // behind the dialog.
    co_await loaded();
    if (!live || !live->m_app)
        co_return;
    // The company refresh is not awaited; the credentials show without waiting for it.
    detached(live->m_app->auth()->refreshCompany(), lcAuth, "refreshing the company");
    emit live->credentialsReady(live->strings().staffMailboxCreated(email), email, password);
}

void MailboxesModel::saveStaff(const QString &email, const QString &name, const QString &position)
{
    staffSaved(email, name, position);
}

QCoro::Task<> MailboxesModel::staffSaved(QString email, QString name, QString position)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    const QString domain = m_domain;
    // [=] copies domain, email, name and position into the callable; name and position are trimmed
    // before sending.
    const Send<StaffMember> send = [=](VexloApi &api, const CompanySession &company) {
            return api.upsertStaff(domain, email, name.trimmed(), position.trimmed(), company.token());
        };
    QCoro::Task<std::optional<StaffMember>> call = request(send);
    const std::optional<StaffMember> saved = co_await std::move(call);
    if (!live || !saved)
        co_return;
    // The saved notice waits for the reload and is skipped if the page goes in between.
    co_await live->loaded();
    if (live)
        live->notify(live->strings().staffSaved());
}

QString MailboxesModel::newPassword() const { return generateMailboxPassword(); }

bool MailboxesModel::changePassword(const QString &email, const QString &password)
{
    // The length is QString::size() in UTF-16 code units; on true the request runs on by itself.
    if (password.size() < newmailbox::minPasswordLength)
        return false;
    passwordChanged(email, password);
    return true;
}

QCoro::Task<> MailboxesModel::passwordChanged(QString email, QString password)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    const Send<qint64> send = [=](VexloApi &api, const CompanySession &company) {
            return api.memberPassword(email, password, company.jwt(), company.token());
        };
    QCoro::Task<std::optional<qint64>> call = request(send);
    const std::optional<qint64> closed = co_await std::move(call);
    if (!live || !closed)
        co_return;
    // Remembered only after the service accepted it, replacing any earlier password for that
    // address.
    live->m_passwords.insert(email, password);
    // The answer is the count of closed sessions, shown in the notice.
    live->notify(live->strings().staffPasswordChanged(QString::number(*closed)));
    co_await live->loaded();
    if (live)
        emit live->credentialsReady(live->strings().staffNewPasswordFor(email), email, password);
}

void MailboxesModel::signOut(const QString &email) { signedOut(email); }

QCoro::Task<> MailboxesModel::signedOut(QString email)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    const Send<qint64> send = [=](VexloApi &api, const CompanySession &company) { return api.memberSignOut(email, company.token()); };
    QCoro::Task<std::optional<qint64>> call = request(send);
    const std::optional<qint64> closed = co_await std::move(call);
    if (!live || !closed)
        co_return;
    // The count of closed sessions comes from the answer.
    live->notify(live->strings().staffSessionsClosed(QString::number(*closed)));
    co_await live->loaded();
}

void MailboxesModel::remove(const QString &email) { removed(email); }

QCoro::Task<> MailboxesModel::removed(QString email)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    const Send<bool> send = [=](VexloApi &api, const CompanySession &company) {
            return api.removeMember(email, company.jwt(), company.token());
        };
    QCoro::Task<std::optional<bool>> call = request(send);
    // The bool tells whether the mailbox itself was deleted or the member only left the team; it
    // picks the notice below.
    const std::optional<bool> mailboxDeleted = co_await std::move(call);
    if (!live || !mailboxDeleted)
        co_return;
    co_await live->loaded();
    if (!live || !live->m_app)
        co_return;
    // The company refresh is not awaited; the notice shows without waiting for it.
    detached(live->m_app->auth()->refreshCompany(), lcAuth, "refreshing the company");
    const L l = live->strings();
    live->notify(*mailboxDeleted ? l.staffMailboxDeleted() : l.staffRemovedFromTeam());
}

void MailboxesModel::enterMailbox(const QString &email) { entered(email); }

QCoro::Task<> MailboxesModel::entered(QString email)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this);
    // openAsManager reports failure as an optional error rather than throwing.
    const std::optional<ApiError> error = co_await m_app->auth()->openAsManager(email);
    if (!live)
        co_return;
    if (!error) {
        emit live->closeAllRequested();
        co_return;
    }
    // Only this code falls back to a password sign-in, with an empty password so mailOpened uses a
    // remembered one or asks.
    if (error->code() == notInVexlo) {
        live->notify(live->strings().staffNotInVexlo());
        const QString asked;
        co_await live->mailOpened(email, asked);
        co_return;
    }
    live->notify(error->message());
}

void MailboxesModel::openMail(const QString &email, const QString &password) { mailOpened(email, password); }

QCoro::Task<> MailboxesModel::mailOpened(QString email, QString password)
{
    if (!m_app)
        co_return;
    // An empty password falls back to the one remembered for this exact address; with neither, the
    // dialog asks and nothing is sent.
    if (password.isEmpty())
        password = m_passwords.value(email);
    if (password.isEmpty()) {
        emit passwordNeeded(email);
        co_return;
    }
    const AnswerGuard live(this);
    AuthController *auth = m_app->auth();
    // The auth controller gets its own QPointer, since the page's guard does not cover it across
    // the await.
    QPointer<AuthController> authGuard(auth);
    const QString device = Env::deviceName();
    QCoro::Task<> signIn = auth->login(email, password, device);
    co_await std::move(signIn);
    if (!live || !authGuard || !live->m_app)
        co_return;
    const AuthState &state = auth->state();
    // No error, or a pending two-factor stage, closes the pages above the root.
    if (!state.error() || state.stage() == AuthStage::twoFactor) {
        emit live->closeAllRequested();
        co_return;
    }
    const ApiError error = *state.error();
    live->notify(error.message());
    // The error is cleared from the auth state once shown.
    auth->clearError();
    // A password this page remembered and the service refused is not tried again: the
    // manager types the right one.
    if (refusesPassword(error) && live->m_passwords.value(email) == password) {
        live->m_passwords.remove(email);
        emit live->passwordNeeded(email);
    }
}

void MailboxesModel::copySignIn(const QString &email, const QString &password)
{
    if (!m_app)
        return;
    // Goes through the secret clipboard provider rather than being set on the clipboard here.
    m_app->container().read(secretClipboardProvider)->copy(email + QLatin1Char('\n') + password);
    notify(strings().staffCopied());
}

} // namespace vexlo
