// The providers of the new-mail watcher, its switches, its sounds and the notification tap.
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/notify/MailWatcher.h"
#include "core/notify/NotificationTap.h"
#include "core/notify/NotifyPrefs.h"
#include "core/notify/SoundFx.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

// Starts empty, meaning no notification has been activated yet.
const Provider<NotificationTap> notificationTapProvider{
    [](ProviderContainer &) { return new NotificationTap(QString()); }};

const Provider<NotifyPrefs> notifyPrefsProvider{[](ProviderContainer &container) {
    // The watcher is read only when permission is asked for: it reads these switches too.
    return new NotifyPrefs(*container.platform().preferences, [&container] {
        return container.read(mailWatcherProvider)->requestPermission();
    });
}};

const Provider<SoundFx> soundFxProvider{[](ProviderContainer &container) {
    // Reading the prefs here creates them first if needed, so the sounds can follow their switch.
    return new SoundFx(*container.read(notifyPrefsProvider), container.platform().audio);
}};

const Provider<MailWatcher> mailWatcherProvider{[](ProviderContainer &container) {
    AuthController *auth = container.read(authControllerProvider);
    LNotifier *texts = container.read(lProvider);
    // Both callbacks run on every pass, through guarded pointers. A destroyed auth controller
    // yields no mailboxes, and destroyed texts yield the default texts.
    QPointer<AuthController> authGuard(auth);
    QPointer<LNotifier> textsGuard(texts);
    return new MailWatcher(
        *container.read(apiProvider),
        [authGuard] {
            QList<WatchedMailbox> mailboxes;
            if (!authGuard)
                return mailboxes;
            // Every stored account becomes a watched mailbox with its own token; the watcher keys
            // its marker by the lowercased email.
            for (const StoredAccount &account : authGuard->state().accounts())
                mailboxes.append({account.email(), account.token()});
            return mailboxes;
        },
        *container.read(notifyPrefsProvider), *container.read(soundFxProvider),
        container.platform().notifications, *container.platform().preferences,
        *container.read(notificationTapProvider),
        [textsGuard] { return textsGuard ? textsGuard->state() : L(); });
}};

} // namespace vexlo
