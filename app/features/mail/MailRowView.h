/*
 * Declares the QML element for one mail row. The three writable properties share inputsChanged and
 * the ten read-only texts share textsChanged, so one signal refreshes a whole group. The app is
 * held through a QPointer, which becomes null when the app is destroyed, so strings() stops
 * reaching a destroyed object.
 */
#pragma once

#include "AppFacade.h"
#include "core/api/models/MessageSummary.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The texts of one mail row for its QML: set `app`, `message` (a MessageSummary) and
// `outgoing`; the rest follows, also when the shown language changes.
class MailRowView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY inputsChanged)
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY inputsChanged)
    Q_PROPERTY(bool outgoing READ outgoing WRITE setOutgoing NOTIFY inputsChanged)
    Q_PROPERTY(QString who READ who NOTIFY textsChanged)
    Q_PROPERTY(QString pictureAddress READ pictureAddress NOTIFY textsChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY textsChanged)
    Q_PROPERTY(QString snippet READ snippet NOTIFY textsChanged)
    Q_PROPERTY(QString date READ date NOTIFY textsChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY textsChanged)
    // One map per chip: attachment (the Attachment), key, badge, extension and name.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY textsChanged)
    Q_PROPERTY(int moreChips READ moreChips NOTIFY textsChanged)
    Q_PROPERTY(bool paperClip READ paperClip NOTIFY textsChanged)
    Q_PROPERTY(bool threadCount READ threadCount NOTIFY textsChanged)
public:
    explicit MailRowView(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    // Wraps a copy of the stored summary in a QVariant for QML.
    QVariant message() const { return QVariant::fromValue(m_message); }
    void setMessage(const QVariant &message);
    bool outgoing() const { return m_outgoing; }
    void setOutgoing(bool outgoing);

    QString who() const;
    QString pictureAddress() const;
    QString subject() const;
    QString snippet() const;
    QString date() const;
    QString accessibleName() const;
    QVariantList chips() const;
    int moreChips() const;
    bool paperClip() const;
    bool threadCount() const;

signals:
    // Notify signal for app, message and outgoing; connected to textsChanged in the constructor.
    void inputsChanged();
    // Notify signal for every derived text; also emitted on the app's lChanged.
    void textsChanged();

private:
    // The app's texts, or a default L without an app.
    L strings() const;

    QPointer<AppFacade> m_app;
    MessageSummary m_message;
    // False means incoming: the row names and pictures the sender.
    bool m_outgoing = false;
};

} // namespace vexlo
