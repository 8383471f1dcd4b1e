#pragma once

#include "core/api/Paged.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "features/search/SearchState.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class AppFacade;
class Clock;
class ProviderContainer;
class VexloApi;

// Mail search across every folder of the active mailbox: typing waits 400 ms after the last
// change before it asks the server, a submit asks at once, and further pages come on request.
// A query counts once it has 2 characters after trimming.
//
// Only the newest request may change the state: each run, page and change of the query or the
// scope starts a new request, and an answer is dropped when its request, its query, its scope
// or the session is no longer the current one.
//
// The shell's search is `searchProvider`; a screen that needs a search of its own (the person
// sheet) creates one in QML and attaches it to the application.
class SearchController : public StateNotifier<SearchState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::SearchState state READ state NOTIFY stateChanged)
public:
    static constexpr int debounceMs = 400;
    static constexpr int minQueryLength = 2;

    struct Services {
        QPointer<VexloApi> api;
        // The time the debounce is measured with; the system time when none.
        const Clock *clock = nullptr;
        std::function<quint64()> generation; // the container's session generation
        std::function<L()> strings;
    };

    // Unattached, for QML: searches fail until attach() wires it.
    explicit SearchController(QObject *parent = nullptr);
    explicit SearchController(Services services, QObject *parent = nullptr);

    static Services servicesOf(ProviderContainer &container);
    // Wires a search of its own to the application; it starts empty again at every session.
    Q_INVOKABLE void attach(vexlo::AppFacade *app);

    static bool longEnough(const QString &text);

    // Typing.
    Q_INVOKABLE void onQueryChanged(const QString &text);
    // First page, at once (when the query is long enough).
    QCoro::Task<> run();
    // The page after the last one, unless a fetch runs or there is none.
    QCoro::Task<> loadMore();
    // Another scope searches at once when the query is long enough.
    QCoro::Task<> setScope(SearchScope scope);
    // Both at once, then the first page.
    QCoro::Task<> start(QString text, SearchScope scope);
    // Back to the initial state (scope all).
    Q_INVOKABLE void clear();

    // The same from QML.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void more();
    Q_INVOKABLE void pickScope(vexlo::SearchScope scope);
    Q_INVOKABLE void begin(const QString &text, vexlo::SearchScope scope);

    // The timer calls it; tests call it after moving their clock. Runs the search once the
    // quiet time has passed since the last change, else waits the rest.
    void debounceTick();
    bool debouncePending() const { return m_deadline.has_value(); }

private:
    struct Tag {
        quint64 generation = 0;
        quint64 request = 0;
        QString q;
        SearchScope scope = SearchScope::all;
    };

    // A new request: answers of earlier ones are dropped from now on.
    Tag nextRequest();
    Tag currentTag() const;
    // Alive, in its session and answering the latest request (a new query, scope or run).
    using Guard = AnswerGuard<SearchController>;
    Guard guard();
    QCoro::Task<Paged<MessageSummary>> query(Tag tag, int page) const;
    void cancelDebounce();
    QDateTime now() const;
    quint64 generation() const;
    ApiError unexpected() const;

    Services m_services;
    QTimer m_timer;
    std::optional<QDateTime> m_deadline;
    quint64 m_requests = 0;
    QMetaObject::Connection m_session;
};

// The shell's search, one per session.
extern const Provider<SearchController> searchProvider;

} // namespace vexlo
