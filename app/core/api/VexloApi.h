#pragma once

#include "core/api/BoardList.h"
#include "core/api/ChatHistory.h"
#include "core/api/ChatPeerList.h"
#include "core/api/CompanyTaskOverview.h"
#include "core/api/CompanyThread.h"
#include "core/api/FailureRule.h"
#include "core/api/NewTodo.h"
#include "core/api/Paged.h"
#include "core/api/TodoChanges.h"
#include "core/api/models/AccountInfo.h"
#include "core/api/models/ChatPair.h"
#include "core/api/models/ChatMessage.h"
#include "core/api/models/ChatPeer.h"
#include "core/api/models/CompanyAnalytics.h"
#include "core/api/models/CompanyDomain.h"
#include "core/api/models/CompanyMembers.h"
#include "core/api/models/Contact.h"
#include "core/api/models/DraftDetail.h"
#include "core/api/models/Folder.h"
#include "core/api/models/MailAddress.h"
#include "core/api/models/MailWriteResult.h"
#include "core/api/models/MessageSummary.h"
#include "core/api/models/ScheduledMessage.h"
#include "core/api/models/Signature.h"
#include "core/api/models/StaffMember.h"
#include "core/api/models/TaskGroup.h"
#include "core/api/models/TaskUpdate.h"
#include "core/api/models/TodoItem.h"
#include "core/api/models/TwoFactorEnrollment.h"
#include "core/api/models/TwoFactorStatus.h"
#include "core/networking/ApiClient.h"
#include "core/networking/MultipartForm.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The typed face of the mail-service API: one operation per endpoint, each a single request
// through the ApiClient. It keeps nothing besides the client, caches nothing, never retries and
// passes every ApiError through unchanged. Every operation fails only with an ApiError (see
// ruled(), applied in ask()): a "data" of the wrong shape, or a success that is not JSON at
// all, gives the unexpected-response error, a form file that cannot be read the unreadable-file
// error.
//
// Operations marked "token" take an optional token: when given (also when empty) the request
// carries it instead of the vault's token (an empty one carries no "Authorization"), and a
// refusal of it never ends the stored session. Without it the vault's token is used, or, for a
// VexloApi made for one owner (a page that acts for the account that opened it), the owner's
// token, on every request, with the same rule.
//
// An operation touches the client only before its first suspension, so the VexloApi may go
// away while its requests are in flight; the client may not.
//
// The operations are defined per area: VexloApiMail.cpp, VexloApiAccount.cpp,
// VexloApiPeople.cpp, VexloApiChat.cpp, VexloApiTasks.cpp, VexloApiCompany.cpp.
class VexloApi : public QObject {
    Q_OBJECT
public:
    explicit VexloApi(ApiClient &client, QObject *parent = nullptr) : QObject(parent), m_client(client) {}
    // The API of one owner: every request carries `ownerToken` unless it is given another.
    VexloApi(ApiClient &client, QString ownerToken, QObject *parent = nullptr)
        : QObject(parent), m_client(client), m_ownerToken(std::move(ownerToken)) {}

    // The owner's token; none for the API of the vault's active account.
    const std::optional<QString> &ownerToken() const { return m_ownerToken; }

    // --- Mail ------------------------------------------------------------------------------

    // Raw message objects of one folder page, with the page's meta. An empty filter is not sent.
    QCoro::Task<Paged<QJsonObject>> messagesRaw(QString folder, int page, int perPage,
                                                QString filter = {});
    // The newest 10 inbox messages of a mailbox (token).
    QCoro::Task<QList<MessageSummary>> inboxHead(std::optional<QString> token = std::nullopt);
    // One message as the server sends it. Inline images are never asked for in an isolated fetch.
    QCoro::Task<QJsonObject> messageRaw(qint64 uid, QString folder, bool inlineImages,
                                        bool isolated, bool remoteImages);
    // Sets the flags that are given and leaves the others alone.
    QCoro::Task<void> setFlags(qint64 uid, QString folder,
                               std::optional<bool> unread = std::nullopt,
                               std::optional<bool> starred = std::nullopt);
    // The answer's "data" object, or none when it is not an object.
    QCoro::Task<std::optional<QJsonObject>> move(QString folder, QList<qint64> uids,
                                                 QString target);
    // `action`: "archive".
    QCoro::Task<std::optional<QJsonObject>> bulk(QString folder, QList<qint64> uids,
                                                 QString action);
    QCoro::Task<QByteArray> attachment(qint64 uid, QString partId, QString folder);

    QCoro::Task<QList<QJsonObject>> foldersRaw();
    // The folder list of a mailbox (token).
    QCoro::Task<QList<Folder>> foldersWithToken(std::optional<QString> token);
    // One object per message of the folder: its uid and flags.
    QCoro::Task<QList<QJsonObject>> folderUids(QString folder, int limit = 1000);
    QCoro::Task<void> clearFolder(QString folder);

