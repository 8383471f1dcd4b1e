/*
 * Turns an HTML mail body into a restricted document for the reader. Gumbo parses the input, and
 * the Writer walks the head's style elements and then the body. Listed elements keep their listed
 * attributes, unlisted ones are unwrapped, and active ones are dropped with their content, while
 * all text is re-escaped. Style sheets and style attributes survive only when isInertStyle finds
 * no loading or scripting construct, and links survive only when MailLinks allows them. Each image
 * source is replaced by a numbered name in the image scheme, and the originals are returned in
 * Result.images in that same order.
 */
#include "features/mail/BodySanitizer.h"

#include "features/mail/MailLinks.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gumbo.h>

namespace vexlo {

namespace {

// How the writer handles an element, chosen from its tag name by treatmentOf.
enum class Treatment {
    keep,   // the element with its allowed attributes and its content
    unwrap, // its content only
    drop,   // neither
};

// Known tags use Gumbo's normalized name. For unknown tags, gumbo_tag_from_original_text strips
// the brackets and attributes from the raw tag text, which is then lower-cased; for example,
// <X-Card id=1> becomes x-card.
QString tagName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
}

// The two sets share no name, so their order does not matter. A style element never gets here,
// because the writer handles it first.
Treatment treatmentOf(const QString &tag)
{
    static const QSet<QString> kept{
        QStringLiteral("a"),      QStringLiteral("abbr"),    QStringLiteral("address"),
        QStringLiteral("b"),      QStringLiteral("big"),     QStringLiteral("blockquote"),
        QStringLiteral("br"),     QStringLiteral("caption"), QStringLiteral("center"),
        QStringLiteral("cite"),   QStringLiteral("code"),    QStringLiteral("col"),
        QStringLiteral("colgroup"), QStringLiteral("dd"),    QStringLiteral("del"),
        QStringLiteral("dfn"),    QStringLiteral("div"),     QStringLiteral("dl"),
        QStringLiteral("dt"),     QStringLiteral("em"),      QStringLiteral("font"),
        QStringLiteral("h1"),     QStringLiteral("h2"),      QStringLiteral("h3"),
        QStringLiteral("h4"),     QStringLiteral("h5"),      QStringLiteral("h6"),
        QStringLiteral("hr"),     QStringLiteral("i"),       QStringLiteral("img"),
        QStringLiteral("ins"),    QStringLiteral("kbd"),     QStringLiteral("li"),
        QStringLiteral("nobr"),   QStringLiteral("ol"),      QStringLiteral("p"),
        QStringLiteral("pre"),    QStringLiteral("q"),       QStringLiteral("s"),
        QStringLiteral("samp"),   QStringLiteral("small"),   QStringLiteral("span"),
        QStringLiteral("strike"), QStringLiteral("strong"),  QStringLiteral("sub"),
        QStringLiteral("sup"),    QStringLiteral("table"),   QStringLiteral("tbody"),
        QStringLiteral("td"),     QStringLiteral("tfoot"),   QStringLiteral("th"),
        QStringLiteral("thead"),  QStringLiteral("tr"),      QStringLiteral("tt"),
        QStringLiteral("u"),      QStringLiteral("ul"),      QStringLiteral("var"),
    };
    // Active content, document-level instructions and form controls: gone with what they hold.
    static const QSet<QString> dropped{
        QStringLiteral("script"),   QStringLiteral("iframe"),   QStringLiteral("frame"),
        QStringLiteral("frameset"), QStringLiteral("object"),   QStringLiteral("embed"),
        QStringLiteral("applet"),   QStringLiteral("param"),    QStringLiteral("meta"),
        QStringLiteral("base"),     QStringLiteral("link"),     QStringLiteral("title"),
        QStringLiteral("template"), QStringLiteral("svg"),      QStringLiteral("math"),
        QStringLiteral("canvas"),   QStringLiteral("video"),    QStringLiteral("audio"),
        QStringLiteral("source"),   QStringLiteral("track"),    QStringLiteral("input"),
        QStringLiteral("button"),   QStringLiteral("select"),   QStringLiteral("option"),
        QStringLiteral("optgroup"), QStringLiteral("textarea"), QStringLiteral("datalist"),
        QStringLiteral("output"),   QStringLiteral("keygen"),   QStringLiteral("map"),
        QStringLiteral("area"),     QStringLiteral("portal"),   QStringLiteral("dialog"),
    };
    if (kept.contains(tag))
        return Treatment::keep;
    if (dropped.contains(tag))
        return Treatment::drop;
    return Treatment::unwrap; // form, label, section, noscript, unknown tags: their text stays
}

// Layout attributes the renderer understands and that can load nothing.
bool isAllowedAttribute(const QString &name)
{
    // Names are compared after the writer lower-cases them. Anything not listed, such as
    // event-handler attributes, is left out of the output.
    static const QSet<QString> allowed{
        QStringLiteral("align"),   QStringLiteral("valign"),      QStringLiteral("width"),
        QStringLiteral("height"),  QStringLiteral("bgcolor"),     QStringLiteral("color"),
        QStringLiteral("face"),    QStringLiteral("size"),        QStringLiteral("border"),
        QStringLiteral("cellpadding"), QStringLiteral("cellspacing"), QStringLiteral("colspan"),
        QStringLiteral("rowspan"), QStringLiteral("dir"),         QStringLiteral("title"),
        QStringLiteral("alt"),     QStringLiteral("class"),       QStringLiteral("start"),
        QStringLiteral("type"),    QStringLiteral("nowrap"),      QStringLiteral("span"),
        QStringLiteral("lang"),
    };
    return allowed.contains(name);
}

// Escapes the characters that could end text or a double-quoted value; every attribute is written
// in double quotes. For example, a<b&"c becomes a&lt;b&amp;&quot;c.
QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Walks the parsed tree recursively. It accumulates the rewritten body in m_body, the accepted
// style sheets in styles, and the image sources and wrapper flag in result.
class Writer {
public:
    BodySanitizer::Result result;
    QStringList styles;

