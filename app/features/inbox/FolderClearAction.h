#pragma once

#include "AppFacade.h"
#include "core/widgets/SnackHost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vexlo {

class VexloApi;

// Empties a folder on the server (its Spam or Trash) once the user confirmed it. On success the
// folder list and the folder's lists (by id and by slug) of the application it is given are read
// afresh, also when the action (and so its drawer) is gone by then. The outcome (emptied, or the
// server's refusal) is a notice on the snack host it is given; nothing once it is gone.
class FolderClearAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(vexlo::SnackHost *host READ host WRITE setHost NOTIFY appChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    explicit FolderClearAction(QObject *parent = nullptr);
    // Over the given API, which must outlive the action.
    FolderClearAction(VexloApi *api, std::function<L()> strings, QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    SnackHost *host() const { return m_host; }
    void setHost(SnackHost *host);
    bool running() const { return m_running; }

    // Empties the folder `id`; `label` names it in the texts, `slug` is its slug ("" without).
    Q_INVOKABLE void run(const QString &id, const QString &label, const QString &slug);

signals:
    void appChanged();
    void runningChanged();
    // The folder is empty now (its emptied text is shown).
    void cleared(const QString &id, const QString &slug);

private:
    VexloApi *api() const;
    L strings() const;
    void setRunning(bool running);

    void notice(const QString &text);

    QPointer<AppFacade> m_app;
    QPointer<SnackHost> m_host;
    VexloApi *m_api = nullptr;
    std::function<L()> m_strings;
    bool m_running = false;
};

} // namespace vexlo
