#pragma once

#include <QString>
#include <QUrl>

namespace vexlo {

// Opens addresses in the default browser and files in the application that handles them.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool openFile(const QString &path) = 0;
};

} // namespace vexlo
