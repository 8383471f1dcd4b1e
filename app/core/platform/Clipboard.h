#pragma once

#include <QString>

namespace vexlo {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    // Puts a secret (a password, a key, recovery codes) on the clipboard marked for password
    // managers, so that clipboard histories leave it out. Callers go through SecretClipboard,
    // which also takes it off again.
    virtual void setSecret(const QString &text) = 0;
};

} // namespace vexlo
