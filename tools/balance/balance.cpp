/*
 * Plays the game without a screen under a chosen strategy and records how its economy runs: money
 * over time, milestones, purchases and the longest wait between purchases early on. play() makes a
 * Session, whose run() launches the scenes, binds pointers to the components it reads and repeats
 * step() until the game clock passes the asked hours. A step weighs candidates by price and by
 * money gained per second, then acts through the buttons on screen, so the game's own code carries
 * out each purchase. The bound pointers belong to the scene, so bind() must come after the main
 * scene is up.
 */
#include "balance/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "income/income_rules.h"
#include "income/residual_income_row.h"
#include "income/timer_popup.h"
#include "income/unlock_rows.h"
#include "platform/camera.h"
#include "platform/element_path.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/scene.h"
#include "platform/touch_button.h"
#include "scene/loading_scene.h"
#include "store/store_rules.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/odds.h"
#include "tournaments/result_popups.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"
#include "tutorial/first_run.h"
#include "ui/goal_tracker.h"
#include "ui/popups_control.h"

namespace clutch::balance {

const char* strategyName(Strategy s) {
    // parseStrategy() compares against these names, so a new strategy needs a case here and a
    // place in the list there.
    switch (s) {
        case Strategy::Greedy: return "greedy";
        case Strategy::Casual: return "casual";
        case Strategy::Tapper: return "tapper";
    }
    return "?";
}

std::optional<Strategy> parseStrategy(const std::string& name) {
    // The match is exact, case included; an unknown name gives nullopt and leaves the answer to
    // the caller.
    for (Strategy s : {Strategy::Greedy, Strategy::Casual, Strategy::Tapper})
        if (name == strategyName(s)) return s;
    return std::nullopt;
}

std::string formatDuration(double seconds) {
    // Rounding comes before the form is chosen, so 59.6 gives "1m 00s" and not "60s". Negative
    // input counts as 0. From an hour up the seconds are dropped, not rounded: 3725 gives "1h
    // 02m".
    const auto s = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds)));
    if (s < 60) return fmt::format("{}s", s);
    if (s < 3600) return fmt::format("{}m {:02}s", s / 60, s % 60);
    if (s < 86400) return fmt::format("{}h {:02}m", s / 3600, (s % 3600) / 60);
    return fmt::format("{}d {:02}h {:02}m", s / 86400, (s % 86400) / 3600, (s % 3600) / 60);
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Walks the tree depth first, a parent before its children, and appends to out without clearing
// it. Whether an element is active is not asked. rows_ depends on this order, since a place in it
// is used as the number in "Row0", "Row1" and so on.
template <class T>
void collect(SceneElement& e, std::vector<T*>& out) {
    for (T* c : e.getComponents<T>()) out.push_back(c);
    for (std::size_t i = 0; i < e.childCount(); ++i) collect(*e.child(i), out);
}

// Finding none or several throws, so a change in the scene's make-up stops the run instead of
// letting it read the wrong component. The scene keeps ownership of what is returned.
template <class T>
T& only(Scene& scene) {
    std::vector<T*> found;
    collect(scene.root(), found);
    if (found.size() != 1)
        throw std::runtime_error(fmt::format("the scene holds {} of a component the simulator reads", found.size()));
    return *found.front();
}

// Null counts as not shown, so the result of a failed lookup can be passed straight in. An element
// on its way out is refused even while it is still active.
bool shown(const SceneElement* e) { return e && e->activeInHierarchy() && !e->isBeingRemoved(); }

// One game under one strategy: the host, what the strategy sees of the
// scene, and what it records.
class Session {
public:
    explicit Session(const Options& o)
        : options_(o), host_(config(o), std::make_unique<MemoryPrefStore>(), applicationScenes()) {
        Log::setEcho(false);
        result_.options = o;
    }

