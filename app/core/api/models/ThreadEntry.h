/*
 * Holds one message of the thread under an opened message as a value with no setters, filled by
 * parse. QML reads the uid, folder, snippet and unread flag directly. The optional sender and date
 * go through the private qmlFrom and qmlDate, which wrap them as QVariants, while C++ code reads
 * the typed accessors.
 */
#pragma once

#include "core/api/models/MailAddress.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One message of the thread shown under an opened message.
class ThreadEntry {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(QString snippet READ snippet CONSTANT)
    Q_PROPERTY(QVariant from READ qmlFrom CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(bool isUnread READ isUnread CONSTANT)

public:
    ThreadEntry() = default;

    static ThreadEntry parse(const QJsonObject &object);

    qint64 uid() const { return m_uid; }
    const QString &folderId() const { return m_folderId; }
    const QString &snippet() const { return m_snippet; }
    const std::optional<MailAddress> &from() const { return m_from; }
    const std::optional<QDateTime> &date() const { return m_date; }
    bool isUnread() const { return m_isUnread; }

private:
    QVariant qmlFrom() const;
    QVariant qmlDate() const;

    qint64 m_uid = 0;
    QString m_folderId;
    QString m_snippet;
    std::optional<MailAddress> m_from;
    std::optional<QDateTime> m_date;
    bool m_isUnread = false;
};

} // namespace vexlo
