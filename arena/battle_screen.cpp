/*
 * Turns the fingers lifted in a frame into collected coins or arena taps, and taps into rings,
 * energy and falling coins. A hit on the tap zone runs the whole chain of a tap, while a hit on a
 * coin starts its payout instead. One-second timers set up on showing copy the tournament's time
 * and feed the coach's energy into the same bar as the taps. Delayed payouts and time reductions
 * are first recorded as owed, then settled by their routine or by hiding, whichever comes first.
 * The tournament holds the real time left; the screen's copy is read from it again at each tick.
 */
#include "arena/battle_screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "arena/arena_effects.h"
#include "arena/arena_labels.h"
#include "arena/arena_rules.h"
#include "arena/live_match.h"
#include "arena/skills_battle_arena.h"
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/save_keys.h"
#include "core/statistics.h"
#include "platform/camera.h"
#include "platform/hit_test.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/particle_effect.h"
#include "platform/physics_body.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/timed_routine.h"
#include "platform/tween.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "tournaments/tournaments.h"
#include "ui/play_animations.h"
#include "ui/popups_control.h"

namespace clutch {

void BattleScreen::onCreated() {
    numberFormat = NumberText();
    if (goldCoinObj) goldCoinObj->setActive(false);
    coinFrequencyLengthHolder = tuning.coinFrequencyLengthDefault;
    // The segments are built here rather than at the first frame: the tap
    // coach's first call comes in the frame the arena opens, before it.
    if (yellowBarEnergy && energyBars.empty()) {
        lastCreatedEnergyBarPosition = yellowBarEnergy->localPosition();
        energyBars.push_back(yellowBarEnergy);
        SceneElement* parent = yellowBarEnergy->parent();
        // Starts at 1 because the original is segment 0. Each copy stands one step right of the
        // one before, so with 30 segments and a step of 0.59 the last is 29 * 0.59 = 17.11 units
        // from the first.
        for (std::int32_t i = 1; i < tuning.energySegments && parent; ++i) {
            SceneElement& copy = yellowBarEnergy->clone(parent);
            copy.setName(fmt::format("energy_segment{}", i));
            Vec3 at = lastCreatedEnergyBarPosition;
            at.x += tuning.energySegmentStep;
            copy.setLocalPosition(at);
            lastCreatedEnergyBarPosition = at;
            energyBars.push_back(&copy);
        }
        lastCreatedEnergyBarPosition = yellowBarEnergy->localPosition();
    }
    // Comes after the copies are made, so that it hides every segment and the count starts at 0
    // with nothing lit.
    emptyBar();
}

bool BattleScreen::tournamentAssigned() const { return tournaments.assignedObjIndex != -1; }

void BattleScreen::onShown() {
    PrefStore& prefs = *scene().services().prefs;
    if (fingerBattleScreenTutorial) {
        const bool first = keys::FirstTimeBattleScreen.get(prefs) == 0;
        if (first) keys::FirstTimeBattleScreen.set(prefs, 1);
        fingerBattleScreenTutorial->setActive(first);
    }
    // Gives a bar that was left full another try: the next unit placed asks again whether a column
    // can be unlocked.
    reachedEnergyMax = false;
    if (energyTapCount <= 28 && whiteBarMaxEnergy && whiteBarMaxEnergy->element().parent())
        whiteBarMaxEnergy->element().parent()->setActive(false);
    if (!tournamentAssigned()) {
        // Nothing to fight for: the arena closes itself (its hiding steps run).
        PopupsControl::PC(scene()).TurnOnOffBattleArena(false);
        return;
    }
    if (storeUpgradesScript.upgradesArray.size() > StoreUpgrades::kEnergyPerTap)
        upgradeTmp = storeUpgradesScript.upgradesArray[StoreUpgrades::kEnergyPerTap].GetUpgradeValue();
    timeLeft = tournaments.timeLeft;
    if (timeText) timeText->setText(std::to_string(timeLeft));
    goldEarnedPerCoin = tournaments.GetCoinValueBattleArena();
    // With no time left the outcome counts as already handled, so reopening the arena starts no
    // clock and draws no second result.
    if (timeLeft != 0) {
        // Cancelled before it is scheduled, so that showing the arena again cannot leave two
        // clocks ticking.
        cancelScheduled("EverySecond");
        schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); });
        openWinLosePopupOnce = false;
    } else {
        openWinLosePopupOnce = true;
    }
    AudioManager::AM(scene()).PlayBattleScreenMusic(false);
    if (element().activeInHierarchy()) {
        cancelScheduled("TapCoachEverySeconds");
        schedule("TapCoachEverySeconds", 0.0, 1.0, [this] { TapCoachEverySeconds(); });
    }
    // Forgets what the labels last showed, so that the refresh below sees a change and writes both
    // texts again.
    shown_money_ = -1.0f;
    shown_gems_ = -1;
    refreshTotals();
}

