#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// A file attached to a task. The server's "url" is not kept: the file is fetched by ids.
class TaskAttachment {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant mime READ mimeValue CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
public:
    TaskAttachment() = default;

    static TaskAttachment parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &mime() const { return m_mime; }
    // Bytes.
    qint64 size() const { return m_size; }

    // Field by field: two copies of the same value compare equal.
    bool operator==(const TaskAttachment &) const = default;

private:
    QVariant mimeValue() const;

    qint64 m_id = 0;
    QString m_name;
    std::optional<QString> m_mime;
    qint64 m_size = 0;
};

} // namespace vexlo
