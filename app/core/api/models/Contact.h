#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// One entry of the user's address book.
class Contact {
public:
    Contact() = default;

    // Throws parse::ModelTypeError when "role", "phone", "group_name" or "dept" is not a text.
    static Contact parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &email() const { return m_email; }
    const std::optional<QString> &role() const { return m_role; }
    const std::optional<QString> &phone() const { return m_phone; }
    bool isShared() const { return m_isShared; }

private:
    qint64 m_id = 0;
    QString m_name;
    QString m_email;
    std::optional<QString> m_role;
    std::optional<QString> m_phone;
    bool m_isShared = false;
};

} // namespace vexlo
