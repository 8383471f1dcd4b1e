#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QFuture>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

template <class T>
class QPromise;

namespace vexlo {

class ProviderContainer;
class VexloApi;

// The user's choice to block remote images, as the server-side settings record holds it.
struct BlockImagesState {
    enum class Status { loading, ready, failed };
    Status status = Status::loading;
    bool blocked = false; // meaningful when ready
};

// Reads the settings record once per session (the provider is session-scoped, so a change
// made elsewhere takes effect with the next session). This client never writes the setting.
class BlockImagesNotifier : public StateNotifier<BlockImagesState> {
    Q_OBJECT
public:
    explicit BlockImagesNotifier(VexloApi &api, QObject *parent = nullptr);
    ~BlockImagesNotifier() override;

    // Settles with the choice, or with none when the record could not be read.
    QFuture<std::optional<bool>> blocked() const { return m_settled; }

    // True only when "iface" is a map whose "blockImages" is exactly true.
    static bool blocksImages(const QJsonObject &settings);

protected:
    void onDispose() override;

private:
    void settle(std::optional<bool> blocked);

    std::shared_ptr<QPromise<std::optional<bool>>> m_promise;
    QFuture<std::optional<bool>> m_settled;
    bool m_done = false;
};

extern const Provider<BlockImagesNotifier> blockImagesProvider;

// Whether a message body is to be fetched with its remote images. Waits for the setting at
// most `limit`. When the setting cannot be read in time, or not at all, images stay off: a
// user who blocked them is never tracked because the server was slow.
QCoro::Task<bool> remoteImagesOn(ProviderContainer &container,
                                 std::chrono::milliseconds limit = std::chrono::seconds(2));

} // namespace vexlo
