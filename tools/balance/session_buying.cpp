// What the player weighs and buys: row levels, hires, upgrades, prestiges,
// skills and gem items.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "balance/session.h"
#include "core/game_manager.h"
#include "income/clock_count_down.h"
#include "income/income_rules.h"
#include "income/residual_income_row.h"
#include "income/unlock_rows.h"
#include "platform/scene_element.h"
#include "platform/touch_button.h"
#include "store/gem_items.h"
#include "store/store_rules.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/odds.h"
#include "tournaments/tournament_list.h"
#include "tournaments/tournaments.h"
#include "ui/popups_control.h"

namespace clutch::balance {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A prestige opens two rows: the rule, not content.
constexpr std::int32_t kRowsAPrestigeOpens = 2;
double midpoint(const Player& p) { return (p.strength[0] + p.strength[1]) / 2.0; }
}  // namespace

std::int32_t Session::owned() {
    std::int32_t n = 0;
    for (const Player& p : team().player) n += p.status != kNotHired ? 1 : 0;
    return n;
}

// The five strongest owned players (roster indices), plus `extra`.
std::vector<std::int32_t> Session::bestFive(std::int32_t extra) {
    std::vector<std::int32_t> ids;
    const auto& roster = team().player;
    for (std::size_t i = 0; i < roster.size(); ++i)
        if (roster[i].status != kNotHired || static_cast<std::int32_t>(i) == extra)
            ids.push_back(static_cast<std::int32_t>(i));
    std::stable_sort(ids.begin(), ids.end(),
                     [&](std::int32_t a, std::int32_t b) { return midpoint(roster[a]) > midpoint(roster[b]); });
    if (ids.size() > Team::kSlots) ids.resize(Team::kSlots);
    return ids;
}

std::int32_t Session::strengthOf(const std::vector<std::int32_t>& ids, bool arena) {
    std::array<std::int32_t, 2> sum{0, 0};
    for (std::int32_t id : ids) {
        sum[0] += team().player[id].strength[0];
        sum[1] += team().player[id].strength[1];
    }
    return collectiveStrength(sum,
                              static_cast<std::int32_t>(store_->GetAmtForUpgrade(StoreUpgrades::kFocusStrength)),
                              arena);
}

// Entries 0 .. U-1 are open; once U reaches the last entry its lock goes
// too, and every entry can be played.
std::int32_t Session::playable() const {
    const std::int32_t u = list_->tournamentsUnlockedId;
    return u >= list_->amtOfTournaments - 1 ? list_->amtOfTournaments : u;
}

// The time a tournament takes this player: its length, or for a visiting
// player the time to the next visit, whichever is longer.
double Session::tournamentLength(std::size_t i) const {
    const Tournament& t = tournaments_->arrayOfTournaments[i];
    double length = std::max(1, t.timeTillEarningsInSeconds);
    if (options_.strategy == Strategy::Casual)
        length = std::max(length, (options_.casual_gap_hours * 60.0 + options_.casual_session_minutes) * 60.0);
    else if (habits_.presence == Habits::Presence::Visits)
        length = std::max(length, (options_.strategy == Strategy::TwiceDaily ? 12.0 : 24.0) * 3600.0);
    return length;
}

// Money a tournament is worth per second of the player's time: the prize
// twice (the free double) at the chance with one free retry.
double Session::tournamentValue(std::size_t i, std::int32_t strength) const {
    const Tournament& t = tournaments_->arrayOfTournaments[i];
    const double p = std::min(1.0, winChance(strength, t.strength) / 100.0);
    return 2.0 * t.earn * (p + (1.0 - p) * p) / tournamentLength(i);
}

double Session::bestTournamentValue(std::int32_t strength) const {
    double best = 0.0;
    for (std::int32_t i = 0; i < playable() && i < static_cast<std::int32_t>(tournaments_->arrayOfTournaments.size());
         ++i)
        best = std::max(best, tournamentValue(static_cast<std::size_t>(i), strength));
    return best;
}

// Which tournament to play: the newest one while it still has wins to give
// towards the next and a fair chance, else the best value.
std::int32_t Session::chooseTournament() {
    const bool arena = fieldsInArena();
    const std::int32_t c = strengthOf(bestFive(), arena);
    const auto& all = tournaments_->arrayOfTournaments;
    const std::int32_t count = std::min<std::int32_t>(playable(), static_cast<std::int32_t>(all.size()));
    if (count <= 0) return -1;
    const Tournament& newest = all[static_cast<std::size_t>(count - 1)];
    const bool opens_more = count < list_->amtOfTournaments - 1;
    if (opens_more && newest.wins < newest.amtOfTournamentsToWinToUnlockNextTournament &&
        winChance(c, newest.strength) >= 35.0f)
        return count - 1;
    std::int32_t best = 0;
    for (std::int32_t i = 1; i < count; ++i)
        if (tournamentValue(static_cast<std::size_t>(i), c) > tournamentValue(static_cast<std::size_t>(best), c))
            best = i;
    return best;
}

// Whether the results come while the player watches in the arena, where
// the focus upgrade adds to the team's strength: only for one who stays
// there all through each tournament.
bool Session::fieldsInArena() const { return habits_.arena == Habits::Arena::Whole; }

