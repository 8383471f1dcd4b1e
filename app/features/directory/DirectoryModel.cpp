/*
 * Presents directoryProvider and the auth controller's session to QML: body state, error message,
 * refresh flag, grouped rows and the manager row, all worked out again on each read. It connects
 * the auth notifier's stateChanged and the staff watch's callback to the one changed() signal. The
 * watch is created only at componentComplete and rebuilt on every later change of app. The row
 * actions turn an address into navigation: chat() looks the member up in the loaded list, write()
 * opens compose with the address, and openManagerPanel() opens a page.
 */
#include "features/directory/DirectoryModel.h"

#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcDirectoryScreen, "vexlo.directory.screen")

QJsonValue jsonOf(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }

} // namespace

DirectoryModel::DirectoryModel(QObject *parent) : QObject(parent) {}

DirectoryModel::~DirectoryModel() = default;

void DirectoryModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // The previous app's auth notifier is disconnected first, so a replaced app no longer triggers
    // changed().
    if (m_app)
        disconnect(m_app->auth(), nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app->auth(), &Notifier::stateChanged, this, &DirectoryModel::changed);
    // Before componentComplete only the connection is made; the staff watch waits for
    // componentComplete().
    if (m_complete)
        bind();
    emit changed();
}

void DirectoryModel::componentComplete()
{
    m_complete = true;
    bind();
}

void DirectoryModel::bind()
{
    m_staff.reset();
    if (m_app)
        m_staff = std::make_unique<ProviderWatch<DirectoryNotifier>>(m_app->container(), directoryProvider, this,
                                                                      [this] { emit changed(); });
    emit changed();
}

DirectoryNotifier *DirectoryModel::staff() const
{
    return m_staff ? m_staff->current() : nullptr;
}

bool DirectoryModel::managerRow() const
{
    // Only a session with a company shows the manager row; no app counts as none.
    return m_app && m_app->auth()->state().company().has_value();
}

QString DirectoryModel::managerSubtitle() const
{
    if (!managerRow())
        return {};
    return m_app->auth()->state().company()->label();
}

QString DirectoryModel::body() const
{
    const DirectoryNotifier *list = staff();
    if (!list || !list->state().value)
        return list && list->state().error ? QStringLiteral("error") : QStringLiteral("skeleton");
    // There is no "noResults" case, since the directory has no filter.
    return list->state().value->isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString DirectoryModel::errorMessage() const
{
    const DirectoryNotifier *list = staff();
    return list && list->state().error ? list->state().error->message() : QString();
}

bool DirectoryModel::refreshing() const
{
    const DirectoryNotifier *list = staff();
    // This is true only while loading over an existing list; a first load shows the skeleton
    // instead.
    return list && list->state().loading && list->state().value;
}

QVariantList DirectoryModel::groups() const
{
    const DirectoryNotifier *list = staff();
    if (!list || !list->state().value || !m_app)
        return {};
    const std::optional<AccountInfo> &account = m_app->auth()->state().account();
    // Without an account no own address is passed, so no row is marked own.
    return groupsOf(*list->state().value, account ? std::optional<QString>(account->email()) : std::nullopt);
}

QVariantList DirectoryModel::groupsOf(const QList<StaffMember> &staff, const std::optional<QString> &ownAddress)
{
    QStringList domains;
    QList<QVariantList> members;
    const QString own = ownAddress.value_or(QString()).toLower();
    for (const StaffMember &member : staff) {
        // Domains are matched exactly, case included, and kept in first-seen order. For domains a,
        // b, a there are two groups, and a holds the first and third members.
        qsizetype group = domains.indexOf(member.domain());
        if (group < 0) {
            domains.append(member.domain());
            members.append(QVariantList());
            // domains and members are parallel lists, so the new group's index is the last one.
            group = domains.size() - 1;
        }
        const QString position = member.position().value_or(QString()).trimmed();
        members[group].append(QVariantMap{
            {QStringLiteral("email"), member.email()},
            {QStringLiteral("title"), member.label()},
            {QStringLiteral("subtitle"), position.isEmpty() ? member.email() : position + QStringLiteral(" · ") + member.email()},
            {QStringLiteral("own"), ownAddress.has_value() && member.email().toLower() == own},
        });
    }
    QVariantList groups;
    for (qsizetype i = 0; i < domains.size(); ++i) {
        groups.append(QVariantMap{
            {QStringLiteral("domain"), domains.at(i)},
            {QStringLiteral("header"), domains.size() > 1},
            {QStringLiteral("members"), members.at(i)},
        });
    }
    return groups;
}

ChatPeer DirectoryModel::peerOf(const StaffMember &member)
{
    return ChatPeer::parse(QJsonObject{
        {QStringLiteral("email"), member.email()},
        {QStringLiteral("name"), jsonOf(member.name())},
        {QStringLiteral("position"), jsonOf(member.position())},
    });
}

void DirectoryModel::refresh()
{
    if (DirectoryNotifier *list = staff())
        detached(list->refresh(), lcDirectoryScreen, "refreshing the directory");
}

void DirectoryModel::chat(const QString &email)
{
    const DirectoryNotifier *list = staff();
    if (!list || !list->state().value)
        return;
    for (const StaffMember &member : *list->state().value) {
        // The address is compared exactly, unlike own. The first match opens, and with no match
        // nothing happens.
        if (member.email() == email) {
            m_app->navigator()->openChat(peerOf(member));
            return;
        }
    }
}

void DirectoryModel::write(const QString &email)
{
    if (!m_app)
        return;
    // Only the recipient is filled in; every other compose argument keeps its default.
    ComposeArgs args;
    args.initialTo = email;
    m_app->navigator()->openCompose(args);
}

void DirectoryModel::openManagerPanel()
{
    if (m_app)
        m_app->navigator()->openPage(QStringLiteral("managerPanel"), {});
}

} // namespace vexlo
