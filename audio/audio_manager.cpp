/*
 * Plays one music track at a time and fires one-shot effects on the platform's audio output, as
 * the saved switches allow. A track change goes through switchTrack, which bumps track_changes_
 * and starts a fade; the fade routines then move volume_ frame by frame through setVolume and end
 * once the counter no longer matches. The game-event methods come down to effect and, for some,
 * pulse, which look at the cached sfx_enabled_. Code that changes a saved switch has to call the
 * matching check method before the change is heard.
 */
#include "audio/audio_manager.h"

#include "core/save_keys.h"
#include "platform/audio_out.h"
#include "platform/haptics.h"
#include "platform/scene.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"

namespace clutch {

void AudioManager::onCreated() {
    SceneElement& e = element();
    if (e.childCount() > 0) audioSourceMusic = e.child(0)->getComponent<AudioSource>();
    if (e.childCount() > 1) soundEffectsAudioSource = e.child(1)->getComponent<AudioSource>();
    if (audioSourceMusic) {
        // Read before the first fade, because setVolume writes the running volume back into the
        // source; read later, the fade target could be 0.
        defaultVolumeMusic = audioSourceMusic->volume;
        audioSourceMusic->loop = true;
    }
    if (!claimInstance()) return;
    // Switched off: the track is chosen but nothing may sound, not even
    // for the moment before the switch is applied.
    const PrefStore* prefs = scene().services().prefs;
    if (audioSourceMusic && prefs && keys::TabsBgMusic.get(*prefs) != 1) audioSourceMusic->enabled = false;
    // With the source disabled this only records the clip and runs the volume up, since startMusic
    // returns early. The check below then starts or stops the music, and leaves a track that is
    // already playing alone.
    PlayMenuMusic(true);
    CheckIfMusicShouldBePlaying();
    CheckIfSoundEffectsShouldBePlaying();
}

void AudioManager::CheckIfSoundEffectsShouldBePlaying() {
    const PrefStore* prefs = scene().services().prefs;
    // Only a saved 1 is on; with no store at all, effects stay on. The result is cached, so effect
    // and pulse follow a changed key only after this has run.
    sfx_enabled_ = !prefs || keys::TabsBgSound.get(*prefs) == 1;
    if (soundEffectsAudioSource) soundEffectsAudioSource->enabled = sfx_enabled_;
}

// The fades read volume_ back on the next frame, so it is the running value; the source and the
// output get copies.
void AudioManager::setVolume(float v) {
    volume_ = v;
    if (audioSourceMusic) audioSourceMusic->volume = v;
    if (AudioOut* out = scene().services().audio) out->setMusicVolume(v);
}

namespace {
bool musicEnabled(const AudioSource* source) { return !source || source->enabled; }
}  // namespace

void AudioManager::startMusic() {
    // A disabled source ignores play requests.
    if (!musicEnabled(audioSourceMusic)) return;
    playing_ = true;
    if (AudioOut* out = scene().services().audio) {
        out->setMusicClip(clip_);
        out->setMusicVolume(volume_);
        out->playMusic();
    }
}

void AudioManager::stopMusic() {
    playing_ = false;
    if (AudioOut* out = scene().services().audio) out->stopMusic();
}

void AudioManager::switchTrack(const std::string& clip) {
    // The fades under way belong to the track before: a fade-out still
    // running would silence the new one.
    ++track_changes_;
    // Kept while music is switched off too, so that the later start from
    // CheckIfMusicShouldBePlaying plays the track chosen last.
    clip_ = clip;
    if (AudioOut* out = scene().services().audio) out->setMusicClip(clip);
    // The fade starts the track from its beginning.
    if (audioSourceMusic) {
        FadeIn(*audioSourceMusic, 2.0f);
    } else {
        startMusic();
    }
}

void AudioManager::PlayMenuMusic(bool) { switchTrack(menuMusic); }
void AudioManager::PlayBattleScreenMusic(bool) { switchTrack(battlescreenMusic); }

void AudioManager::FadeOutBattleArenaMusic(float delayTime) {
    if (clip_ == battlescreenMusic && audioSourceMusic) FadeOut(*audioSourceMusic, delayTime);
}

// Raises the volume from 0 to defaultVolumeMusic in proportion to the time passed. With a default
// of 0.6 and a FadeTime of 2 s the slope is 0.3 per second, so a 0.02 s frame adds 0.006. The ramp
// works on volume_, not on the source passed in.
void AudioManager::FadeIn(AudioSource&, float FadeTime) {
    setVolume(0.0f);
    startMusic();
    // A FadeTime of 0 or less gets a slope so steep that one ordinary frame ends the fade, and
    // nothing is divided by zero.
    const float step_per_s = FadeTime > 0.0f ? defaultVolumeMusic / FadeTime : 1e9f;
    const std::uint64_t track = track_changes_;
    startRoutine(TimedRoutine().eachFrameWhile([this, step_per_s, track] {
        if (track != track_changes_) return false;
        if (volume_ < defaultVolumeMusic) {
            setVolume(volume_ + step_per_s * static_cast<float>(scene().frameDelta()));
            if (volume_ < defaultVolumeMusic) return true;
        }
        setVolume(defaultVolumeMusic);
        return false;
    }));
}

// Falls from the current volume, but with a slope taken from the full default. With a default of
// 0.8 and 2 s that is 0.4 per second, so a fade that begins at 0.4 ends after 1 s.
void AudioManager::FadeOut(AudioSource&, float FadeTime) {
    const float step_per_s = FadeTime > 0.0f ? defaultVolumeMusic / FadeTime : 1e9f;
    const std::uint64_t track = track_changes_;
    startRoutine(TimedRoutine().eachFrameWhile([this, step_per_s, track] {
        if (track != track_changes_) return false;
        if (volume_ > 0.0f) {
            setVolume(volume_ - step_per_s * static_cast<float>(scene().frameDelta()));
            if (volume_ > 0.0f) return true;
        }
        stopMusic();
        return false;
    }));
}

void AudioManager::CheckIfMusicShouldBePlaying() {
    const PrefStore* prefs = scene().services().prefs;
    const bool on = !prefs || keys::TabsBgMusic.get(*prefs) == 1;
    if (!on) {
        if (audioSourceMusic) audioSourceMusic->enabled = false;
        stopMusic();
        return;
    }
    // Has to come before startMusic, which gives up on a disabled source.
    if (audioSourceMusic) audioSourceMusic->enabled = true;
    // Settings runs this check for a click on either audio switch; without the test, a click on
    // the effects switch would start the running track again.
    if (!playing_) startMusic();
}

void AudioManager::effect(const char* clip, float volume) {
    if (!sfx_enabled_) return;
    if (AudioOut* out = scene().services().audio) out->playEffect(clip, volume);
}

void AudioManager::pulse(int duration_ms) {
    if (!sfx_enabled_) return;
    if (Haptics* h = scene().services().haptics) h->pulse(duration_ms);
}

// Clip names are the content's sound files (content/sounds/<clip>.*).
void AudioManager::ButtonPressedSound() { effect("buttonPressed", 1.0f); }
void AudioManager::ChangeTabsSound() { effect("buttonPressed", 1.0f); }
void AudioManager::SubbedInPlayerSound() { effect("subbedInOutTeamMember", 1.0f); }
void AudioManager::SubbedOutPlayerSound() { effect("subbedInOutTeamMember", 1.0f); }
void AudioManager::MaxedOutTeamAmtError() { effect("tooManyTeamMembersError", 1.0f); }
void AudioManager::PopupOpened() { effect("popupOpened", 1.0f); }
void AudioManager::PopupClosed() { effect("popupClosed", 0.25f); }
void AudioManager::WonTournamentPopup() {
    effect("wonTournamentPopup", 1.0f);
    pulse(kWinPulse_ms);
}
void AudioManager::WonTournamentQuickSeeResultsPopup() {
    effect("wonTournamentSeeResultsPopup", 1.0f);
    pulse(kWinPulse_ms);
}
void AudioManager::LostTournamentPopup() { effect("lostTournamentPopup", 1.0f); }
void AudioManager::SuccessPopup() { effect("successPopup", 1.0f); }
void AudioManager::PurchasedSomethingWithGold() {
    effect("purchasedSomethingWithGold", 1.0f);
    pulse(kPurchasePulse_ms);
}
void AudioManager::PurchasedSomethingWithGems() {
    effect("purchasedSomethingWithGems", 1.0f);
    pulse(kPurchasePulse_ms);
}
void AudioManager::CoinSelected() {
    effect("coinSelectedSound", 1.0f);
    pulse(kCoinPulse_ms);
}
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
void AudioManager::MilestoneCelebrated() { effect("milestoneCelebration", 0.8f); }

void SoundButton::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this] { OnClick(); });
    const PrefStore* prefs = scene().services().prefs;
    if (soundOnIcon) soundOnIcon->setActive(prefs && keys::PlaySound.get(*prefs) != 0);
}

void SoundButton::OnClick() { CheckIfSoundShouldBeOnOrOff(); }

// Flips the flag, in spite of the name: a saved value other than 0 becomes 0, and 0 becomes 1. A
// store has to exist here.
void SoundButton::CheckIfSoundShouldBeOnOrOff() {
    PrefStore& prefs = *scene().services().prefs;
    const bool on = keys::PlaySound.get(prefs) != 0;
    keys::PlaySound.set(prefs, on ? 0 : 1);
    if (soundOnIcon) soundOnIcon->setActive(!on);
}

}  // namespace clutch
