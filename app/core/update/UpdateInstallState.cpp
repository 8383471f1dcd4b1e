/*
 * Names each update stage for QML as a plain string and decides which stages hold off another
 * install.
 */
#include "core/update/UpdateInstallState.h"

namespace vexlo {

QString updateStageName(UpdateStage stage)
{
    switch (stage) {
    case UpdateStage::idle: return QStringLiteral("idle");
    case UpdateStage::downloading: return QStringLiteral("downloading");
    case UpdateStage::launching: return QStringLiteral("launching");
    case UpdateStage::installing: return QStringLiteral("installing");
    case UpdateStage::failed: return QStringLiteral("failed");
    }
    // Reached only for a value outside the enum, which then reads as idle.
    return QStringLiteral("idle");
}

bool UpdateInstallState::isBusy() const
{
    // Idle and failed are not busy, so a failed install can be started again.
    return stage == UpdateStage::downloading || stage == UpdateStage::launching
           || stage == UpdateStage::installing;
}

} // namespace vexlo
