#pragma once

#include "l10n/L.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace vexlo {

// One row of the account's session list, made from the server's session record: "id",
// "device" (else "name"), "ip", "is_current" (only the boolean true counts) and
// "last_used_at". A value that is not text is taken in its text form.
struct SessionRow {
    enum class Icon { phone, tablet, computer };

    QString id;
    QString title;
    QString subtitle;
    Icon icon = Icon::computer;
    bool current = false;

    static SessionRow of(const QJsonObject &session, const L &l, const QDateTime &now);

    // {id, title, subtitle, icon (an icon name), current} for QML.
    QVariantMap toMap() const;

    // The icon of a device description: a phone for "iphone", "android" or "mobil", else a
    // tablet for "ipad" or "tablet", else a computer; in any case of letters.
    static Icon deviceIcon(const QString &description);
    static QString iconName(Icon icon);

    // How long ago an ISO-8601 time was (a time without an offset is local): "just now" under a
    // minute and for the future, then minutes, hours and days. Empty for an unreadable text.
    static QString ago(const QString &iso, const L &l, const QDateTime &now);

    bool operator==(const SessionRow &) const = default;
};

} // namespace vexlo
