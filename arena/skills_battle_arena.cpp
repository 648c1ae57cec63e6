/*
 * Runs the arena's skill columns around one shared number, skillColumnOn: it starts at -1,
 * SkillUnlocked raises it, and a column can fire once the number has reached its index. Firing
 * goes through SkillSelected, which starts the column's effects, hands the work to
 * SkillColumnActivateAbility, then sets the number back to -1 and empties the energy bar. Icon
 * changes run in timed routines, so they can land after the number has moved on. The button
 * component at the end passes its clicks into SkillSelected.
 */
#include "arena/skills_battle_arena.h"

#include "arena/arena_rules.h"
#include "arena/battle_screen.h"
#include "arena/live_match.h"
#include "audio/audio_manager.h"
#include "core/statistics.h"
#include "platform/animation_controller.h"
#include "platform/particle_effect.h"
#include "platform/pref_store.h"
#include "platform/random_source.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/timed_routine.h"
#include "platform/touch_button.h"
#include "store/skill_rules.h"
#include "store/store_skills.h"

namespace clutch {
namespace {

constexpr const char* kRotate = "Rotate360";

bool validColumn(std::int32_t column) { return column >= 0 && column <= SkillsBattleArena::kUltimate; }

}  // namespace

// Gives -1 for the ultimate too, since it has no store skill of its own. Callers must check the
// result before using it as an index.
std::int32_t SkillsBattleArena::skillIn(std::int32_t column) const {
    if (column < 0 || column > 3) return -1;
    return storeSkillScript.activeSkillsArray[static_cast<std::size_t>(column)];
}

void SkillsBattleArena::setIcon(std::int32_t column, std::int32_t sprite) {
    SpriteView* s = validColumn(column) ? columnArt[static_cast<std::size_t>(column)] : nullptr;
    if (s) s->setSprite(spriteSet, sprite);
}

std::int32_t SkillsBattleArena::iconOf(std::int32_t column) const {
    const SpriteView* s = validColumn(column) ? columnArt[static_cast<std::size_t>(column)] : nullptr;
    return s ? s->spriteId() : -1;
}

void SkillsBattleArena::onShown() {
    // The looks follow the unlock state at every opening: a look change still
    // waiting when the arena was left would otherwise be lost.
    UpdateSkillsIconAndOrder();
    // UpdateSkillsIconAndOrder covers columns 0 to 3 only, so the ultimate's icon is set
    // separately.
    setIcon(kUltimate, skillColumnOn > 3 ? kUltUnlockedSprite : kUltLockedSprite);
}

void SkillsBattleArena::onFirstFrame() { UpdateLockMarks(); }

void SkillsBattleArena::UpdateLockMarks() {
    const std::array<bool, 5> locked = arenaLockMarks(storeSkillScript.activeSkillsArray);
    for (std::size_t c = 0; c < skillColumn.size(); ++c)
        if (skillColumn[c] && skillColumn[c]->childCount() > 0) skillColumn[c]->child(0)->setActive(locked[c]);
}

void SkillsBattleArena::UpdateSkillsIconAndOrder() {
    for (std::int32_t i = 0; i < 4; ++i) {
        const std::int32_t id = skillIn(i);
        if (id < 0 || static_cast<std::size_t>(id) >= skillsIdOnOff.size()) {
            setIcon(i, kEmptyColumnSprite);
            continue;
        }
        // Index 0 is the unlocked look. With skillColumnOn at 1, columns 0 and 1 show it while 2
        // and 3 show the locked one.
        setIcon(i, skillsIdOnOff[static_cast<std::size_t>(id)].idOnOff[i <= skillColumnOn ? 0 : 1]);
    }
}

// The burst plays at once and the icon follows after kUnlockLookDelay_s. A call beyond the
// ultimate still raises skillColumnOn but changes no look.
void SkillsBattleArena::SkillUnlocked() {
    ++skillColumnOn;
    const std::int32_t n = skillColumnOn;
    if (n <= 3) {
        // Each unlock lights its own column, also when several bars fill
        // within the delay (a big energy bubble).
        startRoutine(TimedRoutine().wait(kUnlockLookDelay_s).then([this, n] {
            const std::int32_t id = skillIn(n);
            // Firing a skill during the delay sets skillColumnOn back to -1, and this check then
            // keeps the column from lighting up after the reset.
            if (skillColumnOn >= n && id != -1 && static_cast<std::size_t>(id) < skillsIdOnOff.size())
                setIcon(n, skillsIdOnOff[static_cast<std::size_t>(id)].idOnOff[0]);
        }));
        if (particleUnlockedRegularSkill && skillColumn[static_cast<std::size_t>(n)]) {
            // One burst serves all four regular columns, so it has to be moved before it plays.
            particleUnlockedRegularSkill->element().setWorldPosition(
                skillColumn[static_cast<std::size_t>(n)]->worldPosition());
            particleUnlockedRegularSkill->play();
        }
    } else if (n == kUltimate) {
        startRoutine(TimedRoutine().wait(kUnlockLookDelay_s).then([this] {
            if (skillColumnOn > 3) setIcon(kUltimate, kUltUnlockedSprite);
        }));
        if (particleUnlockedUltSkill) particleUnlockedUltSkill->play();
    }
}

// Columns without a valid skill id keep the icon they have. The unlock count is reset here as well
// as the looks.
void SkillsBattleArena::ResetAllSkillsToLocked() {
    for (std::int32_t i = 0; i < 4; ++i) {
        const std::int32_t id = skillIn(i);
        if (id >= 0 && static_cast<std::size_t>(id) < skillsIdOnOff.size())
            setIcon(i, skillsIdOnOff[static_cast<std::size_t>(id)].idOnOff[1]);
    }
    setIcon(kUltimate, kUltLockedSprite);
    skillColumnOn = -1;
}

void SkillsBattleArena::spin(std::int32_t column) {
    AnimationController* anim = validColumn(column) ? columnSpin[static_cast<std::size_t>(column)] : nullptr;
    if (anim) anim->setTrigger(kRotate);
}

void SkillsBattleArena::playActivation(std::int32_t column) {
    if (!validColumn(column)) return;
    if (ParticleEffect* p = activation[static_cast<std::size_t>(column)].main) p->play();
}

float SkillsBattleArena::activationDuration(std::int32_t column) const {
    if (!validColumn(column)) return 0.0f;
    const ParticleEffect* p = activation[static_cast<std::size_t>(column)].main;
    return p ? p->duration_s : 0.0f;
}

void SkillsBattleArena::SkillSelected(std::int32_t col) {
    if (col < 0 || col > kUltimate) return;
    // The ultimate has no skill id, so its column number stands in to get past the -1 check below.
    // For regular columns, -1 means there is nothing to fire.
    const std::int32_t id = col == kUltimate ? kUltimate : skillIn(col);
    // With skillColumnOn at 2, columns 0 to 2 can fire and 3 and 4 are refused.
    if (id == -1 || skillColumnOn < col) return;
    statistics::CountSkillFired(*scene().services().prefs);
    spin(col);
    startRoutine(TimedRoutine().wait(0.0).then([this] { ResetAllSkillsToLocked(); }));
    playActivation(col);
    if (col < kUltimate) {
        SkillColumnActivateAbility(col);
    } else {
        AudioManager::AM(scene()).ActivedUltSkill();
        liveMatch->OnUltimate();
        std::array<std::int32_t, 4> draws{};
        RandomSource* random = scene().services().random;
        // Each draw lies from 1 to 100. Without a random source all four are 1, so the pair no
        // longer varies.
        for (std::int32_t& d : draws) d = random ? random->range(1, 100) : 1;
        const auto [first, second] = arena::ultimateColumns(draws);
        spin(first);
        spin(second);
        for (double after : {1.0, 2.0}) {
            // The column numbers are copied into the routine because it runs after this call's
            // locals are gone. Together with the spins above, the pair turns at 0, 1 and 2
            // seconds.
            startRoutine(TimedRoutine().wait(after).then([this, a = first, b = second] {
                spin(a);
                spin(b);
            }));
        }
        playActivation(first);
        playActivation(second);
        SkillColumnActivateAbility(first);
        SkillColumnActivateAbility(second);
    }
    // Set directly as well as in the routine started above, so a further click is refused whether
    // or not that routine has run yet.
    skillColumnOn = -1;
    battleScreen.FullResetEnergyBar();
}

// The skill id, not the column, decides what happens; the column only selects which activation
// effect is used. The ultimate calls this once for each drawn column, and a column without a skill
// returns before anything is told or played. liveMatch must be bound by then.
void SkillsBattleArena::SkillColumnActivateAbility(std::int32_t column) {
    const std::int32_t id = skillIn(column);
    if (id < 0 || static_cast<std::size_t>(id) >= storeSkillScript.skillsArray.size()) return;
    const float power = storeSkillScript.skillsArray[static_cast<std::size_t>(id)].GetPowerAmt();
    liveMatch->OnSkill(id);
    AudioManager& audio = AudioManager::AM(scene());
    switch (id) {
        case 0:
            audio.ActivatedCoinsDroppingQuickerSkill();
            battleScreen.SelectedIncreaseCoinFrequencySkill(power);
            break;
        case 1: {
            audio.ActivatedVortexCoinCollectorSkill();
            const Activation& effect = activation[static_cast<std::size_t>(column)];
            if (ParticleEffect* p = effect.main) {
                // SkillSelected has already started this effect with its earlier length. It is
                // stopped, given the skill's power as its duration in seconds and played again,
                // with its parts set to the same length.
                p->stop();
                p->duration_s = power;
                for (ParticleEffect* part : effect.parts)
                    if (part) {
                        part->duration_s = power;
                        part->play();
                    }
                p->play();
            }
            battleScreen.SelectedVortexSkill(power);
            break;
        }
        case 2:
            audio.ActivedTimeShiftSkill();
            // The first argument follows the column's effect, half a second short of its length: a
            // 2 second effect passes 1.5.
            battleScreen.SelectedReduceTime(activationDuration(column) - 0.5f, power);
            break;
        case 3:
            audio.ActivatedUpgradePlayersSkill();
            // This skill passes a fixed bonus, so the power read from the store has no part in it.
            battleScreen.SeletedPlayerStrengthIncrease(kStrengthBonus);
            break;
        default: break;
    }
}

void SkillSelected::onFirstFrame() {
    uiItem = element().getComponent<TouchButton>();
    // The subscription is made only if the same element carries a TouchButton; without one, no
    // click reaches the column.
    if (uiItem) uiItem->subscribe(ButtonEvent::Clicked, [this](TouchButton& b) { OnClickUIItem(b); });
}

void SkillSelected::OnClickUIItem(TouchButton&) { battleScreenObj.SkillSelected(skillColumn); }

}  // namespace clutch
