#pragma once

#include "core/api/models/CorvanePackage.h"
#include "l10n/L.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vexlo::PackagesView {

// A price as the catalogue writes it: the amount by the rule of `money`, " ₼" and the period's
// suffix ("4.50 ₼/mo", "45 ₼/yr").
QString monthlyPrice(const PackagePrice &price, const L &l);
QString yearlyPrice(const PackagePrice &price, const L &l);

// "10 GB disk · 5 mailboxes", leaving out the disk without a disk label; "Unlimited mailboxes"
// without a mailbox limit.
QString diskText(const CorvanePackage &package, const L &l);
QString mailboxText(const CorvanePackage &package, const L &l);
QString packageLine(const CorvanePackage &package, const L &l);

// A card: {package, title, popular, headline (amount with " ₼"), headlineSuffix ("/mo" or
// "/yr"), second (the yearly price when both exist, else a single blank), disk (empty without a
// disk label), mailboxes}.
QVariantMap card(const CorvanePackage &package, const L &l);

// The groups with packages, hosting packages first: [{category, title, subtitle, cards}].
QVariantList groups(const QList<CorvanePackage> &packages, const L &l);

} // namespace vexlo::PackagesView
