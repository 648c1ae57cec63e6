#include "core/main_menus.h"

#include "core/game_manager.h"
#include "platform/scene_element.h"
#include "platform/touch_button.h"

namespace clutch {

void TabMenu::onShown() {
    if (subscribed_) return;
    subscribed_ = true;
    if (auto* button = element().getComponent<TouchButton>()) button->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void TabMenu::OnClick() {
    if (GameManager::GM) GameManager::GM->ChangeMenu(menu_selected);
}

}  // namespace clutch
