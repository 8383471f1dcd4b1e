/*
 * Declares the folder value that the folder list hands to QML. Fields are set only by the static
 * parse in Folder.cpp. The Q_GADGET properties are read-only: the optional fields reach QML
 * through private QVariant getters and the plain ones through the public accessors.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One mail folder of the folder list.
class Folder {
    // A gadget, not a QObject, so folders copy as values and QML reads them through the properties
    // below.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant slug READ qmlSlug CONSTANT)
    Q_PROPERTY(QVariant displayName READ qmlDisplayName CONSTANT)
    Q_PROPERTY(QVariant unreadCount READ qmlUnreadCount CONSTANT)
    Q_PROPERTY(QVariant totalCount READ qmlTotalCount CONSTANT)
    Q_PROPERTY(bool selectable READ selectable CONSTANT)

public:
    Folder() = default;

    // Throws parse::ModelTypeError when "slug", "display_name" or "parent" is not a text.
    static Folder parse(const QJsonObject &object);

    // The text "null" when the server sent no id.
    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &slug() const { return m_slug; }
    const std::optional<QString> &displayName() const { return m_displayName; }
    const std::optional<qint64> &unreadCount() const { return m_unreadCount; }
    const std::optional<qint64> &totalCount() const { return m_totalCount; }
    bool selectable() const { return m_selectable; }

private:
    // Used only by the properties above; C++ callers use the std::optional accessors.
    QVariant qmlSlug() const;
    QVariant qmlDisplayName() const;
    QVariant qmlUnreadCount() const;
    QVariant qmlTotalCount() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_slug;
    std::optional<QString> m_displayName;
    std::optional<qint64> m_unreadCount;
    std::optional<qint64> m_totalCount;
    // A default-constructed folder is selectable.
    bool m_selectable = true;
};

} // namespace vexlo
