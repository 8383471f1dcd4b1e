/*
 * Puts a secret on the clipboard and arms a single-shot timer. When the timer fires, expire()
 * clears the clipboard only if its text still equals the remembered secret, and then forgets the
 * secret.
 */
#include "core/platform/SecretClipboard.h"

#include "core/platform/Clipboard.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

SecretClipboard::SecretClipboard(Clipboard *clipboard, QObject *parent)
    : Notifier(parent), m_clipboard(clipboard), m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(clearAfter);
    connect(&m_timer, &QTimer::timeout, this, &SecretClipboard::expire);
}

void SecretClipboard::copy(const QString &secret)
{
    if (!m_clipboard)
        return;
    m_clipboard->setSecret(secret);
    m_secret = secret;
    // start() restarts a running timer, so a second copy resets the countdown and replaces the
    // watched secret.
    m_timer.start();
}

void SecretClipboard::expire()
{
    // Stopping here lets tests call expire() directly without a later timeout running it a second
    // time.
    m_timer.stop();
    if (m_clipboard && !m_secret.isEmpty() && m_clipboard->text() == m_secret)
        m_clipboard->setText(QString());
    m_secret.clear();
}

const Provider<SecretClipboard> secretClipboardProvider{
    [](ProviderContainer &container) { return new SecretClipboard(container.platform().clipboard); }};

} // namespace vexlo
