/*
 * Connects the search screen's QML to one SearchController and keeps the results list and the
 * derived texts in step with its state. rewire() picks the controller through search(), moves the
 * stateChanged link to it and pushes its items into the list model; setApp, setController and, for
 * the shell's model, every session key change call it. The texts come from SearchView over the
 * current state and the app's strings, and the folder watch decides which rows are outgoing.
 */
#include "features/search/SearchScreenModel.h"

#include "core/cache/CacheAccountNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/FolderKinds.h"
#include "features/search/SearchView.h"

namespace vexlo {

namespace {

// QML compares area against these strings; idle, and any value outside the switch, falls to the
// last return.
QString areaName(SearchView::Area area)
{
    switch (area) {
    case SearchView::Area::skeleton:
        return QStringLiteral("skeleton");
    case SearchView::Area::error:
        return QStringLiteral("error");
    case SearchView::Area::empty:
        return QStringLiteral("empty");
    case SearchView::Area::results:
        return QStringLiteral("results");
    case SearchView::Area::idle:
        break;
    }
    return QStringLiteral("idle");
}

} // namespace

SearchScreenModel::SearchScreenModel(QObject *parent) : QObject(parent)
{
    // Results name their recipients in the sent and drafts folders, found by the slugs of the
    // session's folder list as the mail list finds them.
    m_results.setOutgoingTest([this](const QString &folder) {
        // Without an app or a folder notifier, the test gets an empty folder list.
        FoldersNotifier *folders = m_folders ? m_folders->current() : nullptr;
        return FolderKinds::outgoing(folders ? folders->state().folders : QList<Folder>(), folder);
    });
}

SearchScreenModel::~SearchScreenModel() = default;

void SearchScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops every link from the old app, lChanged included, before the new one is wired.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    m_folders.reset();
    if (m_app) {
        // Once no mailbox is signed in (the screen is on its way out) no folder list is asked for.
        m_folders = std::make_unique<ProviderWatch<FoldersNotifier>>(
            m_app->container(), foldersProvider, this, [this] { m_results.refreshOutgoing(); },
            [this] { return m_app && m_app->container().read(cacheAccountProvider)->state().has_value(); });
        connect(m_app, &AppFacade::lChanged, this, &SearchScreenModel::viewChanged);
        // A new session builds a new search: the shell's follows it.
        disconnect(m_sessionLink);
        if (m_owner.isEmpty())
            m_sessionLink = connect(&m_app->container(), &ProviderContainer::sessionKeyChanged, this,
                                    &SearchScreenModel::rewire);
    }
    rewire();
}

void SearchScreenModel::setController(SearchController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    rewire();
}

void SearchScreenModel::setOwner(const QString &owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    // Naming an owner after setApp cuts the session link made there, so the page keeps the search
    // it took.
    if (!m_owner.isEmpty())
        disconnect(m_sessionLink);
    emit searchChanged();
}

SearchController *SearchScreenModel::search() const
{
    if (m_controller)
        return m_controller;
    if (!m_app)
        return nullptr;
    if (m_owner.isEmpty())
        return m_app->container().read(searchProvider);
    // The first read under an owner latches, and m_kept is never read again. Once that controller
    // is destroyed, the QPointer is null and the page shows nothing rather than a later session's
    // search.
    if (!m_taken) {
        m_taken = true;
        m_kept = m_app->container().read(searchProvider);
    }
    return m_kept;
}

void SearchScreenModel::rewire()
{
    SearchController *now = search();
    // Reconnecting only on a real change keeps repeated rewires from stacking stateChanged
    // connections.
    if (now != m_wired) {
        disconnect(m_stateLink);
        m_wired = now;
        if (now)
            m_stateLink = connect(now, &Notifier::stateChanged, this, [this] {
                showResults();
                emit viewChanged();
            });
    }
    showResults();
    emit searchChanged();
    emit viewChanged();
}

void SearchScreenModel::showResults() { m_results.apply(current().items()); }

SearchState SearchScreenModel::current() const
{
    SearchController *controller = search();
    return controller ? controller->state() : SearchState();
}

L SearchScreenModel::strings() const { return m_app ? m_app->l() : L(); }

QString SearchScreenModel::area() const { return areaName(SearchView::areaOf(current())); }

bool SearchScreenModel::scopesShown() const { return SearchView::scopesShown(current()); }

QString SearchScreenModel::countText() const { return SearchView::countText(current(), strings()); }

QString SearchScreenModel::cutOffText() const { return SearchView::cutOffText(current(), strings()); }

QString SearchScreenModel::nothingFoundText() const { return SearchView::nothingFoundText(current(), strings()); }

QVariantList SearchScreenModel::scopes() const
{
    const L l = strings();
    const auto scope = [](SearchScope value, const QString &label) {
        return QVariantMap{{QStringLiteral("scope"), QVariant::fromValue(value)}, {QStringLiteral("label"), label}};
    };
    return {scope(SearchScope::all, l.mailFilterAll()), scope(SearchScope::unread, l.mailFilterUnread()),
            scope(SearchScope::starred, l.mailFilterStarred()),
            scope(SearchScope::attachments, l.mailFilterAttachments())};
}

void SearchScreenModel::scrolled(double contentHeight, double viewHeight, double position)
{
    SearchController *controller = search();
    // Repeated scroll events are harmless, since loading more does nothing while a fetch runs or
    // when there is no further page.
    if (controller && SearchView::nearEnd(contentHeight, viewHeight, position))
        controller->more();
}

} // namespace vexlo