double Session::rowsIncomePerSecond() {
    double rate = 0.0;
    for (const ResidualIncomeRow* r : rows_)
        if (r->GetTimesPurchased() > 0) rate += payout(r->tuning, r->GetTimesPurchased()) / r->tuning.time_to_earn;
    return rate;
}

double Session::incomePerSecond() {
    return rowsIncomePerSecond() + bestTournamentValue(strengthOf(bestFive(), fieldsInArena()));
}

double Session::rowGain(const ResidualIncomeRow& r) const {
    const std::int32_t l = r.GetTimesPurchased();
    const double now_pays = l > 0 ? payout(r.tuning, l) : 0.0;
    return (payout(r.tuning, l + 1) - now_pays) / r.tuning.time_to_earn;
}

// The hire cards open now: the first A - O not hired, in roster order.
std::vector<std::int32_t> Session::openHires(std::int32_t allowance) {
    std::vector<std::int32_t> open;
    std::int32_t room = allowance - owned();
    const auto& roster = team().player;
    for (std::size_t i = 0; i < roster.size() && room > 0; ++i)
        if (roster[i].status == kNotHired) {
            open.push_back(static_cast<std::int32_t>(i));
            --room;
        }
    return open;
}

std::vector<Session::Candidate> Session::candidates() {
    std::vector<Candidate> out;
    const std::int32_t active = unlock_->amtOfResidualIncomeRowsActive;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ResidualIncomeRow& r = *rows_[i];
        if (static_cast<std::int32_t>(i) >= active) break;
        if (r.GetTimesPurchased() >= r.tuning.amount_of_levels_needed_to_upgrade) continue;
        const double price = r.GetUpgradeCost();
        out.push_back({Candidate::Row, static_cast<std::int32_t>(i), price, price, rowGain(r)});
    }
    const bool arena = fieldsInArena();
    const double team_now = bestTournamentValue(strengthOf(bestFive(), arena));
    auto hireGain = [&](std::int32_t id) { return bestTournamentValue(strengthOf(bestFive(id), arena)) - team_now; };
    for (std::int32_t id : openHires(store_->GetAmtOfUnlockedPlayers())) {
        const double gain = hireGain(id);
        const double price = team().player[id].cost_to_purchase;
        if (gain > 0.0) out.push_back({Candidate::Hire, id, price, price, gain});
    }
    // The allowance: worth the best hire it would open.
    const Upgrade& allowance = store_->upgradesArray[StoreUpgrades::kPlayersUnlocked];
    if (!allowance.CheckIfMaxedOutOfIndex()) {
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
    // A prestige: worth the first level of the row it opens that pays back
    // fastest, with that level's price.
    if (unlock_->RowsAvailableToUnlock()) {
        const double charge = store_->GetCostOfPrestigeUpgrade();
        std::optional<Candidate> pick;
        for (std::int32_t i = active; i < active + kRowsAPrestigeOpens && i < static_cast<std::int32_t>(rows_.size());
             ++i) {
            const ResidualIncomeRow& r = *rows_[static_cast<std::size_t>(i)];
            const Candidate c{Candidate::Prestige, 0, charge + r.GetUpgradeCost(), charge, rowGain(r)};
            if (c.gain > 0.0 && (!pick || c.price / c.gain < pick->price / pick->gain)) pick = c;
        }
        if (pick) out.push_back(*pick);
    }
    return out;
}

