#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// The steps of installing an update, in the order they happen.
enum class UpdateStage {
    idle,
    downloading,
    launching,  // the disk image is opened for the user to install by hand
    installing, // the new bundle is prepared, or the swap is under way
    failed,
};

// "idle", "downloading", "launching", "installing" or "failed".
QString updateStageName(UpdateStage stage);

// What the install shows on screen.
class UpdateInstallState {
    Q_GADGET
    QML_VALUE_TYPE(updateInstallState)
    Q_PROPERTY(QString stage READ stageName CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(bool busy READ isBusy CONSTANT)
public:
    UpdateStage stage = UpdateStage::idle;
    // While downloading: the fraction received (0 to 1), or -1 while the size is unknown.
    // 0 in every other stage.
    double progress = 0;
    std::optional<QString> error; // the failure's text in stage `failed`

    QString stageName() const { return updateStageName(stage); }
    // Downloading, launching or installing: another install may not start.
    bool isBusy() const;

    bool operator==(const UpdateInstallState &other) const = default;
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::UpdateInstallState)
