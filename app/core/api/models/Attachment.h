#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One attachment of a message or draft.
class Attachment {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant kind READ qmlKind CONSTANT)
    Q_PROPERTY(QVariant mime READ qmlMime CONSTANT)
    Q_PROPERTY(QVariant size READ qmlSize CONSTANT)
    Q_PROPERTY(QVariant contentId READ qmlContentId CONSTANT)

public:
    Attachment() = default;

    // Throws parse::ModelTypeError when "kind", "mime" or "content_id" is not a text.
    static Attachment parse(const QJsonObject &object);

    // The text "null" when the server sent no id.
    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &kind() const { return m_kind; }
    const std::optional<QString> &mime() const { return m_mime; }
    // Bytes.
    const std::optional<qint64> &size() const { return m_size; }
    // Set for parts that an HTML body shows inline.
    const std::optional<QString> &contentId() const { return m_contentId; }

private:
    QVariant qmlKind() const;
    QVariant qmlMime() const;
    QVariant qmlSize() const;
    QVariant qmlContentId() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_kind;
    std::optional<QString> m_mime;
    std::optional<qint64> m_size;
    std::optional<QString> m_contentId;
};

} // namespace vexlo
