/*
 * Turns a number or an element's name into the text of a composed key, and lists the fixed keys as
 * a table. The composing functions only return a descriptor, a text with its default; a store is
 * touched when the caller uses that descriptor. The table copies the fixed descriptors into plain
 * rows on first use, and the name check searches those rows. The log functions serve the header's
 * range-checked reads, and the date-time read falls back to the clock.
 */
#include "core/save_keys.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log.h"

namespace clutch {

namespace {

// The number is written in plain decimal with no padding or separator, so 3 and "Time_Remaining"
// give "3Time_Remaining". Any change here makes a different key, and values already saved would
// read as their defaults.
std::string numberFirst(std::int32_t number, std::string_view text) {
    std::string key = std::to_string(number);
    key.append(text);
    return key;
}

std::string numberLast(std::string_view text, std::int32_t number) {
    std::string key(text);
    key.append(std::to_string(number));
    return key;
}

// The name goes in unchanged, case included, so renaming an upgrade or a skill leaves its saved
// count behind under the old key.
std::string nameFirst(std::string_view name, std::string_view text) {
    std::string key(name);
    key.append(text);
    return key;
}

PrefEntry entryOf(const std::string& name, std::int32_t value) {
    PrefEntry entry;
    entry.key = name;
    entry.type = PrefType::Int;
    entry.int_value = value;
    return entry;
}

PrefEntry entryOf(const std::string& name, float value) {
    PrefEntry entry;
    entry.key = name;
    entry.type = PrefType::Float;
    entry.float_value = value;
    return entry;
}

PrefEntry entryOf(const std::string& name, const std::string& value) {
    PrefEntry entry;
    entry.key = name;
    entry.type = PrefType::String;
    entry.string_value = value;
    return entry;
}

// The row's name is a view into the key's own string, so pass only the catalogue's static keys; a
// temporary composed key would leave the view dangling.
template <typename T>
keys::FixedKeyInfo info(const SavedKey<T>& key) {
    return {key.name(), SavedKey<T>::kType, entryOf(key.name(), key.defaultValue()), false};
}

// No constant can stand for "now", so the entry holds an empty text and the flag tells readers not
// to take it as the default.
keys::FixedKeyInfo info(const NowDefaultKey& key) {
    return {key.name(), NowDefaultKey::kType, entryOf(key.name(), std::string()), true};
}

}  // namespace

namespace save_detail {

// The store keeps the odd value, so each further ranged read of it before the key is rewritten
// logs again.
void reportReadWithin(const std::string& name, std::int32_t saved, std::int32_t read_as) {
    Log::write(fmt::format("Saved \"{}\" holds {}, outside what the game keeps there: read as {}", name, saved, read_as));
}

void reportReadWithin(const std::string& name, float saved, float read_as) {
    Log::write(fmt::format("Saved \"{}\" holds {}, outside what the game keeps there: read as {}", name, saved, read_as));
}

}  // namespace save_detail

DateTime NowDefaultKey::readTime(const PrefStore& store, const Clock& clock) const {
    const DateTime current = now(clock);
    // Answered before any text is made, so a missing key gives the clock's own reading, whereas a
    // trip through the text would cut it to the whole second.
    if (!store.hasKey(name_)) return current;
    return readDateTimeTextOr(store.getString(name_, toDateTimeText(current)), current, name_);
}

IntKey keys::timesPurchased(std::int32_t unique_indicator) {
    return {numberFirst(unique_indicator, "_times_purchased"), 0};
}

IntKey keys::timeRemaining(std::int32_t unique_indicator) { return {numberFirst(unique_indicator, "Time_Remaining"), 0}; }

IntKey keys::playerStatus(std::int32_t player_id) { return {numberFirst(player_id, "player_status"), 0}; }

IntKey keys::activeIndexPlayer(std::int32_t slot) { return {numberFirst(slot, "activeIndexPlayer"), -1}; }

FloatKey keys::tournamentTimeLeft(std::int32_t tournament) { return {numberFirst(tournament, "tournament"), 0.0f}; }

IntKey keys::tournamentWins(std::int32_t tournament) { return {numberLast("tournamentWins-", tournament), 0}; }

IntKey keys::tournamentLoses(std::int32_t tournament) { return {numberLast("tournamentLoses-", tournament), 0}; }

IntKey keys::statsWins(std::int32_t tournament) { return {numberLast("StatsWins-", tournament), 0}; }

IntKey keys::statsLosses(std::int32_t tournament) { return {numberLast("StatsLosses-", tournament), 0}; }

IntKey keys::upgradeIndex(std::string_view upgrade_name) { return {nameFirst(upgrade_name, "Index"), 0}; }

CallerDefaultIntKey keys::skillTimesPurchased(std::string_view skill_name) {
    return CallerDefaultIntKey(nameFirst(skill_name, "AmtOfTimesPurchased"));
}

IntKey keys::activeSkillsIndex(std::int32_t column, std::int32_t column0_start) {
    // With a start of 4, column 0 falls back to 4 and column 2 to -1. The start is only a default:
    // a saved -1 in column 0 stays empty.
    return {numberLast("activeSkillsIndex", column), column == 0 ? column0_start : -1};
}

IntKey keys::gemItemPurchases(std::string_view button_parent_name) { return {std::string(button_parent_name), 0}; }

IntKey keys::goalState(std::string_view goal_id) { return {"Goal-" + std::string(goal_id), 0}; }

// Built once, on the first call, and shared after that. The list is kept by hand: a fixed key
// added to the catalogue but not here would go unseen by isFixedKeyName.
const std::vector<keys::FixedKeyInfo>& keys::fixedKeys() {
    static const std::vector<FixedKeyInfo> all = {
        info(SessionCount),
        info(FirstTimePlayer),
        info(Earnings),
        info(EarningsPerSecond),
        info(Gems),
        info(LastMenuSelected),
        info(GDPRComplete),
        info(RemoveLock),
        info(TimeAway),
        info(earningsSinceAway),
        info(AmtOfResidualIncomeRowsUnlocked),
        info(ClockEndMultiplier),
        info(LatestTimeSeen),
        info(TeamDataSavedYet),
        info(ActivePlayerSelected),
        info(ActivePlayerRow),
        info(TeamName),
        info(tournamentAsigned),
        info(bonusPercentActiveTournament),
        info(bubbleStrengthActiveTournament),
        info(tournamentSuccessEarnings),
        info(unlockTournamentOnce),
        info(isBonusPercentChanceToWinPremiumPurchaseActive),
        info(unlockedTournamentId),
        info(assignIndexPushNotifications),
        info(pendingPushNotification),
        info(FirstTimeBattleScreen),
        info(amtOfTimesPrestigedPurchased),
        info(PlaySound),
        info(TabsBgMusic),
        info(TabsBgSound),
        info(TabsBgNotification),
        info(NumberNotation),
        info(tutIndex),
        info(ResidualIncomeTutorial),
        info(TutorialCompleted),
        info(StatsVersion),
        info(StatsMoneyEarned),
        info(StatsSecondsPlayed),
        info(StatsSessions),
        info(StatsWinStreak),
        info(StatsBestWinStreak),
        info(StatsPrestiges),
        info(StatsGemsEarned),
        info(StatsGemsSpent),
        info(StatsPlayersHired),
        info(StatsCoinsCollected),
        info(StatsBubblesPopped),
        info(StatsSkillsFired),
        info(StatsDaysPlayed),
        info(StatsLastDayPlayed),
        info(GoalsVersion),
        info(ReduceMotion),
    };
    return all;
}

bool keys::isFixedKeyName(std::string_view key) {
    const auto& all = fixedKeys();
    return std::any_of(all.begin(), all.end(), [&](const FixedKeyInfo& k) { return k.name == key; });
}

}  // namespace clutch
