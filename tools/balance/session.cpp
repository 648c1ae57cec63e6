// The flow of one game: the launch, the visits, a second of play, what the
// player sees and what the run records.
#include "balance/session.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "arena/battle_screen.h"
#include "arena/skills_battle_arena.h"
#include "core/game_manager.h"
#include "income/clock_count_down.h"
#include "income/residual_income_row.h"
#include "income/timer_popup.h"
#include "income/unlock_rows.h"
#include "platform/camera.h"
#include "platform/element_path.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/scene.h"
#include "platform/touch_button.h"
#include "scene/loading_scene.h"
#include "store/gem_items.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"
#include "tutorial/first_run.h"
#include "ui/goal_tracker.h"
#include "ui/goals_screen.h"
#include "ui/popups_control.h"

namespace clutch::balance {

namespace {

template <class T>
void collect(SceneElement& e, std::vector<T*>& out) {
    for (T* c : e.getComponents<T>()) out.push_back(c);
    for (std::size_t i = 0; i < e.childCount(); ++i) collect(*e.child(i), out);
}

template <class T>
T& only(Scene& scene) {
    std::vector<T*> found;
    collect(scene.root(), found);
    if (found.size() != 1)
        throw std::runtime_error(fmt::format("the scene holds {} of a component the simulator reads", found.size()));
    return *found.front();
}

bool shown(const SceneElement* e) { return e && e->activeInHierarchy() && !e->isBeingRemoved(); }

HeadlessHost::Config config(const Options& o) {
    HeadlessHost::Config c;
    c.seed = o.seed;
    c.local_start = firstLaunch(o);
    // Nobody reads the sounds and calls the game makes here: each second's
    // are drained and forgotten, so a month of play stays small.
    c.drop_taken_records = true;
    return c;
}

}  // namespace

Session::Session(const Options& o)
    : options_(o), habits_(habitsOf(o)), host_(config(o), std::make_unique<MemoryPrefStore>(), applicationScenes()) {
    Log::setEcho(false);
    result_.options = o;
}

Result Session::run() {
    start();
    const double end_s = options_.hours * 3600.0;
    if (habits_.presence == Habits::Presence::Visits)
        playVisits(end_s);
    else
        playAlways(end_s);
    closeFirstSessionWait();
    noteGoals();
    result_.played_s = now();
    result_.final_money = game().GetEarnings();
    result_.goals_shown = static_cast<std::int32_t>(goalsShown().size());
    if (arena_taps_ > 0) count("arena tap", arena_taps_);
    if (coin_touches_ > 0) count("coin touched", coin_touches_);
    if (bubble_touches_ > 0) count("bubble touched", bubble_touches_);
    sample();
    return result_;
}

// A new player past consent and the guided first run: the tutorial shows
// the game, it does not pace it.
void Session::start() {
    seedPastFirstRun(*host_.prefs());
    host_.launch();
    for (int f = 0; f < 600 && !(host_.scene() && host_.scene()->name() == "main"); ++f) host_.frame();
    if (!host_.scene() || host_.scene()->name() != "main") throw std::runtime_error("the main scene did not start");
    host_.frames(2);
    bind();
    start_ = host_.clock().localNow().secondsSinceEpoch();
    gems_seen_ = game().GetAmountOfGems();
    starting_money_ = game().GetEarnings();
    last_purchase_s_ = 0.0;
    sample();
}

void Session::playAlways(double end_s) {
    result_.first_session_s = options_.first_session_minutes * 60.0;
    visit_end_s_ = end_s;
    while (now() < end_s) step();
}

// Each visit is played second by second; between visits the game is paused
// (HeadlessHost::away), so the income is the away earnings the game pays.
void Session::playVisits(double end_s) {
    VisitPlan plan(options_);
    Visit visit = plan.first();
    result_.first_session_s = visit.length_s;
    for (;;) {
        // Play ends at the end, inside a visit or not.
        visit_end_s_ = std::min(end_s, now() + visit.length_s);
        newTournamentOrVisit();
        while (now() < visit_end_s_) step();
        leaveForTournament();
        const Visit next = plan.after(now());
        // The time after the last visit is not played: nobody comes back.
        if (next.start_s >= end_s) break;
        host_.away(std::max(0.0, next.start_s - now()));
        host_.frames(6);  // the away popup comes 0.05 s after a resume
        sample();
        noteMilestones();
        noteGems();
        visit = next;
    }
}

// One second of play: answer popups, buy, play the tournament, then let the
// second run (in the arena for a player who taps).
void Session::step() {
    closePopups();
    tournament();
    closePopups();
    buyWhatPays();
    if (habits_.buys_skills && skill_shopping_due_) {
        skill_shopping_due_ = false;
        buySkills();
    }
    field();
    multiplier();
    collectGoals();
    if (habits_.spends_gems) spendGems();
    switch (habits_.arena) {
        case Habits::Arena::Never: host_.frames(60); break;
        case Habits::Arena::Whole:
            if (wantsArena()) openArena();
            tapperSecond();
            break;
        case Habits::Arena::Part:
            if (wantsArena()) {
                openArena();
                humanSecond();
            } else {
                leaveArena();
                host_.frames(60);
            }
            break;
    }
    drain();
    noteMilestones();
    noteGems();
    if (now() >= next_sample_s_) sample();
}

// Every popup the game opens, answered as a player who takes what is free
// would answer it.
void Session::closePopups() {
    for (int guard = 0; guard < 12; ++guard) {
        SceneElement* p = openPopup();
        if (!p) return;
        const std::string name = p->name();
        bool done = false;
        if (name == "popup_afk")
            done = tap("popup_afk/double_free_btn") || tap("popup_afk/tk_continue_btn");
        else if (name == "tournamentResultsSuccess")
            done = tap("tournamentResultsSuccess/double_free_btn") || tap("tournamentResultsSuccess/close_btn");
        else if (name == "tournamentResultsFail")
            done = (fail_popup_->CanWatchAd() && tap("retry_free_btn")) || tap("tournamentResultsFail/close_btn");
        if (!done) {
            host_.pressBack();
            host_.frames(1);
        }
        host_.frames(1);
    }
}

// Results drawn, a tournament running.
void Session::tournament() {
    const std::int32_t assigned = tournaments_->assignedObjIndex;
    if (assigned >= 0) {
        const Tournament& t = tournaments_->arrayOfTournaments[static_cast<std::size_t>(assigned)];
        if (t.b_EarningsReadyToBeCollected) {
            leaveArena();
            showMenu(GameManager::kTournamentMenu, "tournament_tab");
            tap(fmt::format("Tournament{}/btn/btn-bg-tournaments", assigned));
            host_.frames(2);
            closePopups();
        }
        return;
    }
    const std::int32_t pick = chooseTournament();
    if (pick < 0) return;
    showMenu(GameManager::kTournamentMenu, "tournament_tab");
    tap(fmt::format("Tournament{}/btn/btn-bg-tournaments", pick));
    if (tournaments_->assignedObjIndex >= 0) newTournamentOrVisit();
}

// The arena players give each tournament (and each visit) a few minutes in
// the arena, and look at the skills once before them.
void Session::newTournamentOrVisit() {
    arena_left_s_ = options_.arena_minutes * 60.0;
    skill_shopping_due_ = true;
}

void Session::leaveForTournament() {
    closePopups();
    tournament();
    closePopups();
}

void Session::multiplier() {
    if (game().is2xMultiplierActive()) return;
    if (!tap("TimerBar")) return;
    closePopups();
}

// The five strongest owned players in the slots.
void Session::field() {
    const auto want = bestFive();
    const std::set<std::int32_t> wanted(want.begin(), want.end());
    std::set<std::int32_t> fielded;
    for (std::int32_t id : team().activePlayersArray)
        if (id >= 0) fielded.insert(id);
    if (wanted == fielded) return;
    showMenu(GameManager::kTeamMenu, "team_tab");
    tap("players_tab");
    for (std::int32_t id : fielded)
        if (!wanted.count(id)) tap(fmt::format("PlayersGroupTab/Card{}", id));
    for (std::int32_t id : want)
        if (!fielded.count(id)) tap(fmt::format("PlayersGroupTab/Card{}", id));
    closePopups();
}

// The host and the game keep what they record for tools; nobody reads it
// here, and the host forgets what is taken.
void Session::drain() {
    Log::takeNew();
    host_.audio().takeNew();
    host_.analytics().takeNew();
    host_.attribution().takeNew();
    host_.push().takeNew();
    host_.http().takeNew();
}

// ---- what the player sees ------------------------------------------------

void Session::bind() {
    Scene& scene = *host_.scene();
    // The managers live as long as the scene, which lives as long as play.
    game_ = &GameManager::GM(scene);
    team_ = &Team::TM(scene);
    popups_ = &PopupsControl::PC(scene);
    rows_.clear();
    collect(scene.root(), rows_);
    unlock_ = &only<UnlockResidualIncomeContent>(scene);
    store_ = &only<StoreUpgrades>(scene);
    skills_ = &only<StoreSkills>(scene);
    gem_items_ = &only<CashGemUpgrades>(scene);
    gem_double_ = &only<OnClickGemsBtn>(scene);
    clock_ = &only<ClockCountDown>(scene);
    tournaments_ = &only<Tournaments>(scene);
    list_ = &only<ShowHideTournaments>(scene);
    fail_popup_ = &only<TournamentFailPopup>(scene);
    timer_popup_ = &only<TimerPopup>(scene);
    battle_ = &only<BattleScreen>(scene);
    skill_bar_ = &only<SkillsBattleArena>(scene);
    goals_ = &only<GoalTracker>(scene);
    goals_screen_ = &only<GoalsScreen>(scene);
    arena_zone_ = element("battleScreenBoxColliderTouchZone");
    arena_coins_ = element("GoldCopies");
    arena_bubbles_ = element("Consumables");
    starting_owned_ = owned();
}

GameManager& Session::game() { return *game_; }
Team& Session::team() { return *team_; }
PopupsControl& Session::popups() { return *popups_; }
double Session::now() { return static_cast<double>(host_.clock().localNow().secondsSinceEpoch() - start_); }

SceneElement* Session::element(const std::string& path) {
    auto found = findByPath(*host_.scene(), path);
    return found.size() == 1 ? found.front() : nullptr;
}

// A tap as a finger makes it, only on a button the player can see.
bool Session::tap(const std::string& path) {
    SceneElement* e = element(path);
    if (!shown(e)) return false;
    auto* b = e->getComponent<TouchButton>();
    if (!b) return false;
    if (options_.trace) std::fprintf(stderr, "%9.0f tap %s ($%.0f)\n", now(), path.c_str(), game().GetEarnings());
    b->press();
    b->release();
    b->click();
    host_.frames(1);
    return true;
}
bool Session::tapElement(const SceneElement& e) { return tap(fullPathOf(e)); }

void Session::touchAt(const SceneElement& e) {
    const Vec3 w = e.worldPosition();
    const Vec2 p = viewForLayer(*host_.scene(), e.layer()).worldToScreen({w.x, w.y});
    if (p.x < 0.0f || p.y < 0.0f || p.x > kScreenWidth || p.y > kScreenHeight) return;
    host_.touch(p);
}

bool Session::arenaShown() { return shown(popups().battleArena); }

SceneElement* Session::openPopup() {
    for (SceneElement* p : popups().all_popups)
        if (shown(p)) return p;
    return nullptr;
}

void Session::showMenu(int menu, const char* tab) {
    if (game().currentMenu() != menu) tap(tab);
}

// The store opens on the section it was left on: its tab is tapped unless
// the section is the one shown.
void Session::showStoreSection(const SceneElement& shown_in_section, const char* tab) {
    if (!shown(&shown_in_section)) tap(tab);
}

// How much longer the player is there.
double Session::stayLeft() {
    if (habits_.presence == Habits::Presence::Always) return std::numeric_limits<double>::infinity();
    return std::max(0.0, visit_end_s_ - now());
}

// The goals as their screen reads them (what the driver's `goals` prints).
std::vector<GoalSeen> Session::goalsShown() {
    const std::vector<GoalStatus> status = goals_->Read();
    std::vector<GoalSeen> out;
    for (std::size_t i = 0; i < status.size() && i < goals_->goals().size(); ++i)
        out.push_back({goals_->goals()[i].id, status[i].reached});
    return out;
}

// The header's badge says goals wait (the game looks every second): the
// player notes them, opens them and collects every one that shows its
// button, for the gems. Goals are read only then, not every second: reading
// them is a walk of the save.
void Session::collectGoals() {
    if (goals_->badges.empty() || !shown(goals_->badges.front().dot)) return;
    noteGoals();
    if (arenaShown()) leaveArena();
    if (!tap("goals_button")) return;
    for (const GoalsScreen::Card& card : goals_screen_->cards)
        if (shown(card.collect) && tapElement(*card.collect)) count("goal collected");
    closePopups();
}

// ---- milestones and records ------------------------------------------------

void Session::note(MilestoneKind kind, std::int32_t number, const std::string& name) {
    result_.milestones.push_back({kind, number, name, now(), static_cast<std::int32_t>(goals_reached_.size())});
}

void Session::noteMilestones() {
    const std::int32_t have = owned();
    if (!first_hire_ && have > starting_owned_) {
        first_hire_ = true;
        note(MilestoneKind::FirstHire, 0, "first hire");
    }
    if (!all_hired_ && have == static_cast<std::int32_t>(team().player.size())) {
        all_hired_ = true;
        note(MilestoneKind::EveryPlayer, 0, fmt::format("every player hired ({})", have));
    }
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->GetTimesPurchased() > 0 && !rows_bought_.count(i)) {
            rows_bought_.insert(i);
            const auto number = static_cast<std::int32_t>(i + 1);
            note(MilestoneKind::Row, number, fmt::format("row {} bought", number));
        }
    while (prestiges_ < store_->amtOfTimesPrestigePurchased) {
        ++prestiges_;
        note(MilestoneKind::Prestige, prestiges_, fmt::format("prestige {}", prestiges_));
    }
    if (!all_open_ && !unlock_->RowsAvailableToUnlock()) {
        all_open_ = true;
        note(MilestoneKind::EveryRow, 0, fmt::format("every row open ({})", unlock_->amtOfResidualIncomeRows));
    }
    while (playable_noted_ < playable()) {
        if (playable_noted_ >= 1)
            note(MilestoneKind::Tournament, playable_noted_ + 1,
                 fmt::format("tournament {} unlocked", playable_noted_ + 1));
        ++playable_noted_;
    }
}

