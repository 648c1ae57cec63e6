#include "services/ad_manager.h"

#include <string>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "income/clock_count_down.h"
#include "income/timer_popup.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/single_instance.h"
#include "ui/popups_control.h"

namespace clutch {

const char* adTypeName(AdType type) {
    switch (type) {
        case AdType::DoubleEarningsAFK: return "DoubleEarningsAFK";
        case AdType::Multiplier: return "Multiplier";
        case AdType::Cash: return "Cash";
        case AdType::DoubleTournamentEarnings: return "DoubleTournamentEarnings";
        case AdType::RetryTournament: return "RetryTournament";
        case AdType::GeneralStoreIncreaseEnergy: return "GeneralStoreIncreaseEnergy";
    }
    return "Unknown";
}

AdManager* AdManager::AM = nullptr;

AdManager::~AdManager() {
    if (AM == this) AM = nullptr;
}

void AdManager::onCreated() {
    if (claimSingleInstance(*this)) AM = this;
}

void AdManager::ShowRewardedVideoAd(AdType type, SceneElement* element) {
    adType = type;
    callObj = element;
    HandleShowResult();
}

void AdManager::HandleShowResult() {
    Log::write(std::string("AD FINISHED ") + adTypeName(adType));
    PopupsControl* pc = PopupsControl::PC;
    switch (adType) {
        case AdType::DoubleEarningsAFK:
            if (TimerPopup::TP) TimerPopup::TP->EarningsSinceAwayResetAd();
            break;
        case AdType::DoubleTournamentEarnings:
            if (GameManager::GM)
                GameManager::GM->AddOrSubtractToEarnings(keys::tournamentSuccessEarnings.get(*scene().services().prefs));
            if (pc) {
                pc->TurnOnOffBattleArena(false);
                pc->SetAllPopUpsToInactive();
            }
            break;
        case AdType::Multiplier:
            if (SceneElement* bar = scene().find("TimerBar")) {
                if (auto* clock = bar->getComponent<ClockCountDown>()) {
                    clock->RewardedVideoWasCompleted();
                    break;
                }
            }
            Log::write("no multiplier clock to grant the reward Multiplier");
            break;
        case AdType::RetryTournament:
            // Granted by the lost-tournament popup, which is not in the scene yet.
            Log::write(std::string("no receiver for the reward ") + adTypeName(adType));
            break;
        case AdType::Cash:
        case AdType::GeneralStoreIncreaseEnergy:
            break;
    }
    if (pc && (adType == AdType::DoubleEarningsAFK || adType == AdType::Cash ||
               adType == AdType::DoubleTournamentEarnings))
        pc->TurnOnPopupAd("success", true);
}

}  // namespace clutch
