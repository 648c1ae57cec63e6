#include "ui/close_popup.h"

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "platform/scene_element.h"
#include "platform/touch_button.h"
#include "tournaments/result_popups.h"
#include "ui/popups_control.h"

namespace clutch {

void ClosePopup::onFirstFrame() {
    if (auto* button = element().getComponent<TouchButton>()) button->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
}

void ClosePopup::OnClick() {
    if (AudioManager::AM) AudioManager::AM->PopupClosed();
    PopupsControl* pc = PopupsControl::PC;
    if (pc) pc->SetAllPopUpsToInactive();
    if (!isTournamentResultsPopup && !isTournamentResultsPopupFail) return;
    if (GameManager::GM) GameManager::GM->ChangeMenu(GameManager::kTournamentMenu);
    if (pc) pc->TurnOnOffBattleArena(false);
    if (!isTournamentResultsPopupFail) return;
    // After a loss the next loss offers a retry again.
    if (SceneElement* popup = element().parent()) {
        if (auto* fail = popup->getComponent<TournamentFailPopup>()) fail->ResetCounter();
    }
}

}  // namespace clutch
