/*
 * Defines the lcMail logging category under the name vexlo.mail.
 */
#include "features/mail/MailLog.h"

namespace vexlo {

Q_LOGGING_CATEGORY(lcMail, "vexlo.mail")

} // namespace vexlo
