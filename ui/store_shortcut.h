#pragma once
// A button that opens the store popup: as it was left, or on its upgrades or
// skills section. It subscribes its own button when first shown, so a copy
// (a list card's lock) opens the store as well.
#include "platform/component.h"

namespace clutch {

class StoreShortcut : public CopyableComponent<StoreShortcut> {
public:
    enum class Opens { AsLeft, Upgrades, Skills };

    StoreShortcut() = default;
    explicit StoreShortcut(Opens o) : opens(o) {}
    StoreShortcut(const StoreShortcut& o) : CopyableComponent(o), opens(o.opens) {}

    Opens opens = Opens::AsLeft;

    void onFirstFrame() override;
    void OnClick();
};

}  // namespace clutch
