#pragma once

namespace vexlo {

// Touch feedback of the record button. Desktops have none: there the platform leaves it out
// and nothing is felt.
class Haptics {
public:
    enum class Kind { mediumImpact, lightImpact, selectionClick };
    virtual ~Haptics() = default;
    virtual void feedback(Kind kind) = 0;
};

} // namespace vexlo
