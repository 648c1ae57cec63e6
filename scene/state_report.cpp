/*
 * Turns the running scene into JSON by finding objects by name or type and reading their current
 * values. Each call looks everything up anew and keeps no pointers, so it can be made at any
 * stage, such as while the loading screen is up and the game's objects do not exist yet. A part
 * that is absent leaves its keys out or gives null, zero or an empty list, depending on the key.
 * The state report gathers its loading and tutorial sections from two helpers, while goals and
 * statistics are separate reports.
 */
#include "scene/state_report.h"

#include <cmath>

#include "arena/battle_screen.h"
#include "arena/skills_battle_arena.h"
#include "core/game_manager.h"
#include "core/startup.h"
#include "core/statistics.h"
#include "income/timer_popup.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/text_label.h"
#include "tournaments/tournaments.h"
#include "tutorial/tutorial.h"
#include "ui/goal_tracker.h"
#include "ui/popups_control.h"

namespace clutch {

namespace {

// A null element counts as not shown, and so does one that is still active while it is being
// removed.
bool shownNow(const SceneElement* e) { return e && e->activeInHierarchy() && !e->isBeingRemoved(); }

// The loading screen: its percentage and bar, the consent screen, a failure.
nlohmann::json describeLoading(Scene& scene, const LoadScreen& load) {
    nlohmann::json out = nlohmann::json::object();
    out["percent"] = load.perecentLoadingText ? load.perecentLoadingText->text() : std::string();
    // The bar's horizontal scale is reported as its fill, rounded to three decimals: 0.66667
    // becomes 666.67, then 667, then 0.667.
    out["bar"] = load.loadBar ? std::round(static_cast<double>(load.loadBar->localScale().x) * 1000.0) / 1000.0 : 0.0;
    const SceneElement* consent = scene.find("GDPR");
    const GDPR* gdpr = consent ? consent->getComponent<GDPR>() : nullptr;
    out["consent"] = shownNow(consent);
    // activeSelf leaves the parents out of account, so the tick can be reported as true while
    // consent is false because the screen is hidden.
    out["ticked"] = gdpr && gdpr->checkMark && gdpr->checkMark->activeSelf();
    out["failure"] = load.hasFailed() ? nlohmann::json(load.failure()) : nlohmann::json(nullptr);
    return out;
}

// The guide while it shows: the step, what a finger points at and where (in
// screen pixels), and the coach's text as far as it has typed.
nlohmann::json describeTutorial(Scene& scene, const Tutorial& t) {
    const SceneElement* target = t.fingerTarget();
    const bool popup = t.isPopupShown();
    // JSON null tells describeState to leave the tutorial key out. A finger target, a popup or an
    // ongoing guide is each enough for a report.
    if (!target && !popup && !t.isGuiding()) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    out["step"] = t.tutIndex;
    out["finger"] = target ? nlohmann::json(target->name()) : nlohmann::json(nullptr);
    if (target) {
        const Vec2 tip = t.fingerTip();
        // The tip is converted with the view of the layer the finger is on. Popups and menus are
        // asked for separately, so taking the wrong layer could give a pixel that misses the
        // target.
        const Vec2 at =
            viewForLayer(scene, t.fingerOnPopupLayer() ? DrawLayer::Popups : DrawLayer::Menus).worldToScreen(tip);
        out["finger_at"] = {std::round(at.x), std::round(at.y)};
    }
    out["popup"] = popup;
    out["text"] = popup && t.playerTalkingText ? nlohmann::json(t.playerTalkingText->visibleText()) : nlohmann::json(nullptr);
    return out;
}

}  // namespace

nlohmann::json describeState(Scene& scene) {
    nlohmann::json out = nlohmann::json::object();
    out["scene"] = scene.name();
    out["frame"] = scene.frameCount();
    if (const SceneElement* e = scene.find("LoadScreen"))
        if (const auto* load = e->getComponent<LoadScreen>()) out["loading"] = describeLoading(scene, *load);
    if (const auto* gm = scene.instanceOf<GameManager>()) {
        out["money"] = gm->GetEarnings();
        out["gems"] = gm->GetAmountOfGems();
        static const char* const kMenus[] = {"tournaments", "team", "income"};
        const int menu = gm->currentMenu();
        // Index 1 gives "team"; anything outside 0 to 2 gives null instead of reading past the
        // array.
        out["menu"] = menu >= 0 && menu <= 2 ? nlohmann::json(kMenus[menu]) : nlohmann::json(nullptr);
        out["multiplier"] = gm->is2xMultiplierActive();
    }
    nlohmann::json popup = nullptr;
    bool arena = false;
    if (const auto* pc = scene.instanceOf<PopupsControl>()) {
        // There is no early exit, so with several popups active the last one in all_popups gives
        // the name. Null entries are skipped.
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
        // Only copies that are staying count: with three children, one of another name and one
        // copy being removed, the result is 1.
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
        // A negative index means no tournament is assigned, and then both keys keep the null they
        // were given above.
        if (t->assignedObjIndex >= 0) {
            out["tournament"] = t->assignedObjIndex;
            out["tournament_time_left"] = t->timeLeft;
        }
    }
    if (const SceneElement* e = scene.find("Tutorial"))
        if (const auto* t = e->getComponent<Tutorial>()) {
            nlohmann::json guide = describeTutorial(scene, *t);
            if (!guide.is_null()) out["tutorial"] = std::move(guide);
        }
    return out;
}

nlohmann::json describeGoals(Scene& scene) {
    nlohmann::json out = nlohmann::json::array();
    const SceneElement* keeper = scene.find("GoalTracker");
    const auto* tracker = keeper ? keeper->getComponent<GoalTracker>() : nullptr;
    if (!tracker) return out;
    const std::vector<GoalStatus> all = tracker->Read();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The same index picks the goal and its status, so Read() has to give one status per goal
        // in the order of goals().
        const GoalDefinition& g = tracker->goals()[i];
        const GoalStatus& s = all[i];
        nlohmann::json goal = {{"id", g.id}, {"reached", s.reached}, {"collected", s.collected}, {"reward", g.reward}};
        if (isMoneyCounter(g.counter)) {
            goal["progress"] = s.progress;
            goal["target"] = g.target;
        } else {
            // The cast makes JSON write a count as 12 and not 12.0; any fraction would be dropped.
            goal["progress"] = static_cast<std::int64_t>(s.progress);
            goal["target"] = static_cast<std::int64_t>(g.target);
        }
        out.push_back(std::move(goal));
    }
    return out;
}

nlohmann::json describeStatistics(Scene& scene) {
    const SceneElement* menu = scene.find("tournament_menu");
    const auto* t = menu ? menu->getComponent<Tournaments>() : nullptr;
    // Without the tournament menu the count is 0, and the other figures are still read from the
    // saved values.
    const auto count = static_cast<std::int32_t>(t ? t->arrayOfTournaments.size() : 0);
    const StatisticsFigures f = statistics::Read(*scene.services().prefs, count);
    nlohmann::json tournaments = nlohmann::json::array();
    // The entries carry no name or id: position alone ties a record to its tournament.
    for (const TournamentRecord& r : f.tournaments) tournaments.push_back({{"won", r.wins}, {"lost", r.losses}});
    return {{"money_earned", f.money_earned},
            {"seconds_played", f.seconds_played},
            {"time_played", statistics::PlayTimeText(f.seconds_played, scene.services().localizer)},
            {"sessions", f.sessions},
            {"win_streak", f.win_streak},
            {"best_win_streak", f.best_win_streak},
            {"prestiges", f.prestiges},
            {"gems_earned", f.gems_earned},
            {"gems_spent", f.gems_spent},
            {"players_hired", f.players_hired},
            {"tournaments", tournaments}};
}

}  // namespace clutch
