#pragma once

#include "core/widgets/SnackHost.h"

#include <QObject>
#include <QStringList>

namespace vexlo::test {

// Every bar a snack host showed, by its text, in order (a bar whose extra values change is
// still one bar).
class ShownNotices : public QObject {
public:
    explicit ShownNotices(SnackHost &host) : m_host(&host)
    {
        connect(&host, &SnackHost::changed, this, [this] {
            const bool shown = m_host->shown();
            if (shown && (!m_wasShown || m_host->text() != m_lastText))
                texts.append(m_host->text());
            m_wasShown = shown;
            m_lastText = m_host->text();
        });
    }

    QStringList texts;
    qsizetype size() const { return texts.size(); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }

private:
    SnackHost *m_host;
    bool m_wasShown = false;
    QString m_lastText;
};

} // namespace vexlo::test
