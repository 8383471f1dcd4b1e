#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/settings/UndoSendSetting.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vexlo {

// The undo-send row of the settings hub: the account's delay from `undoSendSecondsProvider`,
// the choices of its panel, and saving a new choice. Until the delay is read (or when reading
// it failed) the row shows nothing and takes no choice. A refused save puts the previous delay
// back and tells why in the window's snack bar, even when the row has gone meanwhile.
//   UndoSendRowModel { id: undo; app: App }   ...   undo.value
class UndoSendRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // The delay's label, empty while it is unknown.
    Q_PROPERTY(QString value READ value NOTIFY changed)
    Q_PROPERTY(bool tappable READ tappable NOTIFY changed)
    // The panel's rows: {seconds, label, current}, for 0, 5, 10, 20 and 30 seconds.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
public:
    static constexpr int choices[] = {0, 5, 10, 20, 30};

    explicit UndoSendRowModel(QObject *parent = nullptr);
    ~UndoSendRowModel() override;

    // "Off" below 1 second, else the number of seconds in the language's form.
    static QString label(const L &l, int seconds);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString value() const;
    bool tappable() const;
    QVariantList options() const;

    // Saves the chosen delay unless it is the current one.
    Q_INVOKABLE void choose(int seconds);
    QCoro::Task<> chosen(int seconds);

signals:
    void appChanged();
    void changed();

private:
    // The delay known now.
    std::optional<int> current() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<UndoSendSettingController>> m_setting;
};

} // namespace vexlo