    Result run() {
        // A new player past consent and the guided first run: the tutorial
        // shows the game, it does not pace it.
        seedPastFirstRun(*host_.prefs());
        host_.launch();
        // The loading scene comes first, so frames run until the main one has taken over, at most
        // 600 of them. A moment with no scene at all counts as still loading.
        for (int f = 0; f < 600 && !(host_.scene() && host_.scene()->name() == "main"); ++f) host_.frame();
        if (!host_.scene() || host_.scene()->name() != "main") throw std::runtime_error("the main scene did not start");
        host_.frames(2);
        bind();
        // Time zero is taken only now, so the loading frames are in none of the recorded times.
        start_ = host_.clock().localNow().secondsSinceEpoch();
        const double end_s = options_.hours * 3600.0;
        // For the casual player the first session is the first visit. It bounds the stretch in
        // which purchased() looks for the longest wait.
        result_.first_session_s = options_.strategy == Strategy::Casual ? options_.casual_session_minutes * 60.0
                                                                        : options_.first_session_minutes * 60.0;
        last_purchase_s_ = 0.0;
        sample();
        if (options_.strategy == Strategy::Casual) {
            while (now() < end_s) {
                // The end is tested only between rounds, so the last visit and its gap run in
                // full. With 1 hour asked, visits of 5 minutes and gaps of 4 hours, one round is
                // played and played_s comes to about 14,700 s.
                const double visit_end = now() + options_.casual_session_minutes * 60.0;
                while (now() < visit_end) step();
                // Popups are answered and a tournament started, if none is assigned, before the
                // gap, so that its time can pass while the player is away.
                leaveForTournament();
                host_.away(options_.casual_gap_hours * 3600.0);
                host_.frames(6);  // the away popup comes 0.05 s after a resume
                sample();
                noteMilestones();
            }
        } else {
            while (now() < end_s) step();
        }
        closeFirstSessionWait();
        result_.played_s = now();
        result_.final_money = game().GetEarnings();
        sample();
        return result_;
    }

private:
    static HeadlessHost::Config config(const Options& o) {
        // Static, because the constructor calls it while host_ is still being made.
        HeadlessHost::Config c;
        c.seed = o.seed;
        return c;
    }

    void bind() {
        Scene& scene = *host_.scene();
        // The rows are cleared first because collect() only appends.
        rows_.clear();
        collect(scene.root(), rows_);
        unlock_ = &only<UnlockResidualIncomeContent>(scene);
        store_ = &only<StoreUpgrades>(scene);
        tournaments_ = &only<Tournaments>(scene);
        list_ = &only<ShowHideTournaments>(scene);
        fail_popup_ = &only<TournamentFailPopup>(scene);
        timer_popup_ = &only<TimerPopup>(scene);
        goals_ = &only<GoalTracker>(scene);
        result_.goals_shown = static_cast<std::int32_t>(goals_->goals().size());
        // Players the team starts with are no hires; "first hire" is noted when the count goes
        // above this number.
        starting_owned_ = owned();
    }

    GameManager& game() { return GameManager::GM(*host_.scene()); }
    Team& team() { return Team::TM(*host_.scene()); }
    PopupsControl& popups() { return PopupsControl::PC(*host_.scene()); }
    // Whole seconds on the host's clock since start_, time spent away included. This is game time,
    // not how long the simulation takes.
    double now() { return static_cast<double>(host_.clock().localNow().secondsSinceEpoch() - start_); }

    SceneElement* element(const std::string& path) {
        auto found = findByPath(*host_.scene(), path);
        // A path that matches several elements gives null just as one that matches none, so an
        // ambiguous path is never tapped.
        return found.size() == 1 ? found.front() : nullptr;
    }
    // A tap as a finger makes it, only on a button the player can see.
    bool tap(const std::string& path) {
        SceneElement* e = element(path);
        // False means that nothing was pressed: no such element, not shown, or no button on it.
        // Callers chain taps with || on that. True says only that the press was made, not that the
        // game granted what it asks for.
        if (!shown(e)) return false;
        auto* b = e->getComponent<TouchButton>();
        if (!b) return false;
        if (options_.trace) std::fprintf(stderr, "%9.0f tap %s ($%.0f)\n", now(), path.c_str(), game().GetEarnings());
        b->press();
        b->release();
        b->click();
        // The frame lets the game act on the click before the caller looks at the scene again.
        host_.frames(1);
        return true;
    }
    void touchAt(const SceneElement& e) {
        // The position goes through the view of the element's own layer. A point outside the
        // screen is dropped without a word, since no finger could reach it. No frame is run here;
        // the caller does that.
        const Vec3 w = e.worldPosition();
        const Vec2 p = viewForLayer(*host_.scene(), e.layer()).worldToScreen({w.x, w.y});
        if (p.x < 0.0f || p.y < 0.0f || p.x > kScreenWidth || p.y > kScreenHeight) return;
        host_.touch(p);
    }

