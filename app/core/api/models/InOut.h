#pragma once

#include <QJsonValue>
#include <QMetaType>

namespace vexlo {

// A pair of mail counts.
class InOut {
    Q_GADGET
    Q_PROPERTY(qint64 received READ received CONSTANT)
    Q_PROPERTY(qint64 sent READ sent CONSTANT)
public:
    InOut() = default;

    // Any value; one that is not an object gives 0 and 0.
    static InOut parse(const QJsonValue &value);

    qint64 received() const { return m_received; }
    qint64 sent() const { return m_sent; }

private:
    qint64 m_received = 0;
    qint64 m_sent = 0;
};

} // namespace vexlo
