/*
 * Connects menu buttons to their actions: a TabMenu button asks the GameManager for its menu, and
 * PlayerMenuTabs switches between two tabs. Both tab clicks go through ChangeButtonState first,
 * then resize the scroll area. Unset scene pointers are skipped.
 */
#include "core/main_menus.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/scroll_area.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/scene_element.h"
#include "platform/touch_button.h"

namespace clutch {

// The flag keeps repeated showings from subscribing again, which would run OnClick several times
// per click.
void TabMenu::onShown() {
    if (subscribed_) return;
    subscribed_ = true;
    if (auto* button = element().getComponent<TouchButton>()) button->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void TabMenu::OnClick() {
    GameManager::GM(scene()).ChangeMenu(menu_selected);
}

void PlayerMenuTabs::onFirstFrame() {
    if (playersTab.button) playersTab.button->subscribe(ButtonEvent::Clicked, [this] { OnClickPlayersTab(); });
    if (hireTab.button) hireTab.button->subscribe(ButtonEvent::Clicked, [this] { OnClickHireTab(); });
}

namespace {

// Changes only the sprite index and keeps the art's own sprite set.
void styleTab(const PlayerMenuTabs::Tab& tab, bool selected) {
    if (tab.art) tab.art->setSprite(tab.art->spriteSet(), selected ? 1 : 0);
    if (tab.title)
        tab.title->setColor(selected ? Color::fromBytes(255, 255, 255, 255) : Color::fromBytes(54, 58, 115, 255));
}

}  // namespace

// Both tabs are set from one flag, so exactly one is selected. The sound hook is called even when
// the chosen tab was already showing.
void PlayerMenuTabs::ChangeButtonState(bool playersTabIsActive) {
    styleTab(playersTab, playersTabIsActive);
    styleTab(hireTab, !playersTabIsActive);
    if (playersTabGroup) playersTabGroup->setActive(playersTabIsActive);
    if (hireTabGroup) hireTabGroup->setActive(!playersTabIsActive);
    hooks.ChangeTabsSound();
}

void PlayerMenuTabs::OnClickPlayersTab() {
    ChangeButtonState(true);
    if (scrollArea) scrollArea->setContentHeight(scrollArea->measureContentHeight() * 2.4f);
    // The notification is cleared only by opening the players tab.
    if (NewPlayerPurchasedNotification && NewPlayerPurchasedNotification->activeSelf())
        NewPlayerPurchasedNotification->setActive(false);
}

void PlayerMenuTabs::OnClickHireTab() {
    ChangeButtonState(false);
    // The tabs have already switched by now; only the resizing is skipped.
    if (!scrollArea) {
        Log::write("No more players to hire");
        return;
    }
    const float length = scrollArea->measureContentHeight() * 2.4f;
    scrollArea->setContentHeight(length);
    Log::write(fmt::format("CONTENT 2: {}", length));
}

}  // namespace clutch