    // Compose forms, passed through untouched.
    QCoro::Task<MailWriteResult> send(MultipartForm form);
    QCoro::Task<MailWriteResult> saveDraft(MultipartForm form);
    QCoro::Task<MailWriteResult> storeDraft(MultipartForm form);
    QCoro::Task<DraftDetail> draft(qint64 uid);
    QCoro::Task<void> deleteDraft(qint64 uid);

    // Scheduled sending (also undo-send).
    QCoro::Task<ScheduledMessage> scheduleMessage(MultipartForm form);
    // A null or absent "data" gives an empty list.
    QCoro::Task<QList<ScheduledMessage>> scheduled();
    QCoro::Task<ScheduledMessage> sendScheduledNow(qint64 id, std::optional<QString> token = std::nullopt);
    QCoro::Task<ScheduledMessage> cancelScheduled(qint64 id, std::optional<QString> token = std::nullopt);
    // `sendAt`: local time with its numeric UTC offset, as the caller formats it.
    QCoro::Task<ScheduledMessage> reschedule(qint64 id, QString sendAt);

    // The settings record, unwrapped from its "payload"; an empty map when it is not an object.
    QCoro::Task<QJsonObject> settings();
    // Writes the given map back as the record's "payload".
    QCoro::Task<void> saveSettings(QJsonObject settings);

    // One page (from 1) of 30 results. Empty texts and unset flags are not sent.
    QCoro::Task<Paged<MessageSummary>> search(QString text, QString folder, bool attachments,
                                              bool unread, bool starred, QString scope, int page);
    // Up to 8 addresses for the text as typed; a blank text gives none without a request.
    QCoro::Task<QList<MailAddress>> autocomplete(QString text);

    // --- Sign-in and account -----------------------------------------------------------------
    // The three sign-in requests never carry a stored token, so a refused sign-in of another
    // mailbox cannot end the active session.

    // A session with token and account, or a two-step challenge.
    QCoro::Task<QJsonObject> login(QString email, QString password, QString deviceName);
    // Signs in with the hosting provider's token: the mail-service token and the company.
    QCoro::Task<QJsonObject> corvaneLogin(QString providerToken, QString deviceName);
    // Empty texts are not sent, so one call serves a one-time code and a recovery code.
    QCoro::Task<QJsonObject> twoFactorChallenge(QString challengeToken, QString code,
                                                QString recoveryCode);
    QCoro::Task<AccountInfo> me();
    QCoro::Task<void> logout(std::optional<QString> token = std::nullopt);
    // True only when a hosting-provider account was tied to the deleted account (token).
    QCoro::Task<bool> deleteAccount(std::optional<QString> token = std::nullopt);
    // "current_password", "new_password", "new_password_confirmation", sent unchanged.
    QCoro::Task<void> changePassword(QJsonObject fields);
    QCoro::Task<TwoFactorStatus> twoFactor();
    QCoro::Task<TwoFactorEnrollment> enroll2fa();
    QCoro::Task<void> confirm2fa(QString code);
    // An empty password sends an empty object.
    QCoro::Task<void> disable2fa(QString password);
    // Raw session objects, each with an "id".
    QCoro::Task<QList<QJsonObject>> sessions();
    QCoro::Task<void> revokeSession(QString id);
    QCoro::Task<void> revokeOtherSessions();
    // Storage use.
    QCoro::Task<QJsonObject> stats();

    // --- Photo, logo and signatures ------------------------------------------------------------

    QCoro::Task<QByteArray> avatarBytes(std::optional<QString> token = std::nullopt);
    // The new photo's address, or none.
    QCoro::Task<std::optional<QString>> uploadAvatar(MultipartForm form);
    QCoro::Task<void> deleteAvatar();
    QCoro::Task<QByteArray> logoBytes();
    // The new logo's address, or none.
    QCoro::Task<std::optional<QString>> uploadLogo(MultipartForm form);
    QCoro::Task<void> deleteLogo();
    QCoro::Task<QList<Signature>> signatures();
    // Creates a signature, or edits the one with `id`.
    QCoro::Task<Signature> saveSignature(QString body, std::optional<qint64> id = std::nullopt);
    QCoro::Task<void> deleteSignature(qint64 id);

    // --- Contacts, people and directory --------------------------------------------------------

    QCoro::Task<QList<Contact>> contacts();
    // "name", "email", "phone", sent unchanged.
    QCoro::Task<void> createContact(QJsonObject fields);
    QCoro::Task<void> updateContact(qint64 id, QJsonObject fields);
    QCoro::Task<void> deleteContact(qint64 id);
    QCoro::Task<QList<StaffMember>> staff(std::optional<QString> token = std::nullopt);
    // Lower-cased address -> photo version, for the addresses that have a photo.
    QCoro::Task<QMap<QString, QString>> peopleAvatars(QStringList emails,
                                                      std::optional<QString> token = std::nullopt);
    QCoro::Task<QByteArray> personAvatar(QString email, QString version,
                                         std::optional<QString> token = std::nullopt);

