/*
 * Reads the account's statistics through the shared account value notifier and pulls the storage
 * quota figures out of its JSON. statsProvider builds one notifier per session; quota() derives
 * its figures from the object held at the moment it is called.
 */
#include "features/settings/StatsNotifier.h"

#include "features/settings/AccountProviders.h"

#include <QJsonValue>

namespace vexlo {

namespace {

qint64 bytesOf(const QJsonValue &value)
{
    // JSON numbers arrive as doubles, so a fractional part is cut off; any other type counts as 0.
    return value.isDouble() ? static_cast<qint64>(value.toDouble()) : 0;
}

} // namespace

StorageQuota StorageQuota::of(const QJsonObject &stats)
{
    const QJsonObject quota = stats.value(QLatin1String("quota")).toObject();
    // Compared with QJsonValue(true), so a string "true" or the number 1 counts as a limited
    // quota.
    return StorageQuota{
        quota.value(QLatin1String("is_unlimited")) == QJsonValue(true),
        bytesOf(quota.value(QLatin1String("used_bytes"))),
        bytesOf(quota.value(QLatin1String("limit_bytes"))),
    };
}

StatsNotifier::StatsNotifier(Services services, QObject *parent)
    : AccountValueNotifier(std::move(services), [](VexloApi *api) { return api->stats(); }, parent)
{
}

StorageQuota StatsNotifier::quota() const
{
    // With no statistics yet, the empty object gives a quota that is limited and all zero.
    return StorageQuota::of(state().value.value_or(QJsonObject()));
}

const Provider<StatsNotifier> statsProvider{
    [](ProviderContainer &container) { return new StatsNotifier(accountValueServices<QJsonObject>(container)); },
    ProviderScope::session};

} // namespace vexlo
