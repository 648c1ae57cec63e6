/*
 * Turns a click on this element's button into closing the open popup through PopupsControl, and
 * for the two result popups also changes the menu.
 */
#include "ui/close_popup.h"

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "platform/scene_element.h"
#include "platform/touch_button.h"
#include "ui/popups_control.h"

namespace clutch {

void ClosePopup::onFirstFrame() {
    if (auto* button = element().getComponent<TouchButton>()) button->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void ClosePopup::OnClick() {
    AudioManager::AM(scene()).PopupClosed();
    PopupsControl& pc = PopupsControl::PC(scene());
    pc.CloseOpenPopup();
    // Either flag alone is enough to go on.
    if (!isTournamentResultsPopup && !isTournamentResultsPopupFail) return;
    GameManager::GM(scene()).ChangeMenu(GameManager::kTournamentMenu);
    pc.TurnOnOffBattleArena(false);
}

}  // namespace clutch
