#pragma once
// The store popup: three tabs over three sections (upgrades and prestige,
// skills, gem items), exactly one shown. While the popup is shown the store
// components on its manager element refresh their buttons every second.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/scene_element.h"

namespace clutch {

class CashGemUpgrades;
class StoreSkills;
class StoreUpgrades;
class TextLabel;
class TouchButton;

// A tab's parts by the names the design gives them: "blackTab" (the look of
// an unselected tab), "glowTab" (the selected look) and "tab-text".
struct StoreTabParts {
    SceneElement* blackTab = nullptr;
    SceneElement* glowTab = nullptr;
    TextLabel* tabText = nullptr;
};

class GeneralStore : public ComponentBase<GeneralStore> {
public:
    enum class Section { Upgrades, Skills, Premium };

    // The store manager's components the sections show.
    GeneralStore(StoreUpgrades& upgrades, StoreSkills& skills, CashGemUpgrades& gems)
        : storeUpgrades(upgrades), storeSkills(skills), cashGemUpgrades(gems) {}

    SceneElement* tabUpgrades = nullptr;
    SceneElement* tabSkills = nullptr;
    SceneElement* tabPremium = nullptr;
    StoreTabParts upgradesTabParts;
    StoreTabParts skillsTabParts;
    StoreTabParts premiumTabParts;
    SceneElement* upgradesSection = nullptr;
    SceneElement* skillsSection = nullptr;
    SceneElement* premiumSection = nullptr;
    TextLabel* expandPrestigeGeneralStoreText = nullptr;
    // The prestige card's buy button: hidden once nothing is left to buy.
    SceneElement* prestigeBuyButton = nullptr;
    TouchButton* uiItemUpgrades = nullptr;
    TouchButton* uiItemSkills = nullptr;
    TouchButton* uiItemsPremium = nullptr;
    StoreUpgrades& storeUpgrades;
    StoreSkills& storeSkills;
    CashGemUpgrades& cashGemUpgrades;

    static inline const Color kSelectedText = Color::fromBytes(255, 255, 255, 255);
    static inline const Color kUnselectedText = Color::fromBytes(138, 156, 253, 255);

    void onCreated() override;
    void onFirstFrame() override;
    void onShown() override;
    void onHidden() override;
    void onLanguageChanged() override { UpdatePrestigeText(); }

    void OnClickUpgradesTab();
    void OnClickSkillsTab(bool playSound = true);
    void OnClickPremiumTab();
    void SetActiveSection(SceneElement* activeTab, SceneElement* unactiveTab1, SceneElement* unactiveTab2,
                          SceneElement* activeSection, bool playSound);
    // The section whose element is shown (Upgrades when none is).
    Section ActiveSection() const;

    // The texts the store works out (the prestige line, descriptions,
    // prices, the instant cash amount); its fixed labels are bound to their
    // terms.
    void RefreshTexts();

private:
    StoreTabParts* partsOf(SceneElement* tab);
    void UpdatePrestigeText();
    bool wired_ = false;
};

// Re-reads the gem items each time the premium section is shown.
class ReloadTextPremiumSection : public ComponentBase<ReloadTextPremiumSection> {
public:
    explicit ReloadTextPremiumSection(CashGemUpgrades& gems) : cashGemUpgradesScript(gems) {}
    CashGemUpgrades& cashGemUpgradesScript;

    void onShown() override;
};

}  // namespace clutch
