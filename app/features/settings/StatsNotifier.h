#pragma once

#include "core/state/Provider.h"
#include "features/settings/AccountValueNotifier.h"

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The storage figures of the statistics' "quota" entry: "is_unlimited" exactly true means no
// limit; "used_bytes" and "limit_bytes" count as 0 when absent or not numbers.
struct StorageQuota {
    bool unlimited = false;
    qint64 usedBytes = 0;
    qint64 limitBytes = 0;

    static StorageQuota of(const QJsonObject &stats);

    bool operator==(const StorageQuota &) const = default;
};

// The account's statistics ("/stats", a map with text keys), read once per session and again
// after an invalidation; the call's failure is the state's. An answer of an earlier session is
// dropped.
class StatsNotifier : public AccountValueNotifier<QJsonObject> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool unlimited READ unlimited NOTIFY stateChanged)
    Q_PROPERTY(qint64 usedBytes READ usedBytes NOTIFY stateChanged)
    Q_PROPERTY(qint64 limitBytes READ limitBytes NOTIFY stateChanged)
public:
    // Starts reading the statistics at once.
    explicit StatsNotifier(Services services, QObject *parent = nullptr);

    bool hasValue() const { return state().hasValue(); }
    // The figures of the statistics held now (all zero while there are none).
    StorageQuota quota() const;
    bool unlimited() const { return quota().unlimited; }
    qint64 usedBytes() const { return quota().usedBytes; }
    qint64 limitBytes() const { return quota().limitBytes; }
};

// The account's statistics; rebuilt for every session.
extern const Provider<StatsNotifier> statsProvider;

} // namespace vexlo
