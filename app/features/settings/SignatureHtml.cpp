/*
 * Renders a template signature as e-mail HTML from SignatureFields and SignatureStyle. A Builder
 * works out, once per rendering, the escaped texts, the contact and social lists, the font stack,
 * the theme colour and which pictures to draw. layout() then picks one of five table-based
 * layouts, and every size goes through px or num so the chosen SignatureSize scales it.
 * buildSignatureHtmlForSending wraps the layout in a div, buildSignatureHtml puts the encodeMeta
 * text in front of that, and buildSignaturePlainText gives a text-only version of the same fields.
 * Typed texts pass through esc and attribute values through attr before they enter the markup.
 */
#include "features/settings/SignatureHtml.h"

#include "features/settings/SignatureMeta.h"

#include <QStringList>

#include <cmath>

namespace vexlo {

using namespace signature;

namespace {

// Opener shared by the layout tables: the zero padding, spacing and border keep the table from
// adding space or lines of its own.
const QLatin1String tableOpen(R"(<table cellpadding="0" cellspacing="0" border="0">)");

// Maps the font choice to a CSS font-family list; sans, and any value outside the switch, falls
// through to the system sans-serif stack after it.
QString fontStack(SignatureFont font)
{
    switch (font) {
    case SignatureFont::serif:
        return QStringLiteral("Georgia,'Times New Roman',Times,serif");
    case SignatureFont::modern:
        return QStringLiteral("'Trebuchet MS',Verdana,Tahoma,sans-serif");
    case SignatureFont::sans:
        break;
    }
    return QStringLiteral("-apple-system,BlinkMacSystemFont,'Segoe UI',Roboto,Helvetica,Arial,sans-serif");
}

// One rendering: the values every layout reads.
class Builder {
public:
    // Member order matters here: m_title and m_company are declared, and so initialised, before
    // the body reads them for the title line. m_style and m_assets are references, so a Builder
    // must not outlive the style and assets it was given; buildSignatureHtmlForSending uses it
    // only as a temporary.
    Builder(const SignatureFields &fields, const SignatureStyle &style, const SignatureAssets &assets)
        : m_style(style)
        , m_assets(assets)
        , m_contacts(fields.contacts())
        , m_socials(fields.socials())
        , m_font(fontStack(style.font))
        , m_theme(style.theme().hex)
        , m_name(esc(fields.name.trimmed()))
        , m_title(esc(fields.title.trimmed()))
        , m_company(esc(fields.company.trimmed()))
    {
        // A picture source is taken only when its field flag is on, so an empty optional later
        // means "do not draw" even when the asset exists.
        if (fields.photo)
            m_photoSrc = assets.photoSrc;
        if (fields.logo)
            m_logoSrc = assets.logoSrc;
        // Joins only the non-blank parts, which are already escaped: title "CTO" with no company
        // gives "CTO", and both give "CTO · Acme".
        QStringList titleParts;
        for (const QString &part : {m_title, m_company}) {
            if (!part.isEmpty())
                titleParts.append(part);
        }
        m_titleLine = titleParts.join(QStringLiteral(" · "));
        // Contact texts are escaped here and the separator is already markup, so the joined line
        // goes into the HTML as it is; these inline contacts carry no links or icons.
        QStringList contactTexts;
        for (const SignatureContact &contact : m_contacts)
            contactTexts.append(esc(contact.text));
        m_contactsInline = contactTexts.join(QStringLiteral(" &nbsp;·&nbsp; "));
    }

    // Each enumerator has its own layout; a value outside them renders nothing.
    QString layout(SignatureTemplateId templateId) const
    {
        switch (templateId) {
        case SignatureTemplateId::pro:
            return pro();
        case SignatureTemplateId::classic:
            return classic();
        case SignatureTemplateId::minimal:
            return minimal();
        case SignatureTemplateId::card:
            return card();
        case SignatureTemplateId::compact:
            return compact();
        }
        return QString();
    }

private:
    // px gives a scaled CSS length with its unit, and num gives the bare scaled integer for width
    // and height attributes; both round through pxValue.
    QString px(double n) const { return signature::px(n, m_style.size); }
    QString num(double n) const { return QString::number(pxValue(n, m_style.size)); }
    // The text when the condition holds, else the empty line.
    static QString when(bool condition, const QString &text) { return condition ? text : QString(); }

