#pragma once

#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "features/settings/MeNotifier.h"

#include <QByteArray>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class ProviderContainer;
class VexloApi;

// The signed-in user's own profile photo (encoded image bytes), or none. It follows the
// account record (meProvider): no photo without a request when the record names no photo
// address, none when the download fails, and the record's failure as its own. A download of
// an earlier session or an earlier record is dropped.
class MyAvatarNotifier : public StateNotifier<AsyncValue<std::optional<QByteArray>>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The photo's bytes, or undefined.
    Q_PROPERTY(QVariant photo READ photo NOTIFY stateChanged)
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<quint64()> generation; // the container's session generation
    };

    MyAvatarNotifier(ProviderContainer &container, Services services, QObject *parent = nullptr);

    bool loading() const { return state().loading; }
    QVariant photo() const;

private:
    void follow();
    QCoro::Task<> download();

    Services m_services;
    quint64 m_request = 0;
    ProviderWatch<MeNotifier> m_me;
};

// The signed-in user's profile photo; rebuilt for every session.
extern const Provider<MyAvatarNotifier> myAvatarProvider;

} // namespace vexlo
