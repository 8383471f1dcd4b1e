#include "core/update/UpdateInstallController.h"

#include "core/storage/SecureStore.h"

#include "core/config/Env.h"
#include "core/platform/PathRemoval.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/platform/ProcessRunner.h"
#include "core/platform/UrlOpener.h"
#include "core/state/ProviderContainer.h"
#include "core/update/MacAppUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>

#include <memory>
#include <stdexcept>

namespace vexlo {

Q_LOGGING_CATEGORY(lcUpdateInstall, "vexlo.update")

namespace {

// The swap of this process's bundle. Takes everything by value: the task may outlive the
// function object that started it.
QCoro::Task<SwapPreparation> prepareSwapOfThisProcess(ProcessRunner *processes, QString workFolder,
                                                      QString imagePath, qint64 build)
{
    const MacAppUpdater updater = MacAppUpdater::forThisProcess(*processes, std::move(workFolder));
    co_return co_await updater.prepare(std::move(imagePath), build);
}

// Waits until every pending write of the vault has been saved, for the new build to take over.
QCoro::Task<void> handOffVault(QPointer<SecureStore> store)
{
    if (store)
        co_await store->handOffForUpdate();
}

struct InstallFailure : std::runtime_error {
    explicit InstallFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// A folder of the temporary folder for this run alone: a new name nobody can foresee, made
// for the owner only (0700). Making it fails rather than take over anything already there.
QString makeRunFolder(const Paths *paths)
{
    const QString temporary = paths ? paths->temporary() : QString();
    if (temporary.isEmpty() || !QDir().mkpath(temporary))
        throw InstallFailure(QStringLiteral("no temporary folder"));
    QTemporaryDir folder(QDir(temporary).filePath(UpdateInstallController::folderPrefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        throw InstallFailure(QStringLiteral("no private folder for the update: ") + folder.errorString());
    folder.setAutoRemove(false);
    return folder.path();
}

} // namespace

const Provider<UpdateInstallController> updateInstallProvider{[](ProviderContainer &container) {
    const Platform &platform = container.platform();
    UpdateInstallController::Services services;
    services.paths = platform.paths;
    services.urls = platform.urls;
    if (platform.swapsAppBundle && platform.processes) {
        ProcessRunner *processes = platform.processes;
        services.prepareSwap = [processes](QString workFolder, QString imagePath, qint64 build) {
            return prepareSwapOfThisProcess(processes, std::move(workFolder), std::move(imagePath), build);
        };
    }
    QPointer<SecureStore> store = container.read(secureStoreProvider);
    services.handOff = [store] { return handOffVault(store); };
    return new UpdateInstallController(std::move(services));
}};

UpdateInstallController::UpdateInstallController(Services services, QObject *parent)
    : StateNotifier(UpdateInstallState{}, parent), m_services(std::move(services))
{
}

void UpdateInstallController::publish(UpdateStage stage, double progress, std::optional<QString> error)
{
    UpdateInstallState next;
    next.stage = stage;
    next.progress = progress;
    next.error = std::move(error);
    if (next != state())
        setState(std::move(next));
}

QCoro::Task<> UpdateInstallController::run(DesktopUpdate update)
{
    if (isDisposed() || state().isBusy())
        co_return;
    const QPointer<UpdateInstallController> self(this);
    const Services services = m_services;
    publish(UpdateStage::downloading, 0);

    QString folder;
    SwapPreparation prepared = SwapPreparation::manualInstall;
    try {
        folder = makeRunFolder(services.paths);
        const QString imagePath = co_await download(update, folder);
        if (!self || self->isDisposed())
            co_return;
        self->publish(UpdateStage::installing);

        if (services.prepareSwap) {
            try {
                prepared = co_await services.prepareSwap(folder, imagePath, update.build);
            } catch (const std::exception &error) {
                qCWarning(lcUpdateInstall) << "the update could not be checked:" << error.what();
                prepared = SwapPreparation::rejected;
            } catch (...) {
                qCWarning(lcUpdateInstall) << "the update could not be checked";
                prepared = SwapPreparation::rejected;
            }
            if (!self || self->isDisposed())
                co_return;
        }
        // An image that failed a check is never shown to the user to install.
        if (prepared == SwapPreparation::rejected)
            throw InstallFailure(QStringLiteral("the update did not pass its checks"));
        if (prepared == SwapPreparation::manualInstall) {
            self->publish(UpdateStage::launching);
            if (!services.urls || !services.urls->openFile(imagePath))
                throw InstallFailure(QStringLiteral("the installer could not be opened"));
        }
    } catch (const std::exception &error) {
        // A failed run leaves nothing behind, above all no image to open later.
        if (!folder.isEmpty())
            removePath(folder);
        if (self && !self->isDisposed())
            self->publish(UpdateStage::failed, 0, QString::fromStdString(error.what()));
        co_return;
    } catch (...) {
        if (!folder.isEmpty())
            removePath(folder);
        if (self && !self->isDisposed())
            self->publish(UpdateStage::failed, 0, QStringLiteral("update failed"));
        co_return;
    }

    co_await QCoro::sleepFor(services.exitDelay);
    if (!self || self->isDisposed())
        co_return;
    if (prepared == SwapPreparation::started && services.handOff) {
        try {
            co_await services.handOff();
        } catch (...) {
            qCWarning(lcUpdateInstall) << "the vault's hand-over failed; ending anyway";
        }
    }
    if (services.quit)
        services.quit(0);
    else
        QCoreApplication::exit(0);
}

QCoro::Task<QString> UpdateInstallController::download(DesktopUpdate update, QString folder)
{
    const QPointer<UpdateInstallController> self(this);
    const QString path = QDir(folder).filePath(update.fileName());
    const QUrl url(update.macUrl);
    if (!Env::isAcceptableOrigin(url))
        throw InstallFailure(QStringLiteral("refused download address"));

    // Written beside the target and renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw InstallFailure(file.errorString());

    // A client of its own: no token, no limit on the whole transfer, only on a pause in it.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> network(
        new QNetworkAccessManager, [](QNetworkAccessManager *n) { n->deleteLater(); });
    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_services.stallLimit.count()));
    QNetworkReply *reply = network->get(request);
    QObject receiver; // the connections below end with this task
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &receiver, [&] {
        if (file.write(reply->readAll()) < 0) {
            writeFailed = true;
            reply->abort();
        }
    });
    // Without an announced size the transfer reports its total only once it has ended;
    // the whole download then shows as one of unknown size.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &receiver,
                     [self, reply](qint64 received, qint64 total) {
                         if (!self)
                             return;
                         const bool sized =
                             total >= 1 && reply->header(QNetworkRequest::ContentLengthHeader).isValid();
                         const double progress = sized ? double(received) / double(total) : -1;
                         self->publish(UpdateStage::downloading, std::min(progress, 1.0));
                     });

    co_await reply;

    if (writeFailed)
        throw InstallFailure(file.errorString());
    // Nothing else aborts the transfer: only the pause limit cancels it.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        throw InstallFailure(QStringLiteral("the download stalled"));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        throw InstallFailure(reply->errorString());
    if (status < 200 || status > 299)
        throw InstallFailure(QStringLiteral("download refused with HTTP status %1").arg(status));
    if (file.write(reply->readAll()) < 0 || !file.commit())
        throw InstallFailure(file.errorString());
    co_return path;
}

} // namespace vexlo
