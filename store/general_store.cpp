/*
 * Switches the store popup between its three tabs and passes its showing and hiding on to the
 * store components behind it. A tab click ends in SetActiveSection, which restyles the tabs and
 * leaves one section element active. No member stores the current section: ActiveSection reads it
 * back from the elements. Showing and hiding are handled as a pair, so the skills refresh that
 * onShown starts is stopped by onHidden.
 */
#include "store/general_store.h"

#include "audio/audio_manager.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "store/gem_items.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"

namespace clutch {
namespace {

void setActive(SceneElement* e, bool on) {
    if (e) e->setActive(on);
}

}  // namespace

void GeneralStore::onCreated() { UpdatePrestigeText(); }

void GeneralStore::onFirstFrame() {
    // A second run would subscribe each tab again, and one click would then switch sections and
    // play its sound twice.
    if (wired_) return;
    wired_ = true;
    uiItemUpgrades = tabUpgrades ? tabUpgrades->getComponent<TouchButton>() : nullptr;
    uiItemSkills = tabSkills ? tabSkills->getComponent<TouchButton>() : nullptr;
    uiItemsPremium = tabPremium ? tabPremium->getComponent<TouchButton>() : nullptr;
    if (uiItemUpgrades) uiItemUpgrades->subscribe(ButtonEvent::Clicked, [this] { OnClickUpgradesTab(); });
    if (uiItemSkills) uiItemSkills->subscribe(ButtonEvent::Clicked, [this] { OnClickSkillsTab(); });
    if (uiItemsPremium) uiItemsPremium->subscribe(ButtonEvent::Clicked, [this] { OnClickPremiumTab(); });
}

void GeneralStore::onShown() {
    cashGemUpgrades.UpdateGemBtnsColor();
    storeUpgrades.EnabledStorePopupIsActive();
    storeSkills.StartInvokeOnEnable();
    UpdatePrestigeText();
}

void GeneralStore::onHidden() {
    storeUpgrades.DisabledStorePopupIsNotActive();
    storeSkills.CancelInvokeOnDiable();
}

// Gives null for a null tab or an element that is not one of the three, and SetActiveSection then
// skips that tab's styling. The null checks matter while a tab member is itself null, since the
// two would compare equal.
StoreTabParts* GeneralStore::partsOf(SceneElement* tab) {
    if (tab && tab == tabUpgrades) return &upgradesTabParts;
    if (tab && tab == tabSkills) return &skillsTabParts;
    if (tab && tab == tabPremium) return &premiumTabParts;
    return nullptr;
}

void GeneralStore::SetActiveSection(SceneElement* activeTab, SceneElement* unactiveTab1, SceneElement* unactiveTab2,
                                    SceneElement* activeSection, bool playSound) {
    if (StoreTabParts* p = partsOf(activeTab)) {
        setActive(p->blackTab, false);
        setActive(p->glowTab, true);
        if (p->tabText) p->tabText->setColor(kSelectedText);
    }
    for (SceneElement* other : {unactiveTab1, unactiveTab2}) {
        if (StoreTabParts* p = partsOf(other)) {
            setActive(p->blackTab, true);
            setActive(p->glowTab, false);
            if (p->tabText) p->tabText->setColor(kUnselectedText);
        }
    }
    // All three are hidden before one is shown, so the result does not depend on which section was
    // open before. A null activeSection leaves none shown, which ActiveSection reports as
    // Upgrades.
    setActive(upgradesSection, false);
    setActive(skillsSection, false);
    setActive(premiumSection, false);
    setActive(activeSection, true);
    if (playSound) AudioManager::AM(scene()).ButtonPressedSound();
}

void GeneralStore::OnClickUpgradesTab() {
    SetActiveSection(tabUpgrades, tabSkills, tabPremium, upgradesSection, true);
}

void GeneralStore::OnClickSkillsTab(bool playSound) {
    SetActiveSection(tabSkills, tabUpgrades, tabPremium, skillsSection, playSound);
}

void GeneralStore::OnClickPremiumTab() {
    SetActiveSection(tabPremium, tabUpgrades, tabSkills, premiumSection, true);
}

GeneralStore::Section GeneralStore::ActiveSection() const {
    if (skillsSection && skillsSection->activeSelf()) return Section::Skills;
    if (premiumSection && premiumSection->activeSelf()) return Section::Premium;
    return Section::Upgrades;
}

void GeneralStore::UpdatePrestigeText() {
    // One answer drives both the text and the button, so the card cannot say "Completed" and still
    // offer a purchase.
    const bool rows_left = storeUpgrades.PrestigeOpensRows();
    const Localizer* loc = scene().services().localizer;
    if (expandPrestigeGeneralStoreText)
        expandPrestigeGeneralStoreText->setText(term(loc, rows_left ? "prestige_description" : "Completed"));
    // Nothing left to buy: no price to tap in vain.
    setActive(prestigeBuyButton, rows_left);
}

void GeneralStore::RefreshTexts() {
    UpdatePrestigeText();
    storeUpgrades.UpdateGeneralShopText();
    storeSkills.UpdateAllText();
    cashGemUpgrades.UpdateInstantCashText();
}

void ReloadTextPremiumSection::onShown() { cashGemUpgradesScript.UpdateAllText(); }

}  // namespace clutch
