#pragma once

#include "AppFacade.h"
#include "features/scheduled/SendTimeTarget.h"
#include "features/scheduled/SendTimes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The state of the send-time picker: the preset times of the moment it opened, the selected
// preset or a custom time of the user's own, and the submit with its busy flag, the problem
// text under the rows and the error text of its banner.
//
// The moment ("now") is read once, when the picker first needs it, and kept for its life, so
// the presets do not change while it is open; a time is checked again against the clock at
// submit. The submit always ends idle: a refusal that is not a service error shows the general
// unexpected-error text. An answer arriving after the picker closed is dropped.
class SendTimePickerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(vexlo::SendTimeTarget *target READ target WRITE setTarget NOTIFY changed)
    // The send time to start from (a date-time), or undefined.
    Q_PROPERTY(QVariant current READ current WRITE setCurrent NOTIFY changed)
    // One map per preset: key ("preset-" + kind), label, time (its text), selected.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The custom time as text, empty without one.
    Q_PROPERTY(QString customText READ customText NOTIFY changed)
    Q_PROPERTY(bool customSelected READ customSelected NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The range of the date dialog: today, and the same day a year on.
    Q_PROPERTY(QDate firstDate READ firstDate NOTIFY changed)
    Q_PROPERTY(QDate lastDate READ lastDate NOTIFY changed)
    // Where the date and time dialogs start: the custom time, the selected preset's time or
    // tomorrow 09:00; its date kept within the range.
    Q_PROPERTY(QDateTime customStart READ customStart NOTIFY changed)
public:
    explicit SendTimePickerModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    SendTimeTarget *target() const { return m_target; }
    void setTarget(SendTimeTarget *target);
    QVariant current() const;
    void setCurrent(const QVariant &current);

    QVariantList rows() const;
    QString customText() const;
    bool customSelected() const { return !m_selected && m_custom.has_value(); }
    bool canSubmit() const { return m_selected.has_value() || m_custom.has_value(); }
    bool busy() const { return m_busy; }
    const QString &problem() const { return m_problem; }
    const QString &error() const { return m_error; }
    QDate firstDate() const;
    QDate lastDate() const;
    QDateTime customStart() const;

    // Selects the preset of that row key ("preset-tomorrowMorning"); nothing while busy.
    Q_INVOKABLE void select(const QString &key);
    // The date and time picked in the custom dialogs (local time, 0 seconds): selects it and
    // says at once when it is too early or too far.
    Q_INVOKABLE void setCustom(const QDate &date, int hour, int minute);
    // Checks the chosen time against the clock and hands it to the target; `finished` with
    // the target's result on success.
    Q_INVOKABLE void submit();

    // The presets of the picker's moment.
    const QList<SchedulePreset> &presets() const;
    const QDateTime &now() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void finished(const QVariant &result);

private:
    QDateTime clockNow() const;
    L strings() const;
    void ensureNow() const;
    void chooseInitial();
    std::optional<QDateTime> chosen() const;
    QCoro::Task<> runSubmit(QDateTime time);

    QPointer<AppFacade> m_app;
    QPointer<SendTimeTarget> m_target;
    std::optional<QDateTime> m_current;
    mutable std::optional<QDateTime> m_now;
    mutable QList<SchedulePreset> m_presets;
    std::optional<int> m_selected; // index into the presets
    std::optional<QDateTime> m_custom;
    bool m_busy = false;
    bool m_complete = false;
    QString m_problem;
    QString m_error;
};

} // namespace vexlo
