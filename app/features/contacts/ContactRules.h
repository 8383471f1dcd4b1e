#pragma once

#include "core/api/models/Contact.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vexlo::contactRules {

// Whether `text`, trimmed, reads as an address: no white space and no "@" around one "@",
// and a last part after a dot of at least two characters.
bool isValidAddress(const QString &text);

// The contacts whose name or address holds the filter, in any letter case, in their order;
// every contact for a filter that is empty after trimming. Role and phone are not searched.
QList<Contact> filtered(const QList<Contact> &contacts, const QString &filter);

// Whether one of the contacts (shared ones included) has `address`, in any letter case.
bool holds(const QList<Contact> &contacts, const QString &address);

// What a save sends: "name", "email" and "phone", each trimmed, all three always present.
QJsonObject fieldsOf(const QString &name, const QString &email, const QString &phone);

// The name a person is added with: the display name trimmed, empty when it is only the
// address again (in any letter case).
QString nameForAdding(const QString &displayName, const QString &address);

} // namespace vexlo::contactRules
