/*
 * Formats storage amounts and turns the statistics' async state into what the storage row shows.
 * StorageRowView::of tests in order for first loading, failure, an absent quota, and then the
 * figures. StorageRowModel holds a ShownValue of statsProvider bound to the current AppFacade;
 * view() is rebuilt on every property read. `changed` fires when the statistics or the app's texts
 * change.
 */
#include "features/settings/StorageRowModel.h"

#include <algorithm>

namespace vexlo {

namespace {

constexpr qint64 kib = 1024;
constexpr qint64 mib = kib * 1024;
constexpr qint64 gib = mib * 1024;

} // namespace

QString storageBytes(qint64 bytes)
{
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return QString::number((bytes + kib / 2) / kib) + QStringLiteral(" KB");
    if (bytes < gib)
        return QString::number((bytes + mib / 2) / mib) + QStringLiteral(" MB");
    // Tenths of a gigabyte, counted without overflowing the largest amounts.
    const qint64 tenths = bytes / gib * 10 + ((bytes % gib) * 10 + gib / 2) / gib;
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) + QStringLiteral(" GB");
}

StorageRowView StorageRowView::of(const AsyncValue<QJsonObject> &stats, const L &l)
{
    StorageRowView view;
    // A reload that still holds an earlier value falls through and keeps showing the figures
    // instead of the checking text.
    if (stats.loading && !stats.hasValue()) {
        view.text = l.moreStorageChecking();
        return view;
    }
    if (!stats.hasValue()) {
        view.kind = Kind::failed;
        const QString message = stats.error ? stats.error->message() : QString();
        view.text = message.isEmpty() ? l.moreStorageUnavailable() : message;
        return view;
    }
    // Statistics without a "quota" object hide the row entirely.
    if (!stats.value->value(QLatin1String("quota")).isObject()) {
        view.kind = Kind::hidden;
        return view;
    }
    const StorageQuota quota = StorageQuota::of(*stats.value);
    view.kind = Kind::figures;
    if (quota.unlimited) {
        view.text = storageBytes(quota.usedBytes);
        return view;
    }
    view.text = storageBytes(quota.usedBytes) + QStringLiteral(" / ") + storageBytes(quota.limitBytes);
    view.bar = true;
    // A limit of zero or less gives an empty bar and avoids dividing by zero. The clamp shows
    // usage over the limit as a full bar. Example: 900 MB of 1024 MB gives about 0.88, so the tone
    // is "warning".
    view.ratio = quota.limitBytes <= 0 ? 0.0
                                       : std::clamp(double(quota.usedBytes) / double(quota.limitBytes), 0.0, 1.0);
    view.tone = view.ratio > 0.9    ? QStringLiteral("danger")
                : view.ratio > 0.75 ? QStringLiteral("warning")
                                    : QStringLiteral("accent");
    return view;
}

StorageRowModel::StorageRowModel(QObject *parent) : QObject(parent) {}

StorageRowModel::~StorageRowModel() = default;

void StorageRowModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops the old app's connections so that its lChanged no longer reaches this model.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The old ShownValue is released before a new one is made for the new app's container.
    m_stats.reset();
    if (m_app) {
        m_stats = std::make_unique<ShownValue<StatsNotifier, QJsonObject>>(m_app->container(), statsProvider, this,
                                                                           [this] { emit changed(); });
        connect(m_app, &AppFacade::lChanged, this, &StorageRowModel::changed);
    }
    emit appChanged();
    emit changed();
}

StorageRowView StorageRowModel::view() const
{
    // Without an app or a ShownValue, the view is worked out from a default AsyncValue and default
    // texts.
    if (!m_stats || !m_app)
        return StorageRowView::of(AsyncValue<QJsonObject>{}, m_app ? m_app->l() : L());
    return StorageRowView::of(m_stats->value(), m_app->l());
}

QString StorageRowModel::stateName() const
{
    // hidden and figures both report "value"; `shown` is the property that tells them apart.
    switch (view().kind) {
    case StorageRowView::Kind::loading:
        return QStringLiteral("loading");
    case StorageRowView::Kind::failed:
        return QStringLiteral("error");
    case StorageRowView::Kind::hidden:
    case StorageRowView::Kind::figures:
        break;
    }
    return QStringLiteral("value");
}

} // namespace vexlo
