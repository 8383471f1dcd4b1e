/*
 * Text helpers for writing mail: converting HTML to plain text, escaping text for HTML, checking
 * typed addresses, stripping reply prefixes from subjects, picking reply recipients and building
 * the quoted block of a source message. htmlToPlain feeds plainOf, which both quote builders use
 * together with quoteHead. replyCc uses replyTo to know which addresses to leave out. The only
 * state is function-local static regular expressions built on first use.
 */
#include "features/compose/ComposeText.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

namespace vexlo::composetext {

namespace {

// One named or numeric entity; each is decoded once, so "&amp;lt;" stays "&lt;".
QString decodeEntities(const QString &text)
{
    // Decimal codes take up to 7 digits and hex codes up to 6; any other named entity, such as
    // "&copy;", is not matched and is kept as written.
    static const QRegularExpression entity(
        QStringLiteral("&(nbsp|amp|lt|gt|quot|apos|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});"));
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(at, match.capturedStart() - at);
        // Scanning resumes after the whole match, so text produced by one entity is never decoded
        // again.
        at = match.capturedEnd();
        const QString name = match.captured(1);
        if (name == QLatin1String("nbsp")) {
            // A non-breaking space becomes a plain space.
            result += QLatin1Char(' ');
        } else if (name == QLatin1String("amp")) {
            result += QLatin1Char('&');
        } else if (name == QLatin1String("lt")) {
            result += QLatin1Char('<');
        } else if (name == QLatin1String("gt")) {
            result += QLatin1Char('>');
        } else if (name == QLatin1String("quot")) {
            result += QLatin1Char('"');
        } else if (name == QLatin1String("apos")) {
            result += QLatin1Char('\'');
        } else {
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            bool ok = false;
            // For "&#65;" the digits "65" are read in base 10, giving 'A'; for "&#x41;" the digits
            // "41" are read in base 16, giving the same letter.
            const uint code = (hex ? name.mid(2) : name.mid(1)).toUInt(&ok, hex ? 16 : 10);
            // No NUL, no surrogate halves, nothing beyond Unicode: such an entity stays as written.
            if (ok && code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t point = code;
                result += QString::fromUcs4(&point, 1);
            } else {
                result += match.captured(0);
            }
        }
    }
    result += QStringView(text).mid(at);
    return result;
}

QString lineBreaksNormal(const QString &text)
{
    QString result = text;
    // Only CRLF pairs are changed; a lone CR is left in place.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

} // namespace

QString escapeHtml(const QString &text)
{
    QString result = text;
    // The ampersand is replaced first so that the entities added by the later replacements are not
    // escaped again; apostrophes are left as they are.
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return result;
}

namespace {

QString shownForm(QString text)
{
    // CRLF is turned into LF before lone CRs are, so one Windows line break becomes one newline
    // instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    text.replace(QChar(QChar::LineSeparator), QChar(u'\n'));
    text.replace(QChar(QChar::Nbsp), QChar(u' '));
    return text;
}

} // namespace

bool sameShownText(const QString &a, const QString &b)
{
    // The direct comparison avoids building the normalized copies when the strings already match.
    return a == b || shownForm(a) == shownForm(b);
}

QString htmlToPlain(const QString &html)
{
    static const QRegularExpression scripts(QStringLiteral("<(script|style)[^>]*>[\\s\\S]*?</\\1>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraphEnds(QStringLiteral("</p>"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString text = html;
    // Script and style elements are removed with their contents, because tag stripping alone would
    // leave their code as text; the backreference makes the closing tag match the opening one.
    text.remove(scripts);
    text.replace(breaks, QStringLiteral("\n"));
    // For example "<p>a&amp;b</p><p>c</p>" becomes "a&amp;b\n\nc\n\n" here and "a&b\n\nc" after
    // decoding and trimming.
    text.replace(paragraphEnds, QStringLiteral("\n\n"));
    text.remove(tags);
    // Entities are decoded only after tags are removed, so an escaped "&lt;b&gt;" ends up as
    // literal "<b>" text instead of being stripped.
    return decodeEntities(text).trimmed();
}

bool isMail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    return pattern.match(text.trimmed()).hasMatch();
}

std::optional<MailAddress> pendingAddress(const QString &text)
{
    std::optional<MailAddress> address = MailAddress::parse(QJsonValue(text.trimmed()));
    // The parsed address must also pass isMail, so text that parses but has no proper domain is
    // still rejected.
    if (!address || !isMail(address->email()))
        return std::nullopt;
    return address;
}

QString bareSubject(const QString &subject)
{
    static const QRegularExpression prefixes(
        QStringLiteral("^\\s*((re|rE|Re|RE|fwd|FWD|Fwd|fw|FW|Fw|cavab|ct)\\s*:\\s*)+"),
        QRegularExpression::CaseInsensitiveOption);
    QString bare = subject.trimmed();
    const QRegularExpressionMatch match = prefixes.match(bare);
    // The pattern is anchored at the start and repeats, so "Re: Fwd: Re: Hi" loses all three
    // prefixes and becomes "Hi".
    if (match.hasMatch())
        bare.remove(match.capturedStart(), match.capturedLength());
    return bare.trimmed();
}

QList<MailAddress> replyTo(const MessageDetail &source)
{
    if (!source.replyTo().isEmpty())
        return {source.replyTo().first()};
    if (source.from())
        return {*source.from()};
    return {};
}

QList<MailAddress> replyCc(const MessageDetail &source, const std::optional<QString> &ownEmail)
{
    QSet<QString> excluded;
    if (ownEmail)
        excluded.insert(ownEmail->toLower());
    for (const MailAddress &address : replyTo(source))
        excluded.insert(address.email().toLower());
    QSet<QString> taken;
    QList<MailAddress> result;
    for (const MailAddress &address : source.to() + source.cc()) {
        const QString key = address.email().toLower();
        // Addresses are compared in lower case; an empty address is skipped.
        if (key.isEmpty() || excluded.contains(key) || taken.contains(key))
            continue;
        taken.insert(key);
        result.append(address);
    }
    return result;
}

QString plainOf(const MessageDetail &source)
{
    const QString plain = source.bodyPlain().value_or(QString()).trimmed();
    if (!plain.isEmpty())
        return plain;
    // When the plain body is blank after trimming, the HTML body is converted instead; a message
    // with neither body gives an empty string.
    return htmlToPlain(source.bodyHtml().value_or(QString()));
}

QString quoteHead(const MessageDetail &source, const L &l)
{
    QString sender = l.composeQuoteSender();
    // The localized placeholder for the sender is used only when the message has no sender.
    if (source.from())
        sender = source.from()->display() + QStringLiteral(" <") + source.from()->email() + QLatin1Char('>');
    QString date;
    if (source.date()) {
        const QDateTime local = source.date()->toLocalTime();
        // The date is written as two-digit day and month, the full year, then 24-hour time, each
        // part followed by ", ", so the sender follows directly.
        date = local.toString(QStringLiteral("dd.MM.")) + QString::number(local.date().year())
            + local.toString(QStringLiteral(", HH:mm, "));
    }
    return l.composeQuoteOpen() + date + sender + l.composeQuoteClose();
}

QString quoteHtml(const MessageDetail &source, const L &l)
{
    // Line breaks are normalized and the text is escaped before the "<br>" tags are added, so
    // those tags are not escaped.
    QString body = escapeHtml(lineBreaksNormal(plainOf(source)));
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p>") + escapeHtml(quoteHead(source, l)) + QStringLiteral("</p><blockquote>") + body
        + QStringLiteral("</blockquote>");
}

QString quoteText(const MessageDetail &source, const L &l)
{
    QStringList lines;
    for (const QString &line : lineBreaksNormal(plainOf(source)).split(QLatin1Char('\n')))
        lines.append(QStringLiteral("> ") + line);
    return quoteHead(source, l) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

} // namespace vexlo::composetext
