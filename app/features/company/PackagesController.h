#pragma once

#include "core/api/models/CorvanePackage.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class ProviderContainer;

// The hosting packages a company can order: the provider's catalogue, kept to the categories
// shown (hosting packages and workspace) and sorted by disk limit, smallest first (a package
// without a limit counts as 0; equal limits keep the provider's order).
QList<CorvanePackage> orderablePackages(const QList<CorvanePackage> &catalogue);

// The catalogue of hosting packages, fetched once per process when first read. A success stays
// until the application ends; a failure can be retried (`reload`), and a reload of a catalogue
// that has loaded asks nothing. It also holds the one order flow that may run at a time, for
// every section that offers the packages.
class PackagesController : public StateNotifier<AsyncValue<QList<CorvanePackage>>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    static constexpr qint64 hostingCategory = 165;
    static constexpr qint64 workspaceCategory = 166;

    explicit PackagesController(ProviderContainer &container, QObject *parent = nullptr);

    // Loads again after a failure (retry, pull); completes when the load has ended. Nothing
    // is asked while a load runs or once the catalogue has loaded.
    QCoro::Task<> retry();
    Q_INVOKABLE void reload() { retry(); }

    // One order at a time: true (and the flow is now running) unless another one runs.
    bool beginOrder();
    void endOrder();
    bool ordering() const { return m_ordering; }

signals:
    void orderingChanged();

private:
    QCoro::Task<> run();

    ProviderContainer &m_container;
    bool m_ordering = false;
};

extern const Provider<PackagesController> packagesProvider;

} // namespace vexlo
