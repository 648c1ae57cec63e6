#pragma once
// The one owner of the game's sound: one named operation per game event, so
// callers say what happened and the clip and volume live here.
//
// One looping music source (the element's first child, "Music") plays the
// menu or the arena track with linear fades; the effects source (second
// child, "SFX") plays one-shots. Each follows its saved switch.
#include <cstdint>
#include <string>

#include "platform/single_instance.h"

namespace clutch {

class TouchButton;

// A sound source's settings as the scene gives them.
class AudioSource : public ComponentBase<AudioSource> {
public:
    float volume = 1.0f;
    bool loop = false;
    bool enabled = true;
};

class AudioManager : public SingleInstance<AudioManager> {
public:
    static AudioManager& AM(const Scene& scene) { return In(scene); }

    std::string menuMusic = "menuMusic";
    std::string battlescreenMusic = "battlescreenMusic";
    float defaultVolumeMusic = 1.0f;
    AudioSource* audioSourceMusic = nullptr;
    AudioSource* soundEffectsAudioSource = nullptr;

    void onCreated() override;

    // Both switch tracks with a 2 s fade-in; the flag is accepted, every change fades.
    void PlayMenuMusic(bool fadeIn);
    void PlayBattleScreenMusic(bool fadeIn);
    // Fades out over delayTime, only while the arena track is the current one.
    void FadeOutBattleArenaMusic(float delayTime);
    // Applies the saved "TabsBgMusic" switch.
    void CheckIfMusicShouldBePlaying();
    // Fades of one track run side by side (their steps add up); a track
    // change ends the fades of the track before.
    void FadeIn(AudioSource& audioSource, float FadeTime);
    void FadeOut(AudioSource& audioSource, float FadeTime);

    float musicVolume() const { return volume_; }
    bool musicPlaying() const { return playing_; }
    const std::string& musicClip() const { return clip_; }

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
    // A milestone's banner: a prestige, a new tournament, a maxed business, a goal.
    void MilestoneCelebrated();

    // How long the vibration's pulses are, where a device has one.
    static constexpr int kPurchasePulse_ms = 15;
    static constexpr int kCoinPulse_ms = 10;
    static constexpr int kWinPulse_ms = 40;

private:
    void effect(const char* clip, float volume);
    // A light pulse of the device's vibration, with the effects: off with them.
    void pulse(int duration_ms);
    void switchTrack(const std::string& clip);
    void setVolume(float v);
    void startMusic();
    void stopMusic();

    bool sfx_enabled_ = true;
    std::string clip_;
    float volume_ = 0.0f;
    bool playing_ = false;
    std::uint64_t track_changes_ = 0;
};

// An on/off button with its own saved flag ("PlaySound"); it changes its icon
// and its key only.
class SoundButton : public ComponentBase<SoundButton> {
public:
    SceneElement* soundOnIcon = nullptr;
    TouchButton* uiItem = nullptr;
    void onFirstFrame() override;
    void OnClick();
    void CheckIfSoundShouldBeOnOrOff();
};

}  // namespace clutch
