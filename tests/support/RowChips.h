#pragma once

#include "support/FakeService.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QString>

namespace vexlo::test {

// Taps the first attachment chip under `root` twice while the service holds the download at
// `path` back: the chip turns its ring and takes no second tap, one download goes out with the
// message's `folder`, and the written file is handed to the desktop. Empty when all of that
// happened, else what did not.
QString openFirstChip(QuickScene &scene, FakeService &service, QQuickItem *root, const QString &path,
                      const QString &folder);

} // namespace vexlo::test
