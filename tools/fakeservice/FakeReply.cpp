/*
 * Builds FakeReply values: compact JSON bodies, the {"data": ...} envelope, empty and raw replies,
 * and extra headers added by chaining.
 */
#include "FakeReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vexlo::fake {

FakeReply FakeReply::json(int status, const QJsonValue &body)
{
    FakeReply reply;
    reply.status = status;
    // An undefined body leaves the body empty. A scalar is wrapped in a one-element array and the
    // brackets are cut off, e.g. 42 becomes "[42]" and then "42", and the string ok becomes "ok"
    // with its quotes.
    if (body.isObject())
        reply.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        reply.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else if (!body.isUndefined()) // scalars are written by hand: QJsonDocument holds containers only
        reply.body = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return reply;
}

FakeReply FakeReply::data(const QJsonValue &data, const QJsonValue &meta)
{
    QJsonObject body{{QStringLiteral("data"), data}};
    // The default meta is undefined, so "meta" is left out unless a value is given.
    if (!meta.isUndefined())
        body.insert(QStringLiteral("meta"), meta);
    return json(200, body);
}

FakeReply FakeReply::empty(int status)
{
    FakeReply reply;
    reply.status = status;
    return reply;
}

FakeReply FakeReply::raw(int status, const QByteArray &body)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Headers are appended, so a repeated name is sent twice; returning *this lets calls chain.
    headers.append({name, value});
    return *this;
}

} // namespace vexlo::fake
