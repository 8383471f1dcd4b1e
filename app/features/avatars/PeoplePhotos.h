#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class AuthState;
class Clock;
class VexloApi;

using PhotoMap = QHash<QString, QByteArray>;

// The one cache of people's photos of the process, by lower-cased, trimmed address. It asks
// the mail service which addresses have a photo in which version, up to 30 addresses a
// request, and downloads a photo only when its version is new or its bytes are missing. One
// address is asked about at most once every 30 minutes (one minute after a failed request).
// A photo the server no longer lists is dropped. It outlives sessions.
class PeoplePhotos : public StateNotifier<PhotoMap> {
    Q_OBJECT
public:
    struct Services {
        std::function<VexloApi *()> api;                    // read at each batch
        const Clock &clock;
        std::function<std::optional<QString>()> token;      // see tokenFor()
    };

    explicit PeoplePhotos(Services services, QObject *parent = nullptr);

    // Asks for the photo of an address. Cheap and never fails: the requests go out once the
    // current event has been handled, together with every other address asked for meanwhile.
    // Text without "@" is ignored.
    void want(const QString &address);

    // The photo of an address (any case and spacing), empty when none is known.
    QByteArray photo(const QString &address) const;

    // The token the requests carry: the active mailbox's stored token, else the company
    // session's mail-service token, else none (then nothing is asked).
    static std::optional<QString> tokenFor(const AuthState &session);

    static QString normalised(const QString &address) { return address.trimmed().toLower(); }

signals:
    // The photo of one address came, changed or went.
    void photoChanged(const QString &address);

private:
    QCoro::Task<> flush();
    QCoro::Task<> ask(QStringList batch, QString token);
    QCoro::Task<> download(QCoro::Task<QByteArray> request, QString address, QString version);
    void publish(PhotoMap next, const QStringList &changed);

    Services m_services;
    QHash<QString, QDateTime> m_askedAt;
    QHash<QString, QString> m_versions;
    QStringList m_queue;
    QSet<QString> m_queued;
    bool m_flushQueued = false;
};

// The people-photo cache of the process; kept across sessions.
extern const Provider<PeoplePhotos> peoplePhotosProvider;

} // namespace vexlo
