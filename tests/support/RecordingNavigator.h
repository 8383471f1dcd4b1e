#pragma once

#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"

#include <QList>

namespace vexlo::test {

// A navigator that keeps what it was asked to open instead of opening it.
class RecordingNavigator : public Navigator {
public:
    QList<ComposeArgs> composed;
    int securityOpenings = 0;

    void openCompose(const ComposeArgs &args) override { composed.append(args); }
    void openSecurity() override { ++securityOpenings; }

    // Takes the navigator's place in `container`; call it before anything reads the navigator.
    static RecordingNavigator &install(ProviderContainer &container)
    {
        container.overrideWith(navigatorProvider, [](ProviderContainer &) { return new RecordingNavigator(); });
        return *static_cast<RecordingNavigator *>(container.read(navigatorProvider));
    }
};

} // namespace vexlo::test
