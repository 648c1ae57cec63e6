/*
 * Opens the first rows of the income menu up to one running count, and keeps the expand card, the
 * locked preview cards under it and the scroll height in step with that count. At creation the
 * count comes from the saved preferences. A later unlock raises and saves it, then goes through
 * the same steps: switch rows on, place the card, refresh the preview, measure the height.
 */
#include "income/unlock_rows.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "income/income_rules.h"
#include "income/residual_income_row.h"
#include "platform/localizer.h"
#include "platform/scene.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "platform/scroll_area.h"
#include "ui/popups_control.h"

namespace clutch {

void UnlockResidualIncomeContent::onCreated() {
    // The last child is not a row, so 13 children make 12 rows. Without children this gives -1,
    // which is why the upper bound below is raised to 0.
    amtOfResidualIncomeRows = mainContent ? static_cast<std::int32_t>(mainContent->childCount()) - 1 : 0;
    amtOfResidualIncomeRowsActive =
        keys::AmtOfResidualIncomeRowsUnlocked.getWithin(*scene().services().prefs, 0, std::max(0, amtOfResidualIncomeRows));
    UnlockRows();
    SetPosExpandTeamRow();
    UpdateScrollAreaContentLength();
}

void UnlockResidualIncomeContent::UnlockRows() {
    if (mainContent) {
        // Bounds the loop at both ends: a negative count opens nothing, and a count above the
        // children stops at the last one. Rows are only switched on here, never off.
        const auto open = std::min<std::int64_t>(std::max(0, amtOfResidualIncomeRowsActive),
                                                  static_cast<std::int64_t>(mainContent->childCount()));
        for (std::int64_t i = 0; i < open; ++i) mainContent->child(static_cast<std::size_t>(i))->setActive(true);
    }
    SetPosExpandTeamRow();
}

void UnlockResidualIncomeContent::SetPosExpandTeamRow() {
    if (!expandTeamObj || !mainContent) return;
    const std::int32_t last = amtOfResidualIncomeRowsActive - 1;
    // With no open row, or a count beyond the children, the card keeps its place; its visibility
    // and the preview are still updated below.
    if (last >= 0 && static_cast<std::size_t>(last) < mainContent->childCount()) {
        Vec3 p = expandTeamObj->localPosition();
        p.y = mainContent->child(static_cast<std::size_t>(last))->localPosition().y + 1.5f;
        expandTeamObj->setLocalPosition(p);
    }
    expandTeamObj->setActive(RowsAvailableToUnlock());
    // Rows count from 0, so the number of open rows is also the index of the first closed one:
    // with 3 open, the preview starts at rows[3].
    if (next) next->Refresh(amtOfResidualIncomeRowsActive);
}

void NextBusinesses::Refresh(std::int32_t first) {
    // Kept so that showing the menu or changing language or notation redraws from the same row.
    first_ = first;
    const Localizer* localizer = scene().services().localizer;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const std::size_t at = static_cast<std::size_t>(std::max(0, first)) + k;
        Card& c = cards[k];
        const bool shown = first >= 0 && at < rows.size() && rows[at];
        if (c.card && c.card->activeSelf() != shown) c.card->setActive(shown);
        if (!shown) continue;
        const ResidualIncomeRow& row = *rows[at];
        if (c.icon && at < icons.size()) c.icon->setSprite(c.icon->spriteSet(), icons[at]);
        if (c.name) c.name->setText(term(localizer, row.name_term));
        if (c.payout) {
            const NumberText& money = GameManager::GM(scene()).MoneyFormat();
            c.payout->setText(money.FormatNumbertoText(payout(row.tuning, 1)) + " / " +
                              money.SecondsToFormatedTime(row.tuning.time_to_earn));
        }
    }
    if (prestigePrice) prestigePrice->setText(GameManager::GM(scene()).MoneyText(hooks.PrestigePrice()));
    if (later) {
        // Signed, so it can drop below zero near the end instead of wrapping: 12 rows, 3 open and
        // 2 cards leave 7, while 11 open leave -1 and hide the label.
        const auto after = static_cast<std::int64_t>(rows.size()) - std::max(0, first) -
                           static_cast<std::int64_t>(cards.size());
        const bool shown = first >= 0 && after > 0;
        if (later->element().activeSelf() != shown) later->element().setActive(shown);
        if (shown) later->setText(localizer ? localizer->format("more_businesses_later", after) : std::to_string(after));
    }
}

void UnlockResidualIncomeContent::UpdateScrollAreaContentLength() {
    SceneElement* parent = element().parent();
    if (!parent) return;
    if (auto* area = parent->getComponent<ScrollArea>()) area->setContentHeight(area->measureContentHeight() + 2.0f);
}

void UnlockResidualIncomeContent::SetupNewRowsUnlocked() {
    if (!RowsAvailableToUnlock()) return;
    PopupsControl::PC(scene()).SetAllPopUpsToInactive();
    // Never past the table, so the count saved is one the next start keeps.
    amtOfResidualIncomeRowsActive = std::min(amtOfResidualIncomeRowsActive + 2, amtOfResidualIncomeRows);
    // Saved after the cap: with 11 of 12 open, 11 + 2 is stored as 12.
    keys::AmtOfResidualIncomeRowsUnlocked.set(*scene().services().prefs, amtOfResidualIncomeRowsActive);
    UnlockRows();
    GameManager::GM(scene()).ChangeMenu(GameManager::kIncomeMenu);
    UpdateScrollAreaContentLength();
}

}  // namespace clutch
