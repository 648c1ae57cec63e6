/*
 * Sells skills, keeps their purchase counts and column placements in the preferences, and redraws
 * the store rows and arena lock marks from them. onCreated loads both before it draws the rows. A
 * click goes through OnClickUIItem to PurchaseSkill, which charges, raises and saves the count,
 * refreshes the rows and places a newly bought skill in a free column. While the popup is shown, a
 * timer repeats the text and button refresh, since earnings can change without a purchase here.
 * Rows, skills and saved column ids are matched by index, so their order must agree.
 */
#include "store/store_skills.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/touch_button.h"
#include "store/localized_text_left_right.h"
#include "store/skill_rules.h"
#include "ui/affordable_look.h"
#include "ui/coin_burst.h"

namespace clutch {

float Skills::GetCostOfUpgrade() const { return skillPrice(startingCostAmount, amtOfTimesPurchased, increaseRateForCost); }

float Skills::GetPowerAmt() const { return skillPower(amountPower, amtOfTimesPurchased, increasePowerRateBy); }

// The name is part of the saved key, so it must be set before this runs, and renaming a skill cuts
// it off from its saved count.
void Skills::GetSavedAmtOfTimesPurchased(const PrefStore& prefs) {
    // A damaged count must not make the price or power nonsense.
    amtOfTimesPurchased = keys::skillTimesPurchased(name).getWithin(prefs, amtOfTimesPurchased, 0,
                                                                    std::numeric_limits<std::int32_t>::max());
}

void Skills::SaveAmtOfTimesPurchased(PrefStore& prefs) const {
    keys::skillTimesPurchased(name).set(prefs, amtOfTimesPurchased);
}

// Columns out of range, the ultimate at index 4 included, count as not empty, so a caller will not
// take them for a place to fill.
bool StoreSkills::ColumnEmpty(std::int32_t column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= activeSkillsArray.size()) return false;
    return activeSkillsArray[static_cast<std::size_t>(column)] == -1;
}

bool StoreSkills::validSkill(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < skillsArray.size();
}

bool StoreSkills::Owned(std::int32_t index) const {
    if (!validSkill(index)) return false;
    if (skillsArray[static_cast<std::size_t>(index)].amtOfTimesPurchased >= 1) return true;
    // A starter skill sits in a column with a count of 0, so the count alone would show it as
    // locked.
    return std::find(activeSkillsArray.begin(), activeSkillsArray.end(), index) != activeSkillsArray.end();
}

bool StoreSkills::Finished(std::int32_t index) const { return Owned(index) && !skillGrowsWithPurchases(index); }

std::string StoreSkills::term(const std::string& name) const {
    return clutch::term(scene().services().localizer, name);
}

void StoreSkills::onCreated() {
    PrefStore& prefs = *scene().services().prefs;
    // Taken before the loop, which overwrites column 0 on its first pass.
    const std::int32_t column0_start = activeSkillsArray[0];
    for (std::size_t c = 0; c < activeSkillsArray.size(); ++c) {
        std::int32_t id = keys::activeSkillsIndex(static_cast<std::int32_t>(c), column0_start).get(prefs);
        if (id != -1 && !validSkill(id)) {
            // A save from a longer table (or damage): the column is free again.
            Log::write(fmt::format("activeSkillsIndex{} holds skill {}, which does not exist; the column is empty", c, id));
            id = -1;
        }
        activeSkillsArray[c] = id;
    }
    hooks.UpdateSkillsIconAndOrder();
    ntScript = NumberText();
    // Loaded before the row locks, texts and buttons below are drawn, since both ownership and
    // price depend on the count.
    for (std::size_t i = 0; i < skillsArray.size(); ++i) skillsArray[i].GetSavedAmtOfTimesPurchased(prefs);
    for (SkillRow& r : rows) {
        if (!r.yellowBtn) continue;
        r.yellowBtn->subscribe(ButtonEvent::Clicked, [this](TouchButton& b) { OnClickUIItem(b); });
        r.yellowBtn->subscribe(ButtonEvent::Pressed, [this](TouchButton& b) { OnDownUIItem(b); });
    }
    CheckToRemoveAllLocks();
    UpdateBattleArenaLocks();
    UpdateAllText();
    UpdateButtons();
}

void StoreSkills::OnClickUIItem(TouchButton& uiItem) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].yellowBtn == &uiItem) PurchaseSkill(static_cast<std::int32_t>(i), &uiItem.element());
}

bool StoreSkills::PurchaseSkill(std::int32_t index, SceneElement* touched) {
    if (!validSkill(index)) return false;
    // Money for nothing is never taken.
    if (Finished(index)) return false;
    GameManager& gm = GameManager::GM(scene());
    Skills& skill = skillsArray[static_cast<std::size_t>(index)];
    // Read before the count goes up, because the cost depends on the count; the amount checked is
    // thus the amount charged.
    const float price = skill.GetCostOfUpgrade();
    if (gm.GetEarnings() < price) return false;
    // Charged before it is granted: a refused charge grants nothing.
    if (!gm.AddOrSubtractToEarnings(-price)) return false;
    // The count stops at its limit rather than wrap.
    if (skill.amtOfTimesPurchased < std::numeric_limits<std::int32_t>::max()) ++skill.amtOfTimesPurchased;
    skill.SaveAmtOfTimesPurchased(*scene().services().prefs);
    RemoveLock(index);
    UpdateText(index);
    UpdateButtons();
    if (touched) CreateCoinsParticle(*touched);
    // Relies on the count raised above: a count of exactly 1 marks the first purchase. The arena
    // locks come after it because they are worked out from the columns this may fill.
    UpdateActiveSkillsArray(index);
    UpdateBattleArenaLocks();
    return true;
}

