/*
 * Derives what a signature shows from the typed SignatureFields. contacts() and socials() trim
 * each text, drop the blank ones and attach links. signature::href and signature::linkOf turn a
 * typed address into a link only when it forms a well-formed http or https address. copyWith swaps
 * only the e-mail, because that address comes from the account and not from the form.
 */
#include "features/settings/SignatureFields.h"

#include <QRegularExpression>
#include <QUrl>

namespace vexlo {

SignatureFields SignatureFields::copyWith(const QString &address) const
{
    SignatureFields next = *this;
    next.email = address;
    return next;
}

QList<SignatureContact> SignatureFields::contacts() const
{
    QList<SignatureContact> list;
    const QString typedPhone = phone.trimmed();
    if (!typedPhone.isEmpty()) {
        QString dialled;
        // Keeps only digits and '+' for the dial link: "+41 (0)44 123" dials as "+41044123", while
        // the shown text stays as typed.
        for (const QChar c : typedPhone) {
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
                dialled.append(c);
        }
        list.append({SignatureIcon::phone, typedPhone, QStringLiteral("tel:") + dialled});
    }
    const QString mail = email.trimmed();
    if (!mail.isEmpty())
        list.append({SignatureIcon::mail, mail, QStringLiteral("mailto:") + mail});
    const QString site = web.trimmed();
    if (!site.isEmpty())
        list.append({SignatureIcon::web, site, signature::linkOf(site).value_or(QString())});
    const QString postal = address.trimmed();
    if (!postal.isEmpty())
        list.append({SignatureIcon::address, postal, QString()});
    return list;
}

QList<SignatureSocial> SignatureFields::socials() const
{
    QList<SignatureSocial> list;
    // Pointers to the members fix the order linkedin, instagram, youtube, facebook without copying
    // the texts first.
    const std::pair<SignatureIcon, const QString *> networks[] = {
        {SignatureIcon::linkedin, &linkedin},
        {SignatureIcon::instagram, &instagram},
        {SignatureIcon::youtube, &youtube},
        {SignatureIcon::facebook, &facebook},
    };
    for (const auto &[icon, text] : networks) {
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty())
            list.append({icon, trimmed});
    }
    return list;
}

namespace signature {

QString href(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

std::optional<QString> linkOf(const QString &text)
{
    const QString link = href(text);
    if (link.isEmpty())
        return std::nullopt;
    // Tested on the href result, so a space inside a typed address rejects it even though trimming
    // removed the outer ones.
    static const QRegularExpression unsafe(QStringLiteral("[\\s\"<>\\\\`\\x00-\\x1f\\x7f]"));
    if (unsafe.match(link).hasMatch())
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return link;
}

} // namespace signature

} // namespace vexlo