    // --- Chat ----------------------------------------------------------------------------------

    QCoro::Task<ChatPeerList> chatPeers(std::optional<QString> token = std::nullopt);
    QCoro::Task<ChatHistory> chat(QString peer, std::optional<QString> token = std::nullopt);
    QCoro::Task<ChatMessage> sendChat(QString peer, QString text,
                                      std::optional<QString> token = std::nullopt);
    QCoro::Task<ChatMessage> sendVoice(QString peer, MultipartForm form,
                                       std::optional<QString> token = std::nullopt);
    // A voice message's recording.
    QCoro::Task<QByteArray> chatFile(qint64 id, std::optional<QString> token = std::nullopt);

    // --- Tasks ---------------------------------------------------------------------------------
    // Every task operation but the attachment download takes a token: a manager without an
    // active mailbox works on tasks with the company session's mail-service token. Dates go out
    // in UTC ("2026-03-08T06:30:00.000Z"), whatever the computer's time zone.

    // The tasks of a board, or the user's personal to-dos when no board is given. `scope`
    // ("assigned": the tasks assigned to the user) is sent only when it is not empty.
    QCoro::Task<QList<TodoItem>> todos(std::optional<QString> token = std::nullopt,
                                       std::optional<qint64> board = std::nullopt,
                                       QString scope = {});
    QCoro::Task<TodoItem> createTodo(NewTodo todo, std::optional<QString> token = std::nullopt);
    // Sends only the fields `changes` names.
    QCoro::Task<TodoItem> updateTodo(qint64 id, std::optional<QString> token, TodoChanges changes);
    QCoro::Task<void> deleteTodo(qint64 id, std::optional<QString> token = std::nullopt);

    QCoro::Task<BoardList> boards(std::optional<QString> token = std::nullopt);
    // `domain`: the company domain of the new board; an empty one is not sent.
    QCoro::Task<TaskBoard> createBoard(QString name, QString domain,
                                       std::optional<QString> token = std::nullopt);
    QCoro::Task<TaskBoard> updateBoard(qint64 id, QString name,
                                       std::optional<QString> token = std::nullopt);
    QCoro::Task<void> deleteBoard(qint64 id, std::optional<QString> token = std::nullopt);
    QCoro::Task<TaskGroup> createGroup(qint64 boardId, QString name, QString color,
                                       std::optional<QString> token = std::nullopt);
    // Changes the name and the colour that are given.
    QCoro::Task<TaskGroup> updateGroup(qint64 groupId, std::optional<QString> name,
                                       std::optional<QString> color,
                                       std::optional<QString> token = std::nullopt);
    QCoro::Task<void> deleteGroup(qint64 groupId, std::optional<QString> token = std::nullopt);

    // Checklist and attachment changes answer with the whole task.
    QCoro::Task<TodoItem> addChecklistItem(qint64 id, QString title,
                                           std::optional<QString> token = std::nullopt);
    QCoro::Task<TodoItem> updateChecklistItem(qint64 id, qint64 itemId, bool done,
                                              std::optional<QString> token = std::nullopt);
    QCoro::Task<TodoItem> removeChecklistItem(qint64 id, qint64 itemId,
                                              std::optional<QString> token = std::nullopt);
    // The caller's form, passed through untouched.
    QCoro::Task<TodoItem> uploadTaskAttachment(qint64 id, MultipartForm form,
                                               std::optional<QString> token = std::nullopt);
    // The raw bytes of a task's file, with the token override of task calls.
    QCoro::Task<QByteArray> taskAttachmentBytes(qint64 id, qint64 attachmentId,
                                                std::optional<QString> token = std::nullopt);
    QCoro::Task<TodoItem> removeAttachment(qint64 id, qint64 attachmentId,
                                           std::optional<QString> token = std::nullopt);

    // A task's discussion.
    QCoro::Task<QList<TaskUpdate>> taskUpdates(qint64 id, std::optional<QString> token = std::nullopt);
    QCoro::Task<TaskUpdate> addTaskUpdate(qint64 id, QString text,
                                          std::optional<QString> token = std::nullopt);
    QCoro::Task<void> deleteTaskUpdate(qint64 id, qint64 updateId,
                                       std::optional<QString> token = std::nullopt);

    // --- Company -------------------------------------------------------------------------------
    // A manager without an active mailbox passes the company session's mail-service token; a
    // co-manager's company session carries the mailbox's own. `providerToken` is the company
    // session's hosting-provider token: the mail service needs it to administer staff mailboxes
    // and receives it in "X-Corvane-Token". Never log it, nor a staff password.

