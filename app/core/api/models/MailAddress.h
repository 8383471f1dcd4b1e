#pragma once

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One e-mail address with an optional display name. The address itself is not validated.
class MailAddress {
    Q_GADGET
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString display READ display CONSTANT)

public:
    MailAddress() = default;

    // An object with a non-empty trimmed "email", or a non-blank text (the address alone);
    // anything else gives none.
    static std::optional<MailAddress> parse(const QJsonValue &value);
    // Each element of a list that gives an address; anything but a list gives none.
    static QList<MailAddress> list(const QJsonValue &value);

    // Trimmed; an empty text stays empty.
    const std::optional<QString> &name() const { return m_name; }
    const QString &email() const { return m_email; }
    // The trimmed name when it is not empty, else the address.
    QString display() const;

private:
    QVariant qmlName() const;

    std::optional<QString> m_name;
    QString m_email;
};

} // namespace vexlo
