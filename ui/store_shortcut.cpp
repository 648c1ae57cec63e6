/*
 * Passes a click on to the PopupsControl opening that `opens` selects; without a TouchButton on
 * the element nothing is subscribed.
 */
#include "ui/store_shortcut.h"

#include "platform/scene.h"
#include "platform/touch_button.h"
#include "ui/popups_control.h"

namespace clutch {

void StoreShortcut::onFirstFrame() {
    if (auto* b = element().getComponent<TouchButton>()) b->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void StoreShortcut::OnClick() {
    // Looked up at each click, as is `opens`, so a later change to either takes effect.
    PopupsControl& pc = PopupsControl::PC(scene());
    switch (opens) {
        case Opens::AsLeft: pc.TurnOnPopupGeneralStore(); break;
        case Opens::Upgrades: pc.TurnOnUpgradesSecetionInGeneralStore(); break;
        case Opens::Skills: pc.TurnOnSkillsTabInGeneralStore(); break;
    }
}

}  // namespace clutch
