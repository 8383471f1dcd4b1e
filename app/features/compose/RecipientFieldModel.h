#pragma once

#include "AppFacade.h"
#include "features/compose/ComposeController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// One address row of the compose screen ("to", "cc" or "bcc"): its chips, what the user
// types into it (kept as the field's pending text in the form, so a send or a save takes it
// even when it was never committed), and the suggestions of the service's contact lookup.
//
// A lookup starts at every change of the text from 2 characters on; lookups are not
// cancelled, and only the answer to the newest text is shown. Suggestions leave out the
// addresses already in this row.
class RecipientFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY inputsChanged)
    Q_PROPERTY(vexlo::ComposeController *controller READ controller WRITE setController NOTIFY inputsChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY inputsChanged)
    // The row's addresses: {name, email, label} each, label being what a chip shows.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
    // At most 5: {name, email, title, subtitle} each.
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)
public:
    static constexpr int shownSuggestions = 5;

    explicit RecipientFieldModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    ComposeController *controller() const { return m_controller; }
    void setController(ComposeController *controller);
    const QString &field() const { return m_field; }
    void setField(const QString &field);

    QVariantList chips() const;
    QVariantList suggestions() const;

    // Whether an edit that gives `text` ends in a separator (a comma or a space): the edit is
    // refused and the text before the separator committed.
    Q_INVOKABLE static bool endsWithSeparator(const QString &text);
    // The input's text changed: kept as pending, and looked up.
    Q_INVOKABLE void edited(const QString &text);
    // Turns the text into a chip (also a name without "@"); the input and suggestions empty.
    Q_INVOKABLE void commit(const QString &text);
    // The input lost the focus with `text`: a valid address becomes a chip, other text stays.
    Q_INVOKABLE void focusLost(const QString &text);
    Q_INVOKABLE void removeChip(int index);

    // Starts a lookup of `text`; its answer is shown unless a newer lookup started meanwhile.
    QCoro::Task<> lookup(QString text);

signals:
    void inputsChanged();
    void chipsChanged();
    void suggestionsChanged();
    // The field's pending text was taken by the form (a send, a save, a commit): the input
    // empties.
    void inputCleared();

private:
    void stateChanged();
    QString pendingNow() const;
    const QList<MailAddress> *addresses() const;
    void setSuggestions(QList<MailAddress> suggestions);

    QPointer<AppFacade> m_app;
    QPointer<ComposeController> m_controller;
    QString m_field = QStringLiteral("to");
    QString m_pending;
    QList<MailAddress> m_suggestions;
    quint64 m_lookupSeq = 0;
    QMetaObject::Connection m_watch;
};

} // namespace vexlo
