#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace vexlo::fake {

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QString fileName;    // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// A request as the fake service received it.
struct RecordedRequest {
    QByteArray method;      // "GET", "POST", ...
    QString path;           // decoded path, without the query
    QByteArray rawPath;     // the path exactly as sent (percent-encoding kept)
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonValue json() const; // the body parsed as JSON (undefined when it is not JSON)
    QList<MultipartPart> parts() const;
    // The value of a plain multipart field (the first one with that name).
    QString field(const QString &name) const;
    // The values of every plain multipart field with that name ("to[]"), in order.
    QStringList fields(const QString &name) const;
    // The file parts with that name ("attachments[]"), in order.
    QList<MultipartPart> files(const QString &name) const;
};

} // namespace vexlo::fake

Q_DECLARE_METATYPE(vexlo::fake::RecordedRequest)
