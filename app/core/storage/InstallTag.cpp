#include "core/storage/InstallTag.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace vexlo::installtag {

bool isValid(const QString &tag)
{
    // Anchored at both ends: "$" alone would also accept a trailing line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]{6}")));
    return pattern.match(tag).hasMatch();
}

QString draw()
{
    static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    static constexpr quint32 size = sizeof(alphabet) - 1;
    static_assert(size == 32);
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]));
    return tag;
}

} // namespace vexlo::installtag