    bool arenaShown() { return shown(popups().battleArena); }
    SceneElement* openPopup() {
        for (SceneElement* p : popups().all_popups)
            if (shown(p)) return p;
        return nullptr;
    }
    void showMenu(int menu, const char* tab) {
        // Whether the menu really changed is not checked; if it did not, the taps that follow may
        // find no visible button and return false.
        if (game().currentMenu() != menu) tap(tab);
    }

    // ---- what the player sees and weighs ------------------------------

    std::int32_t owned() {
        std::int32_t n = 0;
        for (const Player& p : team().player) n += p.status != kNotHired ? 1 : 0;
        return n;
    }
    // Halfway between the two ends of the strength range. The 2.0 keeps the half: 10 and 15 give
    // 12.5.
    static double midpoint(const Player& p) { return (p.strength[0] + p.strength[1]) / 2.0; }

    // The five strongest owned players (roster indices), plus `extra`.
    std::vector<std::int32_t> bestFive(std::int32_t extra = -1) {
        // The extra player competes as if already owned and may still miss the cut; this is how a
        // hire is tried out before it is paid for. With fewer owned players than slots, all of
        // them come back.
        std::vector<std::int32_t> ids;
        const auto& roster = team().player;
        for (std::size_t i = 0; i < roster.size(); ++i)
            if (roster[i].status != kNotHired || static_cast<std::int32_t>(i) == extra)
                ids.push_back(static_cast<std::int32_t>(i));
        // The sort is stable, so equally strong players stay in roster order and field() has no
        // reason to swap them back and forth between steps.
        std::stable_sort(ids.begin(), ids.end(),
                         [&](std::int32_t a, std::int32_t b) { return midpoint(roster[a]) > midpoint(roster[b]); });
        if (ids.size() > Team::kSlots) ids.resize(Team::kSlots);
        return ids;
    }
    std::int32_t strengthOf(const std::vector<std::int32_t>& ids, bool arena) {
        // The low and high ends are summed apart, then joined with the store's current focus
        // value. The arena flag says whether the player is there to tap.
        std::array<std::int32_t, 2> sum{0, 0};
        for (std::int32_t id : ids) {
            sum[0] += team().player[id].strength[0];
            sum[1] += team().player[id].strength[1];
        }
        return collectiveStrength(
            sum, static_cast<std::int32_t>(store_->GetAmtForUpgrade(StoreUpgrades::kFocusStrength)), arena);
    }
    // Entries 0 .. U-1 are open; once U reaches the last entry its lock goes
    // too, and every entry can be played.
    std::int32_t playable() const {
        // With 10 entries, 8 unlocked gives 8 and 9 unlocked gives 10, so the count goes past 9 in
        // one jump.
        const std::int32_t u = list_->tournamentsUnlockedId;
        return u >= list_->amtOfTournaments - 1 ? list_->amtOfTournaments : u;
    }

    // Money a tournament is worth per second of the player's time: the
    // prize twice (the free double) at the chance with one free retry.
    double tournamentValue(std::size_t i, std::int32_t strength) const {
        const Tournament& t = tournaments_->arrayOfTournaments[i];
        // winChance() is in percent. It is brought to a fraction and held at 1 at most.
        const double p = std::min(1.0, winChance(strength, t.strength) / 100.0);
        double length = std::max(1, t.timeTillEarningsInSeconds);
        // A casual player collects once per visit and gap, so a shorter tournament earns no
        // faster. With a 4 hour gap and a 5 minute visit the length is at least (240 + 5) * 60 =
        // 14,700 s.
        if (options_.strategy == Strategy::Casual)
            length = std::max(length, (options_.casual_gap_hours * 60.0 + options_.casual_session_minutes) * 60.0);
        // Win at once, or lose and win the retry: p = 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. A prize of
        // 1000 over 600 s is then worth 2 * 1000 * 0.75 / 600 = 2.5 a second.
        return 2.0 * t.earn * (p + (1.0 - p) * p) / length;
    }
    double bestTournamentValue(std::int32_t strength) const {
        // The largest value, not the sum, as one tournament is assigned at a time. It stays 0 when
        // none can be played.
        double best = 0.0;
        for (std::int32_t i = 0;
             i < playable() && i < static_cast<std::int32_t>(tournaments_->arrayOfTournaments.size()); ++i)
            best = std::max(best, tournamentValue(static_cast<std::size_t>(i), strength));
        return best;
    }
    // Which tournament to play: the newest one while it still has wins to
    // give towards the next and a fair chance, else the best value.
    std::int32_t chooseTournament() {
        const bool arena = options_.strategy == Strategy::Tapper;
        const std::int32_t c = strengthOf(bestFive(), arena);
        const auto& all = tournaments_->arrayOfTournaments;
        const std::int32_t count = std::min<std::int32_t>(playable(), static_cast<std::int32_t>(all.size()));
        // A negative result tells tournament() to start nothing.
        if (count <= 0) return -1;
        const Tournament& newest = all[static_cast<std::size_t>(count - 1)];
        const bool opens_more = count < list_->amtOfTournaments - 1;
        if (opens_more && newest.wins < newest.amtOfTournamentsToWinToUnlockNextTournament &&
            winChance(c, newest.strength) >= 35.0f)
            return count - 1;
        std::int32_t best = 0;
        // The comparison is strict, so between equal values the earlier tournament stays.
        for (std::int32_t i = 1; i < count; ++i)
            if (tournamentValue(static_cast<std::size_t>(i), c) > tournamentValue(static_cast<std::size_t>(best), c))
                best = i;
        return best;
    }

