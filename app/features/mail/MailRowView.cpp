/*
 * Adapts one mail row for QML. It holds three inputs, the app, the message and the outgoing flag,
 * and computes every shown text on each read by calling MailRowText and formatListDate; nothing is
 * cached. Each setter emits inputsChanged, and the constructor forwards that signal to
 * textsChanged, so QML rereads all texts. A language change on the app emits textsChanged
 * directly.
 */
#include "features/mail/MailRowView.h"

#include "features/mail/ListDates.h"
#include "features/mail/MailDates.h"
#include "features/mail/MailRowText.h"

#include <QVariantMap>

namespace vexlo {

MailRowView::MailRowView(QObject *parent) : QObject(parent)
{
    // This forwarding means a setter needs only one emit to refresh both the inputs and every text
    // derived from them.
    connect(this, &MailRowView::inputsChanged, this, &MailRowView::textsChanged);
}

void MailRowView::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Removes every connection from the old app to this row, so the old app's language changes
    // stop refreshing it.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &MailRowView::textsChanged);
    // Also emitted when the app is cleared to null, since the texts then fall back to a default L.
    emit inputsChanged();
}

void MailRowView::setMessage(const QVariant &message)
{
    // There is no equality check, so assigning the same message still emits. A variant that holds
    // no MessageSummary yields a default-constructed one.
    m_message = message.value<MessageSummary>();
    emit inputsChanged();
}

void MailRowView::setOutgoing(bool outgoing)
{
    if (m_outgoing == outgoing)
        return;
    m_outgoing = outgoing;
    emit inputsChanged();
}

// A default L is used when no app is set or when the QPointer has cleared itself.
L MailRowView::strings() const { return m_app ? m_app->l() : L(); }

QString MailRowView::who() const { return MailRowText::whoOf(m_message, m_outgoing, strings()); }

QString MailRowView::pictureAddress() const
{
    return MailRowText::pictureAddressOf(m_message, m_outgoing, strings());
}

QString MailRowView::subject() const { return MailRowText::subjectOf(m_message, strings()); }

QString MailRowView::snippet() const { return MailRowText::snippetOf(m_message); }

QString MailRowView::date() const
{
    // The date is formatted relative to the moment MailDates::nowOf gives for the app.
    return formatListDate(m_message.date(), strings(), MailDates::nowOf(m_app));
}

QString MailRowView::accessibleName() const
{
    return MailRowText::accessibleNameOf(m_message, m_outgoing, strings());
}

QVariantList MailRowView::chips() const
{
    QVariantList chips;
    // Each read builds the list again. The extension is computed once and feeds both the
    // "extension" and "badge" entries.
    for (const Attachment &attachment : MailRowText::chipsOf(m_message)) {
        const QString extension = MailRowText::extensionOf(attachment);
        chips.append(QVariantMap{
            {QStringLiteral("attachment"), QVariant::fromValue(attachment)},
            {QStringLiteral("key"), MailRowText::chipKey(m_message, attachment)},
            {QStringLiteral("extension"), extension},
            {QStringLiteral("badge"), MailRowText::badgeOf(extension, strings())},
            {QStringLiteral("name"), MailRowText::chipNameOf(attachment)},
        });
    }
    return chips;
}

// Narrows the qint64 count to int for the QML property.
int MailRowView::moreChips() const { return int(MailRowText::moreThanChips(m_message)); }

bool MailRowView::paperClip() const { return MailRowText::showsPaperClip(m_message); }

bool MailRowView::threadCount() const { return MailRowText::showsThreadCount(m_message); }

} // namespace vexlo