    static QString img(const QString &src, const QString &w, const QString &h, const QString &extra)
    {
        return QStringLiteral(R"(<img src="%1" width="%2" height="%3" style="width:%2px;height:%3px;display:block;border:0;%4" alt="" />)")
            .arg(attr(src), w, h, extra);
    }

    // The photo and logo column of pro, classic and card. It is empty when neither picture is
    // drawn, so the text column then starts at the left edge. `base` is the photo's side and also
    // the logo's width, and the logo gets a top margin only when a photo sits above it.
    QString leftCell(double base, const QString &gap) const
    {
        if (!m_photoSrc && !m_logoSrc)
            return QString();
        const QString side = num(base);
        QString photo;
        if (m_photoSrc) {
            // Any shape other than circle gets a scaled 12px corner radius.
            const QString radius =
                m_style.photoShape == PhotoShape::circle ? QStringLiteral("50%") : px(12);
            photo = img(*m_photoSrc, side, side, QStringLiteral("border-radius:%1;").arg(radius));
        }
        QString logo;
        if (m_logoSrc) {
            logo = QStringLiteral(R"(<div style="margin-top:%1;"><img src="%2" width="%3" style="width:%3px;max-width:%3px;height:auto;display:block;border:0;" alt="" /></div>)")
                       .arg(m_photoSrc ? px(10) : QStringLiteral("0"), attr(*m_logoSrc), side);
        }
        return QStringLiteral(R"(<td style="padding-right:%1;vertical-align:top;">)").arg(gap) + photo + logo
               + QStringLiteral("</td>");
    }