// Settles debts first, then clears the copies, then undoes the running skills. The skills are
// reset by hand because the routines that would have ended them stop with the arena.
void BattleScreen::onHidden() {
    AudioManager::AM(scene()).PlayMenuMusic(false);
    cancelScheduled("TapCoachEverySeconds");
    cancelScheduled("EverySecond");
    // Leaving ends the routines that would have paid: what the player was
    // shown as won is given now.
    payCoins(coins_owed_);
    coins_owed_ = 0;
    // Taken out of the member first, so the list is already empty while the reductions are applied
    // and none can be settled twice.
    const std::vector<PendingReduction> reductions = std::move(reductions_);
    reductions_.clear();
    for (const PendingReduction& r : reductions) applyTimeReduction(r.seconds, false);
    if (goldFolder)
        for (std::size_t i = 0; i < goldFolder->childCount(); ++i) goldFolder->child(i)->remove();
    if (ringTapsFolder)
        for (std::size_t i = 0; i < ringTapsFolder->childCount(); ++i) ringTapsFolder->child(i)->remove();
    // The pool points at the ring elements just removed from the folder, so both lists must be
    // dropped with them; a spare kept here would be shown again after its element is gone.
    rings_.live.clear();
    rings_.spare.clear();
    coinFrequencyLengthHolder = tuning.coinFrequencyLengthDefault;
    isVortexSkillActive = false;
    if (vortexSwirl) vortexSwirl->setActive(false);
    // The list was not redrawn while the arena covered it.
    if (tournaments.assignedObjIndex != -1) tournaments.UpdateTournamentTextActive();
}

void BattleScreen::EverySecond() {
    timeLeft = tournaments.timeLeft;
    if (timeText) timeText->setText(numberFormat.SecondsToFormatedTime(timeLeft));
    // The flag is set before the result is asked for, so later ticks at 0 do not ask again. Only
    // showing the arena with time left clears it.
    if (timeLeft <= 0 && !openWinLosePopupOnce && element().activeInHierarchy()) {
        openWinLosePopupOnce = true;
        tournaments.FindIfWonOrLost(tournaments.assignedObjIndex);
    }
    // With the default of 10 the warning sounds on the tick that reads exactly 10, while the
    // countdown below runs for 10 down to 1 and leaves out 0.
    if (timeLeft == tuning.warningSeconds) AudioManager::AM(scene()).PlaySoundIndicatingTournamentIsCloseToBeingDone();
    if (timeLeft >= 1 && timeLeft <= tuning.warningSeconds)
        PlayAnimations::PA(scene()).TimeRemainingCountDownBattleArena(timeLeft);
}

// Adds energy directly rather than through a tap, so the coach makes no ring, does not count
// toward the next coin and is not reported to the match. It reads the upgrade at each tick, so a
// new value works at once.
void BattleScreen::TapCoachEverySeconds() {
    if (reachedEnergyMax) return;
    if (storeUpgradesScript.upgradesArray.size() <= StoreUpgrades::kEnergyPerTap) return;
    AddToEnergyBar(storeUpgradesScript.upgradesArray[StoreUpgrades::kEnergyPerTap].GetUpgradeValue());
}

