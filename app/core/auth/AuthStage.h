#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {
namespace authstage {
Q_NAMESPACE
QML_NAMED_ELEMENT(AuthStage)

// Where the application stands with its session; the root picks its screen from it.
// QML names the values `AuthStage.Stage.loggedIn` (it looks up an enum's values by the type
// name alone only when they begin with a capital letter).
enum class Stage {
    checking,  // the vault is being read at start
    loggedOut, // the sign-in screen
    twoFactor, // a password was accepted and a second factor is asked for
    loggedIn,  // a mailbox or a company session is open
};
Q_ENUM_NS(Stage)

} // namespace authstage

using AuthStage = authstage::Stage;

// "AuthStage.loggedIn"
QString stageText(AuthStage stage);

} // namespace vexlo