    double incomePerSecond() {
        // An estimate for weighing waits, not a measurement. Each bought row adds its payout
        // spread over its cycle, and the best open tournament adds its expected value whether or
        // not one is running.
        double rate = 0.0;
        for (const ResidualIncomeRow* r : rows_)
            if (r->GetTimesPurchased() > 0) rate += payout(r->tuning, r->GetTimesPurchased()) / r->tuning.time_to_earn;
        return rate + bestTournamentValue(strengthOf(bestFive(), options_.strategy == Strategy::Tapper));
    }

    // price and charge differ when a purchase earns nothing until something more is bought: an
    // upgrade for 500 that opens a hire for 300 has charge 500 and price 800. best() weighs the
    // price, while buy() needs only the charge.
    struct Candidate {
        enum Kind { Row, Hire, Upgrade, Prestige } kind = Row;
        std::int32_t index = 0;
        double price = 0.0;   // what it takes now (with what it opens, for an upgrade or a prestige)
        double charge = 0.0;  // what this one purchase costs
        double gain = 0.0;    // money per second it adds
    };

    double rowGain(const ResidualIncomeRow& r) const {
        const std::int32_t l = r.GetTimesPurchased();
        // The gain is the payout of the next level less that of this one, per second of the cycle.
        // From 10 to 12 on a 4 s cycle gives 0.5. An unbought row has nothing to take off, so its
        // first level counts in full.
        const double now_pays = l > 0 ? payout(r.tuning, l) : 0.0;
        return (payout(r.tuning, l + 1) - now_pays) / r.tuning.time_to_earn;
    }

    // The hire cards open now: the first A - O not hired, in roster order.
    std::vector<std::int32_t> openHires(std::int32_t allowance) {
        std::vector<std::int32_t> open;
        // Owned players use up the allowance first: with 7 allowed and 5 owned, the first two
        // unhired in the roster are open. No room, or less than none, gives an empty list.
        std::int32_t room = allowance - owned();
        const auto& roster = team().player;
        for (std::size_t i = 0; i < roster.size() && room > 0; ++i)
            if (roster[i].status == kNotHired) {
                open.push_back(static_cast<std::int32_t>(i));
                --room;
            }
        return open;
    }

