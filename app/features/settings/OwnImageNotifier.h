#pragma once

#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/ProviderWatch.h"
#include "features/settings/MeNotifier.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

class ProviderContainer;
class VexloApi;

// One of the signed-in user's own pictures (encoded image bytes, kept in memory only), or
// none. It follows the account record (meProvider, or a record read for one identity alone):
// none without a request when the record names no address for the picture, none when the
// download fails, and the record's failure as its own. A download of an earlier session or an
// earlier record is dropped.
class OwnImageNotifier : public StateNotifier<AsyncValue<std::optional<QByteArray>>> {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The picture's bytes, or undefined.
    Q_PROPERTY(QVariant bytes READ bytes NOTIFY stateChanged)
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<quint64()> generation; // the container's session generation
    };
    // Which picture: its address in the record, and its download.
    struct Picture {
        std::function<std::optional<QString>(const AccountInfo &)> address;
        std::function<QCoro::Task<QByteArray>(VexloApi &)> download;
        const char *what; // for the log
    };

    bool loading() const { return state().loading; }
    QVariant bytes() const;

protected:
    // Follows the session's account record.
    OwnImageNotifier(ProviderContainer &container, Services services, Picture picture, QObject *parent);
    // Follows `record`, an account record read for one identity alone; it must outlive this.
    OwnImageNotifier(MeNotifier &record, Services services, Picture picture, QObject *parent);

private:
    const MeNotifier *record() const;
    void follow();
    QCoro::Task<> download();

    Services m_services;
    Picture m_picture;
    quint64 m_request = 0;
    std::unique_ptr<ProviderWatch<MeNotifier>> m_session; // the session's record, when followed
    QPointer<MeNotifier> m_record;                        // else the record followed
};

// What an own-picture notifier reads from the container.
OwnImageNotifier::Services ownImageServices(ProviderContainer &container);

} // namespace vexlo
