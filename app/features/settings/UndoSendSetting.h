#pragma once

#include "core/auth/PageOwner.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace vexlo {

class VexloApi;

// The undo-send delay stored in the service's settings record ("undo_send_seconds"): 0 when
// sending is not delayed, else 5 to 30 seconds. Nothing readable gives 10; 0 or less is off,
// 1 to 4 give 5 and more than 30 gives 30. A number is cut to a whole number; a text counts
// when it is a whole decimal number once trimmed.
int parseUndoSendSeconds(const QJsonValue &value);

// The undo-send delay of the signed-in account, read from the settings record once per
// session; the read's failure is the state's. A change is shown at once and saved as the whole
// record last read with only the delay changed, so that the service keeps the other settings;
// a refused save puts the previous state back. Answers of an earlier session are dropped.
class UndoSendSettingController : public StateNotifier<AsyncValue<int>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The delay, -1 while it is unknown.
    Q_PROPERTY(int seconds READ seconds NOTIFY stateChanged)
public:
    // The delay used when the setting cannot be read in time.
    static constexpr int fallbackSeconds = 10;
    static constexpr std::chrono::milliseconds readWait{2000};

    struct Services {
        std::function<VexloApi *()> api;
        std::function<quint64()> generation; // the container's session generation
    };

    // Starts reading the record at once.
    explicit UndoSendSettingController(Services services, QObject *parent = nullptr);

    bool loading() const { return state().loading; }
    int seconds() const { return state().value.value_or(-1); }

    // Shows and saves a new delay (not clamped); throws what the save failed with, after the
    // previous state was put back. Reads the record first when none was read yet.
    QCoro::Task<void> set(int seconds);

private:
    QCoro::Task<> load();

    Services m_services;
    std::optional<QJsonObject> m_record; // the settings record last read or saved
};

// The delay a send uses: the setting once it is read, waiting at most 2 seconds for it; 10
// seconds when it cannot be read in that time or its read failed.
QCoro::Task<int> undoSecondsOrDefault(QPointer<UndoSendSettingController> setting,
                                      std::chrono::milliseconds wait = UndoSendSettingController::readWait);

// The signed-in account's undo-send delay; rebuilt for every session.
extern const Provider<UndoSendSettingController> undoSendSecondsProvider;

// The delay a send made for `owner` uses, as undoSecondsOrDefault gives it: the session's
// setting while `owner` is the active identity (or none is named), else the one read for
// `owner` alone through its own API.
QCoro::Task<int> undoSecondsOf(ProviderContainer &container, std::optional<PageOwner> owner,
                               std::chrono::milliseconds wait = UndoSendSettingController::readWait);

} // namespace vexlo
