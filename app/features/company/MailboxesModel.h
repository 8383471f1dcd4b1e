#pragma once

#include "AppFacade.h"
#include "core/api/models/CompanyDomain.h"
#include "core/api/models/CompanyMembers.h"
#include "core/api/models/CompanySession.h"
#include "core/auth/PageOwner.h"
#include "core/errors/ApiError.h"
#include "features/company/MailboxCreator.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vexlo {

class VexloApi;

// The staff mailboxes page of one domain: its member list with the mailbox count against the
// package's limit, and every action on a member (name and position, password, sign-out,
// delete, opening the mailbox) and on the domain (a new mailbox, through the new-mailbox form
// it is the creator of). Every call reads the company session when it is made and carries
// its mail-service token; the calls that administer mailboxes also its provider token.
//
// Passwords this page sets (a new mailbox's, a changed one) are remembered in memory for as
// long as the page lives, by exact address, so that the mailbox can be opened with them; they
// are never written anywhere and are dropped with the page. A remembered password the service
// refuses is forgotten and the password is asked for instead.
//
// Loads are numbered: an answer older than the list shown never replaces it. Every step after
// a wait checks that the page still lives.
//   MailboxesModel { id: page; app: App; domain: "acme.az" }   ...   page.load()
class MailboxesModel : public MailboxCreator {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // The domain's name; its package limit is read from the company session when it is set.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY changed)
    // "skeleton" (no list, no error), "error" (no list, a failed load) or "list".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // The failure for ErrorState ({kind, message}); undefined without one.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // A load runs.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY listChanged)
    Q_PROPERTY(bool full READ full NOTIFY listChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY listChanged)
    // The banner of the listing's state; empty for none.
    Q_PROPERTY(QString stateBanner READ stateBanner NOTIFY listChanged)
    // One row per member (see mailboxesview::row), in the server's order. Changes only with
    // the list (or the language), so that rows stay while a load runs.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    // The "Create mailbox" pill shows.
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY listChanged)
public:
    explicit MailboxesModel(QObject *parent = nullptr);
    ~MailboxesModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &domain() const { return m_domain; }
    void setDomain(const QString &domain);

    QString area() const;
    QVariant error() const;
    bool loading() const { return m_running > 0; }
    qint64 boxes() const;
    std::optional<qint64> limit() const { return m_limit; }
    QString header() const;
    bool full() const;
    bool linked() const;
    QString stateBanner() const;
    QVariantList rows() const;
    bool canCreate() const { return m_members && linked(); }
    // The password remembered for exactly this address; empty when none.
    QString rememberedPassword(const QString &address) const { return m_passwords.value(address); }

    // Reloads the list (first show, "Refresh", a pull, the retry).
    Q_INVOKABLE void load();
    QCoro::Task<> loaded();

    // The pill: the limit notice when the domain is full, else `createRequested`.
    Q_INVOKABLE void create();
    // The create action of the new-mailbox form. On success the password is remembered, and
    // then, whether or not the form is still open, the list reloads and the credentials show.
    QCoro::Task<void> createMailbox(NewMailbox mailbox) override;

    // "Save" in the name and position sheet.
    Q_INVOKABLE void saveStaff(const QString &email, const QString &name, const QString &position);
    QCoro::Task<> staffSaved(QString email, QString name, QString position);
    // A password for the change-password dialog.
    Q_INVOKABLE QString newPassword() const;
    // "Save" in the change-password dialog: false, and nothing sent, below 8 characters.
    Q_INVOKABLE bool changePassword(const QString &email, const QString &password);
    QCoro::Task<> passwordChanged(QString email, QString password);
    // "Sign out of all devices", confirmed.
    Q_INVOKABLE void signOut(const QString &email);
    QCoro::Task<> signedOut(QString email);
    // "Delete", confirmed.
    Q_INVOKABLE void remove(const QString &email);
    QCoro::Task<> removed(QString email);
    // "Open mailbox": in the manager's view; a member who never signed in is signed in to
    // with the password instead.
    Q_INVOKABLE void enterMailbox(const QString &email);
    QCoro::Task<> entered(QString email);
    // Signs in to the member's mailbox with `password`, else the remembered one, else asks
    // (`passwordNeeded`).
    Q_INVOKABLE void openMail(const QString &email, const QString &password = {});
    QCoro::Task<> mailOpened(QString email, QString password);
    // "Copy sign-in details": the address and the password, one a line, as a secret.
    Q_INVOKABLE void copySignIn(const QString &email, const QString &password);

signals:
    void changed();
    void listChanged();
    // The pill asks for the new-mailbox form.
    void createRequested();
    // The credentials dialog shows `title`, the address and the password.
    void credentialsReady(const QString &title, const QString &email, const QString &password);
    // The password of the mailbox is asked for ("Open mail" dialog).
    void passwordNeeded(const QString &email);
    // A mailbox was opened: every page above the root closes.
    void closeAllRequested();

private:
    L strings() const;
    void readLimit();
    std::optional<CompanySession> session() const;
    // The company session, or the error a call without one fails with.
    CompanySession requireSession() const;
    VexloApi *api() const;
    void notify(const QString &text);
    QCoro::Task<> afterCreate(QString email, QString password);
    // Sends an action's request with the company session then in force. Its failure shows as
    // a snack and gives none.
    template <class T>
    using Send = std::function<QCoro::Task<T>(VexloApi &, const CompanySession &)>;
    template <class T>
    QCoro::Task<std::optional<T>> request(Send<T> send);

    QPointer<AppFacade> m_app;
    std::optional<PageOwner> m_company; // the company session the page was opened in
    QString m_domain;
    std::optional<qint64> m_limit;
    std::optional<CompanyMembers> m_members;
    std::optional<ApiError> m_loadError;
    quint64 m_loadsStarted = 0;
    quint64 m_loadShown = 0;
    int m_running = 0;
    QHash<QString, QString> m_passwords;
};

} // namespace vexlo
