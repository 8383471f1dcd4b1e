#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/avatars/PeoplePhotos.h"
#include "features/settings/MyAvatarNotifier.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

class AuthController;
class ProviderContainer;

// The photo of a person's avatar (PersonAvatar.qml). The active mailbox's own address shows
// the user's profile photo, and is never asked of the people-photo cache; any other address
// with "@" shows the cache's photo and asks the cache for it; other text shows none. The own
// photo stays while it loads again, never across a change of session. On a page (`owner`
// named) the photo is its owner's view: the owner's own address shows the owner's photo, and
// the photos are those of the session the page was opened in; it follows no switch.
class PersonPhoto : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    // The PageOwner key of the page the photo is on; empty in the shells.
    Q_PROPERTY(QString owner READ owner WRITE setOwner)
    // The photo's encoded bytes, empty while there is none.
    Q_PROPERTY(QByteArray photo READ photo NOTIFY photoChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
public:
    explicit PersonPhoto(QObject *parent = nullptr);
    ~PersonPhoto() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    // Reads the photos from the container's providers.
    void setContainer(ProviderContainer *container);

    QString email() const { return m_email; }
    QString owner() const { return m_owner; }
    void setOwner(const QString &owner);
    void setEmail(const QString &email);

    QByteArray photo() const { return m_photo; }
    bool hasPhoto() const { return !m_photo.isEmpty(); }
    // Whether the address is the active mailbox's own.
    bool isOwn() const { return m_own; }

    void classBegin() override;
    void componentComplete() override;

signals:
    void emailChanged();
    void photoChanged();

private:
    void attach();
    // Works out whether the address is the user's own and what to show; asks the cache when
    // `ask` is set.
    void update(bool ask);
    void showPhoto(const QByteArray &bytes);
    void attachToOwner();
    void sessionChanged();
    void ownPhotoChanged();

    QPointer<AppFacade> m_app;
    QPointer<ProviderContainer> m_container;
    QString m_email;
    QString m_key; // trimmed, lower-cased
    QString m_owner;
    QString m_ownerEmail; // the owner's address, lower-cased, once attached
    QPointer<MyAvatarNotifier> m_ownerPhoto; // the owner's photo of the session it was opened in
    bool m_building = false;
    bool m_own = false;
    QByteArray m_photo;
    std::optional<QByteArray> m_ownHeld;
    std::unique_ptr<ProviderWatch<AuthController>> m_session;
    QPointer<PeoplePhotos> m_people;
    std::unique_ptr<ProviderWatch<MyAvatarNotifier>> m_ownPhoto;
};

} // namespace vexlo
