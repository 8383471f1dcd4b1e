#pragma once

#include "Router.h"

namespace vexlo::dev {

class DemoWorld;

// The token checks of the routes.
namespace guards {

// A token of a signed-in mailbox; the call's account is the mailbox address.
Router::Guard mailbox(DemoWorld &world);
// A token of a mailbox or of the company's manager.
Router::Guard anySession(DemoWorld &world);
// A token whose holder has an own account (DemoWorld::ownAccount): a mailbox's or the manager's.
Router::Guard ownAccount(DemoWorld &world);
// Whether the call comes from the manager's own session or a co-managing mailbox: only they
// see and change the company (its mailboxes, its boards and groups).
bool manages(DemoWorld &world, const ApiCall &call);
// Whether the domain (any case) is one of the company's.
bool ownsDomain(DemoWorld &world, const QString &domain);
// A hosting-provider token; the call's account is the provider user's address.
Router::Guard provider(DemoWorld &world);

} // namespace guards

} // namespace vexlo::dev
