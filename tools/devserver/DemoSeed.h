#pragma once

#include "DemoMailbox.h"
#include "DemoOptions.h"
#include "DemoWorld.h"

#include <QList>

namespace vexlo::dev {

// Builds the demo data from the options: the same mailboxes, messages and company on every
// run. Every person is invented and every address lies on a reserved example domain.
class DemoSeed {
public:
    static constexpr const char *domain = "demo.vexlo.test";

    static QList<DemoMailbox> mailboxes(const DemoOptions &options);
    static DemoCompany company(const DemoOptions &options);
    // The manager's own account on the mail service: a name, settings and no mailbox.
    static DemoMailbox managerAccount(const DemoCompany &company);
    // The devices a mailbox was signed in on before this run: a phone, a laptop, and a tablet
    // for some.
    static QList<DemoSession> otherDevices(const DemoPerson &owner);
    // A mailbox a manager creates: the standard folders, no mail yet.
    static DemoMailbox staffMailbox(const DemoPerson &owner, const QString &password);

private:
    static DemoMailbox mailbox(const DemoPerson &owner, const DemoOptions &options, quint32 seed);
};

} // namespace vexlo::dev
