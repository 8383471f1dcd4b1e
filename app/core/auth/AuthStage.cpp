/*
 * Turns an AuthStage value into text such as "AuthStage.loggedIn" through Qt's enum metadata.
 */
#include "core/auth/AuthStage.h"

#include <QMetaEnum>

namespace vexlo {

QString stageText(AuthStage stage)
{
    const QMetaEnum meta = QMetaEnum::fromType<AuthStage>();
    return QStringLiteral("AuthStage.") + QLatin1String(meta.valueToKey(int(stage)));
}

} // namespace vexlo
