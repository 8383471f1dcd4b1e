#pragma once

#include "l10n/L.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vexlo {

// What the new-mailbox form hands to its create action and closes with.
struct NewMailbox {
    QString localPart; // trimmed and lower-cased
    QString password;  // exactly as typed
    QString name;      // trimmed
    QString position;  // trimmed; empty when none was given
    int quotaMb = 0;   // one of newmailbox::quotaChoices(); 0 is unlimited

    // {localPart, password, name, position, quotaMb} for QML.
    QVariantMap toMap() const;
    bool operator==(const NewMailbox &) const = default;
};

namespace newmailbox {

// The characters a generated password draws from: no i, l, o, I, O, 0 or 1, which read alike.
inline constexpr char16_t passwordAlphabet[] = u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789!@#%";
inline constexpr int passwordLength = 12;
inline constexpr int minPasswordLength = 8;
inline constexpr int maxLocalPart = 64;

// The mailbox sizes offered, in MB, in the order shown.
const QList<int> &quotaChoices();
// "Unlimited" for 0, else whole gigabytes ("5 GB").
QString sizeLabel(int quotaMb, const L &l);

// The message under each field for the form's text, or none when its check passes.
std::optional<QString> checkName(const QString &name, const L &l);
std::optional<QString> checkLocalPart(const QString &localPart, const L &l);
std::optional<QString> checkPassword(const QString &password, const L &l);

} // namespace newmailbox

// A new mailbox password of 12 characters from the alphabet above, each drawn on its own from
// the system's cryptographically secure random source.
QString generateMailboxPassword();

// The local part suggested for a full name: its first word, Azerbaijani and Turkish letters
// written in Latin ones ("Şəhla" gives "shehla"), lower-cased, with every character but a-z,
// 0-9, ".", "_" and "-" dropped. Empty for a name in another script.
QString suggestLocalPart(const QString &name);

} // namespace vexlo