    std::vector<Candidate> candidates() {
        std::vector<Candidate> out;
        const std::int32_t active = unlock_->amtOfResidualIncomeRowsActive;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const ResidualIncomeRow& r = *rows_[i];
            // The active rows are taken to be the first ones in rows_, so the walk can stop at the
            // first place past their number.
            if (static_cast<std::int32_t>(i) >= active) break;
            // A row at its top level offers nothing more to buy.
            if (r.GetTimesPurchased() >= r.tuning.amount_of_levels_needed_to_upgrade) continue;
            const double price = r.GetUpgradeCost();
            out.push_back({Candidate::Row, static_cast<std::int32_t>(i), price, price, rowGain(r)});
        }
        const bool arena = options_.strategy == Strategy::Tapper;
        // The worth of the team as it stands. A hire or focus gain is the difference from this, so
        // one that changes no tournament's value comes out at 0 and is left out.
        const double team_now = bestTournamentValue(strengthOf(bestFive(), arena));
        auto hireGain = [&](std::int32_t id) {
            return bestTournamentValue(strengthOf(bestFive(id), arena)) - team_now;
        };
        for (std::int32_t id : openHires(store_->GetAmtOfUnlockedPlayers())) {
            const double gain = hireGain(id);
            const double price = team().player[id].cost_to_purchase;
            if (gain > 0.0) out.push_back({Candidate::Hire, id, price, price, gain});
        }
        // The allowance: worth the best hire it would open.
        const Upgrade& allowance = store_->upgradesArray[StoreUpgrades::kPlayersUnlocked];
        if (!allowance.CheckIfMaxedOutOfIndex()) {
            // The hires open at the next allowance are set against those open now. Each newcomer
            // that brings a gain makes its own candidate for the same upgrade, priced with that
            // player's cost on top, and best() chooses among them.
            const auto wider = openHires(static_cast<std::int32_t>(allowance.GetNextUpgradeValueRealValue()));
            const auto now_open = openHires(store_->GetAmtOfUnlockedPlayers());
            for (std::int32_t id : wider) {
                if (std::find(now_open.begin(), now_open.end(), id) != now_open.end()) continue;
                const double gain = hireGain(id);
                const double charge = store_->GetCostToBuy(StoreUpgrades::kPlayersUnlocked);
                if (gain > 0.0)
                    out.push_back({Candidate::Upgrade, StoreUpgrades::kPlayersUnlocked,
                                   charge + team().player[id].cost_to_purchase, charge, gain});
            }
        }
        // Focus counts only for a player in the arena.
        const Upgrade& focus = store_->upgradesArray[StoreUpgrades::kFocusStrength];
        if (arena && !focus.CheckIfMaxedOutOfIndex()) {
            // The sums are made here and not by strengthOf(), which would read the focus value
            // already owned instead of the next one.
            std::array<std::int32_t, 2> sum{0, 0};
            for (std::int32_t id : bestFive()) {
                sum[0] += team().player[id].strength[0];
                sum[1] += team().player[id].strength[1];
            }
            const std::int32_t next =
                collectiveStrength(sum, static_cast<std::int32_t>(focus.GetNextUpgradeValueRealValue()), true);
            const double gain = bestTournamentValue(next) - team_now;
            const double charge = store_->GetCostToBuy(StoreUpgrades::kFocusStrength);
            if (gain > 0.0) out.push_back({Candidate::Upgrade, StoreUpgrades::kFocusStrength, charge, charge, gain});
        }
        // A prestige: worth the first level of the row it opens that pays
        // back fastest, with that level's price.
        if (unlock_->RowsAvailableToUnlock()) {
            const double charge = store_->GetCostOfPrestigeUpgrade();
            std::optional<Candidate> pick;
            // At most the two rows after the active ones are looked at, fewer near the end of the
            // list. The index of the candidate stays 0, as buy() does not use it for a prestige.
            for (std::int32_t i = active; i < active + 2 && i < static_cast<std::int32_t>(rows_.size()); ++i) {
                const ResidualIncomeRow& r = *rows_[static_cast<std::size_t>(i)];
                const Candidate c{Candidate::Prestige, 0, charge + r.GetUpgradeCost(), charge, rowGain(r)};
                if (c.gain > 0.0 && (!pick || c.price / c.gain < pick->price / pick->gain)) pick = c;
            }
            if (pick) out.push_back(*pick);
        }
        return out;
    }

    // Waiting for it, then earning it back: the lowest sum wins. While
    // saving for it, anything affordable that earns itself back before the
    // saving is done is bought on the way (the fastest such first).
    std::optional<Candidate> best() {
        const double money = game().GetEarnings();
        // The floor keeps the division below from meeting a zero rate before anything earns. What
        // is out of reach then gets a huge but finite wait, and what can be paid now still waits
        // 0.
        const double rate = std::max(incomePerSecond(), 1e-6);
        const auto all = candidates();
        std::optional<Candidate> pick;
        double pick_score = kInfinity;
        double pick_wait = 0.0;
        for (const Candidate& c : all) {
            const double wait = std::max(0.0, (c.price - money) / rate);
            // With 100 in hand and 10 a second, a price of 300 that gains 5 scores 20 + 60 = 80
            // and beats a price of 100 that gains 1, which scores 0 + 100.
            const double score = wait + c.price / c.gain;
            if (score < pick_score) {
                pick_score = score;
                pick = c;
                pick_wait = wait;
            }
        }
        if (!pick || pick_wait <= 0.0) return pick;
        std::optional<Candidate> meanwhile;
        for (const Candidate& c : all) {
            const double payback = c.price / c.gain;
            if (c.price <= money && payback < pick_wait && (!meanwhile || payback < meanwhile->price / meanwhile->gain))
                meanwhile = c;
        }
        return meanwhile ? meanwhile : pick;
    }

    // ---- acting through the screens ------------------------------------

    bool buy(const Candidate& c) {
        // The money before the taps is kept because success is judged by it: a purchase counts
        // when the money is lower afterwards, whatever the taps returned.
        const double before = game().GetEarnings();
        if (before < c.charge) return false;
        switch (c.kind) {
            case Candidate::Row:
                showMenu(GameManager::kIncomeMenu, "income_tab");
                tap(fmt::format("Row{}/buy_button", c.index));
                break;
            case Candidate::Hire:
                showMenu(GameManager::kTeamMenu, "team_tab");
                tap("hire_tab");
                // With no card to tap there is nothing to confirm, so the hire ends here and
                // step() stops buying for this second.
                if (!tap(fmt::format("HireGroupTab/Card{}", c.index))) return false;
                tap("AddToTeam");
                host_.frames(2);  // the lists are built again
                closePopups();
                // The new player earns only from a slot, so the team is set up again at once.
                field();
                break;
            case Candidate::Upgrade:
                tap("store_btn");
                tap(fmt::format("Upgrade{}/YellowBtn", c.index));
                closePopups();
                break;
            case Candidate::Prestige:
                tap("store_btn");
                tap("PrestigeBtn");
                closePopups();
                break;
        }
        const bool bought = game().GetEarnings() < before;
        if (bought) purchased();
        return bought;
    }

    void purchased() {
        const double t = now();
        ++result_.purchases;
        // Only waits that begin in the first session count, and they are cut at its end. With a
        // session of 600 s and purchases at 550 and 700, the wait is 50 s, not 150.
        if (last_purchase_s_ < result_.first_session_s) {
            const double wait = std::min(t, result_.first_session_s) - last_purchase_s_;
            if (wait > result_.longest_wait_s) {
                result_.longest_wait_s = wait;
                result_.longest_wait_from_s = last_purchase_s_;
            }
        }
        last_purchase_s_ = t;
    }
    void closeFirstSessionWait() {
        // The stretch after the last purchase has no later one to end it, so it is closed here. It
        // ends at the session's end, or at the end of the run if that comes first.
        if (last_purchase_s_ < result_.first_session_s) {
            const double wait = std::min(now(), result_.first_session_s) - last_purchase_s_;
            if (wait > result_.longest_wait_s) {
                result_.longest_wait_s = wait;
                result_.longest_wait_from_s = last_purchase_s_;
            }
        }
    }

    // The five strongest owned players in the slots.
    void field() {
        const auto want = bestFive();
        // Sets are compared, so the order of the slots does not matter and a team that is already
        // right costs no taps.
        const std::set<std::int32_t> wanted(want.begin(), want.end());
        std::set<std::int32_t> fielded;
        // Negative ids in the slots stand for no player and are passed over.
        for (std::int32_t id : team().activePlayersArray)
            if (id >= 0) fielded.insert(id);
        if (wanted == fielded) return;
        showMenu(GameManager::kTeamMenu, "team_tab");
        tap("players_tab");
        // The ones to leave are tapped first, which frees the slots that the newcomers need.
        for (std::int32_t id : fielded)
            if (!wanted.count(id)) tap(fmt::format("PlayersGroupTab/Card{}", id));
        for (std::int32_t id : want)
            if (!fielded.count(id)) tap(fmt::format("PlayersGroupTab/Card{}", id));
        closePopups();
    }

    // Every popup the game opens, answered as a player who takes what is
    // free would answer it.
    void closePopups() {
        // Answering one popup can bring up another, so the search starts over each time. The limit
        // of 12 keeps a popup that will not close from holding up the run forever.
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
                // The way out of any popup not named above, and of a named one whose buttons could
                // not be tapped.
                host_.pressBack();
                host_.frames(1);
            }
            host_.frames(1);
        }
    }

    void leaveArena() {
        if (arenaShown()) {
            tap("BackBtnBattleScreen");
            // The back key is the second try, for when the button was not there or did not close
            // the arena.
            if (arenaShown()) host_.pressBack();
            host_.frames(1);
        }
    }

    // Results drawn, a tournament running.
    void tournament() {
        // Three cases: an assigned tournament still running is left alone, a finished one is
        // collected through its card, and with none assigned a new one is started. Collecting
        // returns without starting the next, which waits for a later call.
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
    }

    void leaveForTournament() {
        closePopups();
        tournament();
        closePopups();
    }

    void multiplier() {
        // While the doubling runs there is nothing to do. Otherwise the bar is tapped if it is
        // shown, and closePopups() deals with whatever that opened.
        if (game().is2xMultiplierActive()) return;
        if (!tap("TimerBar")) return;
        closePopups();
    }

    // One second of play: answer popups, buy, play the tournament, then let
    // the second run (tapping through it in the arena for the tapper).
    void step() {
        closePopups();
        // Results come before the purchases, so a prize collected now can be spent in the same
        // step.
        tournament();
        closePopups();
        // best() is asked again after each purchase, since prices and gains have moved. The limit
        // of 40 bounds the purchases made in one step.
        for (int guard = 0; guard < 40; ++guard) {
            auto c = best();
            if (options_.trace && c &&
                (c->kind != traced_.kind || c->index != traced_.index || c->price != traced_.price)) {
                // The names are looked up by Candidate::Kind, so their order must follow that
                // enum.
                static const char* const kKinds[] = {"row", "hire", "upgrade", "prestige"};
                std::fprintf(stderr, "%9.0f next: %s %d for $%.0f, +$%.2f/s\n", now(), kKinds[c->kind], c->index,
                             c->price, c->gain);
                traced_ = *c;
            }
            // Compared with the full price, not the charge: an upgrade that costs 500 but needs a
            // hire for 300 waits until 800 is there.
            if (!c || game().GetEarnings() < c->price) break;
            if (arenaShown()) leaveArena();
            if (!buy(*c)) break;
        }
        field();
        multiplier();
        if (options_.strategy == Strategy::Tapper) {
            // Buying and setting up the team may have left the arena, so the card of the running
            // tournament is tapped to go back in.
            if (!arenaShown() && tournaments_->assignedObjIndex >= 0 && tournaments_->timeLeft > 0) {
                showMenu(GameManager::kTournamentMenu, "tournament_tab");
                tap(fmt::format("Tournament{}/btn/btn-bg-tournaments", tournaments_->assignedObjIndex));
            }
            arenaSecond();
        } else {
            // Sixty frames make the second. The taps made above have run frames of their own, so a
            // step can last a little longer.
            host_.frames(60);
        }
        // Emptied in each step, so the records do not pile up over hours of play.
        drain();
        noteMilestones();
        if (now() >= next_sample_s_) sample();
    }

    // A second in the arena: taps at the player's pace, every coin and
    // bubble touched as it shows.
    void arenaSecond() {
        const int frames = 60;
        // The spacing of taps in frames: 4 a second gives 15, so taps fall at frames 0, 15, 30 and
        // 45. The floor of 0.1 keeps a rate of zero from dividing.
        const double every = 60.0 / std::max(0.1, options_.taps_per_second);
        double next_tap = 0.0;
        // Looked up once for the whole second. Any of the three may be null, and touchFirst() and
        // the tap below both allow for that.
        SceneElement* zone = element("battleScreenBoxColliderTouchZone");
        SceneElement* coins = element("GoldCopies");
        SceneElement* bubbles = element("Consumables");
        for (int f = 0; f < frames; ++f) {
            if (arenaShown()) {
                bool touched = false;
                auto touchFirst = [&](SceneElement* holder) {
                    // One touch a frame at most, coins before bubbles. The flag is shared by both
                    // calls, so a coin touched in this frame leaves the bubbles for a later one.
                    if (touched || !holder) return;
                    for (std::size_t i = 0; i < holder->childCount(); ++i) {
                        SceneElement* c = holder->child(i);
                        if (shown(c) && c->name() != "bubbleObj") {
                            touchAt(*c);
                            touched = true;
                            return;
                        }
                    }
                };
                touchFirst(coins);
                touchFirst(bubbles);
                // A tap that falls due while a coin or bubble is touched is not lost; it stays due
                // and is made in the next free frame.
                if (!touched && f >= next_tap && zone) {
                    touchAt(*zone);
                    next_tap += every;
                }
            }
            // Runs whether or not the arena is shown, so the second passes in either case and
            // run() can reach its end.
            host_.frame();
        }
    }

    // The host and the game keep what they record for tools; nobody reads
    // it here.
    void drain() {
        Log::takeNew();
        host_.audio().takeNew();
        host_.analytics().takeNew();
        host_.attribution().takeNew();
        host_.push().takeNew();
        host_.http().takeNew();
    }

    void note(const std::string& name) { result_.milestones.push_back({name, now()}); }

    void noteMilestones() {
        // Flags, counters and sets remember what has been noted, so repeated calls add no
        // milestone twice. The time noted is that of the check, which for something that happened
        // during a casual gap is after the return.
        const std::int32_t have = owned();
        if (!first_hire_ && have > starting_owned_) {
            first_hire_ = true;
            note("first hire");
        }
        if (!all_hired_ && have == static_cast<std::int32_t>(team().player.size())) {
            all_hired_ = true;
            note(fmt::format("every player hired ({})", have));
        }
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i]->GetTimesPurchased() > 0 && !rows_bought_.count(i)) {
                rows_bought_.insert(i);
                note(fmt::format("row {} bought", i + 1));
            }
        while (prestiges_ < store_->amtOfTimesPrestigePurchased) note(fmt::format("prestige {}", ++prestiges_));
        if (!all_open_ && !unlock_->RowsAvailableToUnlock()) {
            all_open_ = true;
            note(fmt::format("every row open ({})", unlock_->amtOfResidualIncomeRows));
        }
        // A loop, because several can open between two checks: going from 8 playable to 10 notes
        // tournaments 9 and 10. The first is passed over without a note.
        while (playable_noted_ < playable()) {
            if (playable_noted_ >= 1) note(fmt::format("tournament {} unlocked", playable_noted_ + 1));
            ++playable_noted_;
        }
        // The goals as the goals screen reads them.
        const std::vector<GoalStatus> goals = goals_->Read();
        // insert() reports true only the first time a goal's index goes in, so a reached goal is
        // noted once.
        for (std::size_t i = 0; i < goals.size(); ++i)
            if (goals[i].reached && goals_seen_.insert(i).second)
                note(fmt::format("goal {} reached", goals_->goals()[i].id));
    }

    void sample() {
        result_.curve.push_back({now(), static_cast<double>(game().GetEarnings())});
        // The next regular sample is due a minute after this one, whatever caused it, so the extra
        // samples that run() takes shift the rhythm.
        next_sample_s_ = now() + 60.0;
    }

    Options options_;
    // Holds the scene that the pointers below lead into; they own nothing.
    HeadlessHost host_;
    Result result_;
    std::int64_t start_ = 0;
    std::vector<ResidualIncomeRow*> rows_;
    UnlockResidualIncomeContent* unlock_ = nullptr;
    StoreUpgrades* store_ = nullptr;
    Tournaments* tournaments_ = nullptr;
    ShowHideTournaments* list_ = nullptr;
    TournamentFailPopup* fail_popup_ = nullptr;
    TimerPopup* timer_popup_ = nullptr;
    const GoalTracker* goals_ = nullptr;
    std::set<std::size_t> goals_seen_;
    std::int32_t starting_owned_ = 0;
    double last_purchase_s_ = 0.0;
    double next_sample_s_ = 0.0;
    bool first_hire_ = false;
    bool all_hired_ = false;
    bool all_open_ = false;
    std::int32_t prestiges_ = 0;
    std::int32_t playable_noted_ = 0;
    std::set<std::size_t> rows_bought_;
    // The last target printed. It only keeps the trace from repeating itself and has no part in
    // any choice.
    Candidate traced_;
};

}  // namespace

// A new Session for each call brings a new host and a new store, so no saved game passes from one
// run to the next.
Result play(const Options& options) { return Session(options).run(); }

}  // namespace clutch::balance
