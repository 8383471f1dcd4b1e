#pragma once

#include "AppFacade.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

class UrlOpener;

// The allow-list of the links a message body may open. Only absolute http, https and tel
// addresses go to the system (its browser or dialler), and mailto addresses start a new
// message; every other link (ftp, file, data, javascript, relative, unparsable) does nothing.
//
// QML: `MailLinks { id: links; app: App }`, then `links.action(url)` ("external", "compose"
// or ""), `links.openExternal(url)` and `links.recipient(url)`.
class MailLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp)
public:
    enum class Action { none, external, compose };

    static Action actionFor(const QString &url);
    static bool isAllowed(const QString &url) { return actionFor(url) != Action::none; }
    // The address of a mailto link: its path, percent-decoded and trimmed (a query such as a
    // subject is not used). Empty for any other link.
    static QString mailtoAddress(const QString &url);
    // Hands an http, https or tel link to the system: true when the system accepted it, false
    // for a link off the allow-list, a mailto link, no opener, or an opener that threw.
    static bool openExternal(UrlOpener *opener, const QString &url);

    explicit MailLinks(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    Q_INVOKABLE QString action(const QString &url) const;
    Q_INVOKABLE QString recipient(const QString &url) const { return mailtoAddress(url); }
    Q_INVOKABLE bool openExternal(const QString &url) const;

private:
    QPointer<AppFacade> m_app;
};

} // namespace vexlo