void BattleScreen::onFrame(float) {
    putAwayRings();
    const InputState* input = scene().services().input;
    // Touches win over the primary pointer, whose release is read only when the frame has no
    // touches. A finger also reported as the pointer is therefore not counted twice.
    std::vector<Vec2> lifted;
    if (input && !input->touches.empty())
        lifted = arena::liftedAmongFirstFingers(input->touches);
    else if (input && input->primary_released)
        lifted.push_back(input->primary_position);
    if (!lifted.empty()) {
        const CameraView view = viewForLayer(scene(), DrawLayer::Arena);
        // One look at the tree for all of them: a tap adds no hit area that
        // another finger of the same moment could have meant.
        SceneElement* hits[arena::kMaxFingers] = {};
        hitTestPoints(scene(), lifted.data(), lifted.size(), hits);
        for (std::size_t i = 0; i < lifted.size(); ++i) {
            // This check also collects a coin under the finger and then answers false, so catching
            // a coin is not a tap as well. Two fingers on one coin pay once, because the first
            // clears the tag the second would need.
            if (!ClickedCheckIfColliderHit(hits[i])) continue;
            const Vec2 w = view.screenToWorld(lifted[i]);
            OnClick({w.x, w.y, 0.0f});
        }
    }
    // Reduced motion: the swirl shows the vortex without turning.
    if (vortexSwirl && vortexSwirl->activeSelf() && !scene().reducedMotion()) {
        // 240 degrees a second is one turn in 1.5 s whatever the frame rate. The remainder by 360
        // keeps the angle small, so the float stays precise however long the vortex runs.
        swirl_deg_ = std::fmod(swirl_deg_ + 240.0f * static_cast<float>(scene().frameDelta()), 360.0f);
        vortexSwirl->setLocalRotationDeg(swirl_deg_);
    }
    refreshTotals();
}

bool BattleScreen::ClickedCheckIfColliderHit(Vec2 screen) { return ClickedCheckIfColliderHit(hitTest(scene(), screen)); }

bool BattleScreen::ClickedCheckIfColliderHit(SceneElement* hit) {
    if (!hit) return false;
    if (hit == battleScreenBoxColliderTouchZone) return true;
    // During the vortex a touched coin is left alone: the skill sends coins off by itself and pays
    // for them.
    if (hit->tag() == kCoinTag && !isVortexSkillActive) CollectCoin(*hit);
    return false;
}

Vec3 BattleScreen::valueTextStart(Vec3 coin_at, const SceneElement& label) const {
    // The value rises inside the tap zone: a coin caught at the top must not
    // carry it up over the time and the win chance.
    const auto* zone = battleScreenBoxColliderTouchZone ? battleScreenBoxColliderTouchZone->getComponent<HitBox>() : nullptr;
    if (!zone) return coin_at;
    const float top = battleScreenBoxColliderTouchZone->worldPosition().y + zone->offset.y + zone->size.y * 0.5f;
    const auto* fade = label.getComponent<ShowThenFade>();
    const float rise = fade ? fade->rise : 0.0f;
    // Top edge less the rise and half the text's height is the highest allowed start. With the
    // edge at 10 and a rise of 2 that is 10 - 2 - 0.9 = 7.1; a coin caught lower keeps its own
    // height.
    coin_at.y = std::min(coin_at.y, top - rise - kCoinValueHalfHeight);
    return coin_at;
}

void BattleScreen::CollectCoin(SceneElement& coin) {
    if (goldCoinValueText && goldCoinValueTextFolder) {
        SceneElement& label = goldCoinValueText->clone(goldCoinValueTextFolder);
        label.setName("coin_value");
        // Placed and filled before it is activated, because the rise plays from where the label
        // stands when it is shown.
        label.setWorldPosition(valueTextStart(coin.worldPosition(), label));
        if (label.childCount() > 0)
            if (auto* text = label.child(0)->getComponent<TextLabel>()) text->setText(arena::coinValueText(goldEarnedPerCoin));
        label.setActive(true);
        // Goes 0.1 s before the clip ends, 0.8 s with the default of 0.9. The floor of 0.05 keeps
        // a very short clip from giving a zero or negative delay.
        label.removeAfter(std::max(0.05, static_cast<double>(tuning.goldCoinMainClip) - 0.1));
    }
    AudioManager::AM(scene()).CoinSelected();
    const Vec3 target = coinEarnedMoveTo ? coinEarnedMoveTo->worldPosition() : coin.worldPosition();
    // With the default timings the coin is paid and removed at 0.4 s, while its 0.5 s flight is
    // still under way.
    flyCoinTo(coin, target, tuning.coinFlightToTotal_s, tuning.coinPayoutDelay_s);
    coin.removeAfter(tuning.coinPayoutDelay_s);
}