    QString contactTable(const SignatureContact &contact) const
    {
        QString iconCell;
        // The icon cell appears only when the assets hold an image for this contact's kind;
        // otherwise the label stands alone.
        if (const auto src = m_assets.iconSrc.constFind(contact.icon); src != m_assets.iconSrc.constEnd()) {
            iconCell = QStringLiteral(R"(<td style="padding-right:%1;vertical-align:middle;">)").arg(px(8))
                       + img(*src, num(18), num(18), QStringLiteral("border-radius:50%;")) + QStringLiteral("</td>");
        }
        // Only a contact with a non-empty link becomes an anchor: the postal address never does,
        // and a web address only when linkOf accepted it.
        const QString label =
            contact.link.isEmpty()
                ? esc(contact.text)
                : QStringLiteral(R"(<a href="%1" style="color:#0B1F17;text-decoration:none;">%2</a>)")
                      .arg(attr(contact.link), esc(contact.text));
        return tableOpen + QStringLiteral("<tr>") + iconCell
               + QStringLiteral(R"(<td style="vertical-align:middle;font-size:%1;color:#0B1F17;line-height:1.4;">)")
                     .arg(px(13))
               + label + QStringLiteral("</td></tr></table>");
    }

    // The contacts two to a row, with icons and links (pro only).
    QString contactRows() const
    {
        if (m_contacts.isEmpty())
            return QString();
        QString rows;
        // Steps by two: three contacts give one row with contacts 0 and 1, and a second row with
        // contact 2 beside an empty cell.
        for (qsizetype i = 0; i < m_contacts.size(); i += 2) {
            const QString first = contactTable(m_contacts.at(i));
            const QString second = i + 1 < m_contacts.size() ? contactTable(m_contacts.at(i + 1)) : QString();
            rows += QStringLiteral(R"(<tr><td style="padding:%1 %2 %1 0;">%3</td><td style="padding:%1 0;">%4</td></tr>)")
                        .arg(px(3), px(24), first, second);
        }
        return tableOpen + rows + QStringLiteral("</table>");
    }

    QString socialLinks() const
    {
        if (m_socials.isEmpty())
            return QString();
        QString cells;
        for (const SignatureSocial &social : m_socials) {
            QString mark;
            // Without an icon image, the network's name stands in as text in the theme colour.
            if (const auto src = m_assets.iconSrc.constFind(social.icon); src != m_assets.iconSrc.constEnd())
                mark = img(*src, num(28), num(28), QStringLiteral("border-radius:50%;"));
            else
                mark = QStringLiteral(R"(<span style="color:%1;font-size:%2;">%3</span>)")
                           .arg(m_theme, px(12), nameOf(social.icon));
            const QString cell = QStringLiteral(R"(<td style="padding-right:%1;">)").arg(px(8));
            // An address that makes no safe link shows its mark without one.
            if (const std::optional<QString> link = linkOf(social.text)) {
                cells += cell + QStringLiteral(R"(<a href="%1" style="text-decoration:none;">)").arg(attr(*link))
                         + mark + QStringLiteral("</a></td>");
            } else {
                cells += cell + mark + QStringLiteral("</td>");
            }
        }
        return tableOpen + QStringLiteral("<tr>") + cells + QStringLiteral("</tr></table>");
    }

    // A thin divider whose vertical margin scales with the size.
    QString rule() const
    {
        return QStringLiteral(R"(<div style="border-top:1px solid #E6EAE8;margin:%1 0;"></div>)").arg(px(10));
    }

    // The boxed layout. It shows the name (written even when blank), then title and company on
    // separate lines, then a divider before the contact grid and another before the socials, each
    // only when its list is not empty. It is the only layout whose contacts carry icons and links.
    QString pro() const
    {
        return QStringList{
            QStringLiteral(R"(<table cellpadding="0" cellspacing="0" border="0" style="font-family:%1;background:#FFFFFF;border:1px solid #E6EAE8;border-radius:%2;">)")
                .arg(m_font, px(16)),
            QStringLiteral(R"(<tr><td style="padding:%1 %2;">)").arg(px(18), px(20)),
            tableOpen + QStringLiteral("<tr>"),
            leftCell(96, px(18)),
            QStringLiteral(R"(<td style="vertical-align:top;">)"),
            QStringLiteral(R"(<div style="font-size:%1;font-weight:700;color:#0B1F17;line-height:1.2;">%2</div>)")
                .arg(px(22), m_name),
            when(!m_title.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:%2;">%3</div>)")
                     .arg(px(13), px(4), m_title)),
            when(!m_company.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:%2;">%3</div>)")
                     .arg(px(13), px(2), m_company)),
            when(!m_contacts.isEmpty(), rule() + contactRows()),
            when(!m_socials.isEmpty(), rule() + socialLinks()),
            QStringLiteral("</td>"),
            QStringLiteral("</tr></table>"),
            QStringLiteral("</td></tr>"),
            QStringLiteral("</table>"),
        }.join(QLatin1Char('\n'));
    }

    // A text column with a left bar in the theme colour; title and company share one line, and the
    // contacts run inline.
    QString classic() const
    {
        return QStringList{
            QStringLiteral(R"(<table cellpadding="0" cellspacing="0" border="0" style="font-family:%1;">)").arg(m_font),
            QStringLiteral("<tr>"),
            leftCell(56, px(14)),
            QStringLiteral(R"(<td style="border-left:3px solid %1;padding-left:%2;vertical-align:top;">)")
                .arg(m_theme, px(14)),
            QStringLiteral(R"(<div style="font-size:%1;font-weight:700;color:#0B1F17;line-height:1.3;">%2</div>)")
                .arg(px(16), m_name),
            when(!m_titleLine.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:2px;">%2</div>)")
                     .arg(px(13), m_titleLine)),
            when(!m_contacts.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:%2;">%3</div>)")
                     .arg(px(12), px(8), m_contactsInline)),
            when(!m_socials.isEmpty(), QStringLiteral(R"(<div style="margin-top:%1;">)").arg(px(8)) + socialLinks()
                                           + QStringLiteral("</div>")),
            QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("</table>"),
        }.join(QLatin1Char('\n'));
    }

    // No table and no photo column: only the logo is drawn, above the name, and both its width
    // attribute and its style take the scaled 96.
    QString minimal() const
    {
        return QStringList{
            QStringLiteral(R"(<div style="font-family:%1;">)").arg(m_font),
            when(m_logoSrc.has_value(),
                 QStringLiteral(R"(<div style="margin-bottom:%1;"><img src="%2" width="%3" style="width:%4;height:auto;display:block;border:0;" alt="" /></div>)")
                     .arg(px(8), attr(m_logoSrc.value_or(QString())), num(96), px(96))),
            QStringLiteral(R"(<div style="font-size:%1;font-weight:700;color:#0B1F17;">%2</div>)").arg(px(14), m_name),
            when(!m_titleLine.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:2px;">%2</div>)")
                     .arg(px(12.5), m_titleLine)),
            when(!m_contacts.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:4px;">%2</div>)")
                     .arg(px(12), m_contactsInline)),
            when(!m_socials.isEmpty(), QStringLiteral(R"(<div style="margin-top:%1;">)").arg(px(6)) + socialLinks()
                                           + QStringLiteral("</div>")),
            QStringLiteral("</div>"),
        }.join(QLatin1Char('\n'));
    }

    // A tinted box shaped like pro, but the company shows as a pill in the theme colour and the
    // contacts run inline.
    QString card() const
    {
        return QStringList{
            QStringLiteral(R"(<table cellpadding="0" cellspacing="0" border="0" style="font-family:%1;background:#F4F7F5;border-radius:%2;">)")
                .arg(m_font, px(12)),
            QStringLiteral("<tr>"),
            QStringLiteral(R"(<td style="padding:%1 %2;">)").arg(px(14), px(16)),
            tableOpen + QStringLiteral("<tr>"),
            leftCell(64, px(14)),
            QStringLiteral(R"(<td style="vertical-align:top;">)"),
            QStringLiteral(R"(<div style="font-size:%1;font-weight:700;color:#0B1F17;">%2</div>)").arg(px(15), m_name),
            when(!m_title.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:2px;">%2</div>)")
                     .arg(px(12.5), m_title)),
            when(!m_company.isEmpty(),
                 QStringLiteral(R"(<div style="margin-top:%1;"><span style="display:inline-block;padding:2px %2;background:%3;color:#FFFFFF;font-size:%4;border-radius:10px;">%5</span></div>)")
                     .arg(px(6), px(9), m_theme, px(11), m_company)),
            when(!m_contacts.isEmpty(),
                 QStringLiteral(R"(<div style="font-size:%1;color:#5A6D65;margin-top:%2;">%3</div>)")
                     .arg(px(12), px(6), m_contactsInline)),
            when(!m_socials.isEmpty(), QStringLiteral(R"(<div style="margin-top:%1;">)").arg(px(8)) + socialLinks()
                                           + QStringLiteral("</div>")),
            QStringLiteral("</td>"),
            QStringLiteral("</tr></table>"),
            QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("</table>"),
        }.join(QLatin1Char('\n'));
    }

    // A single row: the optional logo, the bold name, then " — " and the title line, then "
    // &nbsp;|&nbsp; " and the inline contacts. This layout shows neither the photo nor the social
    // links.
    QString compact() const
    {
        QString text = QStringLiteral(R"(<td style="vertical-align:middle;font-size:%1;color:#0B1F17;"><b>%2</b>)")
                           .arg(px(13), m_name);
        if (!m_titleLine.isEmpty())
            text += QStringLiteral(" — ") + m_titleLine;
        if (!m_contacts.isEmpty())
            text += QStringLiteral(" &nbsp;|&nbsp; ") + m_contactsInline;
        text += QStringLiteral("</td>");
        return QStringList{
            QStringLiteral(R"(<table cellpadding="0" cellspacing="0" border="0" style="font-family:%1;"><tr>)").arg(m_font),
            when(m_logoSrc.has_value(),
                 QStringLiteral(R"(<td style="padding-right:%1;vertical-align:middle;"><img src="%2" height="%3" style="height:%4;width:auto;display:block;border:0;" alt="" /></td>)")
                     .arg(px(10), attr(m_logoSrc.value_or(QString())), num(28), px(28))),
            text,
            QStringLiteral("</tr></table>"),
        }.join(QLatin1Char('\n'));
    }

    const SignatureStyle &m_style;
    const SignatureAssets &m_assets;
    const QList<SignatureContact> m_contacts;
    const QList<SignatureSocial> m_socials;
    const QString m_font;
    const QString m_theme;
    // Escaped once at construction; the layouts insert these texts without escaping them again.
    const QString m_name;
    const QString m_title;
    const QString m_company;
    QString m_titleLine;
    QString m_contactsInline;
    // Set only when the matching field flag was on; layouts test has_value() to decide whether to
    // draw the picture.
    std::optional<QString> m_photoSrc;
    std::optional<QString> m_logoSrc;
};

} // namespace

namespace signature {

// Rounds half away from zero after scaling: with a scale of 1.5, 13 gives 19.5 and so 20.
int pxValue(double n, SignatureSize size)
{
    return static_cast<int>(std::round(n * scaleOf(size)));
}

QString px(double n, SignatureSize size)
{
    return QString::number(pxValue(n, size)) + QStringLiteral("px");
}

// Ampersands are replaced first; doing them after < and > would turn "&lt;" into "&amp;lt;".
// Quotes stay as they are, so the result is meant for element text, while attribute values go
// through attr.
QString esc(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// Adds both quote kinds on top of esc, so a source or link cannot close its quoted attribute
// early.
QString attr(const QString &text)
{
    QString out = esc(text);
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

} // namespace signature

// The markup to send: the layout for `templateId` inside a div carrying the vexlo-signature class.
QString buildSignatureHtmlForSending(SignatureTemplateId templateId, const SignatureFields &fields,
                                     const SignatureStyle &style, const SignatureAssets &assets)
{
    const QString body = Builder(fields, style, assets).layout(templateId);
    // pro and card draw their own box; the others sit in a white one that does not scale.
    const bool ownBox = templateId == SignatureTemplateId::pro || templateId == SignatureTemplateId::card;
    // The empty string leaves the pro and card div with only its class.
    const QLatin1String box(
        ownBox ? "" : R"( style="background:#FFFFFF;padding:12px 16px;border-radius:12px;display:inline-block;")");
    return QStringLiteral(R"(<div class="vexlo-signature")") + box + QLatin1Char('>') + body + QStringLiteral("</div>");
}

// The stored form: whatever encodeMeta gives for these values, a newline, then the HTML rendered
// with SignatureAssets::none() in place of real picture and icon sources.
QString buildSignatureHtml(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style)
{
    return encodeMeta(templateId, fields, style) + QLatin1Char('\n')
           + buildSignatureHtmlForSending(templateId, fields, style, SignatureAssets::none());
}

QString buildSignaturePlainText(const SignatureFields &fields)
{
    QStringList lines{fields.name.trimmed()};
    QStringList titleParts;
    for (const QString &part : {fields.title.trimmed(), fields.company.trimmed()}) {
        if (!part.isEmpty())
            titleParts.append(part);
    }
    if (!titleParts.isEmpty())
        lines.append(titleParts.join(QStringLiteral(" · ")));
    QStringList contacts;
    for (const SignatureContact &contact : fields.contacts())
        contacts.append(contact.text);
    if (!contacts.isEmpty())
        lines.append(contacts.join(QStringLiteral(" | ")));
    QStringList socials;
    for (const SignatureSocial &social : fields.socials())
        socials.append(href(social.text));
    if (!socials.isEmpty())
        lines.append(socials.join(QStringLiteral(" | ")));
    return lines.join(QLatin1Char('\n'));
}

} // namespace vexlo
