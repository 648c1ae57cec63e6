#pragma once
// The one owner of the game's sound: one named operation per game event, so
// callers say what happened and the clip and volume live here.
//
// Effects play on the "SFX" source, which follows the "TabsBgSound" switch.
// Music (tracks, fades, the "TabsBgMusic" switch) joins this class with the
// arena.
#include <string>

#include "platform/component.h"

namespace clutch {

class AudioManager : public ComponentBase<AudioManager> {
public:
    static AudioManager* AM;

    ~AudioManager() override;

    void onCreated() override;

    // Applies the saved "TabsBgSound" switch: a disabled source ignores every
    // effect request.
    void CheckIfSoundEffectsShouldBePlaying();
    bool soundEffectsEnabled() const { return sfx_enabled_; }

    void ButtonPressedSound();
    void ChangeTabsSound();
    void SubbedInPlayerSound();
    void SubbedOutPlayerSound();
    void MaxedOutTeamAmtError();
    void PopupOpened();
    void PopupClosed();
    void WonTournamentPopup();
    void WonTournamentQuickSeeResultsPopup();
    void LostTournamentPopup();
    void SuccessPopup();
    void PurchasedSomethingWithGold();
    void PurchasedSomethingWithGems();
    void CoinSelected();
    void TappedInBattleArena();
    void PlaySoundIndicatingTournamentIsCloseToBeingDone();
    void GemBubbleSelected();
    void EnergyBubbleSelected();
    void ClockBubbleSelected();
    void BubbleTapped();
    void SkillEnergized();
    void ActivatedCoinsDroppingQuickerSkill();
    void ActivatedVortexCoinCollectorSkill();
    void ActivedTimeShiftSkill();
    void ActivatedUpgradePlayersSkill();
    void ActivedUltSkill();

private:
    void effect(const char* clip, float volume);

    bool sfx_enabled_ = true;
};

}  // namespace clutch
