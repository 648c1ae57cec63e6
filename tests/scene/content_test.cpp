/*
 * Feeds good and broken JSON to the content readers and checks the values they return or the
 * ContentError they throw, whose text must name the file and, where there is one, the entry and
 * field. Broken inputs are made by changing one thing in a good text, so each error has a single
 * cause. The last tests hand files over with setContentFiles(), which replaces the content folder
 * for the whole process, so they must clear it again before later code reads from disk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/log.h"
#include "scene/content.h"

namespace clutch {
namespace {

// Every value differs from the tuning's defaults, so a field that is not
// read shows.
constexpr const char* kGoodRow =
    R"({"unique_indicator": 7, "name": "row_a", "icon": 3, "earnings_after_time": 35, "time_to_earn": 40,
        "upgrade_cost": 150, "amount_of_levels_needed_to_upgrade": 30, "precent_increase_earnings": 1.3,
        "precent_increase_upgrade_cost": 1.15})";

// Joins text without parsing it, so a caller can pass several entries separated by commas, or
// entries that are wrong on purpose.
std::string withRows(const std::string& rows) { return R"({"rows": [)" + rows + "]}"; }

// Returns an empty string when the text is accepted, which then fails the caller's comparison with
// the expected message. An exception of another type is not caught and fails the test.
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
    const IncomeRowContent& row = rows[0];
    EXPECT_EQ(row.unique_indicator, 7);
    EXPECT_EQ(row.name, "row_a");
    EXPECT_EQ(row.icon, 3);
    EXPECT_FLOAT_EQ(row.earnings_after_time, 35.0f);
    EXPECT_EQ(row.time_to_earn, 40);
    EXPECT_FLOAT_EQ(row.upgrade_cost, 150.0f);
    EXPECT_EQ(row.amount_of_levels_needed_to_upgrade, 30);
    // 1.3 and 1.15 have no exact binary form, so these are compared with a tolerance of a few
    // rounding steps.
    EXPECT_FLOAT_EQ(row.precent_increase_earnings, 1.3f);
    EXPECT_FLOAT_EQ(row.precent_increase_upgrade_cost, 1.15f);
}

TEST(IncomeRowContent, BadFilesNameTheFileTheEntryAndTheField) {
    std::string missing = kGoodRow;
    // The 11 characters are the whole field with its comma and trailing space, so the text stays
    // valid JSON and only the field is gone.
    missing.replace(missing.find(R"("icon": 3, )"), 11, "");
    std::string wrong_type = kGoodRow;
    // The first "40" in the row is the value of time_to_earn. Putting it in quotes keeps the
    // digits and changes only the type.
    wrong_type.replace(wrong_type.find("40"), 2, R"("40")");
    std::string zero_cycle = kGoodRow;
    // Zero has the right type and fails only the range check, whose lower bound is 1.
    zero_cycle.replace(zero_cycle.find("40"), 2, "0");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {withRows(missing), R"(rows.json: rows[0] (unique_indicator 7): field "icon" is missing)"},
        {withRows(wrong_type), R"(rows.json: rows[0] (unique_indicator 7): field "time_to_earn" must be a whole number)"},
        {withRows(zero_cycle), R"(rows.json: rows[0] (unique_indicator 7): field "time_to_earn" must be from 1)"},
        {withRows(std::string(kGoodRow) + "," + kGoodRow),
         R"(rows.json: rows[1] (unique_indicator 7): field "unique_indicator" repeats an earlier row's)"},
        {R"({"rows": []})", R"(rows.json: top level: field "rows" must be a non-empty list)"},
        {R"({"rows": [)", "rows.json: not valid JSON"},
        {"[1]", "rows.json: the top level must be an object"},
        {withRows(std::string(kGoodRow) + ", 7"), "rows.json: rows[1]: must be an object"},
        // Faults are told in the file's order: the first entry's before the second's.
        {withRows(missing + ", 7"), R"(rows.json: rows[0] (unique_indicator 7): field "icon" is missing)"},
        // A number no type holds is bad JSON too, not an error of another kind.
        {R"({"rows": [1e5555]})", "rows.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        // rfind at position 0 asks whether the error starts with the message, so a reader may add
        // detail after it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Every reader answers JSON it cannot hold (a number beyond every type)
// with its one-line ContentError, not an error of the JSON library.
TEST(ContentReaders, ANumberTooLargeForAnyTypeIsBadContent) {
    // One text serves all three readers: 1e5555 is beyond the range of a double, so parsing fails
    // before any reader looks for its own list.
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
            // Reached only when the reader did not throw, so a reader that accepts the number
            // fails the test.
            ADD_FAILURE() << c.file << " was read";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.file) + ": not valid JSON", 0), 0u) << e.what();
        }
    }
}

TEST(IncomeRowContent, ShippedTableIsValidAndGrowsDownTheColumn) {
    const auto rows = parseIncomeRows(readContentFile("income_rows.json"), "income_rows.json");
    // Its numbers are the balance's to tune (docs/BALANCE.md); what stays is
    // the table's shape and the first three businesses' identity, which the
    // saved keys of every player's first businesses refer to.
    ASSERT_GE(rows.size(), 3u);
    const char* const first[] = {"row_merch_stand", "row_stream_channel", "row_gaming_cafe"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The indicator must equal the position, 0 to 2, as well as carry the expected name;
        // reordering the first three rows breaks this.
        EXPECT_EQ(rows[i].unique_indicator, static_cast<std::int32_t>(i));
        EXPECT_EQ(rows[i].name, first[i]);
    }
    std::set<std::string> names;
    for (const IncomeRowContent& r : rows) {
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(r.name).second) << "a second " << r.name;
        // A cycle past the ten hours away would never pay while the game is closed.
        EXPECT_LE(r.time_to_earn, 36000) << r.name;
    }
    // Starts at 1 so that there is a row before it to compare with. The comparisons are strict:
    // two neighbouring rows with equal values fail.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].time_to_earn, rows[i - 1].time_to_earn) << i;
        EXPECT_GT(rows[i].upgrade_cost, rows[i - 1].upgrade_cost) << i;
        EXPECT_GT(rows[i].earnings_after_time, rows[i - 1].earnings_after_time) << i;
    }
}

// The list must hold exactly three items with distinct names, so most cases keep two good items
// and spoil the third, which the message then calls items[2].
TEST(GemItemContent, BadFilesNameTheFileTheEntryAndTheField) {
    const std::string a = R"({"name": "A", "title": "t", "text": "x", "gemCost": 3, "icon": 10})";
    const std::string b = R"({"name": "B", "title": "t", "text": "x", "gemCost": 2, "icon": 11})";
    const std::string c = R"({"name": "C", "title": "t", "text": "x", "gemCost": 5, "icon": 12})";
    const auto items = [](const std::string& list) { return R"({"items": [)" + list + "]}"; };
    std::string negative = c;
    // The only "5" in this item is its gemCost, so the price becomes -1 and nothing else changes.
    // Zero is still allowed, as the message says "from 0".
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
        // Stays empty if the reader accepts the text, so the prefix check below fails then.
        std::string error;
        try {
            parseGemItems(k.text, "gems.json");
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.rfind(k.message, 0), 0u) << "got: " << error;
    }
    // The same three items unspoiled are accepted, which ties the errors above to the changes
    // made. Index 2 is still C with its price of 5, so the order of the file is kept.
    EXPECT_EQ(parseGemItems(items(a + "," + b + "," + c), "gems.json")[2].gemCost, 5);
    EXPECT_EQ(parseGemItems(readContentFile("gem_items.json"), "gem_items.json").size(), 3u);
}

}  // namespace
}  // namespace clutch

namespace clutch {
namespace {

// The counterpart of errorOf() for reading a file: the content itself is dropped, and an empty
// string means that the read succeeded.
std::string readError(const std::string& relative) {
    try {
        readContentFile(relative);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(ContentFiles, HandedOverFilesStandInForTheFolderUntilCleared) {
    // Read before anything is handed over, so that the last check can show the folder's own text
    // is back.
    const std::string from_disk = readContentFile("income_rows.json");
    EXPECT_NE(readError("no_such.json").find(contentDir() + "/no_such.json: cannot be read"), std::string::npos);
    setContentFiles({{"income_rows.json", withRows(kGoodRow)}, {"lang/en.json", "{}"}});
    EXPECT_EQ(readContentFile("income_rows.json"), withRows(kGoodRow));
    EXPECT_EQ(readContentFile("lang/en.json"), "{}");
    // A file missing from what was handed over is not looked for on disk.
    EXPECT_EQ(readError("roster.json"),
              contentDir() + "/roster.json: cannot be read (not in the content handed over)");
    // An empty map means "read from the folder again", not "there are no files".
    setContentFiles({});
    EXPECT_EQ(readContentFile("income_rows.json"), from_disk);
}

// The faces' metrics only fit labels: without them the game goes on, each
// label at its own size, and one line says which file and why.
TEST(ContentFiles, AMissingOrBadMetricsFileLeavesLabelsAtTheirSizeAndSaysSo) {
    // Establishes that the shipped metrics load, so the null results below come from the files
    // handed over.
    ASSERT_NE(readTextMetrics(), nullptr) << "the shipped file reads";
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        const char* says;
    } cases[] = {
        {"missing", {{"lang/en.json", "{}"}}, "font_metrics.json: cannot be read (not in the content handed over)"},
        {"not metrics", {{"font_metrics.json", "[]"}}, "font_metrics.json: not a JSON object"},
    };
    for (const auto& c : cases) {
        setContentFiles(c.files);
        // Throws away the lines logged so far, so that the next takeNew() returns only what this
        // one read reports.
        Log::takeNew();
        EXPECT_EQ(readTextMetrics(), nullptr) << c.what;
        const auto lines = Log::takeNew();
        // Stops the test here when nothing was logged, because lines[0] is read next. A second
        // line would be a failure too.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(contentDir() + "/" + c.says + "; labels are drawn at their own size"), std::string::npos)
            << lines[0];
    }
    // Puts the folder back, or later tests in this process would read the last case's files.
    setContentFiles({});
}

}  // namespace
}  // namespace clutch