// Waiting for it, then earning it back: the lowest sum wins. While saving
// for it, anything affordable that earns itself back before the saving is
// done is bought on the way (the fastest such first).
std::optional<Session::Candidate> Session::best() {
    const double money = game().GetEarnings();
    const double rate = std::max(incomePerSecond(), 1e-6);
    const auto all = candidates();
    std::optional<Candidate> pick;
    double pick_score = kInfinity;
    double pick_wait = 0.0;
    for (const Candidate& c : all) {
        const double wait = std::max(0.0, (c.price - money) / rate);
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

bool Session::buy(const Candidate& c) {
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
            if (!tap(fmt::format("HireGroupTab/Card{}", c.index))) return false;
            tap("AddToTeam");
            host_.frames(2);  // the lists are built again
            closePopups();
            field();
            break;
        case Candidate::Upgrade: {
            const SceneElement& row = *store_->upgradesArray[static_cast<std::size_t>(c.index)].upgradeObj;
            tap("store_btn");
            showStoreSection(row, "tabUpgrades");
            tap(row.name() + "/YellowBtn");
            closePopups();
            break;
        }
        case Candidate::Prestige:
            tap("store_btn");
            showStoreSection(*store_->upgradesArray.front().upgradeObj, "tabUpgrades");
            tap("PrestigeBtn");
            closePopups();
            break;
    }
    const bool bought = game().GetEarnings() < before;
    if (bought) {
        spent_ += before - game().GetEarnings();
        purchased();
    }
    return bought;
}

// Everything that pays back fastest, as long as the money lasts.
void Session::buyWhatPays() {
    for (int guard = 0; guard < 40; ++guard) {
        auto c = best();
        if (options_.trace && c &&
            (c->kind != traced_.kind || c->index != traced_.index || c->price != traced_.price)) {
            static const char* const kKinds[] = {"row", "hire", "upgrade", "prestige"};
            std::fprintf(stderr, "%9.0f next: %s %d for $%.0f, +$%.2f/s\n", now(), kKinds[c->kind], c->index, c->price,
                         c->gain);
            traced_ = *c;
        }
        if (!c || game().GetEarnings() < c->price) break;
        if (arenaShown()) leaveArena();
        if (!buy(*c)) break;
    }
}

// Before each tournament (and each visit) the player looks at the skills
// and buys levels, the cheapest first, out of its share of what has come
// in: small change beside the businesses, and what makes the arena pay.
void Session::buySkills() {
    for (int guard = 0; guard < 10; ++guard) {
        const auto& skills = skills_->skillsArray;
        std::size_t cheapest = 0;
        for (std::size_t i = 1; i < skills.size() && i < skills_->rows.size(); ++i)
            if (skills[i].GetCostOfUpgrade() < skills[cheapest].GetCostOfUpgrade()) cheapest = i;
        if (cheapest >= skills.size() || cheapest >= skills_->rows.size()) return;
        const double price = skills[cheapest].GetCostOfUpgrade();
        const double money = game().GetEarnings();
        const double earned = money + spent_ - starting_money_;
        if (price > money || skill_spent_ + price > options_.skill_share * earned) return;
        const SceneElement& row = *skills_->rows[cheapest].row;
        if (arenaShown()) leaveArena();
        tap("store_btn");
        showStoreSection(row, "tabSkills");
        tap(row.name() + "/YellowBtn");
        closePopups();
        const double charged = money - game().GetEarnings();
        if (charged <= 0.0) return;
        spent_ += charged;
        skill_spent_ += charged;
        purchased();
        count("skill level bought");
    }
}

// What the store, the list and the header show about the gem items now.
GemView Session::gemView() {
    GemView v;
    v.gems = game().GetAmountOfGems();
    const auto& items = gem_items_->gemsItems;
    v.bonus_cost = items[CashGemUpgrades::kBonusWinChance].gemCost;
    v.skip_cost = items[CashGemUpgrades::kTimeSkip].gemCost;
    v.cash_cost = items[CashGemUpgrades::kInstantCash].gemCost;
    v.double_cost = gem_double_->gem_amount_to_activate;
    v.bonus_waiting = gem_items_->Refused(CashGemUpgrades::kBonusWinChance);
    const std::int32_t assigned = tournaments_->assignedObjIndex;
    if (assigned >= 0) {
        const Tournament& t = tournaments_->arrayOfTournaments[static_cast<std::size_t>(assigned)];
        v.tournament_running = !t.b_EarningsReadyToBeCollected && tournaments_->timeLeft > 0;
        v.prize = t.earn;
        v.win_chance = t.probabilityOfWinning / 100.0;
        v.length_s = std::max(1, t.timeTillEarningsInSeconds);
        v.time_left_s = tournaments_->timeLeft;
    }
    v.skip_s = CashGemUpgrades::kTimeSkipSeconds;
    v.instant_cash = static_cast<double>(gem_items_->GetCashWithGemsCashAmount());
    v.rows_income_per_s = rowsIncomePerSecond();
    v.double_period_s = ClockCountDown::kPeriodSeconds;
    v.double_left_s = game().is2xMultiplierActive() ? std::max<double>(0, clock_->remainingTime.total_seconds) : 0.0;
    v.free_double_offered = true;  // the 2x button: tapped for nothing whenever no period runs
    v.stay_s = stayLeft();
    return v;
}

// Gems go on the item worth most for each gem, saved up for if need be.
void Session::spendGems() {
    for (int guard = 0; guard < 6; ++guard) {
        const GemPick pick = bestGemUse(gemView());
        if (pick.use == GemUse::None || pick.cost > game().GetAmountOfGems()) return;
        noteGems();
        if (!useGems(pick.use)) return;
        noteGems();
        count(gemUseName(pick.use));
    }
}

bool Session::useGems(GemUse use) {
    const std::int32_t before = game().GetAmountOfGems();
    if (arenaShown()) leaveArena();
    tap("store_btn");
    const SceneElement& premium = gem_items_->gemsItems.front().btn->element();
    showStoreSection(premium, "tabPremium");
    switch (use) {
        case GemUse::None: break;
        case GemUse::BonusChance: tapElement(gem_items_->gemsItems[CashGemUpgrades::kBonusWinChance].btn->element()); break;
        case GemUse::TimeSkip: tapElement(gem_items_->gemsItems[CashGemUpgrades::kTimeSkip].btn->element()); break;
        case GemUse::InstantCash: tapElement(gem_items_->gemsItems[CashGemUpgrades::kInstantCash].btn->element()); break;
        case GemUse::Double:
            tap("BoostCard/boost_btn");
            tapElement(gem_double_->element());
            break;
    }
    closePopups();
    return game().GetAmountOfGems() < before;
}

}  // namespace clutch::balance
