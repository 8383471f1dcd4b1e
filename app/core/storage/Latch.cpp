#include "core/storage/Latch.h"

#include <QCoro/QCoroSignal>

namespace vexlo {

void Latch::open()
{
    if (m_open)
        return;
    m_open = true;
    emit opened();
}

QCoro::Task<bool> Latch::wait(std::shared_ptr<Latch> latch, std::chrono::milliseconds limit)
{
    if (latch->isOpen())
        co_return true;
    const auto signalled = co_await qCoro(latch.get(), &Latch::opened, limit);
    const bool open = signalled.has_value();
    co_return open;
}

} // namespace vexlo