// A goal's number is its place in the goals' list, so every table shows
// the goals in the same order.
void Session::noteGoals() {
    const std::vector<GoalSeen> goals = goalsShown();
    for (std::size_t i = 0; i < goals.size(); ++i)
        if (goals[i].reached && goals_reached_.insert(goals[i].id).second)
            note(MilestoneKind::Goal, static_cast<std::int32_t>(i + 1), fmt::format("goal {} reached", goals[i].id));
}

// Gems as the header shows them: what came in, what went out.
void Session::noteGems() {
    const std::int32_t gems = game().GetAmountOfGems();
    if (gems > gems_seen_) result_.gems_earned += gems - gems_seen_;
    if (gems < gems_seen_) result_.gems_spent += gems_seen_ - gems;
    gems_seen_ = gems;
}

void Session::sample() {
    result_.curve.push_back({now(), static_cast<double>(game().GetEarnings())});
    next_sample_s_ = now() + 60.0;
}

void Session::purchased() {
    ++result_.purchases;
    closeFirstSessionWait();
    last_purchase_s_ = now();
}

// The wait since the last purchase, as far as it lies in the first session.
void Session::closeFirstSessionWait() {
    if (last_purchase_s_ >= result_.first_session_s) return;
    const double wait = std::min(now(), result_.first_session_s) - last_purchase_s_;
    if (wait > result_.longest_wait_s) {
        result_.longest_wait_s = wait;
        result_.longest_wait_from_s = last_purchase_s_;
    }
}

void Session::count(const std::string& what, std::int64_t n) { result_.tally[what] += n; }

Result play(const Options& options) { return Session(options).run(); }

}  // namespace clutch::balance
