#pragma once

#include "core/widgets/SnackHost.h"

#include <QObject>
#include <QStringList>

namespace vexlo::test {

// A real snack host that keeps the text of every bar it showed, in order.
struct NoticeLog {
    SnackHost host;
    QStringList shown;

    NoticeLog()
    {
        QObject::connect(&host, &SnackHost::changed, &host, [this] {
            if (host.shown())
                shown.append(host.text());
        });
    }
    NoticeLog(const NoticeLog &) = delete;
    NoticeLog &operator=(const NoticeLog &) = delete;
};

} // namespace vexlo::test
