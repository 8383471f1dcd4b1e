#pragma once

// The tests' names for the scripted service shared with the devserver (tools/fakeservice).
#include "fakeservice/FakeService.h"

namespace vexlo::test {

using fake::FakeReply;
using fake::FakeService;
using fake::MultipartPart;
using fake::RecordedRequest;

} // namespace vexlo::test
