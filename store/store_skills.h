#pragma once
// The skills section of the store: skills bought with money again and again,
// each purchase raising the skill's power and price. A skill's first purchase
// puts it into the first free column of the arena's skill bar.
//
// A purchase is charged first and granted only when the charge went through.
// The arena's columns are refreshed through a hook: the arena screen is built
// after the store manager.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "platform/component.h"
#include "platform/hook.h"

namespace clutch {

class AffordableLook;
class LocalizedTextLeftRight;
class PrefStore;
class SpriteView;
class TextLabel;
class TouchButton;

// One skill as content sets it (content/skills.json), filled by the content
// reader and copied whole. The saved key of its purchase count is its name
// followed by "AmtOfTimesPurchased".
struct SkillTuning {
    std::int32_t amtOfTimesPurchased = 0;  // the starting count; then the saved one
    float increaseRateForCost = 2.0f;
    float startingCostAmount = 10000.0f;
    float amountPower = 1.0f;
    float increasePowerRateBy = 2.0f;
    std::string AmtType = "S";  // "S" (any case): seconds; anything else shows no unit
    std::string name;
};

// One skill: its tuning and its count.
struct Skills : SkillTuning {
    Skills() = default;
    explicit Skills(const SkillTuning& tuning) : SkillTuning(tuning) {}

    float GetCostOfUpgrade() const;
    float GetPowerAmt() const;
    // The saved count, with the current value as the default.
    void GetSavedAmtOfTimesPurchased(const PrefStore& prefs);
    void SaveAmtOfTimesPurchased(PrefStore& prefs) const;
};

// Calls into the arena, which is built after the store.
struct SkillStoreHooks : HookSet {
    explicit SkillStoreHooks(Component& owner) : HookSet(owner, "SkillStoreHooks") {}
    // The arena's columns show their skills and locks again.
    Hook<void()> UpdateSkillsIconAndOrder{*this, "UpdateSkillsIconAndOrder"};
};

// What a store row is made of, handed over by the scene.
struct SkillRow {
    SceneElement* row = nullptr;
    TouchButton* yellowBtn = nullptr;
    AffordableLook* yellowBtnLook = nullptr;
    TextLabel* priceText = nullptr;        // the buy button's first child
    TextLabel* descriptionText = nullptr;  // "description-text"
    SceneElement* lockIcon = nullptr;      // "Lock_icon"
    LocalizedTextLeftRight* terms = nullptr;
    // "maxed-text", shown in the buy button's place once buying again would
    // add nothing.
    SceneElement* maxedMark = nullptr;
};

class StoreSkills : public ComponentBase<StoreSkills> {
public:
    explicit StoreSkills(const SceneElement& coin_burst) : coin_burst_template(coin_burst) {}

    static constexpr int kAffordableAlpha = 255;
    static constexpr int kUnaffordableAlpha = 180;

    // Per regular arena column: the skill id placed in it, or -1. The scene
    // may give column 0 a starting skill; it is also that column's default.
    std::array<std::int32_t, 4> activeSkillsArray{-1, -1, -1, -1};
    std::vector<Skills> skillsArray;
    std::vector<SceneElement*> generalStoreObjs;
    std::vector<SkillRow> rows;
    // The arena's five columns; each one's first child is its lock mark.
    std::array<SceneElement*, 5> battleScreenSkills{};
    NumberText ntScript;
    SkillStoreHooks hooks{*this};
    const SceneElement& coin_burst_template;  // copied at a bought row's button

    void onCreated() override;
    void onLanguageChanged() override { UpdateAllText(); }

    void OnClickUIItem(TouchButton& uiItem);
    void OnDownUIItem(TouchButton&) {}
    // Buys skill `index` with its current price; false when refused (too
    // little money, or a skill for which another purchase adds nothing).
    bool PurchaseSkill(std::int32_t index, SceneElement* touched);
    // The player has skill `index`: bought, or placed in a column by the
    // game (the starter).
    bool Owned(std::int32_t index) const;
    // Owned, and another purchase would add nothing (Team Spirit's bonus is
    // fixed): shown finished, not sold.
    bool Finished(std::int32_t index) const;

    void UpdateText(std::int32_t index);
    void UpdateAllText();
    void UpdateButtons();
    void RemoveLock(std::int32_t index);
    void CheckToRemoveAllLocks();
    void UpdateBattleArenaLocks();
    void UpdateActiveSkillsArray(std::int32_t indexPurchased);
    void SaveActiveSkillColumn(std::int32_t column);
    std::int32_t GetAmtOfActiveSkillsUnlocked() const;
    // A regular arena column (0 to 3) that holds no skill yet: the store's
    // skills section is where one is bought.
    bool ColumnEmpty(std::int32_t column) const;

    // The store popup calls these when it is shown and hidden.
    void StartInvokeOnEnable();
    void CancelInvokeOnDiable();
    void EverySecond();
    void CreateCoinsParticle(SceneElement& uiItemClicked);

    // The row's description as UpdateText writes it.
    std::string DescriptionText(std::int32_t index) const;

private:
    bool validSkill(std::int32_t index) const;
    std::string term(const std::string& name) const;
};

}  // namespace clutch
