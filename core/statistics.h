#pragma once
// The player's history: what the statistics screen lists. Each figure is a
// key of the save (core/save_keys.h, "Stats..."), counted where the game
// already saves the event it counts and in the same batch, so a kill never
// leaves one without the other and no figure costs a write of its own.
// Counts stop at the int limit rather than wrap.
#include <cstdint>
#include <string>
#include <vector>

namespace clutch {

class Localizer;
class PrefStore;

struct TournamentRecord {
    std::int32_t wins = 0;
    std::int32_t losses = 0;
};

struct StatisticsFigures {
    float money_earned = 0.0f;
    std::int32_t seconds_played = 0;
    std::int32_t sessions = 0;
    std::int32_t win_streak = 0;
    std::int32_t best_win_streak = 0;
    std::int32_t prestiges = 0;
    std::int32_t gems_earned = 0;
    std::int32_t gems_spent = 0;
    std::int32_t players_hired = 0;
    std::int32_t coins_collected = 0;
    std::int32_t bubbles_popped = 0;
    std::int32_t skills_fired = 0;
    std::int32_t days_played = 0;
    std::vector<TournamentRecord> tournaments;
};

namespace statistics {

// A save from before the statistics gets, once, the figures its older keys
// already hold: the sessions before this one (`sessions_before`, as the
// game read "SessionCount"), every "tournamentWins-t" and
// "tournamentLoses-t", "amtOfTimesPrestigedPurchased". The rest start at 0.
// Marks the save ("StatsVersion" 1) in the same batch; false, changing
// nothing, when it was done before.
bool CopyOlderFigures(PrefStore& prefs, std::int32_t sessions_before);

void CountSession(PrefStore& prefs);
// One second of play (the game running, not paused or closed).
void CountSecondPlayed(PrefStore& prefs);
// The running total of money received, kept exactly by its owner.
void SaveMoneyEarned(PrefStore& prefs, double total);
// A change of the gem total: gains count as earned, charges as spent.
void CountGems(PrefStore& prefs, std::int32_t amount);
// A drawn tournament; a win extends the streak, a loss ends it.
void CountTournament(PrefStore& prefs, std::int32_t tournament, bool won);
void CountPrestige(PrefStore& prefs);
void CountHire(PrefStore& prefs);
// Arena coins paid out, touched or swept up by a skill.
void CountCoinsCollected(PrefStore& prefs, std::int32_t coins);
// A bonus bubble touched, of any kind.
void CountBubblePopped(PrefStore& prefs);
// A skill column fired (the ultimate once, whatever it sets off).
void CountSkillFired(PrefStore& prefs);
// The game ran on the local date `today` ("YYYY-MM-DD"): a date later than
// the last one counted counts once; the same day, or a clock set back
// before it, counts nothing (and keeps the later date).
void CountDayPlayed(PrefStore& prefs, const std::string& today);

// Every figure, with `tournament_count` tournaments; damaged values read
// inside their rules (never below 0).
StatisticsFigures Read(const PrefStore& prefs, std::int32_t tournament_count);

// A play time a player reads at a glance: "45s", "12m 05s", "3h 12m",
// "2d 05h", in the language's units ("unit_day", "unit_hour", "unit_minute",
// "unit_second" terms; English letters without a localizer).
std::string PlayTimeText(std::int32_t seconds, const Localizer* localizer);

}  // namespace statistics
}  // namespace clutch
