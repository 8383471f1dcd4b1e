#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {
namespace loginmode {
Q_NAMESPACE
QML_NAMED_ELEMENT(LoginMode)

// Who signs in on the sign-in screen: a mailbox of the mail service, or a company manager with
// the hosting provider's account. QML names the values `LoginMode.Mode.corvane`.
enum class Mode {
    mailbox,
    corvane,
};
Q_ENUM_NS(Mode)

} // namespace loginmode

using LoginMode = loginmode::Mode;

} // namespace vexlo
