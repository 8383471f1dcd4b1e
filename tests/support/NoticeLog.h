#pragma once

#include "core/widgets/SnackHost.h"

#include <QObject>
#include <QStringList>

namespace vexlo::test {

// Every bar a snack host showed from now on, by its text, in order (a bar that replaces
// another counts once, a bar's close not at all). It watches the host it is given, or else a
// host of its own (`host`) to give a model.
class NoticeLog : public QObject {
public:
    NoticeLog() : NoticeLog(host) {}
    explicit NoticeLog(SnackHost &watched) : m_host(&watched)
    {
        connect(m_host, &SnackHost::changed, this, [this] {
            if (m_host->shown() && !m_counted) {
                texts.append(m_host->text());
                m_counted = true;
            } else if (!m_host->shown()) {
                m_counted = false;
            }
        });
    }

    SnackHost host;
    QStringList texts;

private:
    SnackHost *m_host;
    bool m_counted = false; // the bar shown now was counted (its extra values may change)
};

} // namespace vexlo::test
