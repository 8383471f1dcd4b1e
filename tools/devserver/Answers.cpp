/*
 * Wraps fake::FakeReply into the few answer shapes the route files use: the data envelope, plain
 * JSON, errors, field errors, empty replies and raw bytes.
 */
#include "Answers.h"

#include <QJsonArray>

namespace vexlo::dev::answers {

fake::FakeReply data(const QJsonValue &data, const QJsonValue &meta)
{
    return fake::FakeReply::data(data, meta);
}

fake::FakeReply plain(const QJsonObject &body, int status) { return fake::FakeReply::json(status, body); }

fake::FakeReply error(int status, const QString &message, const QString &code)
{
    QJsonObject body{{QStringLiteral("message"), message}};
    // Without a code the body holds only the message.
    if (!code.isEmpty())
        body.insert(QStringLiteral("error"), code);
    return fake::FakeReply::json(status, body);
}

fake::FakeReply fieldError(const QString &field, const QString &message)
{
    // Field errors are always 422 and name the field twice: once at top level and once as the only
    // key of errors, where the message sits in a one-element list.
    const QJsonObject body{
        {QStringLiteral("message"), message},
        {QStringLiteral("field"), field},
        {QStringLiteral("errors"), QJsonObject{{field, QJsonArray{message}}}},
    };
    return fake::FakeReply::json(422, body);
}

fake::FakeReply noContent() { return fake::FakeReply::empty(204); }

fake::FakeReply notManager()
{
    return error(403, QStringLiteral("Only the company's managers can do this."), QStringLiteral("forbidden"));
}

fake::FakeReply bytes(const QByteArray &body, const QByteArray &contentType, const QString &fileName)
{
    fake::FakeReply reply = fake::FakeReply::raw(200, body);
    reply.withHeader("Content-Type", contentType);
    // The Content-Disposition header is sent only for a non-empty file name.
    if (!fileName.isEmpty()) {
        // Names are generated here: letters, digits, dots and dashes only.
        reply.withHeader("Content-Disposition", "attachment; filename=\"" + fileName.toUtf8() + '"');
    }
    return reply;
}

} // namespace vexlo::dev::answers