// Shared by caught coins and the vortex. Clearing the tag is what makes a coin pay once: touches
// and the vortex's sweep both look for it. The body is stopped so that falling does not pull
// against the tween.
void BattleScreen::flyCoinTo(SceneElement& coin, Vec3 world_target, double seconds, double payout_after_s) {
    // Collected once: no longer a coin to touch, and no longer falling.
    coin.setTag("");
    if (auto* body = coin.getComponent<PhysicsBody>()) {
        body->setVelocity({});
        body->setGravityScale(0.0f);
    }
    scene().tweens().run(coin, TweenSequence().moveWorld(world_target, seconds));
    // Owed from the moment the flight starts, so that leaving early still pays. The routine holds
    // no reference to the coin, which may be gone by then, and does nothing if the debt was
    // already settled.
    ++coins_owed_;
    startRoutine(TimedRoutine().wait(payout_after_s).then([this] {
        if (coins_owed_ <= 0) return;
        --coins_owed_;
        if (sparkParticleSystem) sparkParticleSystem->play();
        payCoins(1);
    }));
}

void BattleScreen::payCoins(std::int32_t coins) {
    if (coins <= 0) return;
    // Counted with the money they pay, in one write.
    PrefStore& prefs = *scene().services().prefs;
    PrefBatch batch(prefs);
    statistics::CountCoinsCollected(prefs, coins);
    // Uses the coin value set at the last showing: three coins at 5 add 15.
    GameManager::GM(scene()).AddOrSubtractToEarnings(static_cast<float>(goldEarnedPerCoin) * static_cast<float>(coins));
}

// The hint is tested before the count goes up, so with a limit of 6 the finger hides on the
// seventh counted tap. The ring, the coin count and the match see every tap; only the energy
// depends on the columns and on a full bar.
void BattleScreen::OnClick(Vec3 tmpPosition) {
    if (fingerBattleScreenTutorial && fingerBattleScreenTutorial->activeSelf() &&
        tapCounterParticleSystemGoldFalling >= tuning.hideFingerAfterTaps)
        fingerBattleScreenTutorial->setActive(false);
    AudioManager::AM(scene()).TappedInBattleArena();
    if (touchedParticle && ringTapsFolder) showRing(tmpPosition);
    ++tapCounterParticleSystemGoldFalling;
    // The count must exceed the threshold: at the default 15 a coin falls on the 16th tap, and at
    // the skill's 3 on the 4th. The drop sets the count back to 0.
    if (arena::coinDropDue(tapCounterParticleSystemGoldFalling, coinFrequencyLengthHolder)) CreateFallingGoldCoin();
    const std::int32_t c = sbaScript->skillColumnOn;
    const std::int32_t a = skillsUpgradesScript.GetAmtOfActiveSkillsUnlocked();
    if (arena::tapAddsEnergy(c, a, reachedEnergyMax)) AddToEnergyBar(upgradeTmp);
    liveMatch->OnTap();
}

// Reuses a hidden ring when there is one, otherwise clones the template. A spare is rewound while
// still hidden, since activating it starts its effect from the look it then has.
void BattleScreen::showRing(Vec3 at) {
    Ring ring;
    if (!rings_.spare.empty()) {
        ring = rings_.spare.back();
        rings_.spare.pop_back();
        // Drawn over the older rings, as a new copy would be.
        ring.element->setAsLastSibling();
        if (ring.fade) ring.fade->rewind();
    } else {
        SceneElement& copy = touchedParticle->clone(ringTapsFolder);
        ring.element = &copy;
        ring.fade = copy.getComponent<ShowThenFade>();
    }
    ring.element->setWorldPosition({at.x, at.y, touchedParticle->worldPosition().z});
    ring.element->setActive(true);
    ring.until_s = scene().time() + tuning.ringLifetime_s;
    // Holds the earliest expiry among the live rings, which lets the check in each frame stop
    // without walking the list.
    if (rings_.live.empty() || ring.until_s < rings_.next_expiry_s) rings_.next_expiry_s = ring.until_s;
    rings_.live.push_back(ring);
}

