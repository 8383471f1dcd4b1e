#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One colleague in the chat list, with the state of the conversation.
class ChatPeer {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant position READ qmlPosition CONSTANT)
    Q_PROPERTY(bool isManager READ isManager CONSTANT)
    Q_PROPERTY(qint64 unread READ unread CONSTANT)
    Q_PROPERTY(QVariant lastMessage READ qmlLastMessage CONSTANT)
    Q_PROPERTY(QVariant lastAt READ qmlLastAt CONSTANT)
    Q_PROPERTY(bool lastFromMe READ lastFromMe CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    ChatPeer() = default;

    // Throws parse::ModelTypeError when "name", "position" or "last_message" is not a text.
    static ChatPeer parse(const QJsonObject &object);

    const QString &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    // Job title.
    const std::optional<QString> &position() const { return m_position; }
    bool isManager() const { return m_isManager; }
    // Messages from this colleague not yet read.
    qint64 unread() const { return m_unread; }
    const std::optional<QString> &lastMessage() const { return m_lastMessage; }
    const std::optional<QDateTime> &lastAt() const { return m_lastAt; }
    bool lastFromMe() const { return m_lastFromMe; }

    // The trimmed name when it is not empty, else the address.
    QString label() const;

private:
    QVariant qmlName() const;
    QVariant qmlPosition() const;
    QVariant qmlLastMessage() const;
    QVariant qmlLastAt() const;

    QString m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_position;
    bool m_isManager = false;
    qint64 m_unread = 0;
    std::optional<QString> m_lastMessage;
    std::optional<QDateTime> m_lastAt;
    bool m_lastFromMe = false;
};

} // namespace vexlo
