/*
 * Turns orderable packages into the text and QVariant maps that the packages section binds to.
 * These cover prices with the sign and period suffix, the disk and mailbox lines, one card per
 * package, and the cards grouped by category. Every text comes from the passed strings, so the
 * same packages render in whichever language is shown. No state is kept between calls.
 */
#include "features/company/PackagesView.h"

#include "features/company/Money.h"
#include "features/company/PackagesController.h"

namespace vexlo::PackagesView {

namespace {
// money formats the amount, and the sign follows it after a space.
QString withSign(double amount) { return money(amount) + QStringLiteral(" ₼"); }
} // namespace

QString monthlyPrice(const PackagePrice &price, const L &l) { return withSign(price.amount()) + l.packagesPerMonth(); }

QString yearlyPrice(const PackagePrice &price, const L &l) { return withSign(price.amount()) + l.packagesPerYear(); }

QString diskText(const CorvanePackage &package, const L &l)
{
    const QString label = package.diskLabel();
    // An empty disk label gives an empty string, which packageLine and the card treat as having no
    // disk.
    return label.isEmpty() ? QString() : l.packagesDisk(label);
}

QString mailboxText(const CorvanePackage &package, const L &l)
{
    // A package without an email limit shows the unlimited text. A limit of 5 gives the mailbox
    // template filled with "5".
    return package.emailLimit() ? l.packagesMailboxes(QString::number(*package.emailLimit())) : l.packagesUnlimited();
}

QString packageLine(const CorvanePackage &package, const L &l)
{
    const QString disk = diskText(package, l);
    const QString mailboxes = mailboxText(package, l);
    // With a disk label, the result is the disk text, then " · ", then the mailbox text. Without
    // one, only the mailbox text is returned.
    return disk.isEmpty() ? mailboxes : disk + QStringLiteral(" · ") + mailboxes;
}

QVariantMap card(const CorvanePackage &package, const L &l)
{
    const bool monthly = package.monthly().has_value();
    // The monthly price heads the card when present. Otherwise the yearly price does, and a
    // default PackagePrice is used when neither exists.
    const PackagePrice headline = monthly ? *package.monthly() : package.yearly().value_or(PackagePrice());
    // second holds the yearly price only under a monthly headline, because a yearly headline
    // already shows it. In every other case it is a single blank.
    return QVariantMap{
        {QStringLiteral("package"), QVariant::fromValue(package)},
        {QStringLiteral("title"), package.title()},
        {QStringLiteral("popular"), package.popular()},
        {QStringLiteral("headline"), withSign(headline.amount())},
        {QStringLiteral("headlineSuffix"), monthly ? l.packagesPerMonth() : l.packagesPerYear()},
        {QStringLiteral("second"), monthly && package.yearly() ? yearlyPrice(*package.yearly(), l) : QStringLiteral(" ")},
        {QStringLiteral("disk"), diskText(package, l)},
        {QStringLiteral("mailboxes"), mailboxText(package, l)},
    };
}

QVariantList groups(const QList<CorvanePackage> &packages, const L &l)
{
    QVariantList list;
    const auto group = [&](qint64 category, const QString &title, const QString &subtitle) {
        QVariantList cards;
        for (const CorvanePackage &package : packages) {
            // Cards keep the order of the passed list within each group, so a disk-sorted list
            // gives disk-sorted cards.
            if (package.categoryId().value_or(0) == category)
                cards.append(card(package, l));
        }
        // A category without packages adds no group, so the list holds zero, one or two entries.
        if (!cards.isEmpty()) {
            list.append(QVariantMap{{QStringLiteral("category"), category},
                                    {QStringLiteral("title"), title},
                                    {QStringLiteral("subtitle"), subtitle},
                                    {QStringLiteral("cards"), cards}});
        }
    };
    // Hosting is grouped before workspace, whatever order the packages arrive in.
    group(PackagesController::hostingCategory, l.packagesHosting(), l.packagesHostingLine());
    group(PackagesController::workspaceCategory, l.packagesWorkspace(), l.packagesWorkspaceLine());
    return list;
}

} // namespace vexlo::PackagesView
