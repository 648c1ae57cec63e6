#pragma once
// Reading and checking the content files the main scene is built from. A
// bad file stops start-up with one line naming the file, the entry and the
// field: a game built from half a table would be worse than no game.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/goals.h"
#include "income/income_rules.h"
#include "platform/text_metrics.h"
#include "store/store_skills.h"
#include "store/store_upgrades.h"
#include "team/team.h"
#include "tournaments/tournaments.h"

namespace clutch {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The content folder: $CLUTCH_CONTENT_DIR when set, else the build's own.
std::string contentDir();
// The most a content or translation file may hold: the largest shipped one
// is some 12 KiB.
constexpr std::size_t kMaxContentFileBytes = std::size_t{1} << 20;
// The whole file `relative` under contentDir(); throws ContentError, also
// for a file over kMaxContentFileBytes.
std::string readContentFile(const std::string& relative);
// Content handed over in memory, by relative name ("lang/en.json"): while
// any is set, readContentFile reads these and not the folder (the browser
// page fetches the content as one file). Empty goes back to the folder.
void setContentFiles(std::map<std::string, std::string> files);

// How the page's faces measure text (font_metrics.json), for the labels
// that shrink to fit their room. Unlike the tables, a missing or bad file
// does not stop the game: one line says so, and every label is drawn at its
// own size (null).
std::shared_ptr<const TextMetrics> readTextMetrics();

// A row's tuning goes whole to its component; the name and icon to its layout.
struct IncomeRowContent : IncomeRowTuning {
    std::string name;  // translation term of the business's name
    std::int32_t icon = 0;
};

// `source` names the file in messages. Throws ContentError.
std::vector<IncomeRowContent> parseIncomeRows(std::string_view json_text, const std::string& source);

// A player's figure in layers: a skin tone (0 to 2, the body and the ears)
// and a face, hair and look, each a sprite id of its kind in the
// "player_parts" set (scene/sprite_ids.h).
struct FigureParts {
    std::int32_t skin = 0;
    std::int32_t face = 0;
    std::int32_t hair = 0;
    std::int32_t look = 0;
    friend bool operator==(const FigureParts&, const FigureParts&) = default;
};

// One roster player (content/roster.json, "players", in roster order); its
// "back_of_head" is `playerBackOfHead`, the back of the head for its hair in
// the "player_parts" set.
struct PlayerContent : PlayerTuning {
    FigureParts figure;
};
std::vector<PlayerContent> parseRoster(std::string_view json_text, const std::string& source);

// One tournament (content/tournaments.json, "tournaments", in list order).
using TournamentContent = TournamentTuning;
std::vector<TournamentContent> parseTournaments(std::string_view json_text, const std::string& source);

// One store upgrade (content/upgrades.json, "upgrades"). Other code addresses
// upgrades by position, so the file holds exactly kUpgradeCount of them.
struct UpgradeContent : UpgradeTuning {
    std::string title;  // translation term of the row's heading
};
inline constexpr int kUpgradeCount = 6;
std::vector<UpgradeContent> parseUpgrades(std::string_view json_text, const std::string& source);

// One skill (content/skills.json, "skills"). The arena's effects are fixed
// by skill id, so the file holds exactly kSkillCount of them, id 0 first.
struct SkillContent : SkillTuning {
    std::string title;      // translation term of the store row's heading
    std::string textLeft;   // translation terms either side of the power
    std::string textRight;
    std::array<std::int32_t, 2> icons{};  // unlocked, locked: ids of the "skills" sprite set
};
struct SkillTable {
    std::vector<SkillContent> skills;
    // The skill a new game finds in arena column 0 (-1: none).
    std::int32_t starterColumn0 = -1;
};
inline constexpr int kSkillCount = 4;
SkillTable parseSkills(std::string_view json_text, const std::string& source);

// One gem item of the store (content/gem_items.json, "items"), in its fixed
// order: the bonus win chance, the time skip, instant cash. `name` names the
// item's card, which is also the saved key of its purchase count.
struct GemItemContent {
    std::string name;
    std::string title;  // translation terms of the card's heading and line
    std::string text;
    std::int32_t gemCost = 0;
    std::int32_t icon = 0;  // in the "store" sprite set
};
inline constexpr int kGemItemCount = 3;
std::vector<GemItemContent> parseGemItems(std::string_view json_text, const std::string& source);

// The goals (content/goals.json, "goals"), checked against the content
// their counts refer to (`world`: the businesses, tournaments and players),
// so no goal names a tournament there is not, or asks more businesses or
// hires than the game holds.
std::vector<GoalDefinition> parseGoals(std::string_view json_text, const std::string& source, const GoalWorld& world);
// What goals count against, from the businesses, the tournaments and the roster.
GoalWorld goalWorldOf(const std::vector<IncomeRowContent>& rows, std::size_t tournaments,
                      const std::vector<PlayerContent>& roster);

}  // namespace clutch
