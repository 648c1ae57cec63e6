#include "audio/audio_manager.h"

#include "core/save_keys.h"
#include "platform/audio_out.h"
#include "platform/scene.h"
#include "platform/single_instance.h"

namespace clutch {

AudioManager* AudioManager::AM = nullptr;

AudioManager::~AudioManager() {
    if (AM == this) AM = nullptr;
}

void AudioManager::onCreated() {
    if (!claimSingleInstance(*this)) return;
    AM = this;
    CheckIfSoundEffectsShouldBePlaying();
}

void AudioManager::CheckIfSoundEffectsShouldBePlaying() {
    const PrefStore* prefs = scene().services().prefs;
    sfx_enabled_ = !prefs || keys::TabsBgSound.get(*prefs) == 1;
}

void AudioManager::effect(const char* clip, float volume) {
    if (!sfx_enabled_) return;
    if (AudioOut* out = scene().services().audio) out->playEffect(clip, volume);
}

// Clip names are the content's sound files (content/sounds/<clip>.*).
void AudioManager::ButtonPressedSound() { effect("buttonPressed", 1.0f); }
void AudioManager::ChangeTabsSound() { effect("buttonPressed", 1.0f); }
void AudioManager::SubbedInPlayerSound() { effect("subbedInOutTeamMember", 1.0f); }
void AudioManager::SubbedOutPlayerSound() { effect("subbedInOutTeamMember", 1.0f); }
void AudioManager::MaxedOutTeamAmtError() { effect("tooManyTeamMembersError", 1.0f); }
void AudioManager::PopupOpened() { effect("popupOpened", 1.0f); }
void AudioManager::PopupClosed() { effect("popupClosed", 0.25f); }
void AudioManager::WonTournamentPopup() { effect("wonTournamentPopup", 1.0f); }
void AudioManager::WonTournamentQuickSeeResultsPopup() { effect("wonTournamentSeeResultsPopup", 1.0f); }
void AudioManager::LostTournamentPopup() { effect("lostTournamentPopup", 1.0f); }
void AudioManager::SuccessPopup() { effect("successPopup", 1.0f); }
void AudioManager::PurchasedSomethingWithGold() { effect("purchasedSomethingWithGold", 1.0f); }
void AudioManager::PurchasedSomethingWithGems() { effect("purchasedSomethingWithGems", 1.0f); }
void AudioManager::CoinSelected() { effect("coinSelectedSound", 1.0f); }
void AudioManager::TappedInBattleArena() { effect("tappedInBattleArena", 0.14f); }
void AudioManager::PlaySoundIndicatingTournamentIsCloseToBeingDone() { effect("tournamentIsCloseToBeingDone", 1.0f); }
void AudioManager::GemBubbleSelected() { effect("gemBubbleSelectedSound", 1.0f); }
void AudioManager::EnergyBubbleSelected() { effect("energyBubbleSelected", 1.0f); }
void AudioManager::ClockBubbleSelected() { effect("clockBubbleSelected", 1.0f); }
void AudioManager::BubbleTapped() { effect("bubbleTapped", 0.25f); }
void AudioManager::SkillEnergized() { effect("skillEnergized", 0.35f); }
void AudioManager::ActivatedCoinsDroppingQuickerSkill() { effect("activatedCoinsDroppingQuickerSkill", 1.0f); }
void AudioManager::ActivatedVortexCoinCollectorSkill() { effect("activatedVortexCoinCollectorSkill", 1.0f); }
void AudioManager::ActivedTimeShiftSkill() { effect("activedTimeShiftSkill", 1.0f); }
void AudioManager::ActivatedUpgradePlayersSkill() { effect("activatedUpgradePlayersSkill", 1.0f); }
void AudioManager::ActivedUltSkill() { effect("activedUltSkill", 1.0f); }

}  // namespace clutch