    void children(const GumboVector &nodes)
    {
        for (unsigned int i = 0; i < nodes.length; ++i)
            node(*static_cast<const GumboNode *>(nodes.data[i]));
    }

    void node(const GumboNode &n)
    {
        switch (n.type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // Gumbo has already decoded entities in the text, so the text is escaped again here.
            // CDATA is written out as plain text.
            m_body += escapeText(QString::fromUtf8(n.v.text.text));
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(n.v.element);
            return;
        case GUMBO_NODE_DOCUMENT:
        // Comments are discarded and document nodes are skipped.
        case GUMBO_NODE_COMMENT:
            return;
        }
    }

private:
    void element(const GumboElement &e)
    {
        const QString tag = tagName(e);
        // Style is checked before the treatment table, so a sheet found anywhere in the body goes
        // to the head instead of the body.
        if (tag == QLatin1String("style")) {
            collectStyle(e);
            return;
        }
        switch (treatmentOf(tag)) {
        case Treatment::drop:
            return;
        case Treatment::unwrap:
            children(e.children);
            return;
        case Treatment::keep:
            break;
        }
        // Kept elements are rebuilt from the tag name and the filtered attributes; the source
        // markup itself is never copied.
        m_body += u'<' + tag + attributes(tag, e.attributes) + u'>';
        // A childless void element gets no closing tag, so <br> stays <br>. A void tag that has
        // children is closed as usual.
        if (e.children.length == 0 && isVoid(tag))
            return;
        children(e.children);
        m_body += QStringLiteral("</") + tag + u'>';
    }

    static bool isVoid(const QString &tag)
    {
        return tag == QLatin1String("br") || tag == QLatin1String("hr") ||
               tag == QLatin1String("img") || tag == QLatin1String("col");
    }

