#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "scene/content.h"

namespace clutch {
namespace {

constexpr const char* kGoodRow =
    R"({"unique_indicator": 0, "name": "row_a", "icon": 0, "earnings_after_time": 20, "time_to_earn": 25,
        "upgrade_cost": 100, "amount_of_levels_needed_to_upgrade": 20, "precent_increase_earnings": 1.2,
        "precent_increase_upgrade_cost": 1.1})";

std::string withRows(const std::string& rows) { return R"({"rows": [)" + rows + "]}"; }

std::string errorOf(const std::string& text) {
    try {
        parseIncomeRows(text, "rows.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(IncomeRowContent, ReadsEveryField) {
    const auto rows = parseIncomeRows(withRows(kGoodRow), "rows.json");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "row_a");
    EXPECT_EQ(rows[0].time_to_earn, 25);
    EXPECT_FLOAT_EQ(rows[0].precent_increase_upgrade_cost, 1.1f);
}

TEST(IncomeRowContent, BadFilesNameTheFileTheEntryAndTheField) {
    std::string missing = kGoodRow;
    missing.replace(missing.find(R"("icon": 0, )"), 11, "");
    std::string wrong_type = kGoodRow;
    wrong_type.replace(wrong_type.find("25"), 2, R"("25")");
    std::string zero_cycle = kGoodRow;
    zero_cycle.replace(zero_cycle.find("25"), 2, "0");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {withRows(missing), R"(rows.json: rows[0] (unique_indicator 0): field "icon" is missing)"},
        {withRows(wrong_type), R"(rows.json: rows[0] (unique_indicator 0): field "time_to_earn" must be a whole number)"},
        {withRows(zero_cycle), R"(rows.json: rows[0] (unique_indicator 0): field "time_to_earn" must be from 1)"},
        {withRows(std::string(kGoodRow) + "," + kGoodRow),
         R"(rows.json: rows[1] (unique_indicator 0): field "unique_indicator" repeats an earlier row's)"},
        {R"({"rows": []})", R"(rows.json: top level: field "rows" must be a non-empty list)"},
        {R"({"rows": [)", "rows.json: not valid JSON"},
        {"[1]", "rows.json: the top level must be an object"},
        {withRows(std::string(kGoodRow) + ", 7"), "rows.json: rows[1]: must be an object"},
        // Faults are told in the file's order: the first entry's before the second's.
        {withRows(missing + ", 7"), R"(rows.json: rows[0] (unique_indicator 0): field "icon" is missing)"},
        // A number no type holds is bad JSON too, not an error of another kind.
        {R"({"rows": [1e5555]})", "rows.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Every reader answers JSON it cannot hold (a number beyond every type)
// with its one-line ContentError, not an error of the JSON library.
TEST(ContentReaders, ANumberTooLargeForAnyTypeIsBadContent) {
    const std::string text = R"({"players": [{"id": 1e5555}], "tournaments": [1e5555], "upgrades": [1e5555]})";
    const struct {
        const char* file;
        std::function<void()> read;
    } cases[] = {
        {"roster.json", [&] { parseRoster(text, "roster.json"); }},
        {"tournaments.json", [&] { parseTournaments(text, "tournaments.json"); }},
        {"upgrades.json", [&] { parseUpgrades(text, "upgrades.json"); }},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.file << " was read";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.file) + ": not valid JSON", 0), 0u) << e.what();
        }
    }
}

