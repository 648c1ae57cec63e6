#pragma once
// The arena's five skill columns: four regular ones showing the skill the
// store placed in each, and the ultimate. Full energy bars unlock them one
// at a time; firing any unlocked column locks them all and empties the bar,
// so the player weighs an early skill now against later columns and the
// ultimate, which fires the skills of two different columns drawn at random.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "store/skill_rules.h"

namespace clutch {

class AnimationController;
class ParticleEffect;
class BattleScreen;
class LiveMatch;
class SpriteView;
class StoreSkills;
class TouchButton;

// Per skill: the sprite ids of its unlocked (0) and locked (1) icon.
struct ArrayDouble {
    std::array<std::int32_t, 2> idOnOff{};
};

class SkillsBattleArena : public ComponentBase<SkillsBattleArena> {
public:
    // Fixed ids of the column sprite set for columns without a skill record.
    static constexpr std::int32_t kEmptyColumnSprite = 10;
    static constexpr std::int32_t kUltLockedSprite = 6;
    static constexpr std::int32_t kUltUnlockedSprite = 2;
    static constexpr std::int32_t kUltimate = 4;
    static constexpr double kUnlockLookDelay_s = 0.2;
    static constexpr float kStrengthBonus = kTeamSpiritBonus;

    // The skills the store placed in the columns; the arena they act on.
    SkillsBattleArena(StoreSkills& skills, BattleScreen& battle) : storeSkillScript(skills), battleScreen(battle) {}

    StoreSkills& storeSkillScript;
    BattleScreen& battleScreen;
    LiveMatch* liveMatch = nullptr;  // the arena's live match, told of every skill fired
    // Columns 0 to 3 regular, 4 the ultimate; each has its art, a spin
    // (the trigger "Rotate360") and, as its first child, its lock mark.
    std::array<SceneElement*, 5> skillColumn{};
    std::array<SpriteView*, 5> columnArt{};
    std::array<AnimationController*, 5> columnSpin{};
    std::vector<ArrayDouble> skillsIdOnOff;
    std::string spriteSet = "skills";
    // Per column: the activation effect, with two effects of its own that the
    // vortex stretches with it.
    struct Activation {
        ParticleEffect* main = nullptr;
        std::array<ParticleEffect*, 2> parts{};
    };
    std::array<Activation, 5> activation{};
    // The unlock bursts: the regular one moves to the column it lights.
    ParticleEffect* particleUnlockedRegularSkill = nullptr;
    ParticleEffect* particleUnlockedUltSkill = nullptr;
    std::int32_t skillColumnOn = -1;

    void onShown() override;
    void onFirstFrame() override;

    void SkillSelected(std::int32_t skillColumnSelected);
    void SkillUnlocked();
    void ResetAllSkillsToLocked();
    void UpdateSkillsIconAndOrder();
    void UpdateLockMarks();
    void SkillColumnActivateAbility(std::int32_t column);

    std::int32_t iconOf(std::int32_t column) const;

private:
    std::int32_t skillIn(std::int32_t column) const;
    void setIcon(std::int32_t column, std::int32_t sprite);
    void spin(std::int32_t column);
    void playActivation(std::int32_t column);
    float activationDuration(std::int32_t column) const;
};

// The touch handler of one arena column's button.
class SkillSelected : public ComponentBase<SkillSelected> {
public:
    SkillSelected(std::int32_t column, SkillsBattleArena& columns) : skillColumn(column), battleScreenObj(columns) {}
    std::int32_t skillColumn = 0;
    SkillsBattleArena& battleScreenObj;
    TouchButton* uiItem = nullptr;

    void onFirstFrame() override;
    void OnClickUIItem(TouchButton& button);
};

}  // namespace clutch
