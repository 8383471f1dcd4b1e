/*
 * Drives the first attachment chip under a root through a held-back download and returns the first
 * expectation that fails as text, or an empty string when all hold.
 */
#include "support/RowChips.h"

#include "support/QuickItems.h"

#include <QFile>
#include <QTest>
#include <QUrlQuery>

namespace vexlo::test {

QString openFirstChip(QuickScene &scene, FakeService &service, QQuickItem *root, const QString &path,
                      const QString &folder)
{
    const QByteArray bytes("%PDF-1.4 plan");
    FakeReply slow = FakeReply::raw(200, bytes);
    // The 400 ms delay keeps the download pending, so the second tap below lands while the chip
    // still shows its ring.
    slow.delay = std::chrono::milliseconds(400);
    service.on("GET", path, slow);
    const QList<QQuickItem *> areas = itemsNamed(root, QStringLiteral("chipArea"));
    if (areas.isEmpty())
        return QStringLiteral("no attachment chip");
    QQuickItem *area = areas.first();
    // The chip is the area's parent item; the waits below poll its opening property.
    QQuickItem *chip = area->parentItem();
    QList<QUrl> &opened = scene.platform().urls.openedUrls;
    const qsizetype before = opened.size();

    scene.click(area);
    if (!QTest::qWaitFor([&] { return chip->property("opening").toBool(); }))
        return QStringLiteral("the chip shows no ring while its attachment opens");
    scene.click(area);
    if (!QTest::qWaitFor([&] { return opened.size() > before && !chip->property("opening").toBool(); }))
        return QStringLiteral("the attachment was not handed to the desktop");
    // Exactly one new opened URL and one GET show that the second tap started nothing.
    if (opened.size() != before + 1)
        return QStringLiteral("opened %1 times").arg(opened.size() - before);
    if (service.count("GET", path) != 1)
        return QStringLiteral("%1 downloads").arg(service.count("GET", path));
    for (const RecordedRequest &request : service.requests()) {
        // Only requests to this path are checked, and each must carry the expected folder query
        // value.
        if (request.path == path && request.query.queryItemValue(QStringLiteral("folder")) != folder)
            return QStringLiteral("downloaded from folder ") + request.query.queryItemValue(QStringLiteral("folder"));
    }
    QFile file(opened.last().toLocalFile());
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
        return QStringLiteral("the opened file does not hold the download");
    return {};
}

} // namespace vexlo::test
