#pragma once

#include "AppFacade.h"
#include "core/auth/PageOwner.h"
#include "core/errors/ApiError.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace vexlo {

class VexloApi;

// What the manager's read-through pages of a domain (team chats, a chat thread, the task
// overview) share: the application they read the company session from, the domain they show,
// and numbered loads of which only the latest is ever applied, so that an answer to an earlier
// choice never shows once a newer request has gone out. Every request carries the company
// session's mail-service token as its own, so a refusal ends no session.
class OversightModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // The domain's name.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY changed)
    // The latest load runs.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    explicit OversightModel(QObject *parent = nullptr) : QObject(parent) {}

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &domain() const { return m_domain; }
    void setDomain(const QString &domain);
    bool loading() const { return m_loading; }

signals:
    void changed();

protected:
    // Called after `app` has changed.
    virtual void appChanged() {}
    L strings() const;
    QDateTime now() const;
    // The company session's mail-service token; without a company session it throws the
    // ApiError that the session has ended.
    QString token() const;
    // The mail-service API; only valid while `app` is set.
    VexloApi &api() const;
    // Shows `text` in the window's snack bar, replacing the one on screen.
    void notify(const QString &text) const;
    // Any failure as the ApiError a page shows: itself, or the unexpected-answer text.
    ApiError failureOf(const std::exception_ptr &failure) const { return ApiError::of(failure, strings()); }

    // Starts a load: its number, which makes every earlier load stale.
    quint64 startLoad();
    // Whether `number` is the latest load; ends the loading state when it is.
    bool finishLoad(quint64 number);
    // The number of the latest load, for an answer guard that drops every earlier one.
    const quint64 *latestLoad() const { return &m_started; }

private:
    QPointer<AppFacade> m_app;
    std::optional<PageOwner> m_company; // the company session the page was opened in
    QString m_domain;
    quint64 m_started = 0;
    bool m_loading = false;
};

} // namespace vexlo
