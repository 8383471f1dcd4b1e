#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QFuture>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;
template <class T>
class QPromise;

namespace vexlo {

class MailStore;

// Where the opening of the mail cache stands for this container.
struct MailStoreState {
    enum class Status { loading, ready, failed };
    Status status = Status::loading;
    MailStore *store = nullptr; // set when ready
    bool timedOut = false;      // failed because the store was not there in time
};

// The mail cache as an asynchronous value: the store's opening, limited in time. When the
// store is not there within the limit the value fails with a time-out; the opening itself
// goes on, and later openers get its outcome. Kept for the life of the container.
class MailStoreNotifier : public StateNotifier<MailStoreState> {
    Q_OBJECT
public:
    using Opener = std::function<QFuture<MailStore *>()>;
    static constexpr std::chrono::milliseconds defaultLimit{8000};

    explicit MailStoreNotifier(Opener open, std::chrono::milliseconds limit = defaultLimit,
                               QObject *parent = nullptr);
    ~MailStoreNotifier() override;

    // Settles with the state: the store, or none when it failed, timed out or this notifier
    // was disposed first. Await it with co_await.
    QFuture<MailStore *> store() const { return m_settled; }

protected:
    void onDispose() override;

private:
    void settle(MailStore *store, bool timedOut);

    std::shared_ptr<QPromise<MailStore *>> m_promise;
    QFuture<MailStore *> m_settled;
    QTimer *m_timer = nullptr;
    bool m_done = false;
};

extern const Provider<MailStoreNotifier> mailStoreProvider;

} // namespace vexlo
