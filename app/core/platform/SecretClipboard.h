#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QTimer>

#include <chrono>

namespace vexlo {

class Clipboard;

// The one way a secret reaches the clipboard: a password, a two-step key or recovery codes go
// there with the password-manager hint, and 60 seconds later the clipboard is cleared if it
// still holds that secret (something the user copied since is left alone). Only the last
// secret is watched: copying another one starts the 60 seconds again.
class SecretClipboard : public Notifier {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds clearAfter{60};

    explicit SecretClipboard(Clipboard *clipboard, QObject *parent = nullptr);

    // Copies the secret exactly as given. Without a clipboard nothing happens.
    void copy(const QString &secret);
    // Whether a secret waits to be cleared.
    bool pending() const { return m_timer.isActive(); }
    // The delay ran out: clears the clipboard when it still holds the secret. The timer calls
    // it; tests call it instead of waiting.
    void expire();

private:
    Clipboard *m_clipboard;
    QString m_secret;
    QTimer m_timer;
};

// The process's one secret clipboard.
extern const Provider<SecretClipboard> secretClipboardProvider;

} // namespace vexlo
