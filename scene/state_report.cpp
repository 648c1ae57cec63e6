#include "scene/state_report.h"

#include "arena/battle_screen.h"
#include "arena/skills_battle_arena.h"
#include "core/game_manager.h"
#include "income/timer_popup.h"
#include "platform/scene.h"
#include "tournaments/tournaments.h"
#include "ui/popups_control.h"

namespace clutch {

nlohmann::json describeState(Scene& scene) {
    nlohmann::json out = nlohmann::json::object();
    out["scene"] = scene.name();
    out["frame"] = scene.frameCount();
    if (const auto* gm = scene.instanceOf<GameManager>()) {
        out["money"] = gm->GetEarnings();
        out["gems"] = gm->GetAmountOfGems();
        static const char* const kMenus[] = {"tournaments", "team", "income"};
        const int menu = gm->currentMenu();
        out["menu"] = menu >= 0 && menu <= 2 ? nlohmann::json(kMenus[menu]) : nlohmann::json(nullptr);
        out["multiplier"] = gm->is2xMultiplierActive();
    }
    nlohmann::json popup = nullptr;
    bool arena = false;
    if (const auto* pc = scene.instanceOf<PopupsControl>()) {
        for (const SceneElement* p : pc->all_popups)
            if (p && p->activeInHierarchy()) popup = p->name();
        arena = pc->battleArena && pc->battleArena->activeInHierarchy();
    }
    out["popup"] = popup;
    out["arena"] = arena;
    // While the arena is shown: its bar, columns, coins and bubbles.
    const SceneElement* arena_element = arena ? scene.find("battleArena") : nullptr;
    if (const auto* battle = arena_element ? arena_element->getComponent<BattleScreen>() : nullptr) {
        const auto* skills = arena_element->getComponent<SkillsBattleArena>();
        std::int32_t bubbles = 0;
        if (const SceneElement* holder = scene.find("Consumables"))
            for (std::size_t i = 0; i < holder->childCount(); ++i)
                bubbles += holder->child(i)->name() == "bubble_copy" && !holder->child(i)->isBeingRemoved() ? 1 : 0;
        out["arena_detail"] = {
            {"energy_units", battle->energyTapCount},
            {"energy_pending", battle->amtEnergyBar},
            {"bar_full", battle->reachedEnergyMax},
            {"column_on", skills ? skills->skillColumnOn : -1},
            {"taps_since_coin", battle->tapCounterParticleSystemGoldFalling},
            {"coin_threshold", battle->coinFrequencyLengthHolder},
            {"coins", battle->coinsOnScreen()},
            {"vortex", battle->isVortexSkillActive},
            {"bubbles", bubbles},
        };
    }
    if (const auto* tp = scene.instanceOf<TimerPopup>()) out["pending_offline"] = tp->earnings_since_away;
    // The assigned tournament's index and seconds left; null when none.
    out["tournament"] = nullptr;
    out["tournament_time_left"] = nullptr;
    const SceneElement* menu = scene.find("tournament_menu");
    if (const auto* t = menu ? menu->getComponent<Tournaments>() : nullptr) {
        if (t->assignedObjIndex >= 0) {
            out["tournament"] = t->assignedObjIndex;
            out["tournament_time_left"] = t->timeLeft;
        }
    }
    return out;
}

}  // namespace clutch
