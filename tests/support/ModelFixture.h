#pragma once

#include "core/api/models/MailAddress.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <ctime>

// Helpers for tests of the API models: JSON written inline, and a fixed local time zone.
namespace vexlo::test {

// The JSON object written in `text`; a typo in a fixture stops the test run.
inline QJsonObject jsonObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad JSON object in test fixture: %s", text.constData());
    return document.object();
}

// The JSON value written in `text` ("12", "\"x\"", "null"); an empty text stands for an
// absent key (undefined).
inline QJsonValue jsonValue(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return jsonObject("{\"v\": " + text + "}").value(QLatin1String("v"));
}

// The e-mail of each address, in order.
inline QStringList emailsOf(const QList<MailAddress> &addresses)
{
    QStringList emails;
    for (const MailAddress &address : addresses)
        emails.append(address.email());
    return emails;
}

// Runs the rest of the process in `zone`. Call before the first use of local time, so that
// local-time and UTC mix-ups show in the results.
inline void useLocalTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace vexlo::test