    // Only direct text children are joined. A sheet with a refused construct is dropped whole, not
    // trimmed.
    void collectStyle(const GumboElement &e)
    {
        QString css;
        for (unsigned int i = 0; i < e.children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(e.children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                css += QString::fromUtf8(child->v.text.text);
        }
        // A "<" could end the element early in the renderer's own parser.
        if (BodySanitizer::isInertStyle(css) && !css.contains(u'<'))
            styles.append(css);
    }

    // A style attribute is kept only if it is inert, and the last inert one wins. It is written
    // after every other attribute, so the wrapper's padding can be appended to it first.
    QString attributes(const QString &tag, const GumboVector &list)
    {
        QString out;
        QString style;
        bool wrapper = false;
        bool hasSource = false;
        for (unsigned int i = 0; i < list.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(list.data[i]);
            const QString name = QString::fromUtf8(attribute->name).toLower();
            const QString value = QString::fromUtf8(attribute->value);
            // The marker attribute itself is not copied into the output.
            if (name == QLatin1String("data-vexlo-body")) {
                // The service's wrapper: its frame gets 16 px of inner space.
                wrapper = true;
                result.hasBodyWrapper = true;
            } else if (name == QLatin1String("style")) {
                if (BodySanitizer::isInertStyle(value))
                    style = value;
            } else if (tag == QLatin1String("a") && name == QLatin1String("href")) {
                // A link that MailLinks refuses loses only its href; the element and its text
                // stay.
                if (MailLinks::isAllowed(value))
                    out += QStringLiteral(" href=\"") + escapeText(value.trimmed()) + u'"';
            } else if (tag == QLatin1String("a") && name == QLatin1String("name")) {
                out += QStringLiteral(" name=\"") + escapeText(value) + u'"';
            } else if (tag == QLatin1String("img") && name == QLatin1String("src")) {
                // Only the first src counts, so each image takes exactly one index.
                if (!hasSource) {
                    hasSource = true;
                    out += imageSource(value.trimmed());
                }
            } else if (isAllowedAttribute(name)) {
                out += u' ' + name + QStringLiteral("=\"") + escapeText(value) + u'"';
            }
        }
        // An img without a src still gets a name and an empty entry, which keeps names and images
        // aligned by index.
        if (tag == QLatin1String("img") && !hasSource)
            out += imageSource(QString());
        // For example, an inert "color:red" becomes "color:red;padding:16px". With no style, the
        // result is ";padding:16px".
        if (wrapper)
            style += QStringLiteral(";padding:16px");
        if (!style.isEmpty())
            out += QStringLiteral(" style=\"") + escapeText(style) + u'"';
        return out;
    }

    // The index is the number of sources recorded so far. The first image is named imageName(0),
    // and its original goes to images[0].
    QString imageSource(const QString &original)
    {
        const QString name = BodySanitizer::imageName(result.images.size());
        result.images.append(original);
        return QStringLiteral(" src=\"") + name + u'"';
    }

public:
    QString m_body;
};

// Returns the first direct element child with the tag, or null. Used to find the root's head and
// body.
const GumboNode *childElement(const GumboNode &parent, GumboTag tag)
{
    const GumboVector &nodes = parent.v.element.children;
    for (unsigned int i = 0; i < nodes.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(nodes.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

} // namespace

QString BodySanitizer::imageName(qsizetype index)
{
    // For example, index 2 gives the image scheme followed by ":2".
    return QString::fromLatin1(imageScheme) + u':' + QString::number(index);
}

bool BodySanitizer::isInertStyle(const QString &css)
{
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString flat = css;
    flat.remove(comments);
    flat.remove(blanks);
    flat = flat.toLower();
    static const QStringList active{
        QStringLiteral("url("),        QStringLiteral("image("),     QStringLiteral("image-set("),
        QStringLiteral("@import"),     QStringLiteral("expression("), QStringLiteral("binding"),
        QStringLiteral("behavior"),    QStringLiteral("javascript:"), QStringLiteral("\\"),
        QStringLiteral("/*"),
    };
    for (const QString &word : active) {
        if (flat.contains(word))
            return false;
    }
    return true;
}

BodySanitizer::Result BodySanitizer::sanitize(const QString &html)
{
    const QByteArray utf8 = html.toUtf8();
    // Gumbo follows the HTML5 parsing rules, so the root holds head and body elements, which the
    // childElement lookups below rely on.
    GumboOutput *output =
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    Writer writer;
    if (output->root && output->root->type == GUMBO_NODE_ELEMENT) {
        // The document's head holds nothing worth showing but its style sheets.
        if (const GumboNode *head = childElement(*output->root, GUMBO_TAG_HEAD)) {
            const GumboVector &nodes = head->v.element.children;
            for (unsigned int i = 0; i < nodes.length; ++i) {
                const auto *child = static_cast<const GumboNode *>(nodes.data[i]);
                // Only the head's style elements are passed on, and the writer sends them to
                // collectStyle.
                if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_STYLE)
                    writer.node(*child);
            }
        }
        if (const GumboNode *body = childElement(*output->root, GUMBO_TAG_BODY))
            writer.children(body->v.element.children);
    }
    // The writer now holds only copied QStrings, so the parse tree can be freed.
    gumbo_destroy_output(&kGumboDefaultOptions, output);

    Result result = writer.result;
    // The output head holds the accepted sheets in the order they were met: the head's sheets
    // first, then those found in the body.
    QString document = QStringLiteral("<html><head>");
    for (const QString &css : std::as_const(writer.styles))
        document += QStringLiteral("<style>") + css + QStringLiteral("</style>");
    document += QStringLiteral("</head><body>") + writer.m_body + QStringLiteral("</body></html>");
    result.html = document;
    return result;
}

} // namespace vexlo
