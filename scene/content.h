#pragma once
// Reading and checking the content files the main scene is built from. A
// bad file stops start-up with one line naming the file, the entry and the
// field: a game built from half a table would be worse than no game.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace clutch {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The content folder: $CLUTCH_CONTENT_DIR when set, else the build's own.
std::string contentDir();
// The whole file `relative` under contentDir(); throws ContentError.
std::string readContentFile(const std::string& relative);

struct IncomeRowContent {
    std::int32_t unique_indicator = 0;
    std::string name;  // translation term of the business's name
    std::int32_t icon = 0;
    float earnings_after_time = 0.0f;
    std::int32_t time_to_earn = 0;
    float upgrade_cost = 0.0f;
    std::int32_t amount_of_levels_needed_to_upgrade = 0;
    float precent_increase_earnings = 0.0f;
    float precent_increase_upgrade_cost = 0.0f;
};

// `source` names the file in messages. Throws ContentError.
std::vector<IncomeRowContent> parseIncomeRows(std::string_view json_text, const std::string& source);

// One roster player (content/roster.json, "players", in roster order).
struct PlayerContent {
    std::string name;  // translation term of the player's name
    std::string info;  // translation term of the one-line description
    std::array<std::int32_t, 2> strength{};  // low, high (high 0: no range)
    std::int32_t cost_to_purchase = 0;
    std::int32_t status = 0;  // starting status: 0 not hired, 1 bench, 2 fielded
    std::int32_t figure = 0;        // picks the figure's skin, face, hair and look
    std::int32_t back_of_head = 0;  // sprite id in the "player_parts" set (26 + the hair style)
};
// At most this many players may start fielded: the team has five slots.
inline constexpr int kTeamSlots = 5;
std::vector<PlayerContent> parseRoster(std::string_view json_text, const std::string& source);

// One tournament (content/tournaments.json, "tournaments", in list order).
struct TournamentContent {
    std::string name;  // translation term of the tournament's name
    std::int32_t earn = 0;
    std::int32_t timeTillEarningsInSeconds = 0;
    std::int32_t strength = 0;
    std::int32_t amtOfTournamentsToWinToUnlockNextTournament = 1;
};
std::vector<TournamentContent> parseTournaments(std::string_view json_text, const std::string& source);

// One store upgrade (content/upgrades.json, "upgrades"). Other code addresses
// upgrades by position, so the file holds exactly kUpgradeCount of them.
struct UpgradeContent {
    std::string name;   // its saved key is name + "Index"
    std::string title;  // translation term of the row's heading
    std::vector<float> increasedAmountArray;
    float costToBuy = 0.0f;
    float multiplierToIncreaseBy = 0.1f;
};
inline constexpr int kUpgradeCount = 6;
std::vector<UpgradeContent> parseUpgrades(std::string_view json_text, const std::string& source);

// One skill (content/skills.json, "skills"). The arena's effects are fixed
// by skill id, so the file holds exactly kSkillCount of them, id 0 first.
struct SkillContent {
    std::string name;   // its saved key is name + "AmtOfTimesPurchased"
    std::string title;  // translation term of the store row's heading
    float startingCostAmount = 10000.0f;
    float increaseRateForCost = 2.0f;
    float amountPower = 1.0f;
    float increasePowerRateBy = 2.0f;
    std::string AmtType = "S";
    std::string textLeft;   // translation terms either side of the power
    std::string textRight;
    std::int32_t amtOfTimesPurchased = 0;  // the starting count
    std::array<std::int32_t, 2> icons{};  // unlocked, locked: ids of the "skills" sprite set
};
struct SkillTable {
    std::vector<SkillContent> skills;
    // The skill a new game finds in arena column 0 (-1: none).
    std::int32_t starterColumn0 = -1;
};
inline constexpr int kSkillCount = 4;
SkillTable parseSkills(std::string_view json_text, const std::string& source);

}  // namespace clutch
