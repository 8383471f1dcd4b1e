#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/update/DesktopUpdate.h"
#include "core/update/MacAppUpdater.h"
#include "core/update/UpdateInstallState.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace vexlo {

class Paths;
class UrlOpener;

// Installs an offered update: downloads its disk image into a private folder made for this
// run ("vexlo-update-XXXXXX" in the temporary folder, 0700, a new unforeseeable name), has the
// image checked and the running bundle replaced in place where the host allows it, and opens
// an image that passed the checks for the user to install by hand where it does not. On both
// ways the process ends two seconds later; the vault gets to finish its writes first when the
// swap takes over. Any failure before that, an image that fails a check among them, shows in
// stage `failed` and deletes the run's folder with the image; a new run starts over at the
// download.
class UpdateInstallController : public StateNotifier<UpdateInstallState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.updateInstall")
    Q_PROPERTY(vexlo::UpdateInstallState state READ state NOTIFY stateChanged)
public:
    // Checks the image at the path and prepares the in-place swap of the running bundle, with
    // the run's private folder for its own files. May throw, which counts as a rejected image.
    using PrepareSwap =
        std::function<QCoro::Task<SwapPreparation>(QString workFolder, QString imagePath, qint64 build)>;
    // Lets the vault finish its queued writes before the process ends.
    using HandOff = std::function<QCoro::Task<>()>;
    // Ends the process with the exit code.
    using Quit = std::function<void(int exitCode)>;

    struct Services {
        const Paths *paths = nullptr; // the run's folder is made in its temporary folder
        UrlOpener *urls = nullptr;    // opens the image for a manual install
        PrepareSwap prepareSwap;      // empty (no disk images on the host): opened unchecked
        HandOff handOff;              // empty: nothing to wait for
        Quit quit;                    // empty: the application's event loop is left
        std::chrono::milliseconds exitDelay = std::chrono::seconds(2);
        // The download gives up when no data has come for this long.
        std::chrono::milliseconds stallLimit = std::chrono::seconds(60);
    };

    static inline const QString folderPrefix = QStringLiteral("vexlo-update-");

    explicit UpdateInstallController(Services services, QObject *parent = nullptr);

    // Downloads and installs the update. Does nothing while an install is under way. Never
    // fails toward the caller; on the successful ways the process ends.
    QCoro::Task<> run(DesktopUpdate update);

private:
    // Downloads the image into the folder; its path.
    QCoro::Task<QString> download(DesktopUpdate update, QString folder);
    void publish(UpdateStage stage, double progress = 0, std::optional<QString> error = {});

    Services m_services;
};

extern const Provider<UpdateInstallController> updateInstallProvider;

} // namespace vexlo
