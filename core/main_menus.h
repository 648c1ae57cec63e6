#pragma once
// A bottom-bar button: shows its menu through GameManager::ChangeMenu.
#include <cstdint>

#include "platform/component.h"
#include "platform/hook.h"

namespace clutch {

class TabMenu : public ComponentBase<TabMenu> {
public:
    std::int32_t menu_selected = 0;

    void onShown() override;
    void OnClick();

private:
    bool subscribed_ = false;
};

class ScrollArea;
class SpriteView;
class TextLabel;
class TouchButton;

// The tab sound: the core plays no sound itself.
struct PlayerMenuTabsHooks : HookSet {
    explicit PlayerMenuTabsHooks(Component& owner) : HookSet(owner, "PlayerMenuTabsHooks") {}
    Hook<void()> ChangeTabsSound{*this, "ChangeTabsSound"};
};

// The team menu's two tabs: the organisation's players and the players for
// hire. The tab state is not saved.
class PlayerMenuTabs : public ComponentBase<PlayerMenuTabs> {
public:
    SceneElement* playersTabGroup = nullptr;
    SceneElement* hireTabGroup = nullptr;
    // Each tab: its button, its art (sprite 1 selected, 0 not) and its title.
    struct Tab {
        TouchButton* button = nullptr;
        SpriteView* art = nullptr;
        TextLabel* title = nullptr;
    };
    Tab playersTab;
    Tab hireTab;
    ScrollArea* scrollArea = nullptr;
    SceneElement* NewPlayerPurchasedNotification = nullptr;
    PlayerMenuTabsHooks hooks{*this};

    void onFirstFrame() override;

    void OnClickPlayersTab();
    void OnClickHireTab();
    void ChangeButtonState(bool playersTabIsActive);
};

}  // namespace clutch
