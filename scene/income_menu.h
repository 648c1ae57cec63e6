#pragma once
// The income menu: one row per business of content/income_rows.json, the
// "more businesses" card above the last open row, in a scrolled list.
#include <vector>

#include "scene/content.h"
#include "scene/effects.h"
#include "scene/layout.h"
#include "scene/managers.h"
#include "scene/store_manager.h"

namespace clutch {

class IncomeBuyAids;
class ResidualIncomeRow;
class ScrollArea;
class UnlockResidualIncomeContent;

struct IncomeMenu {
    SceneElement* menu = nullptr;    // "residual_income_menu"
    SceneElement* folder = nullptr;  // "residual_income_main_folder": every row's component sits here
    std::vector<ResidualIncomeRow*> rows;
    UnlockResidualIncomeContent* unlocker = nullptr;
    ScrollArea* scroll = nullptr;
    IncomeBuyAids* buy_aids = nullptr;  // on the menu: x1 / x10 / Max, the waits, the best payback
};
// Shown and hidden by the game manager; the store's prestige opens its rows.
IncomeMenu buildIncomeMenu(const BuildContext& ctx, SceneElement& menus, const std::vector<IncomeRowContent>& rows,
                           const EffectTemplates& effects, const Managers& managers, const StoreManager& store);

}  // namespace clutch