void BattleScreen::putAwayRings() {
    // Due by the same rule as a removal after a delay.
    const double now = scene().time() + 1e-7;
    if (rings_.live.empty() || now < rings_.next_expiry_s) return;
    // Kept rings are packed to the front in their old order. The write position never passes the
    // one being read, so no unread ring is overwritten, and the resize cuts off the leftovers.
    std::size_t kept = 0;
    double next = 0.0;
    for (const Ring& r : rings_.live) {
        if (r.until_s <= now) {
            r.element->setActive(false);
            rings_.spare.push_back(r);
        } else {
            next = kept == 0 ? r.until_s : std::min(next, r.until_s);
            rings_.live[kept++] = r;
        }
    }
    rings_.live.resize(kept);
    rings_.next_expiry_s = next;
}

void BattleScreen::CreateFallingGoldCoin() {
    // Reset before the checks below, so the count starts over even when there is no template to
    // drop.
    tapCounterParticleSystemGoldFalling = 0;
    if (!goldCoinObj || !goldFolder) return;
    RandomSource* random = scene().services().random;
    const float x = random ? random->range(tuning.coinMinX, tuning.coinMaxX) : 0.0f;
    const Vec3 t = goldCoinObj->localPosition();
    SceneElement& coin = goldCoinObj->clone(goldFolder);
    coin.setLocalPosition({x, t.y, t.z});
    coin.setName(kCoinCopyName);
    coin.setActive(true);
    coin.removeAfter(tuning.coinLifetime_s);
    // The vortex swept up the coins present when it began, so one born later is sent off here. A
    // 0.5 s flight pays at 0.49 s, just ahead of the coin's removal.
    if (isVortexSkillActive && vortexObjSkillParticle) {
        const double flight = tuning.coinsMoveToVortexLengthOfTime;
        flyCoinTo(coin, vortexObjSkillParticle->worldPosition(), flight, flight - 0.01);
        coin.removeAfter(flight);
    }
}

std::int32_t BattleScreen::coinsOnScreen() const {
    if (!goldFolder) return 0;
    std::int32_t n = 0;
    for (std::size_t i = 0; i < goldFolder->childCount(); ++i) n += goldFolder->child(i)->isBeingRemoved() ? 0 : 1;
    return n;
}

void BattleScreen::AddToEnergyBar(float amt) {
    const arena::EnergySplit split = arena::splitEnergy(amtEnergyBar, amt);
    // Stored before any unit is placed. If one of them fills the bar and unlocks a column, the bar
    // empties and the remaining units of the same gain go into the fresh one.
    amtEnergyBar = split.pending;
    for (std::int32_t k = 0; k < split.units; ++k) placeEnergyUnit();
}

// The count before this unit is also the index of the segment to light, so the first unit lights
// segment 0. A unit that finds the bar full is not counted; it only asks whether the bar can be
// spent.
void BattleScreen::placeEnergyUnit() {
    const std::int32_t n = energyTapCount;
    SceneElement* frame = whiteBarMaxEnergy ? whiteBarMaxEnergy->element().parent() : nullptr;
    switch (arena::placeUnit(n, whiteBarScale())) {
        case arena::UnitPlacement::LightSegment:
            if (static_cast<std::size_t>(n) < energyBars.size()) energyBars[static_cast<std::size_t>(n)]->setActive(true);
            ++energyTapCount;
            break;
        case arena::UnitPlacement::GrowWhiteBar:
            if (frame) frame->setActive(true);
            // Grows from the empty scale of 0.01 in steps of 0.05, so three units give 0.16.
            setWhiteScale(whiteBarScale() + tuning.incrementWhiteScaleBarBy);
            ++energyTapCount;
            break;
        case arena::UnitPlacement::BarFull:
            if (frame && n <= 50) frame->setActive(true);
            ResetEnergyBar();
            break;
    }
}

float BattleScreen::whiteBarScale() const { return whiteBarMaxEnergy ? whiteBarMaxEnergy->scale().x : 0.0f; }