TEST(IncomeRowContent, ShippedTableIsValidAndGrowsDownTheColumn) {
    const auto rows = parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json");
    // Fifteen: three open and six prestiges of two.
    ASSERT_GE(rows.size(), 15u);
    // The first three as every player has met them; the first is the rows'
    // own defaults.
    const struct {
        const char* name;
        float payout;
        std::int32_t cycle_s;
        float price;
    } first[] = {{"row_merch_stand", 20.0f, 25, 100.0f},
                 {"row_stream_channel", 240.0f, 60, 1000.0f},
                 {"row_gaming_cafe", 1300.0f, 90, 5000.0f}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(first[i].name);
        EXPECT_EQ(rows[i].unique_indicator, static_cast<std::int32_t>(i));
        EXPECT_EQ(rows[i].name, first[i].name);
        EXPECT_EQ(rows[i].icon, static_cast<std::int32_t>(i));
        EXPECT_EQ(rows[i].earnings_after_time, first[i].payout);
        EXPECT_EQ(rows[i].time_to_earn, first[i].cycle_s);
        EXPECT_EQ(rows[i].upgrade_cost, first[i].price);
        EXPECT_EQ(rows[i].amount_of_levels_needed_to_upgrade, 20);
        EXPECT_EQ(rows[i].precent_increase_earnings, 1.2f);
        EXPECT_EQ(rows[i].precent_increase_upgrade_cost, 1.1f);
    }
    std::set<std::string> names;
    for (const IncomeRowContent& r : rows) {
        EXPECT_TRUE(names.insert(r.name).second) << "a second " << r.name;
        // A cycle past the ten hours away would never pay while the game is closed.
        EXPECT_LE(r.time_to_earn, 36000) << r.name;
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].time_to_earn, rows[i - 1].time_to_earn) << i;
        EXPECT_GT(rows[i].upgrade_cost, rows[i - 1].upgrade_cost) << i;
        EXPECT_GT(rows[i].earnings_after_time, rows[i - 1].earnings_after_time) << i;
    }
}

TEST(GemItemContent, BadFilesNameTheFileTheEntryAndTheField) {
    const std::string a = R"({"name": "A", "title": "t", "text": "x", "gemCost": 3, "icon": 10})";
    const std::string b = R"({"name": "B", "title": "t", "text": "x", "gemCost": 2, "icon": 11})";
    const std::string c = R"({"name": "C", "title": "t", "text": "x", "gemCost": 5, "icon": 12})";
    const auto items = [](const std::string& list) { return R"({"items": [)" + list + "]}"; };
    std::string negative = c;
    negative.replace(negative.find("5"), 1, "-1");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {items(a + "," + b), R"(gems.json: top level: field "items" must hold exactly 3 gem items)"},
        {items(a + "," + b + "," + a), R"(gems.json: items[2] (A): field "name" repeats an earlier item's)"},
        {items(a + "," + b + R"(,{"name": "Gems", "title": "t", "text": "x", "gemCost": 1, "icon": 1})"),
         R"(gems.json: items[2] (Gems): field "name" would read its purchase count from another key)"},
        {items(a + "," + b + "," + negative), R"(gems.json: items[2] (C): field "gemCost" must be from 0)"},
    };
    for (const auto& k : cases) {
        std::string error;
        try {
            parseGemItems(k.text, "gems.json");
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.rfind(k.message, 0), 0u) << "got: " << error;
    }
    EXPECT_EQ(parseGemItems(items(a + "," + b + "," + c), "gems.json")[2].gemCost, 5);
    EXPECT_EQ(parseGemItems(readContentFile("gem_items.json"), "gem_items.json").size(), 3u);
}

}  // namespace
}  // namespace clutch

namespace clutch {
namespace {

std::string readError(const std::string& relative) {
    try {
        readContentFile(relative);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(ContentFiles, HandedOverFilesStandInForTheFolderUntilCleared) {
    const std::string from_disk = readContentFile("income_rows.json");
    EXPECT_NE(readError("no_such.json").find(contentDir() + "/no_such.json: cannot be read"), std::string::npos);
    setContentFiles({{"income_rows.json", withRows(kGoodRow)}, {"lang/en.json", "{}"}});
    EXPECT_EQ(readContentFile("income_rows.json"), withRows(kGoodRow));
    EXPECT_EQ(readContentFile("lang/en.json"), "{}");
    // A file missing from what was handed over is not looked for on disk.
    EXPECT_EQ(readError("roster.json"),
              contentDir() + "/roster.json: cannot be read (not in the content handed over)");
    setContentFiles({});
    EXPECT_EQ(readContentFile("income_rows.json"), from_disk);
}

}  // namespace
}  // namespace clutch
