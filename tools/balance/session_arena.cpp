// The arena: opening it on the running tournament, a second of taps, coins
// and bubbles, and the skills fired.
#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "arena/battle_screen.h"
#include "arena/bubbles.h"
#include "arena/skills_battle_arena.h"
#include "balance/session.h"
#include "core/game_manager.h"
#include "platform/scene_element.h"
#include "store/store_skills.h"
#include "tournaments/tournaments.h"

namespace clutch::balance {

namespace {
constexpr int kFramesASecond = 60;
constexpr std::int32_t kUltimateColumn = 4;
bool shown(const SceneElement* e) { return e && e->activeInHierarchy() && !e->isBeingRemoved(); }
}  // namespace

// A tournament runs, and the player still means to spend time on it (the
// tapper all of it, the others a few minutes of each).
bool Session::wantsArena() {
    if (tournaments_->assignedObjIndex < 0 || tournaments_->timeLeft <= 0) return false;
    return habits_.arena == Habits::Arena::Whole || arena_left_s_ > 0.0;
}

void Session::openArena() {
    if (arenaShown()) return;
    showMenu(GameManager::kTournamentMenu, "tournament_tab");
    tap(fmt::format("Tournament{}/btn/btn-bg-tournaments", tournaments_->assignedObjIndex));
}

void Session::leaveArena() {
    if (arenaShown()) {
        tap("BackBtnBattleScreen");
        if (arenaShown()) host_.pressBack();
        host_.frames(1);
    }
}

// A second in the arena, frame by frame. `touch` does what the player does
// in a frame while the arena shows, told whether its pace allows a tap, and
// answers whether it took that tap.
void Session::arenaFrames(const std::function<bool(bool tap_due)>& touch) {
    const double every = kFramesASecond / std::max(0.1, habits_.taps_per_second);
    double next_tap = 0.0;
    for (int f = 0; f < kFramesASecond; ++f) {
        if (arenaShown() && touch(f >= next_tap)) next_tap += every;
        host_.frame();
    }
}

// The tapper's second: taps at its pace, and touches every coin and bubble
// once as it shows, besides (a coin flying to the total, a popping bubble
// are not touched again).
void Session::tapperSecond() {
    arenaFrames([this](bool tap_due) {
        if (touchShown(arena_coins_, nullptr)) {
            ++coin_touches_;
            return false;
        }
        if (touchShown(arena_bubbles_, "bubbleObj")) {
            ++bubble_touches_;
            return false;
        }
        if (!tap_due || !arena_zone_) return false;
        touchAt(*arena_zone_);
        ++arena_taps_;
        return true;
    });
}

// One finger at a human pace: each tap goes to a bubble if one floats, else
// to a coin that can still be caught, else to the tap zone.
void Session::humanSecond() {
    fireSkills(arena_left_s_ <= 1.0 || tournaments_->timeLeft <= 2);
    arenaFrames([this](bool tap_due) {
        if (!tap_due) return false;
        if (touchShown(arena_bubbles_, "bubbleObj")) {
            ++bubble_touches_;
        } else if (!battle_->isVortexSkillActive && touchShown(arena_coins_, nullptr)) {
            ++coin_touches_;
        } else if (arena_zone_) {
            touchAt(*arena_zone_);
            ++arena_taps_;
        }
        return true;
    });
    arena_left_s_ -= 1.0;
}

// Touches the first child of `holder` the player can still catch: a bubble
// not yet popping, a coin not yet collected.
bool Session::touchShown(SceneElement* holder, const char* skip_name) {
    if (!holder) return false;
    for (std::size_t i = 0; i < holder->childCount(); ++i) {
        SceneElement* c = holder->child(i);
        if (!shown(c) || (skip_name && c->name() == skip_name)) continue;
        const auto* bubble = c->getComponent<BubbleTouched>();
        if (bubble ? bubble->hasBeenTouchedOnce : c->tag() != BattleScreen::kCoinTag) continue;
        touchAt(*c);
        return true;
    }
    return false;
}

// The skill bar as it shows: the ultimate as soon as it lights, else the
// highest lit column holding a skill once the bar stays full (no further
// column to light) or the player is about to go.
void Session::fireSkills(bool leaving) {
    const std::int32_t lit = skill_bar_->skillColumnOn;
    if (lit < 0) return;
    if (lit >= kUltimateColumn) {
        if (tapElement(*skill_bar_->skillColumn[kUltimateColumn])) count("skill fired");
        return;
    }
    if (!battle_->reachedEnergyMax && !leaving) return;
    for (std::int32_t c = lit; c >= 0; --c)
        if (skills_->activeSkillsArray[static_cast<std::size_t>(c)] >= 0) {
            if (tapElement(*skill_bar_->skillColumn[static_cast<std::size_t>(c)])) count("skill fired");
            return;
        }
}

}  // namespace clutch::balance
