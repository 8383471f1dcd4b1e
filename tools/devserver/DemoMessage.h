#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vexlo::dev {

struct DemoPerson {
    QString name;
    QString email;

    QJsonObject toJson() const;
};

struct DemoAttachment {
    QString id;        // the part id, "2", "3", ...
    QString name;
    QByteArray mime;
    QByteArray bytes;
    QString contentId; // set for images the HTML body shows through "cid:"
};

// One message of a demo mailbox, kept in memory for the run.
struct DemoMessage {
    qint64 uid = 0;
    QString folder; // the id (and path) of the folder it lies in
    QString messageId;
    QString subject;
    QString html;
    QString plain;
    DemoPerson from;
    QList<DemoPerson> to;
    QList<DemoPerson> cc;
    QDateTime date;
    bool unread = false;
    bool starred = false;
    bool answered = false;
    bool draft = false;
    QList<DemoAttachment> attachments;

    QString snippet() const;
    qint64 size() const;
    bool hasRemoteImages() const;
    QJsonObject summaryJson() const;
    // The full message; `inlineImages` puts each "cid:" image into the HTML as a data address,
    // `remoteImages` keeps remote image addresses (otherwise they are taken out).
    QJsonObject detailJson(bool inlineImages, bool remoteImages) const;
    const DemoAttachment *attachment(const QString &id) const;
};

} // namespace vexlo::dev
