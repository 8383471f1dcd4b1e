#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/update/DesktopUpdate.h"
#include "core/update/UpdateInstallState.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace vexlo {

class Paths;
class UrlOpener;

// Installs an offered update: downloads its disk image into the temporary folder, has the
// running bundle replaced in place where the host allows it, and otherwise opens the image
// for the user to install by hand. On both ways the process ends two seconds later; the vault
// gets to finish its writes first when the swap takes over. Any failure before that shows in
// stage `failed`, and a new run starts over at the download.
class UpdateInstallController : public StateNotifier<UpdateInstallState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.updateInstall")
    Q_PROPERTY(vexlo::UpdateInstallState state READ state NOTIFY stateChanged)
public:
    // Prepares the in-place swap of the running bundle for the image at the path; true when
    // the swap has been started. May throw, which counts as false.
    using PrepareSwap = std::function<QCoro::Task<bool>(QString imagePath, qint64 build)>;
    // Lets the vault finish its queued writes before the process ends.
    using HandOff = std::function<QCoro::Task<>()>;
    // Ends the process with the exit code.
    using Quit = std::function<void(int exitCode)>;

    struct Services {
        const Paths *paths = nullptr; // the download goes to its temporary folder
        UrlOpener *urls = nullptr;    // opens the image for a manual install
        PrepareSwap prepareSwap;      // empty: the bundle is never replaced in place
        HandOff handOff;              // empty: nothing to wait for
        Quit quit;                    // empty: the application's event loop is left
        std::chrono::milliseconds exitDelay = std::chrono::seconds(2);
    };

    explicit UpdateInstallController(Services services, QObject *parent = nullptr);

    // Downloads and installs the update. Does nothing while an install is under way. Never
    // fails toward the caller; on the successful ways the process ends.
    QCoro::Task<> run(DesktopUpdate update);

    // Where the update's disk image is downloaded to; empty without a temporary folder.
    QString downloadPath(const DesktopUpdate &update) const;

private:
    QCoro::Task<QString> download(DesktopUpdate update);
    void publish(UpdateStage stage, double progress = 0, std::optional<QString> error = {});

    Services m_services;
};

extern const Provider<UpdateInstallController> updateInstallProvider;

} // namespace vexlo
