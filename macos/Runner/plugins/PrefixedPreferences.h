#pragma once

#include "core/platform/Preferences.h"

namespace vexlo {

// The application's preferences inside the user's standard preferences: every key the
// application uses is stored with the build's key prefix before it ("vexlo.themeMode" as
// "app.vexlo.themeMode"), so the host's own entries and the application's never meet, and a
// one-time copy from an earlier build can tell the application's entries by their prefix.
class PrefixedPreferences : public Preferences {
public:
    // `standard` must outlive this object.
    PrefixedPreferences(Preferences &standard, QString prefix);

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;

    const QString &prefix() const { return m_prefix; }

private:
    Preferences *m_standard;
    QString m_prefix;
};

} // namespace vexlo