void BattleScreen::setWhiteScale(float x) {
    if (!whiteBarMaxEnergy) return;
    const Vec2 s = whiteBarMaxEnergy->scale();
    whiteBarMaxEnergy->setScale({x, s.y});
    // Placed from its fixed left edge, never from where it stands now: the
    // bar is emptied (an outcome drawn from the list) before the arena is
    // ever shown as well as after.
    SceneElement& bar = whiteBarMaxEnergy->element();
    Vec3 at = bar.localPosition();
    // The position is the bar's middle, so half its scaled width is added to the left edge. With
    // the edge at 0, a width of 10 and a scale of 0.5 the middle is at 2.5 and the bar covers 0 to
    // 5.
    at.x = whiteBarLeftX + whiteBarMaxEnergy->size().x * x * 0.5f;
    bar.setLocalPosition(at);
}

// Leaves the pending energy alone, so what a gain did not place carries over into the next bar.
void BattleScreen::emptyBar() {
    setWhiteScale(tuning.whiteBarEmptyScale);
    for (SceneElement* s : energyBars) s->setActive(false);
    energyTapCount = 0;
    if (whiteBarMaxEnergy && whiteBarMaxEnergy->element().parent()) whiteBarMaxEnergy->element().parent()->setActive(false);
}

void BattleScreen::ResetEnergyBar() {
    const std::int32_t c = sbaScript->skillColumnOn;
    const std::int32_t a = skillsUpgradesScript.GetAmtOfActiveSkillsUnlocked();
    Log::write(fmt::format("SKILL COLUMN ON: {}", c));
    Log::write(fmt::format("Active Skills unlocked: {}", a - 1));
    // If no column can be unlocked the bar stays full and the flag stops the coach; showing the
    // arena again or a full reset clears it.
    if (arena::fullBarUnlocksColumn(c, a)) {
        reachedEnergyMax = false;
        AudioManager::AM(scene()).SkillEnergized();
        sbaScript->SkillUnlocked();
        emptyBar();
    } else {
        reachedEnergyMax = true;
    }
}

// Unlike the emptying after an unlock, this also drops the pending energy and lets the coach and
// taps add again.
void BattleScreen::FullResetEnergyBar() {
    reachedEnergyMax = false;
    emptyBar();
    amtEnergyBar = 0.0f;
    if (yellowBarEnergy) lastCreatedEnergyBarPosition = yellowBarEnergy->localPosition();
}

void BattleScreen::ResetTournamentResultsShown() {
    emptyBar();
    sbaScript->ResetAllSkillsToLocked();
    // Otherwise the coach would start refilling the bar just emptied; the next showing starts it
    // again.
    cancelScheduled("TapCoachEverySeconds");
    // The match shows the outcome just drawn, before its popup is seen.
    liveMatch->OnOutcome();
}

void BattleScreen::EnergyBubbleSelected() {
    const float value = storeUpgradesScript.GetAmtForUpgrade(StoreUpgrades::kEnergyBubble);
    // Separate gains of 1, not one large gain, because the split into units is not proportional: a
    // single sum could place a different number.
    for (std::int32_t i = 0, n = arena::energyBubbleGains(value); i < n; ++i) AddToEnergyBar(1.0f);
}

bool BattleScreen::DecreaseTotalTimeBy(std::int32_t amtToDecrease) {
    // The time belongs to the assigned tournament; with none, nothing changes.
    if (!tournamentAssigned()) return false;
    // Both copies of the time are lowered, so the screen's is right before the next tick, and the
    // tournament's is saved at once.
    timeLeft -= amtToDecrease;
    tournaments.SubtractFromTimeLeft(amtToDecrease);
    tournaments.SaveAssignment(tournaments.assignedObjIndex);
    return true;
}

void BattleScreen::IncreaseBonusProb(float amtToIncreaseBy) {
    // The bonus belongs to the assigned tournament; with none it is dropped.
    if (!tournamentAssigned()) return;
    tournaments.UpdateBonusProbability(tournaments.assignedObjIndex, amtToIncreaseBy);
    tournaments.SaveAssignment(tournaments.assignedObjIndex);
    probabilityTextBattleArenaScript->UpdateText(amtToIncreaseBy);
}

void BattleScreen::IncreaseTeamStrength(std::int32_t amtToIncreaseBy) {
    if (!tournamentAssigned()) return;
    tournaments.AddBubbleStrength(tournaments.assignedObjIndex, amtToIncreaseBy);
    tournaments.SaveAssignment(tournaments.assignedObjIndex);
}

