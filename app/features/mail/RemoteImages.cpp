/*
 * Reads the user's block-images setting once per session and offers it both as notifier state and
 * as a future that settles exactly once. The constructor starts readSetting, whose callback
 * reaches settle only while the notifier lives. Disposal and destruction also settle the future,
 * so no waiter hangs. remoteImagesOn races that future against a timer and turns anything but a
 * known false into images off.
 */
#include "features/mail/RemoteImages.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <QCoro/QCoroFuture>

namespace vexlo {

Q_LOGGING_CATEGORY(lcRemoteImages, "vexlo.mail.images")

namespace {

// Any std::exception leaves blocked empty, and settle is called in both cases, so the callback
// runs whether or not the read succeeded.
QCoro::Task<> readSetting(VexloApi &api, std::function<void(std::optional<bool>)> settle)
{
    std::optional<bool> blocked;
    try {
        const QJsonObject settings = co_await api.settings();
        blocked = BlockImagesNotifier::blocksImages(settings);
    } catch (const std::exception &error) {
        qCInfo(lcRemoteImages) << "settings record not read:" << error.what();
    }
    settle(blocked);
}

} // namespace

const Provider<BlockImagesNotifier> blockImagesProvider{
    [](ProviderContainer &container) { return new BlockImagesNotifier(*container.read(apiProvider)); },
    ProviderScope::session};

BlockImagesNotifier::BlockImagesNotifier(VexloApi &api, QObject *parent)
    : StateNotifier(BlockImagesState{}, parent)
    , m_promise(std::make_shared<QPromise<std::optional<bool>>>())
{
    m_promise->start();
    m_settled = m_promise->future();
    QPointer<BlockImagesNotifier> self(this);
    readSetting(api, [self](std::optional<bool> blocked) {
        if (self)
            self->settle(blocked);
    });
}

BlockImagesNotifier::~BlockImagesNotifier()
{
    // Anyone still waiting goes on without the setting.
    if (!m_done) {
        m_promise->addResult(std::optional<bool>());
        m_promise->finish();
    }
}

void BlockImagesNotifier::onDispose()
{
    // An answer arriving after the session ended belongs to no one.
    settle(std::nullopt);
}

bool BlockImagesNotifier::blocksImages(const QJsonObject &settings)
{
    const QJsonValue iface = settings.value(u"iface");
    // An iface whose blockImages holds the string true gives false, because the value must be a
    // JSON boolean; a missing iface, or one that is not an object, also gives false.
    if (!iface.isObject())
        return false;
    const QJsonValue block = iface.toObject().value(u"blockImages");
    return block.isBool() && block.toBool();
}

void BlockImagesNotifier::settle(std::optional<bool> blocked)
{
    // The first call wins, so a read that answers after onDispose already settled is ignored.
    if (m_done)
        return;
    m_done = true;
    m_promise->addResult(blocked);
    m_promise->finish();
    BlockImagesState next;
    next.status = blocked ? BlockImagesState::Status::ready : BlockImagesState::Status::failed;
    next.blocked = blocked.value_or(false);
    setState(next);
}

QCoro::Task<bool> remoteImagesOn(ProviderContainer &container, std::chrono::milliseconds limit)
{
    // The first of the setting and the time limit decides.
    auto decision = std::make_shared<QPromise<std::optional<bool>>>();
    decision->start();
    // The shared flag lets only the first of the timer and the setting settle the decision.
    auto decided = std::make_shared<bool>(false);
    auto decide = [decision, decided](std::optional<bool> blocked) {
        if (*decided)
            return;
        *decided = true;
        decision->addResult(blocked);
        decision->finish();
    };
    QTimer::singleShot(limit, [decide] { decide(std::nullopt); });
    QFuture<std::optional<bool>> setting = container.read(blockImagesProvider)->blocked();
    setting.then(QtFuture::Launch::Sync, [decide](std::optional<bool> blocked) { decide(blocked); });

    const QFuture<std::optional<bool>> outcome = decision->future();
    const std::optional<bool> blocked = co_await outcome;
    if (!blocked)
        qCInfo(lcRemoteImages) << "block setting unknown; remote images stay off";
    // A known false yields true; true or an unknown setting yields false.
    co_return blocked.has_value() && !*blocked;
}

} // namespace vexlo
