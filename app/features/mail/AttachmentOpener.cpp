/*
 * Wires the container's services into an opener, then downloads an attachment, writes it and opens
 * it once. `of` reads the container once. The strings and the session generation are read later
 * through a guarded pointer, with fallbacks once the container is gone. `open` claims the
 * attachment's key in the opening set, downloads, writes and opens the file, then releases the key
 * and reports a notice only if the session is still the same.
 */
#include "features/mail/AttachmentOpener.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/i18n/LNotifier.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/OpeningAttachments.h"

#include <optional>

namespace vexlo {

AttachmentOpener AttachmentOpener::of(ProviderContainer &container)
{
    const Platform &platform = container.platform();
    QPointer<ProviderContainer> owner(&container);
    // Without platform paths, the attachment folder's root is an empty string.
    const QString appSupport = platform.paths ? platform.paths->appSupport() : QString();
    return AttachmentOpener(Services{
        container.read(openingAttachmentsProvider),
        container.read(apiProvider),
        FileOpener(platform),
        AttachmentFolder(appSupport, container.read(cacheAccountProvider)->state()),
        [owner] { return owner ? owner->read(lProvider)->state() : L(); },
        [owner] { return owner ? owner->sessionGeneration() : quint64(0); },
    });
}

QCoro::Task<> AttachmentOpener::open(Attachment attachment, QString folder, qint64 uid) const
{
    // A copy: the opener may go while the download runs.
    const Services services = m_services;
    QPointer<OpeningAttachments> opening = services.opening;
    if (!opening)
        co_return;
    const QString key = attachmentKey(folder, uid, attachment.id());
    // A second open of the same attachment while one is running returns here, because its key is
    // already claimed.
    if (!opening->start(key))
        co_return;
    // The generation is taken before the download starts. Without a generation function,
    // sameSession is always true.
    const quint64 generation = services.generation ? services.generation() : 0;
    const auto sameSession = [&] { return !services.generation || services.generation() == generation; };
    const auto strings = [&] { return services.strings ? services.strings() : L(); };

    std::optional<QString> notice;
    try {
        if (!services.api)
            throw std::runtime_error("no mail-service client");
        QCoro::Task<QByteArray> download = services.api->attachment(uid, attachment.id(), folder);
        const QByteArray bytes = co_await std::move(download);
        // After a session change the bytes are neither written nor opened, and notice stays empty,
        // so nothing is told.
        if (sameSession()) {
            const std::optional<QString> path = services.folder.write(uid, attachment.name(), bytes);
            if (!path) {
                notice = strings().attachmentDownloadFailed();
            } else {
                const bool opened = co_await services.files.openDownloadedFile(*path);
                if (!opened)
                    notice = strings().attachmentNoApp();
            }
        }
    } catch (const ApiError &error) {
        // This clause comes before the catch-all so the service's own message is kept. Any other
        // exception, including the missing-client runtime_error, becomes the generic download
        // failure.
        notice = error.message();
    } catch (...) {
        notice = strings().attachmentDownloadFailed();
    }
    // The set may have been destroyed during the awaits. In that case there is no key to release
    // and no one to tell.
    if (!opening)
        co_return;
    opening->done(key);
    if (notice && sameSession())
        opening->tell(*notice);
}

QCoro::Task<> openMailAttachment(ProviderContainer &container, Attachment attachment, QString folder,
                                 qint64 uid)
{
    const AttachmentOpener opener = AttachmentOpener::of(container);
    co_await opener.open(std::move(attachment), std::move(folder), uid);
}

} // namespace vexlo
