/*
 * Forwards each read, write and removal to the wrapped preferences with the prefix put before the
 * key, and returns that store's result unchanged.
 */
#include "plugins/PrefixedPreferences.h"

namespace vexlo {

PrefixedPreferences::PrefixedPreferences(Preferences &standard, QString prefix)
    : m_standard(&standard), m_prefix(std::move(prefix))
{
}

QVariant PrefixedPreferences::value(const QString &key) const
{
    return m_standard->value(m_prefix + key);
}

bool PrefixedPreferences::setValue(const QString &key, const QVariant &value)
{
    return m_standard->setValue(m_prefix + key, value);
}

bool PrefixedPreferences::remove(const QString &key) { return m_standard->remove(m_prefix + key); }

} // namespace vexlo
