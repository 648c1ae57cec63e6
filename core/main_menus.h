#pragma once
// A bottom-bar button: shows its menu through GameManager::ChangeMenu.
#include <cstdint>
#include <functional>

#include "platform/component.h"

namespace clutch {

class TabMenu : public ComponentBase<TabMenu> {
public:
    std::int32_t menu_selected = 0;
    SceneElement* botMenuIconGlow = nullptr;

    void onShown() override;
    void OnClick();

private:
    bool subscribed_ = false;
};

class ScrollArea;

// The team menu's two tabs: the organisation's players and the players for
// hire. The tab state is not saved.
class PlayerMenuTabs : public ComponentBase<PlayerMenuTabs> {
public:
    SceneElement* playersTabGroup = nullptr;
    SceneElement* hireTabGroup = nullptr;
    SceneElement* playersTabButton = nullptr;  // TouchButton + SpriteView; first child has the label
    SceneElement* hireTabButton = nullptr;
    ScrollArea* scrollArea = nullptr;
    SceneElement* NewPlayerPurchasedNotification = nullptr;
    // The tab sound, filled by scene/ (the core plays no sound itself).
    std::function<void()> ChangeTabsSound;

    void onFirstFrame() override;

    void OnClickPlayersTab();
    void OnClickHireTab();
    void ChangeButtonState(bool playersTabIsActive);
};

}  // namespace clutch
