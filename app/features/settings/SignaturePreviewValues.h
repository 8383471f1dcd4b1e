#pragma once

#include "features/settings/SignatureFields.h"
#include "features/settings/SignatureKinds.h"
#include "features/settings/SignatureStyle.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// What SignaturePreview.qml draws, worked out from a template, the fields and the style: the
// scale, the colours, the font and the texts of every line. `fields` and `style` take a
// SignatureFields and a SignatureStyle, or a map with their member names (enumeration values
// by name: {size: "large", photoShape: "circle"}); anything else counts as the default.
class SignaturePreviewValues : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The template's name ("pro", "classic", ...); an unknown name shows pro.
    Q_PROPERTY(QString templateName READ templateName WRITE setTemplateName NOTIFY changed)
    Q_PROPERTY(QVariant fields READ fieldsValue WRITE setFieldsValue NOTIFY changed)
    Q_PROPERTY(QVariant style READ styleValue WRITE setStyleValue NOTIFY changed)

    Q_PROPERTY(QString layout READ layout NOTIFY changed)
    // The size's factor: 0.88, 1.0 or 1.15.
    Q_PROPERTY(qreal k READ k NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    // The first installed family of the font's list; "" for the default family (sans).
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(bool circlePhoto READ circlePhoto NOTIFY changed)
    Q_PROPERTY(bool photoOn READ photoOn NOTIFY changed)
    Q_PROPERTY(bool logoOn READ logoOn NOTIFY changed)
    // The trimmed name, or one space when it is blank, so the line keeps its height.
    Q_PROPERTY(QString nameLine READ nameLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString company READ company NOTIFY changed)
    // Title and company, those not empty, joined by " · ".
    Q_PROPERTY(QString titleLine READ titleLine NOTIFY changed)
    // The contacts' texts joined by "  ·  ".
    Q_PROPERTY(QString contactText READ contactText NOTIFY changed)
    // The contacts as {icon, text}, the icon by name.
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY changed)
    // The icon names of the social links.
    Q_PROPERTY(QStringList socials READ socials NOTIFY changed)
    // compact: what follows the bold name (" — " and the title line, "   |   " and the contacts).
    Q_PROPERTY(QString compactRest READ compactRest NOTIFY changed)
public:
    explicit SignaturePreviewValues(QObject *parent = nullptr);

    QString templateName() const { return signature::nameOf(m_template); }
    void setTemplateName(const QString &name);
    QVariant fieldsValue() const { return QVariant::fromValue(m_fields); }
    void setFieldsValue(const QVariant &value);
    QVariant styleValue() const { return QVariant::fromValue(m_style); }
    void setStyleValue(const QVariant &value);

    const SignatureFields &fields() const { return m_fields; }
    const SignatureStyle &style() const { return m_style; }

    QString layout() const { return templateName(); }
    qreal k() const { return signature::scaleOf(m_style.size); }
    QColor accent() const;
    QString fontFamily() const;
    bool circlePhoto() const { return m_style.photoShape == PhotoShape::circle; }
    bool photoOn() const { return m_fields.photo; }
    bool logoOn() const { return m_fields.logo; }
    QString nameLine() const;
    QString title() const { return m_fields.title.trimmed(); }
    QString company() const { return m_fields.company.trimmed(); }
    QString titleLine() const;
    QString contactText() const;
    QVariantList contacts() const;
    QStringList socials() const;
    QString compactRest() const;

    // The fields and the style a QML value stands for (see the class comment).
    static SignatureFields fieldsFrom(const QVariant &value);
    static SignatureStyle styleFrom(const QVariant &value);

signals:
    void changed();

private:
    SignatureTemplateId m_template = SignatureTemplateId::pro;
    SignatureFields m_fields;
    SignatureStyle m_style;
};

} // namespace vexlo
