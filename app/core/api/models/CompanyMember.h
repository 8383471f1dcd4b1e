#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One mailbox or staff member of a company domain.
class CompanyMember {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ nameValue CONSTANT)
    Q_PROPERTY(QVariant position READ positionValue CONSTANT)
    Q_PROPERTY(QVariant hasMailbox READ hasMailboxValue CONSTANT)
    Q_PROPERTY(QVariant usedMb READ usedMbValue CONSTANT)
    Q_PROPERTY(QVariant quotaMb READ quotaMbValue CONSTANT)
    Q_PROPERTY(qint64 sessions READ sessions CONSTANT)
    Q_PROPERTY(bool isSelf READ isSelf CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    CompanyMember() = default;

    static CompanyMember parse(const QJsonObject &object);

    const QString &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    // Job title.
    const std::optional<QString> &position() const { return m_position; }
    // None when the server could not tell.
    const std::optional<bool> &hasMailbox() const { return m_hasMailbox; }
    const std::optional<double> &usedMb() const { return m_usedMb; }
    const std::optional<double> &quotaMb() const { return m_quotaMb; }
    // Open sessions of the mailbox.
    qint64 sessions() const { return m_sessions; }
    // The signed-in manager.
    bool isSelf() const { return m_isSelf; }

    // The trimmed name, else the address before its first "@" (the whole address without one).
    QString label() const;

private:
    QVariant nameValue() const;
    QVariant positionValue() const;
    QVariant hasMailboxValue() const;
    QVariant usedMbValue() const;
    QVariant quotaMbValue() const;

    QString m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_position;
    std::optional<bool> m_hasMailbox;
    std::optional<double> m_usedMb;
    std::optional<double> m_quotaMb;
    qint64 m_sessions = 0;
    bool m_isSelf = false;
};

} // namespace vexlo
