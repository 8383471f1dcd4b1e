/*
 * Turns the mail store's asynchronous opening into a notifier state and a one-shot future. The
 * constructor starts the opener and a single-shot timer. Whichever comes first of the opening, the
 * timer or disposal calls settle, which fills the promise and publishes ready or failed.
 */
#include "core/cache/MailStoreNotifier.h"

#include "core/cache/DbLog.h"
#include "core/cache/MailStore.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>

namespace vexlo {

namespace {

// Hands the awaited store, possibly null, to the callback; the task is dropped by its caller, so
// the callback must check its target still exists.
QCoro::Task<> whenOpened(QFuture<MailStore *> opening, std::function<void(MailStore *)> then)
{
    MailStore *store = co_await opening;
    then(store);
}

} // namespace

const Provider<MailStoreNotifier> mailStoreProvider{[](ProviderContainer &container) {
    const Platform &platform = container.platform();
    const Paths *paths = platform.paths;
    const Clock *clock = platform.clock;
    return new MailStoreNotifier([paths, clock]() -> QFuture<MailStore *> {
        // With no paths object there is nowhere to put the file, so the notifier ends up failed
        // with no store.
        if (!paths)
            return QtFuture::makeReadyFuture<MailStore *>(nullptr);
        return MailStore::open(*paths, clock);
    });
}};

MailStoreNotifier::MailStoreNotifier(Opener open, std::chrono::milliseconds limit, QObject *parent)
    : StateNotifier(MailStoreState{}, parent), m_promise(std::make_shared<QPromise<MailStore *>>())
{
    m_promise->start();
    m_settled = m_promise->future();

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        qCWarning(lcDb) << "mail cache: not open after the time limit";
        settle(nullptr, true);
    });
    m_timer->start(limit);

    // The opening can outlast the notifier; the guarded pointer turns a late result into nothing
    // instead of a call on a destroyed object.
    QPointer<MailStoreNotifier> self(this);
    whenOpened(open(), [self](MailStore *store) {
        if (self)
            self->settle(store, false);
    });
}

MailStoreNotifier::~MailStoreNotifier()
{
    // Anyone still waiting goes on without the cache.
    if (!m_done) {
        m_promise->addResult(static_cast<MailStore *>(nullptr));
        m_promise->finish();
    }
}

void MailStoreNotifier::onDispose()
{
    settle(nullptr, false);
}

void MailStoreNotifier::settle(MailStore *store, bool timedOut)
{
    // m_done makes the first outcome final: a store that arrives after the time-out is not
    // published here.
    if (m_done)
        return;
    m_done = true;
    m_timer->stop();
    m_promise->addResult(store);
    m_promise->finish();
    MailStoreState next;
    next.status = store ? MailStoreState::Status::ready : MailStoreState::Status::failed;
    next.store = store;
    next.timedOut = timedOut;
    setState(next);
}

} // namespace vexlo
