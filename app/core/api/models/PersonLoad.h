#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// The task load of one person in the company task overview. Tasks that nobody is assigned to
// come as a load without an address.
class PersonLoad {
    Q_GADGET
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant name READ nameValue CONSTANT)
    Q_PROPERTY(qint64 open READ open CONSTANT)
    Q_PROPERTY(qint64 overdue READ overdue CONSTANT)
    Q_PROPERTY(qint64 done READ done CONSTANT)
public:
    PersonLoad() = default;

    static PersonLoad parse(const QJsonObject &object);

    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    qint64 open() const { return m_open; }
    qint64 overdue() const { return m_overdue; }
    qint64 done() const { return m_done; }

private:
    QVariant emailValue() const;
    QVariant nameValue() const;

    std::optional<QString> m_email;
    std::optional<QString> m_name;
    qint64 m_open = 0;
    qint64 m_overdue = 0;
    qint64 m_done = 0;
};

} // namespace vexlo