    // The company's domains; `sync` asks the server to synchronise them with the provider first.
    QCoro::Task<QList<CompanyDomain>> companyDomains(bool sync,
                                                     std::optional<QString> token = std::nullopt);
    // The mailboxes of a domain with the state of the mailbox listing. An empty provider token
    // is not sent.
    QCoro::Task<CompanyMembers> companyMembers(QString domain, QString providerToken,
                                               std::optional<QString> token = std::nullopt);
    // A staff mailbox. A quota of 0 or less, an empty name and an empty position are not sent.
    QCoro::Task<void> createMember(QString domain, QString localPart, QString password,
                                   QString name, QString position, int quotaMb,
                                   QString providerToken,
                                   std::optional<QString> token = std::nullopt);
    // True only when the server says the mailbox itself was deleted.
    QCoro::Task<bool> removeMember(QString email, QString providerToken,
                                   std::optional<QString> token = std::nullopt);
    // Sets a staff mailbox's password: the number of its sessions that were closed.
    QCoro::Task<qint64> memberPassword(QString email, QString password, QString providerToken,
                                       std::optional<QString> token = std::nullopt);
    // Closes a staff mailbox's sessions: how many were closed.
    QCoro::Task<qint64> memberSignOut(QString email, std::optional<QString> token = std::nullopt);
    // A session for the manager's view of a staff mailbox, as the server sends it.
    QCoro::Task<QJsonObject> openMemberMailbox(QString email,
                                               std::optional<QString> token = std::nullopt);
    // Creates or edits a member's directory entry.
    QCoro::Task<StaffMember> upsertStaff(QString domain, QString email, QString name,
                                         QString position,
                                         std::optional<QString> token = std::nullopt);
    // Mail traffic of the last `days` days; `fresh` asks for a new computation.
    QCoro::Task<CompanyAnalytics> companyAnalytics(QString domain, int days, bool fresh,
                                                   std::optional<QString> token = std::nullopt);
    // The pairs of members who have chatted.
    QCoro::Task<QList<ChatPair>> companyChats(QString domain,
                                              std::optional<QString> token = std::nullopt);
    // 80 messages between `a` and `b`: the newest, or those before the message `before`.
    QCoro::Task<CompanyThread> companyThread(QString a, QString b, std::optional<qint64> before,
                                             QString domain,
                                             std::optional<QString> token = std::nullopt);
    // A voice message's recording from a members' chat.
    QCoro::Task<QByteArray> companyChatFile(qint64 id, std::optional<QString> token = std::nullopt);
    // The tasks of a domain under the filter `status` ("open", "overdue", "done", "all"), of
    // one person when `assignee` is not empty.
    QCoro::Task<CompanyTaskOverview> companyTasks(QString domain, QString status, QString assignee,
                                                  std::optional<QString> token = std::nullopt);

private:
    // Request options with a token override (none: the owner's token, else the vault's) and a
    // body.
    RequestOptions withToken(std::optional<QString> token) const;
    RequestOptions asOwner() const { return withToken(std::nullopt); }
    RequestOptions jsonBody(QJsonObject body, std::optional<QString> token = std::nullopt) const;
    RequestOptions formBody(MultipartForm form, std::optional<QString> token = std::nullopt) const;
    // The one header that carries the hosting provider's token, also when it is empty.
    static Headers hq(const QString &providerToken);
    // The query value "1": a flag that is set, or the first page.
    static QString one();

    // The one way an operation reaches the client: the request, then `read` (a plain function
    // of the answer, never a coroutine) on what came back, under the failure rule. The client
    // is touched only here, before the request's first suspension.
    template <class Read>
    QCoro::Task<ReadResult<Read, ApiResult<QJsonValue>>> ask(QByteArray method, QString path,
                                                             RequestOptions options, Read read) const
    {
        QCoro::Task<ApiResult<QJsonValue>> request =
            m_client.send(std::move(method), std::move(path), std::move(options));
        return ruled(m_client.stringsSource(), std::move(request), std::move(read));
    }
    // A request whose answer is only its success.
    QCoro::Task<void> ask(QByteArray method, QString path, RequestOptions options) const;
    // A raw body, under the same rule.
    QCoro::Task<QByteArray> download(QString path, RequestOptions options) const;
    // A compose form posted to `path`: its write result.
    QCoro::Task<MailWriteResult> postMail(QString path, MultipartForm form) const;
    // A picture posted to `path`: the "data" object's `urlKey`.
    QCoro::Task<std::optional<QString>> postImage(QString path, MultipartForm form, QString urlKey) const;

    ApiClient &m_client;
    std::optional<QString> m_ownerToken;
};

} // namespace vexlo