std::string StoreSkills::DescriptionText(std::int32_t index) const {
    if (!validSkill(index)) return {};
    const Skills& skill = skillsArray[static_cast<std::size_t>(index)];
    if (!Owned(index)) return term("Unlock");
    const LocalizedTextLeftRight* terms =
        static_cast<std::size_t>(index) < rows.size() ? rows[static_cast<std::size_t>(index)].terms : nullptr;
    std::string unit;
    std::string type = skill.AmtType;
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast through unsigned char.
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (type == "S") unit = " " + term("seconds_text");
    // A skill at power 4 with type "s" reads as the left term, "4.00", the seconds term and the
    // right term.
    return fmt::format("{} {:.2f}{} {}", terms ? term(terms->localizedTextKeyLeft) : std::string(),
                       skillEffectShown(index, skill.GetPowerAmt()), unit,
                       terms ? term(terms->localizedTextKeyRight) : std::string());
}

void StoreSkills::UpdateText(std::int32_t index) {
    if (!validSkill(index) || static_cast<std::size_t>(index) >= rows.size()) return;
    const SkillRow& r = rows[static_cast<std::size_t>(index)];
    if (r.descriptionText) r.descriptionText->setText(DescriptionText(index));
    if (r.priceText)
        r.priceText->setText(
            GameManager::GM(scene()).MoneyText(skillsArray[static_cast<std::size_t>(index)].GetCostOfUpgrade()));
    // Finished: no price to tap in vain.
    const bool finished = Finished(index);
    // activeSelf equal to finished means the button is in the wrong state, so setActive is called
    // just on a change, although this runs every second while the popup is shown.
    if (r.yellowBtn && r.yellowBtn->element().activeSelf() == finished) r.yellowBtn->element().setActive(!finished);
    if (r.maxedMark && r.maxedMark->activeSelf() != finished) r.maxedMark->setActive(finished);
}

void StoreSkills::UpdateAllText() {
    for (std::size_t i = 0; i < skillsArray.size(); ++i) UpdateText(static_cast<std::int32_t>(i));
}

void StoreSkills::UpdateButtons() {
    const float earnings = GameManager::GM(scene()).GetEarnings();
    for (std::size_t i = 0; i < rows.size() && i < skillsArray.size(); ++i) {
        if (!rows[i].yellowBtnLook) continue;
        // The same comparison as in PurchaseSkill, so the look agrees with the money check there
        // as of the last refresh.
        const bool affordable = earnings >= skillsArray[i].GetCostOfUpgrade();
        rows[i].yellowBtnLook->Show(affordable, affordable ? kAffordableAlpha : kUnaffordableAlpha);
    }
}

void StoreSkills::RemoveLock(std::int32_t index) {
    if (!validSkill(index) || static_cast<std::size_t>(index) >= rows.size()) return;
    // Works one way: the icon is hidden here and not shown again. Owned must already be true,
    // which is why PurchaseSkill raises the count first.
    if (Owned(index) && rows[static_cast<std::size_t>(index)].lockIcon)
        rows[static_cast<std::size_t>(index)].lockIcon->setActive(false);
}

void StoreSkills::CheckToRemoveAllLocks() {
    for (std::size_t i = 0; i < skillsArray.size(); ++i) RemoveLock(static_cast<std::int32_t>(i));
}

void StoreSkills::UpdateBattleArenaLocks() {
    const std::array<bool, 5> locked = arenaLockMarks(activeSkillsArray);
    for (std::size_t c = 0; c < battleScreenSkills.size(); ++c) {
        SceneElement* column = battleScreenSkills[c];
        // A column that is null or has no children is skipped.
        if (column && column->childCount() > 0) column->child(0)->setActive(locked[c]);
    }
}

void StoreSkills::UpdateActiveSkillsArray(std::int32_t indexPurchased) {
    // A skill already in a column, such as a starter, stops here, so it does not take a second
    // column and the hook is not called.
    for (std::int32_t id : activeSkillsArray)
        if (id == indexPurchased) return;
    if (validSkill(indexPurchased) && skillsArray[static_cast<std::size_t>(indexPurchased)].amtOfTimesPurchased == 1) {
        // With no free column the loop changes nothing, and the purchase still stands.
        for (std::size_t c = 0; c < activeSkillsArray.size(); ++c) {
            if (activeSkillsArray[c] != -1) continue;
            activeSkillsArray[c] = indexPurchased;
            SaveActiveSkillColumn(static_cast<std::int32_t>(c));
            break;
        }
    }
    hooks.UpdateSkillsIconAndOrder();
}

void StoreSkills::SaveActiveSkillColumn(std::int32_t column) {
    if (column < 0 || static_cast<std::size_t>(column) >= activeSkillsArray.size()) return;
    // Column 0's default is irrelevant for a write.
    keys::activeSkillsIndex(column, -1).set(*scene().services().prefs, activeSkillsArray[static_cast<std::size_t>(column)]);
}

std::int32_t StoreSkills::GetAmtOfActiveSkillsUnlocked() const { return placedSkillCount(activeSkillsArray); }

void StoreSkills::StartInvokeOnEnable() {
    // Cancelled first so that two shows in a row leave one timer, not two.
    cancelScheduled("EverySecond");
    schedule("EverySecond", 0.0, 1.0, [this] { EverySecond(); });
}

void StoreSkills::CancelInvokeOnDiable() { cancelScheduled("EverySecond"); }

void StoreSkills::EverySecond() {
    UpdateAllText();
    UpdateButtons();
}

void StoreSkills::CreateCoinsParticle(SceneElement& uiItemClicked) {
    throwCoinBurst(coin_burst_template, uiItemClicked, coin_burst::kOverPopup);
}

}  // namespace clutch
