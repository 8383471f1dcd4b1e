#pragma once

#include <QObject>
#include <QStringList>

namespace vexlo::test {

// A snack-bar messenger that keeps every text it was asked to show, in order.
class RecordingMessenger : public QObject {
    Q_OBJECT
public:
    QStringList shown;
    Q_INVOKABLE void show(const QString &text) { shown.append(text); }
};

} // namespace vexlo::test
