#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// One entry of the company's staff directory.
class StaffMember {
public:
    StaffMember() = default;

    // Throws parse::ModelTypeError when "name", "position" or "phone" is not a text.
    static StaffMember parse(const QJsonObject &object);

    const QString &domain() const { return m_domain; }
    const QString &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    // Job title.
    const std::optional<QString> &position() const { return m_position; }

    // The trimmed name when it is not empty, else the address.
    QString label() const;

private:
    QString m_domain;
    QString m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_position;
};

} // namespace vexlo
