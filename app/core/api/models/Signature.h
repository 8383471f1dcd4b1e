#pragma once

#include <QJsonObject>
#include <QString>

namespace vexlo {

// One stored e-mail signature.
class Signature {
public:
    Signature() = default;

    // Throws parse::ModelTypeError when "address" or "lang" is not a text.
    static Signature parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    // The signature's HTML.
    const QString &body() const { return m_body; }

private:
    qint64 m_id = 0;
    QString m_body;
};

} // namespace vexlo
