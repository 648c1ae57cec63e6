/*
 * Opens the income rows from the top and keeps the scroll view in step. The saved count is read at
 * creation, and SetupNewRowsUnlocked raises and saves it. Both paths then run the same steps:
 * UnlockRows activates the leading children and places the expand element, and the content height
 * is measured again.
 */
#include "income/unlock_rows.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/save_keys.h"
#include "platform/scene.h"
#include "platform/scroll_area.h"
#include "ui/popups_control.h"

namespace clutch {

void UnlockResidualIncomeContent::onCreated() {
    // The last child is not a row, so 12 children give 11 rows. An empty container gives -1, hence
    // the max with 0 in the bound below.
    amtOfResidualIncomeRows = mainContent ? static_cast<std::int32_t>(mainContent->childCount()) - 1 : 0;
    amtOfResidualIncomeRowsActive =
        keys::AmtOfResidualIncomeRowsUnlocked.getWithin(*scene().services().prefs, 0, std::max(0, amtOfResidualIncomeRows));
    UnlockRows();
    SetPosExpandTeamRow();
    UpdateScrollAreaContentLength();
}

void UnlockResidualIncomeContent::UnlockRows() {
    if (mainContent) {
        // Clamped at both ends so child(i) stays in range. Rows are only switched on here, never
        // off.
        const auto open = std::min<std::int64_t>(std::max(0, amtOfResidualIncomeRowsActive),
                                                  static_cast<std::int64_t>(mainContent->childCount()));
        for (std::int64_t i = 0; i < open; ++i) mainContent->child(static_cast<std::size_t>(i))->setActive(true);
    }
    SetPosExpandTeamRow();
}

void UnlockResidualIncomeContent::SetPosExpandTeamRow() {
    if (!expandTeamObj || !mainContent) return;
    // With 3 rows open this is child 2, and the element goes 1.5 above it. With none open it keeps
    // its position.
    const std::int32_t last = amtOfResidualIncomeRowsActive - 1;
    if (last >= 0 && static_cast<std::size_t>(last) < mainContent->childCount()) {
        Vec3 p = expandTeamObj->localPosition();
        p.y = mainContent->child(static_cast<std::size_t>(last))->localPosition().y + 1.5f;
        expandTeamObj->setLocalPosition(p);
    }
    expandTeamObj->setActive(RowsAvailableToUnlock());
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
    // With 10 of 11 rows open, the step of two stops at 11, and later calls return at the top.
    keys::AmtOfResidualIncomeRowsUnlocked.set(*scene().services().prefs, amtOfResidualIncomeRowsActive);
    UnlockRows();
    GameManager::GM(scene()).ChangeMenu(GameManager::kIncomeMenu);
    UpdateScrollAreaContentLength();
}

}  // namespace clutch
