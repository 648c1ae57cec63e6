#pragma once
// A bottom-bar button: shows its menu through GameManager::ChangeMenu.
#include <cstdint>

#include "platform/component.h"

namespace clutch {

class TabMenu : public ComponentBase<TabMenu> {
public:
    std::int32_t menu_selected = 0;
    SceneElement* botMenuIconGlow = nullptr;

    TabMenu() = default;
    TabMenu(const TabMenu& o) : ComponentBase(o), menu_selected(o.menu_selected), botMenuIconGlow(o.botMenuIconGlow) {}

    void onShown() override;
    void OnClick();
    void remapReferences(const CloneMap& map) override { remapRef(botMenuIconGlow, map); }

private:
    bool subscribed_ = false;
};

}  // namespace clutch
