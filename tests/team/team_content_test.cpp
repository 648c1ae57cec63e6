// The roster, tournament and upgrade tables: what the shipped files hold,
// and that a file breaking a rule stops start-up with one line naming the
// file, the entry and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "platform/headless_host.h"
#include "platform/memory_pref_store.h"
#include "scene/content.h"
#include "scene/sprite_ids.h"
#include "scene/main_scene.h"

namespace clutch {
namespace {

namespace fs = std::filesystem;

// Feeds small JSON texts to the roster, tournament and upgrade parsers and compares the errors,
// then holds the shipped files to rules across rows and files, and last launches a host on a
// copied content directory with a spoiled roster. The string builders below make entries that pass
// apart from what a case changes, so the message can be pinned to one entry and field. The helper
// here turns a thrown ContentError into its text and gives an empty string when the parse
// succeeds. Any other exception passes through and fails the test.
template <class Parse>
std::string errorOf(Parse parse, const std::string& text) {
    try {
        // The text is handed over directly, so "file.json" serves as the label that the expected
        // messages begin with.
        parse(text, "file.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// A fragment of two members without outer braces, ready to be spliced into a player object. Each
// id is of its own kind; the cases below show that 13 is refused as a face and 27 as a look.
constexpr const char* kFigure = R"("figure": {"skin": 1, "face": 7, "hair": 13, "look": 21}, "back_of_head": 27)";

// Builds one roster entry in which just the name, status and figure vary. The name goes in
// unescaped, so it must hold no quote or backslash, and the figure must be a fragment shaped like
// kFigure.
std::string player(const std::string& name, int status, const std::string& figure = kFigure) {
    return R"({"name": ")" + name + R"(", "info": "i", "strength": [1, 2], "cost_to_purchase": 10, "status": )" +
           std::to_string(status) + ", " + figure + "}";
}
// Status 0 keeps the fielding rule out of the way, so an error can come from the figure fragment
// alone and names players[0] (P).
std::string onePlayer(const std::string& figure) { return R"({"players": [)" + player("P", 0, figure) + "]}"; }

// The values are raw JSON text rather than numbers, which lets a case pass "[]" to reach the
// empty-list rule.
std::string upgrade(const std::string& name, const std::string& values = "[1, 2]") {
    return R"({"name": ")" + name + R"(", "title": "t", "increasedAmountArray": )" + values +
           R"(, "costToBuy": 100, "multiplierToIncreaseBy": 1.2})";
}

// Places the entry under test at index 1, between A and C to F. That makes 1 + 1 + 4 = 6 entries,
// so the rule on the count holds and the error names upgrades[1].
std::string sixUpgrades(const std::string& second) {
    std::string out = R"({"upgrades": [)" + upgrade("A") + "," + second;
    for (const char* n : {"C", "D", "E", "F"}) out += "," + upgrade(n);
    return out + "]}";
}

TEST(GameContent, RuleBreakingFilesNameTheFileTheEntryAndTheField) {
    // Six players who all ask to be fielded with status 2: P0 to P4 take the five places, so the
    // error must fall on P5 at index 5.
    std::string six_fielded = R"({"players": [)";
    for (int i = 0; i < 6; ++i) six_fielded += (i ? "," : "") + player("P" + std::to_string(i), 2);
    six_fielded += "]}";
    // These wrappers drop the parsed result, so three parsers with different results fit the one
    // signature in the case table.
    const auto roster = [](const std::string& t, const std::string& s) { parseRoster(t, s); };
    const auto table = [](const std::string& t, const std::string& s) { parseTournaments(t, s); };
    const auto upgrades = [](const std::string& t, const std::string& s) { parseUpgrades(t, s); };
    // Each message is the beginning of the expected error, not always the whole. Some texts break
    // more than one rule and so pin the order of checks: the player with strength [9, 2] also has
    // the number 0 as its figure, yet the strength must be reported. A tournament with earn 0
    // lacks an opponent too, yet earn comes first.
    const struct {
        std::function<void(const std::string&, const std::string&)> parse;
        std::string text;
        std::string message;
    } cases[] = {
        {roster, six_fielded, R"(file.json: players[5] (P5): field "status" fields a sixth player)"},
        {roster, R"({"players": [)" + player("P", 3) + "]}", R"(file.json: players[0] (P): field "status" must be 0)"},
        {roster,
         R"({"players": [{"name": "P", "info": "i", "strength": [9, 2], "cost_to_purchase": 1, "figure": 0, "back_of_head": 0}]})",
         R"(file.json: players[0] (P): field "strength" high must be 0 (no range) or at least low)"},
        // A figure names its parts, each of its own kind: a hair where the
        // face goes would draw two hair styles and no face.
        {roster, onePlayer(R"("figure": 3, "back_of_head": 27)"),
         R"(file.json: players[0] (P): field "figure" must be an object with "skin", "face", "hair" and "look")"},
        {roster, onePlayer(R"("figure": {"skin": 3, "face": 7, "hair": 13, "look": 21}, "back_of_head": 27)"),
         R"(file.json: players[0] (P) figure: field "skin" must be a skin tone from 0 to 2)"},
        {roster, onePlayer(R"("figure": {"skin": 1, "face": 13, "hair": 13, "look": 21}, "back_of_head": 27)"),
         R"(file.json: players[0] (P) figure: field "face" must be a face of the "player_parts" set, not 13)"},
        {roster, onePlayer(R"("figure": {"skin": 1, "face": 7, "look": 21}, "back_of_head": 27)"),
         R"(file.json: players[0] (P) figure: field "hair" is missing)"},
        {roster, onePlayer(R"("figure": {"skin": 1, "face": 7, "hair": 13, "look": 27}, "back_of_head": 27)"),
         R"(file.json: players[0] (P) figure: field "look" must be a look of the "player_parts" set, not 27)"},
        {roster, onePlayer(R"("figure": {"skin": 1, "face": 7, "hair": 13, "look": 21}, "back_of_head": 13)"),
         R"(file.json: players[0] (P): field "back_of_head" must be a back of the head of the "player_parts" set, not 13)"},
        {roster, R"({"players": []})", R"(file.json: top level: field "players" must be a non-empty list)"},
        {upgrades, sixUpgrades(upgrade("A")), R"(file.json: upgrades[1] (A): field "name" repeats an earlier upgrade's)"},
        {upgrades, sixUpgrades(upgrade("B", "[]")),
         R"(file.json: upgrades[1] (B): field "increasedAmountArray" must be a non-empty list)"},
        {upgrades, sixUpgrades(upgrade("tut")), R"(file.json: upgrades[1] (tut): field "name" would save its level under another key)"},
        {upgrades, R"({"upgrades": [)" + upgrade("A") + "]}",
         R"(file.json: top level: field "upgrades" must hold exactly 6 upgrades in their fixed order, not 1)"},
        {table,
         R"({"tournaments": [{"name": "T", "earn": 0, "timeTillEarningsInSeconds": 60, "strength": 1, "amtOfTournamentsToWinToUnlockNextTournament": 1}]})",
         R"(file.json: tournaments[0] (T): field "earn" must be from 1)"},
        {table,
         R"({"tournaments": [{"name": "T", "earn": 5, "timeTillEarningsInSeconds": 60, "strength": 1}]})",
         R"(file.json: tournaments[0] (T): field "amtOfTournamentsToWinToUnlockNextTournament" is missing)"},
        // The live match needs someone to play against, in a colour of its own.
        {table,
         R"({"tournaments": [{"name": "T", "earn": 5, "timeTillEarningsInSeconds": 60, "strength": 1, "amtOfTournamentsToWinToUnlockNextTournament": 1, "opponentColour": "#FF6B6B"}]})",
         R"(file.json: tournaments[0] (T): field "opponent" is missing)"},
        {table,
         R"({"tournaments": [{"name": "T", "earn": 5, "timeTillEarningsInSeconds": 60, "strength": 1, "amtOfTournamentsToWinToUnlockNextTournament": 1, "opponent": "o", "opponentColour": "red"}]})",
         R"(file.json: tournaments[0] (T): field "opponentColour" must be a colour written "#RRGGBB")"},
        {table,
         R"({"tournaments": [{"name": "T", "earn": 5, "timeTillEarningsInSeconds": 60, "strength": 1, "amtOfTournamentsToWinToUnlockNextTournament": 1, "opponent": "o", "opponentColour": "#FF6B6G"}]})",
         R"(file.json: tournaments[0] (T): field "opponentColour" must be a colour written "#RRGGBB")"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.parse, c.text);
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test. A parse that wrongly succeeds gives an empty error, which finds no match and
        // fails the case.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        // Start-up reports the problem as a single line, so a message with a line break is a
        // failure even if its beginning is right.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(GameContent, ShippedTablesKeepTheirRules) {
    const auto roster = parseRoster(readContentFile("roster.json"), "roster.json");
    EXPECT_GE(roster.size(), 24u);
    // Status 2 marks a player who starts fielded. The shipped roster needs at least one of them
    // and no more than the team has slots.
    int fielded = 0;
    for (const PlayerContent& p : roster) fielded += p.status == 2 ? 1 : 0;
    EXPECT_GE(fielded, 1);
    EXPECT_LE(fielded, Team::kSlots);
    std::set<std::string> names;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const PlayerContent& p = roster[i];
        // Inserting into the set reports false for a name already there, which is how a duplicate
        // shows.
        EXPECT_TRUE(names.insert(p.name).second) << "a second " << p.name;
        // Each has a look of its own, and the back of the head of his hair.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(roster[j].figure == p.figure) << p.name << " looks like " << roster[j].name;
        // The place of the hair in kHairs picks the matching entry of kBacks, so the two lists
        // must be kept in the same order.
        const auto hair = std::find(sprites::kHairs.begin(), sprites::kHairs.end(), p.figure.hair) - sprites::kHairs.begin();
        EXPECT_EQ(p.playerBackOfHead, sprites::kBacks[static_cast<std::size_t>(hair)]) << p.name;
        // Dearer players are stronger: the hire list reads as a ladder.
        if (i > 0 && p.cost_to_purchase > roster[i - 1].cost_to_purchase) {
            // Low plus high is compared instead of the midpoint, which avoids rounding: [1, 2]
            // counts as 3. Just neighbours in file order are compared, and a player who costs the
            // same as or less than the one before is not held to this.
            EXPECT_GT(p.strength[0] + p.strength[1], roster[i - 1].strength[0] + roster[i - 1].strength[1]) << p.name;
        }
    }

    const auto table = parseTournaments(readContentFile("tournaments.json"), "tournaments.json");
    // This must stop the test on failure, because front() and back() below are undefined on an
    // empty table.
    ASSERT_GE(table.size(), 16u);
    // The first tournament as every player has met it.
    EXPECT_EQ(table.front().name, "Amatuer League");
    EXPECT_EQ(table.front().earn, 400);
    EXPECT_EQ(table.front().timeTillEarningsInSeconds, 60);
    EXPECT_EQ(table.front().strength, 10);
    EXPECT_EQ(table.front().amtOfTournamentsToWinToUnlockNextTournament, 1);
    EXPECT_GE(table.back().timeTillEarningsInSeconds, 3 * 3600);
    // The set is reused, so a tournament may share a name with a player but not with another
    // tournament.
    names.clear();
    std::set<std::string> opponents;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_TRUE(names.insert(table[i].name).second) << "a second " << table[i].name;
        EXPECT_TRUE(opponents.insert(table[i].opponent).second) << "a second " << table[i].opponent;
        // The first row has no row before it, and i - 1 would wrap round to a huge index.
        if (i == 0) continue;
        EXPECT_GT(table[i].strength, table[i - 1].strength) << i;
        EXPECT_GT(table[i].earn, table[i - 1].earn) << i;
        // Strength and earnings must rise strictly from row to row, while the waiting time may
        // stay the same.
        EXPECT_GE(table[i].timeTillEarningsInSeconds, table[i - 1].timeTillEarningsInSeconds) << i;
    }
    // The strongest five can meet the last tournament at even odds or near.
    std::vector<std::int32_t> mids;
    for (const PlayerContent& p : roster) mids.push_back((p.strength[0] + p.strength[1]) / 2);
    // Sorting through reverse iterators puts the largest first, so the first five entries are the
    // best five midpoints.
    std::sort(mids.rbegin(), mids.rend());
    const std::int32_t best_five = mids[0] + mids[1] + mids[2] + mids[3] + mids[4];
    // Asks for at least nine tenths of the last tournament's strength in whole numbers: a strength
    // of 100 would need a best five of 90. Adding a harder last tournament may therefore call for
    // stronger players.
    EXPECT_GE(best_five * 10, table.back().strength * 9);

    const auto upgrades = parseUpgrades(readContentFile("upgrades.json"), "upgrades.json");
    ASSERT_EQ(upgrades.size(), static_cast<std::size_t>(kUpgradeCount));
    // The allowance of players to own must be able to reach the whole roster.
    EXPECT_EQ(upgrades.front().increasedAmountArray.back(), static_cast<float>(roster.size()));
}

// Every name a table gives is a term with an English text (the translation
// tests hold the other languages to the English terms), and every picture a
// table asks for is drawn and listed in its set's index.
TEST(GameContent, EveryNameIsATermAndEveryPictureIsDrawn) {
    const auto english = nlohmann::json::parse(readContentFile("lang/en.json"));
    std::vector<std::string> terms;
    const auto rows = parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json");
    for (const IncomeRowContent& r : rows) terms.push_back(r.name);
    const auto roster = parseRoster(readContentFile("roster.json"), "roster.json");
    for (const PlayerContent& p : roster) {
        terms.push_back(p.name);
        terms.push_back(p.info);
    }
    for (const TournamentContent& t : parseTournaments(readContentFile("tournaments.json"), "tournaments.json")) {
        terms.push_back(t.name);
        terms.push_back(t.opponent);
    }
    for (const std::string& term : terms) {
        // Stops at a missing term, since looking up an absent key in a constant JSON object is
        // undefined.
        ASSERT_TRUE(english.contains(term)) << term;
        EXPECT_NE(english[term].get<std::string>(), "") << term;
    }

    // A picture has to pass twice: its id must be a key in the set's index, and its SVG file must
    // be readable. Either one alone would leave a failure here.
    const auto drawn = [](const std::string& set, std::int32_t id) {
        const auto index = nlohmann::json::parse(readContentFile("art/" + set + "/index.json"));
        EXPECT_TRUE(index.contains(std::to_string(id))) << set << " " << id << " is not in its index";
        EXPECT_NO_THROW(readContentFile("art/" + set + "/" + std::to_string(id) + ".svg")) << set << " " << id;
    };
    for (const IncomeRowContent& r : rows) drawn(sprites::kIncomeIcons, r.icon);
    for (const PlayerContent& p : roster) {
        // A skin is a tone rather than a picture id, so it is added to the first body and the
        // first ear: tone 1 asks for kBodyFirst + 1 and kEarFirst + 1. The other parts are picture
        // ids already.
        for (std::int32_t part : {sprites::kBodyFirst + p.figure.skin, sprites::kEarFirst + p.figure.skin, p.figure.face,
                                  p.figure.hair, p.figure.look, p.playerBackOfHead})
            drawn(sprites::kPlayerParts, part);
    }
}

TEST(GameContent, ABadRosterStopsStartUp) {
    // The process id keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("clutch_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The whole content directory is copied, so the roster overwritten next is the one file that
    // differs from the shipped set.
    fs::copy(contentDir(), dir, fs::copy_options::recursive);
    {
        // The inner block closes the stream, which writes the text out before the launch reads it.
        std::ofstream out(dir / "roster.json", std::ios::trunc);
        out << R"({"players": [)";
        for (int i = 0; i < 6; ++i) out << (i ? "," : "") << player("P" + std::to_string(i), 2);
        out << "]}";
    }
    ::setenv("CLUTCH_CONTENT_DIR", dir.c_str(), 1);
    HeadlessHost host(HeadlessHost::Config{}, std::make_unique<MemoryPrefStore>(), buildMainScene);
    std::string error;
    // If the launch does not throw, the error stays empty and the comparison at the end fails.
    try {
        host.launch();
    } catch (const ContentError& e) {
        error = e.what();
    }
    ::unsetenv("CLUTCH_CONTENT_DIR");
    fs::remove_all(dir);
    // Unlike the parser cases, this compares the whole message, and the file is named by its full
    // path.
    EXPECT_EQ(error, (dir / "roster.json").string() +
                         R"(: players[5] (P5): field "status" fields a sixth player: at most 5 players may start fielded)");
}

}  // namespace
}  // namespace clutch
