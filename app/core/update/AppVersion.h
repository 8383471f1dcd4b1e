#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

class AppInfo;

// The installed version text as the platform reports it ("2.3.1", without the build number),
// read once when first asked for; empty when the platform does not say.
class AppVersion : public StateNotifier<QString> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.appVersion")
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
public:
    explicit AppVersion(const AppInfo *appInfo, QObject *parent = nullptr);

    QString text() const { return state(); }
};

extern const Provider<AppVersion> appVersionProvider;

} // namespace vexlo