void BattleScreen::SeletedPlayerStrengthIncrease(float amtToIncreaseBy) { IncreaseBonusProb(amtToIncreaseBy); }

void BattleScreen::SelectedIncreaseCoinFrequencySkill(float timeToBeActivedFor) {
    // The taps already counted stay: if more than 3 are waiting, the very next tap drops a coin.
    coinFrequencyLengthHolder = tuning.coinFrequencyLengthSkillUnlocked;
    startRoutine(TimedRoutine().wait(std::max(0.0f, timeToBeActivedFor)).then([this] {
        coinFrequencyLengthHolder = tuning.coinFrequencyLengthDefault;
    }));
}

void BattleScreen::SelectedVortexSkill(float timeVortexIsActiveFor) {
    isVortexSkillActive = true;
    if (vortexSwirl) vortexSwirl->setActive(true);
    if (goldFolder && vortexObjSkillParticle) {
        const double flight = tuning.coinsMoveToVortexLengthOfTime;
        const Vec3 target = vortexObjSkillParticle->worldPosition();
        for (std::size_t i = 0; i < goldFolder->childCount(); ++i) {
            SceneElement& coin = *goldFolder->child(i);
            // A coin already collected flies to the total and is paid there.
            if (coin.isBeingRemoved() || coin.tag() != kCoinTag) continue;
            flyCoinTo(coin, target, flight, flight - 0.01);
            coin.removeAfter(flight);
        }
    }
    startRoutine(TimedRoutine().wait(std::max(0.0f, timeVortexIsActiveFor)).then([this] {
        isVortexSkillActive = false;
        if (vortexSwirl) vortexSwirl->setActive(false);
    }));
}

// The routine finds its entry by id because the list shifts as other reductions finish. A delay of
// 2 fires at 3.1 s. If hiding has applied the reduction first, the entry is gone and nothing more
// happens.
void BattleScreen::SelectedReduceTime(float whenToActivate, float amtOfTimeToSubtract) {
    const std::uint64_t id = next_reduction_id_++;
    reductions_.push_back({id, amtOfTimeToSubtract});
    startRoutine(TimedRoutine().wait(std::max(0.0, static_cast<double>(whenToActivate) + 1.1)).then([this, id] {
        auto it = std::find_if(reductions_.begin(), reductions_.end(), [id](const PendingReduction& r) { return r.id == id; });
        if (it == reductions_.end()) return;
        // Copied out first, because erasing makes the iterator invalid.
        const float seconds = it->seconds;
        reductions_.erase(it);
        applyTimeReduction(seconds, true);
    }));
}

void BattleScreen::applyTimeReduction(float amtOfTimeToSubtract, bool animate) {
    if (!tournamentAssigned() || timeLeft < 0) return;
    // Fractions are dropped, so 12.9 takes off 12. The screen's copy stops at 0: with 8 s left it
    // becomes 0, not -4.
    const std::int32_t s = arena::wholeSeconds(amtOfTimeToSubtract);
    const std::int32_t before = timeLeft;
    timeLeft = std::max(0, timeLeft - s);
    tournaments.SubtractFromTimeLeft(s);
    tournaments.SaveAssignment(tournaments.assignedObjIndex);
    if (animate) PlayAnimations::PA(scene()).TimeReduceMoveUpAndFadeOut(s, true);
    Log::write(fmt::format("subtractBy: {}", before - s));
    Log::write(fmt::format("subtractBy2: {}", amtOfTimeToSubtract));
}

// Runs every frame, so texts are rebuilt only when an amount differs from the one last shown.
// Payouts need not touch the labels themselves.
void BattleScreen::refreshTotals() {
    const GameManager& gm = GameManager::GM(scene());
    if (moneyText && gm.GetEarnings() != shown_money_) {
        shown_money_ = gm.GetEarnings();
        moneyText->setText(gm.MoneyText(shown_money_));
    }
    if (gemsText && gm.GetAmountOfGems() != shown_gems_) {
        shown_gems_ = gm.GetAmountOfGems();
        gemsText->setText(std::to_string(shown_gems_));
    }
}

}  // namespace clutch
