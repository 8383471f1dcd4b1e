#pragma once

#include "AppFacade.h"
#include "core/state/AsyncValue.h"
#include "features/settings/ShownValue.h"
#include "features/settings/StatsNotifier.h"
#include "l10n/L.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// An amount of storage in units of 1024: "n B" below 1 KB, whole KB below 1 MB, whole MB below
// 1 GB, else GB with one decimal; rounded half up, always with a point.
QString storageBytes(qint64 bytes);

// What the storage row shows for the account's statistics.
struct StorageRowView {
    enum class Kind { loading, failed, hidden, figures };

    Kind kind = Kind::loading;
    // The right-hand text: "checking…", the failure's message, or the amounts.
    QString text;
    // The bar under the texts (limited storage only), filled to `ratio` (0 to 1).
    bool bar = false;
    double ratio = 0;
    // The bar's colour: "danger" above 0.9, "warning" above 0.75, else "accent".
    QString tone = QStringLiteral("accent");

    static StorageRowView of(const AsyncValue<QJsonObject> &stats, const L &l);
};

// The storage row of the settings hub and the profile: "Storage used" with the amounts of the
// statistics' "quota" entry, from `statsProvider`. It takes no room when the statistics carry
// no quota.
//   StorageRowModel { id: storage; app: App }   ...   storage.text
class StorageRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "loading", "error" or "value".
    Q_PROPERTY(QString state READ stateName NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool bar READ bar NOTIFY changed)
    Q_PROPERTY(double ratio READ ratio NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
public:
    explicit StorageRowModel(QObject *parent = nullptr);
    ~StorageRowModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    bool shown() const { return view().kind != StorageRowView::Kind::hidden; }
    QString stateName() const;
    QString text() const { return view().text; }
    bool bar() const { return view().bar; }
    double ratio() const { return view().ratio; }
    QString tone() const { return view().tone; }

signals:
    void appChanged();
    void changed();

private:
    StorageRowView view() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ShownValue<StatsNotifier, QJsonObject>> m_stats;
};

} // namespace vexlo
