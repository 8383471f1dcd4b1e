#pragma once

#include "DemoMessage.h"

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QRandomGenerator>

namespace vexlo::dev {

// The invented text, people and files of the demo data.
class DemoContent {
public:
    // A received message for `owner`: sender, subject, HTML and plain body, and for some
    // messages an inline image, remote image or attachments. Uid, folder and date are the caller's.
    static DemoMessage message(const DemoPerson &owner, QRandomGenerator &random, int n);
    static QJsonArray contacts();
    static QJsonArray chatThread(const DemoPerson &me, const DemoPerson &peer);
    // A small PNG: a diagonal gradient of the colour.
    static QByteArray png(const QColor &colour, int width, int height);
    // The demo company's logo: a square PNG mark.
    static QByteArray companyLogo();
    // The people-photo of an outside sender who has one (a drawn portrait), else empty.
    static QByteArray senderPhoto(const QString &address);

private:
    static QString html(const DemoMessage &message, const QStringList &paragraphs, const QString &extra);
};

} // namespace vexlo::dev
