/*
 * Keeps the player's lifetime figures as saved counters: an event function reads a stored count,
 * raises it through add and writes it straight back, so no running state lives here.
 * CopyOlderFigures has to run before any counting in a session, because it overwrites the session,
 * prestige and tournament counts instead of adding to them. Read later gathers the counters into
 * one struct, and PlayTimeText turns the seconds into words for display.
 */
#include "core/statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "core/save_keys.h"
#include "platform/localizer.h"
#include "platform/log.h"

namespace clutch::statistics {
namespace {

constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

std::int32_t readCount(const PrefStore& prefs, const IntKey& key) { return key.getWithin(prefs, 0, kMaxCount); }

// Raises a count by `by` (at least 0), stopping at the limit.
void add(PrefStore& prefs, const IntKey& key, std::int64_t by) {
    // The sum is formed in 64 bits so it can pass the int limit before being cut back: 2147483647
    // + 1 gives 2147483648, stored as 2147483647. A negative `by` becomes 0, so a count can't go
    // down here.
    const std::int64_t total = std::min<std::int64_t>(readCount(prefs, key) + std::max<std::int64_t>(by, 0), kMaxCount);
    key.set(prefs, static_cast<std::int32_t>(total));
}

// The tournament index a composed key names after `prefix`, or -1 when the
// rest is not a plain non-negative decimal (as keys::tournamentWins writes it).
std::int32_t indexAfter(std::string_view key, std::string_view prefix) {
    // A key that is only the prefix is refused too, so `digits` holds at least one character
    // below.
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return -1;
    const std::string_view digits = key.substr(prefix.size());
    // "07" is refused while "0" passes; otherwise "07" and "7" would both name tournament 7 and
    // the later one would overwrite the other's copy.
    if (digits.size() > 1 && digits[0] == '0') return -1;
    std::int32_t index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars stops at the first character it can't use, so "3x" parses as 3 and only the end
    // check refuses it. The error check catches numbers too large for the type, and the sign check
    // catches "-1".
    if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return -1;
    return index;
}

// The older keys' owners report a damaged value when they read it; the copy
// takes it inside the rules without a second line.
std::int32_t quietCount(const PrefStore& prefs, const IntKey& key) { return std::max(key.get(prefs), 0); }

// "YYYY-MM-DD".
bool isDateText(std::string_view t) {
    // The length is tested first, which keeps the fixed positions read after it inside the text.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

}  // namespace

bool CopyOlderFigures(PrefStore& prefs, std::int32_t sessions_before) {
    // A second pass would put the old figures back over everything counted since, so the mark ends
    // it here.
    if (keys::StatsVersion.get(prefs) >= 1) return false;
    PrefBatch batch(prefs);
    keys::StatsSessions.set(prefs, std::max(sessions_before, 0));
    keys::StatsPrestiges.set(prefs, quietCount(prefs, keys::amtOfTimesPrestigedPurchased));
    std::int32_t copied = 0;
    // The saved keys themselves are searched, since the number of tournaments isn't known here.
    // "tournamentWins-3" yields 3 and fills statsWins(3); a damaged count of -5 is copied as 0.
    for (const PrefEntry& e : prefs.entries()) {
        if (e.type != PrefType::Int) continue;
        if (const std::int32_t t = indexAfter(e.key, "tournamentWins-"); t >= 0) {
            keys::statsWins(t).set(prefs, quietCount(prefs, keys::tournamentWins(t)));
            ++copied;
        } else if (const std::int32_t l = indexAfter(e.key, "tournamentLoses-"); l >= 0) {
            keys::statsLosses(l).set(prefs, quietCount(prefs, keys::tournamentLoses(l)));
            ++copied;
        }
    }
    keys::StatsVersion.set(prefs, 1);
    // With no earlier sessions nothing is logged, so a new player's save starts silently.
    if (keys::StatsSessions.get(prefs) > 0)
        Log::write(fmt::format("Statistics started: {} sessions and {} tournament counts carried over",
                           keys::StatsSessions.get(prefs), copied));
    return true;
}

void CountSession(PrefStore& prefs) { add(prefs, keys::StatsSessions, 1); }

void CountSecondPlayed(PrefStore& prefs) { add(prefs, keys::StatsSecondsPlayed, 1); }

// Replaces the saved total, unlike the counters, which add. The cap comes before the cast because
// a double beyond float's range has no defined conversion: 1e39 is saved as the largest float.
void SaveMoneyEarned(PrefStore& prefs, double total) {
    const double capped = std::min<double>(std::max(total, 0.0), std::numeric_limits<float>::max());
    keys::StatsMoneyEarned.set(prefs, static_cast<float>(capped));
}

void CountGems(PrefStore& prefs, std::int32_t amount) {
    if (amount > 0) add(prefs, keys::StatsGemsEarned, amount);
    // Widened before the sign is turned, as the lowest int, -2147483648, has no positive
    // counterpart in 32 bits. An amount of 0 passes both tests and writes nothing.
    if (amount < 0) add(prefs, keys::StatsGemsSpent, -static_cast<std::int64_t>(amount));
}

void CountTournament(PrefStore& prefs, std::int32_t tournament, bool won) {
    if (tournament < 0) return;
    PrefBatch batch(prefs);
    if (won) {
        add(prefs, keys::statsWins(tournament), 1);
        // The streak is raised before it is compared, so this win counts towards the best: with
        // streak and best both at 4, both become 5. A loss clears only the current streak.
        add(prefs, keys::StatsWinStreak, 1);
        const std::int32_t streak = readCount(prefs, keys::StatsWinStreak);
        if (streak > readCount(prefs, keys::StatsBestWinStreak)) keys::StatsBestWinStreak.set(prefs, streak);
    } else {
        add(prefs, keys::statsLosses(tournament), 1);
        keys::StatsWinStreak.set(prefs, 0);
    }
}

void CountPrestige(PrefStore& prefs) { add(prefs, keys::StatsPrestiges, 1); }

void CountHire(PrefStore& prefs) { add(prefs, keys::StatsPlayersHired, 1); }

void CountCoinsCollected(PrefStore& prefs, std::int32_t coins) { add(prefs, keys::StatsCoinsCollected, coins); }

void CountBubblePopped(PrefStore& prefs) { add(prefs, keys::StatsBubblesPopped, 1); }

void CountSkillFired(PrefStore& prefs) { add(prefs, keys::StatsSkillsFired, 1); }

void CountDayPlayed(PrefStore& prefs, const std::string& today) {
    // Dates of four-digit years compare as texts; anything else (a damaged
    // value) is behind every real date and gives way to today.
    const std::string last = keys::StatsLastDayPlayed.get(prefs);
    // Zero padding is what makes text order match date order: day "09" sorts before "10", while
    // "9" would sort after it. An empty text fails the shape test, so today is counted.
    if (isDateText(last) && today <= last) return;
    PrefBatch batch(prefs);
    add(prefs, keys::StatsDaysPlayed, 1);
    keys::StatsLastDayPlayed.set(prefs, today);
}

StatisticsFigures Read(const PrefStore& prefs, std::int32_t tournament_count) {
    StatisticsFigures f;
    f.money_earned = keys::StatsMoneyEarned.getWithin(prefs, 0.0f, std::numeric_limits<float>::max());
    f.seconds_played = readCount(prefs, keys::StatsSecondsPlayed);
    f.sessions = readCount(prefs, keys::StatsSessions);
    f.win_streak = readCount(prefs, keys::StatsWinStreak);
    f.best_win_streak = readCount(prefs, keys::StatsBestWinStreak);
    f.prestiges = readCount(prefs, keys::StatsPrestiges);
    f.gems_earned = readCount(prefs, keys::StatsGemsEarned);
    f.gems_spent = readCount(prefs, keys::StatsGemsSpent);
    f.players_hired = readCount(prefs, keys::StatsPlayersHired);
    f.coins_collected = readCount(prefs, keys::StatsCoinsCollected);
    f.bubbles_popped = readCount(prefs, keys::StatsBubblesPopped);
    f.skills_fired = readCount(prefs, keys::StatsSkillsFired);
    f.days_played = readCount(prefs, keys::StatsDaysPlayed);
    for (std::int32_t t = 0; t < tournament_count; ++t)
        f.tournaments.push_back({readCount(prefs, keys::statsWins(t)), readCount(prefs, keys::statsLosses(t))});
    return f;
}

std::string PlayTimeText(std::int32_t seconds, const Localizer* localizer) {
    auto unit = [localizer](const char* name, const char* english) {
        return localizer ? term(localizer, name) : std::string(english);
    };
    // Negative seconds show as zero. Only the two largest units are written and the rest is
    // dropped, not rounded: 3725 s is 1 hour and 62 % 60 = 2 minutes, giving "1h 02m"; 97200 s is
    // 1 day and 27 % 24 = 3 hours, giving "1d 03h".
    const std::int64_t s = std::max<std::int32_t>(seconds, 0);
    const std::int64_t days = s / 86400;
    const std::int64_t hours = s / 3600 % 24;
    const std::int64_t minutes = s / 60 % 60;
    const std::int64_t secs = s % 60;
    if (days > 0) return fmt::format("{}{} {:02}{}", days, unit("unit_day", "d"), hours, unit("unit_hour", "h"));
    if (s >= 3600) return fmt::format("{}{} {:02}{}", hours, unit("unit_hour", "h"), minutes, unit("unit_minute", "m"));
    if (s >= 60) return fmt::format("{}{} {:02}{}", minutes, unit("unit_minute", "m"), secs, unit("unit_second", "s"));
    return fmt::format("{}{}", secs, unit("unit_second", "s"));
}

}  // namespace clutch::statistics
