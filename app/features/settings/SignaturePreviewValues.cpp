/*
 * Turns a template name, field values and style values from QML into the texts, flags, colour and
 * font that the signature preview binds to. Each setter converts its input, stores it only when it
 * differs from the held value, and then emits the one `changed` signal. Every read-only property
 * is worked out again from m_template, m_fields and m_style on each read, so no derived value is
 * cached. fieldsFrom and styleFrom accept the typed struct or a QVariantMap, after unwrapping a
 * QJSValue; any other value gives the defaults.
 */
#include "features/settings/SignaturePreviewValues.h"

#include <QFontDatabase>
#include <QJSValue>
#include <QVariantMap>

namespace vexlo {

namespace {

// QML can hand a JS object over as a QJSValue; converting it to its QVariant lets the callers'
// metatype checks see the QVariantMap or the wrapped struct inside it.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

// Sets `field` only when the map holds a QString under `key` that signature::named turns into a
// value of E. An absent key, a value that is not a string, or an unrecognised name keeps the
// current value, so {size: 2} leaves the size at its default.
template <class E>
void takeEnum(E &field, const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (const std::optional<E> named = signature::named<E>(value.toString()); value.userType() == QMetaType::QString && named)
        field = *named;
}

} // namespace

SignaturePreviewValues::SignaturePreviewValues(QObject *parent) : QObject(parent) {}

void SignaturePreviewValues::setTemplateName(const QString &name)
{
    // An unrecognised name counts as pro, so setting an unknown name while pro is shown changes
    // nothing and emits no signal.
    const SignatureTemplateId next = signature::named<SignatureTemplateId>(name).value_or(SignatureTemplateId::pro);
    if (next == m_template)
        return;
    m_template = next;
    emit changed();
}

void SignaturePreviewValues::setFieldsValue(const QVariant &value)
{
    SignatureFields next = fieldsFrom(value);
    // Equal values return early, because every property of the class shares the `changed` signal
    // and each emission makes all bindings read them again.
    if (next == m_fields)
        return;
    m_fields = std::move(next);
    emit changed();
}

void SignaturePreviewValues::setStyleValue(const QVariant &value)
{
    SignatureStyle next = styleFrom(value);
    if (next == m_style)
        return;
    m_style = std::move(next);
    emit changed();
}

SignatureFields SignaturePreviewValues::fieldsFrom(const QVariant &given)
{
    const QVariant value = plain(given);
    // A value that already wraps SignatureFields, such as this object's own fieldsValue, is
    // returned unchanged.
    if (value.metaType() == QMetaType::fromType<SignatureFields>())
        return value.value<SignatureFields>();
    SignatureFields fields;
    // A string, a number or an empty QVariant all give default fields here.
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return fields;
    const QVariantMap map = value.toMap();
    const std::pair<const char *, QString SignatureFields::*> texts[] = {
        {"name", &SignatureFields::name},         {"title", &SignatureFields::title},
        {"company", &SignatureFields::company},   {"phone", &SignatureFields::phone},
        {"web", &SignatureFields::web},           {"email", &SignatureFields::email},
        {"address", &SignatureFields::address},   {"linkedin", &SignatureFields::linkedin},
        {"instagram", &SignatureFields::instagram}, {"youtube", &SignatureFields::youtube},
        {"facebook", &SignatureFields::facebook},
    };
    // Each text member is set through its member pointer; a missing key reads as an empty
    // QVariant, whose toString is empty.
    for (const auto &[key, field] : texts)
        fields.*field = map.value(QLatin1String(key)).toString();
    fields.photo = map.value(QStringLiteral("photo")).toBool();
    fields.logo = map.value(QStringLiteral("logo")).toBool();
    return fields;
}

SignatureStyle SignaturePreviewValues::styleFrom(const QVariant &given)
{
    const QVariant value = plain(given);
    if (value.metaType() == QMetaType::fromType<SignatureStyle>())
        return value.value<SignatureStyle>();
    SignatureStyle style;
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return style;
    const QVariantMap map = value.toMap();
    // Only a key that is present replaces the default theme id. The id is not checked here;
    // theme() later maps an unknown id to green.
    if (map.contains(QStringLiteral("themeId")))
        style.themeId = map.value(QStringLiteral("themeId")).toString();
    takeEnum(style.size, map, "size");
    takeEnum(style.font, map, "font");
    takeEnum(style.photoShape, map, "photoShape");
    return style;
}

// Goes through theme(), so a themeId naming no theme shows green's colour.
QColor SignaturePreviewValues::accent() const { return QColor::fromRgba(m_style.theme().color()); }

QString SignaturePreviewValues::fontFamily() const
{
    QStringList choices;
    switch (m_style.font) {
    case SignatureFont::sans:
        return QString();
    case SignatureFont::serif:
        choices = {QStringLiteral("Georgia"), QStringLiteral("Times New Roman")};
        break;
    case SignatureFont::modern:
        choices = {QStringLiteral("Trebuchet MS"), QStringLiteral("Verdana"), QStringLiteral("Tahoma")};
        break;
    }
    // The installed families are queried on each read, and the first candidate found wins: for
    // modern with only Verdana installed, the result is "Verdana".
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : choices) {
        if (installed.contains(family))
            return family;
    }
    // The system's own family of that kind.
    return m_style.font == SignatureFont::serif ? QStringLiteral("serif") : QString();
}

QString SignaturePreviewValues::nameLine() const
{
    const QString name = m_fields.name.trimmed();
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

QString SignaturePreviewValues::titleLine() const
{
    QStringList parts;
    // Uses the trimmed getters, so a title of spaces is dropped: title "Lead" with an empty
    // company gives "Lead" and no separator.
    for (const QString &part : {title(), company()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString SignaturePreviewValues::contactText() const
{
    QStringList texts;
    // The texts keep the order in which m_fields.contacts() returns them.
    for (const SignatureContact &contact : m_fields.contacts())
        texts.append(contact.text);
    return texts.join(QStringLiteral("  ·  "));
}

QVariantList SignaturePreviewValues::contacts() const
{
    QVariantList list;
    for (const SignatureContact &contact : m_fields.contacts()) {
        // The icon is passed by its name from signature::nameOf, so QML receives a plain string
        // for each contact.
        list.append(QVariantMap{{QStringLiteral("icon"), signature::nameOf(contact.icon)},
                                {QStringLiteral("text"), contact.text}});
    }
    return list;
}

QStringList SignaturePreviewValues::socials() const
{
    QStringList icons;
    for (const SignatureSocial &social : m_fields.socials())
        icons.append(signature::nameOf(social.icon));
    return icons;
}

QString SignaturePreviewValues::compactRest() const
{
    QString rest;
    // Each part gets its separator only when it is not empty; with no title, company or contacts
    // the result is "" and the bold name stands alone.
    if (const QString line = titleLine(); !line.isEmpty())
        rest += QStringLiteral(" — ") + line;
    if (const QString contacts = contactText(); !contacts.isEmpty())
        rest += QStringLiteral("   |   ") + contacts;
    return rest;
}

} // namespace vexlo
