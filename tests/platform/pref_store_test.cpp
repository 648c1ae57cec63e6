// The save stores: typed defaults, the write-cost model, reopening, damaged
// files and a writer killed in the middle of its writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/random_source.h"
#include "platform/sqlite_pref_store.h"
#include "tests/platform/crash_writer.h"
#include "tests/platform/store_fixtures.h"
#include "web/web_pref_store.h"

extern char** environ;

namespace clutch {
namespace {

namespace fs = std::filesystem;
using namespace store_test;



std::string randomBytes(std::uint64_t seed, std::size_t count) {
    RandomSource random(seed);
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(random.nextU64() & 0xFF);
    return out;
}


float floatFromBits(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t bitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}


// --- the same checks against every store --------------------------------------

enum class Backend { Memory, Sqlite, Web };

const char* backendText(Backend b) {
    switch (b) {
        case Backend::Memory: return "Memory";
        case Backend::Sqlite: return "Sqlite";
        case Backend::Web: return "Web";
    }
    return "?";
}

void PrintTo(Backend b, std::ostream* os) { *os << backendText(b); }

class EveryStore : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty()) << "no temp folder";
        store_ = open();
        ASSERT_NE(store_, nullptr);
    }

    std::unique_ptr<PrefStore> open() {
        switch (GetParam()) {
            case Backend::Memory: return std::make_unique<MemoryPrefStore>();
            case Backend::Web: {
                std::vector<std::string> problems;
                auto store = std::make_unique<WebPrefStore>(std::make_unique<MapStorage>(page_), &problems);
                EXPECT_TRUE(problems.empty());
                return store;
            }
            case Backend::Sqlite: break;
        }
        std::string report;
        auto store = SqlitePrefStore::open((dir_.path() / "save.sqlite").string(), &report);
        EXPECT_EQ(report, "");
        return store;
    }

    PrefStore& store() { return *store_; }

    TempDir dir_;
    std::shared_ptr<PageItems> page_ = std::make_shared<PageItems>();
    std::unique_ptr<PrefStore> store_;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info) { return backendText(info.param); }

TEST_P(EveryStore, MissingKeyReadsTheDefaultItIsGiven) {
    EXPECT_EQ(store().getInt("absent"), 0);
    EXPECT_EQ(store().getInt("absent", -17), -17);
    EXPECT_EQ(store().getInt("absent", std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(bitsOf(store().getFloat("absent")), bitsOf(0.0f));
    EXPECT_EQ(store().getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(bitsOf(store().getFloat("absent", -0.0f)), bitsOf(-0.0f));
    EXPECT_EQ(store().getString("absent"), "");
    EXPECT_EQ(store().getString("absent", "Set Up Your Team"), "Set Up Your Team");
    EXPECT_FALSE(store().hasKey("absent"));
}

// A key holds one type; reading it as another gives the caller's default,
// never a conversion (an int 1 must not read as the float 1.4e-45).
TEST_P(EveryStore, KeyOfAnotherTypeReadsTheDefault) {
    struct Case {
        const char* stored_as;
        std::function<void(PrefStore&)> write;
    };
    const std::vector<Case> cases = {
        {"int", [](PrefStore& s) { s.setInt("k", 7); }},
        {"float", [](PrefStore& s) { s.setFloat("k", 7.0f); }},
        {"string", [](PrefStore& s) { s.setString("k", "7"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored_as);
        store().deleteAll();
        c.write(store());
        const std::string type = c.stored_as;
        EXPECT_EQ(store().getInt("k", -1), type == "int" ? 7 : -1);
        EXPECT_EQ(store().getFloat("k", -1.0f), type == "float" ? 7.0f : -1.0f);
        EXPECT_EQ(store().getString("k", "d"), type == "string" ? "7" : "d");
        EXPECT_TRUE(store().hasKey("k"));
    }
}

TEST_P(EveryStore, WritingAnotherTypeReplacesTheOldValue) {
    store().setInt("k", 5);
    store().setString("k", "five");
    EXPECT_EQ(store().getInt("k", -1), -1);
    EXPECT_EQ(store().getString("k"), "five");
    ASSERT_EQ(store().entries().size(), 1u);
    EXPECT_EQ(store().entries()[0].type, PrefType::String);
}

TEST_P(EveryStore, DeleteKeyRemovesOnlyThatKeyAndDeleteAllRemovesEverything) {
    store().setInt("a", 1);
    store().setFloat("b", 2.0f);
    store().setString("c", "3");
    store().deleteKey("b");
    store().deleteKey("never there");
    EXPECT_TRUE(store().hasKey("a"));
    EXPECT_FALSE(store().hasKey("b"));
    EXPECT_EQ(store().getFloat("b", 9.0f), 9.0f);
    EXPECT_TRUE(store().hasKey("c"));
    ASSERT_EQ(store().entries().size(), 2u);
    EXPECT_EQ(store().entries()[0].key, "a");  // sorted by key
    EXPECT_EQ(store().entries()[1].key, "c");

    store().deleteAll();
    EXPECT_FALSE(store().hasKey("a"));
    EXPECT_FALSE(store().hasKey("c"));
    EXPECT_TRUE(store().entries().empty());
    store().setInt("a", 4);  // still usable afterwards
    EXPECT_EQ(store().getInt("a"), 4);
}

// The cost model: a write that changes nothing costs nothing, a change costs
// exactly one durable write. Steps run in order on one store.
TEST_P(EveryStore, OnlyChangesCostADurableWrite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        const char* what;
        std::function<void(PrefStore&)> run;
        std::uint64_t writes;
    };
    const std::vector<Step> steps = {
        {"new int", [](PrefStore& s) { s.setInt("a", 1); }, 1},
        {"same int", [](PrefStore& s) { s.setInt("a", 1); }, 0},
        {"changed int", [](PrefStore& s) { s.setInt("a", 2); }, 1},
        {"same number as a float", [](PrefStore& s) { s.setFloat("a", 2.0f); }, 1},
        {"same float", [](PrefStore& s) { s.setFloat("a", 2.0f); }, 0},
        {"0.0", [](PrefStore& s) { s.setFloat("z", 0.0f); }, 1},
        {"-0.0 after 0.0", [](PrefStore& s) { s.setFloat("z", -0.0f); }, 1},
        {"NaN", [nan](PrefStore& s) { s.setFloat("n", nan); }, 1},
        {"same NaN", [nan](PrefStore& s) { s.setFloat("n", nan); }, 0},
        {"new empty string", [](PrefStore& s) { s.setString("s", ""); }, 1},
        {"same empty string", [](PrefStore& s) { s.setString("s", ""); }, 0},
        {"changed string", [](PrefStore& s) { s.setString("s", "Rockets"); }, 1},
        {"delete missing key", [](PrefStore& s) { s.deleteKey("missing"); }, 0},
        {"delete key", [](PrefStore& s) { s.deleteKey("s"); }, 1},
        {"delete it again", [](PrefStore& s) { s.deleteKey("s"); }, 0},
        {"delete all", [](PrefStore& s) { s.deleteAll(); }, 1},
        {"delete all when empty", [](PrefStore& s) { s.deleteAll(); }, 0},
        {"the default value, stored", [](PrefStore& s) { s.setInt("a", 0); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::uint64_t before = store().durableWriteCount();
        step.run(store());
        EXPECT_EQ(store().durableWriteCount() - before, step.writes);
        EXPECT_EQ(store().lastError(), "");
    }
    EXPECT_TRUE(store().hasKey("a"));
}

// --- the browser's store -------------------------------------------------------

// A refused write (a full quota) keeps the value for the session, says so
// once to the page, and is stored with the first write after room returns.
TEST(WebStore, ARefusedWriteIsKeptReportedOnceAndCaughtUpLater) {
    auto page = std::make_shared<PageItems>();
    WebPrefStore store(std::make_unique<MapStorage>(page));
    std::vector<std::string> told;
    store.onFirstFailure([&told](const std::string& m) { told.push_back(m); });
    store.setInt("Gems", 10);
    page->refusal = "QuotaExceededError";
    store.setFloat("Earnings", 5000.0f);
    store.setString("TeamName", "Rockets");
    EXPECT_EQ(store.getFloat("Earnings"), 5000.0f) << "the session goes on with the value";
    EXPECT_NE(store.lastError().find("QuotaExceededError"), std::string::npos) << store.lastError();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(page->items.count("clutch-club:Earnings"), 0u);

    page->refusal.clear();
    store.setInt("Gems", 10);  // unchanged, still carries what waited
    EXPECT_EQ(store.lastError(), "");
    WebPrefStore reopened(std::make_unique<MapStorage>(page));
    EXPECT_EQ(reopened.getFloat("Earnings"), 5000.0f);
    EXPECT_EQ(reopened.getString("TeamName"), "Rockets");
    EXPECT_EQ(reopened.getInt("Gems"), 10);
}

// Items that do not read back are reported, left alone by writes of other
// keys, and go with a reset, so a reset really starts a new game.
TEST(WebStore, UnreadableItemsAreReportedAndGoWithDeleteAll) {
    auto page = std::make_shared<PageItems>();
    page->items = {{"clutch-club:Gems", "i:12"}, {"clutch-club:Earnings", "i:lots"}, {"other-page:x", "i:1"}};
    std::vector<std::string> problems;
    WebPrefStore store(std::make_unique<MapStorage>(page), &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Earnings"), std::string::npos) << problems[0];
    EXPECT_FALSE(store.hasKey("Earnings"));
    store.setInt("Gems", 13);
    EXPECT_EQ(page->items["clutch-club:Earnings"], "i:lots");
    store.deleteAll();
    for (const auto& [name, value] : page->items) EXPECT_NE(name.rfind(WebPrefStore::kPrefix, 0), 0u) << name;
    EXPECT_EQ(page->items.count("other-page:x"), 1u);
}

// A batch shows its changes at once to reads, writes them as one when the
// outermost batch ends, and they survive a reopen together.
TEST_P(EveryStore, ABatchWritesItsChangesAsOne) {
    store().setInt("gone", 1);
    const std::uint64_t before = store().durableWriteCount();
    {
        PrefBatch outer(store());
        store().setInt("SessionCount", 1);
        {
            PrefBatch inner(store());
            store().setFloat("Earnings", 5000.0f);
            store().deleteKey("gone");
        }
        EXPECT_EQ(store().durableWriteCount(), before) << "an inner batch waits for the outer one";
        store().setInt("Gems", 10);
        store().setInt("Gems", 10);
        EXPECT_EQ(store().getFloat("Earnings"), 5000.0f);
        EXPECT_FALSE(store().hasKey("gone"));
    }
    EXPECT_EQ(store().durableWriteCount(), before + 1);
    EXPECT_EQ(store().lastError(), "");
    {
        PrefBatch nothing(store());
        store().setInt("Gems", 10);
    }
    EXPECT_EQ(store().durableWriteCount(), before + 1) << "a batch of no change costs nothing";
    if (GetParam() == Backend::Memory) return;
    store_.reset();
    store_ = open();
    ASSERT_NE(store_, nullptr);
    EXPECT_EQ(store().getInt("SessionCount"), 1);
    EXPECT_EQ(store().getFloat("Earnings"), 5000.0f);
    EXPECT_EQ(store().getInt("Gems"), 10);
    EXPECT_FALSE(store().hasKey("gone"));
}

// The browser dies after any number of item writes inside a batch: the next
// start finds none or all of the batch, never a part.
TEST(WebStore, ABatchCutAtAnyItemLandsWholeOrNotAtAll) {
    for (int cut = 0; cut < 8; ++cut) {
        SCOPED_TRACE(fmt::format("the page died after {} item writes", cut));
        auto page = std::make_shared<PageItems>();
        {
            WebPrefStore store(std::make_unique<MapStorage>(page));
            store.setInt("SessionCount", 4);
            store.setInt("gone", 1);
            page->writes_left = cut;
            PrefBatch batch(store);
            store.setInt("SessionCount", 5);
            store.setFloat("Earnings", 5000.0f);
            store.setInt("Gems", 10);
            store.deleteKey("gone");
        }
        page->writes_left = -1;
        std::vector<std::string> problems;
        WebPrefStore reopened(std::make_unique<MapStorage>(page), &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        const bool landed = reopened.getInt("SessionCount") == 5;
        EXPECT_EQ(reopened.getFloat("Earnings", -1.0f), landed ? 5000.0f : -1.0f);
        EXPECT_EQ(reopened.getInt("Gems", -1), landed ? 10 : -1);
        EXPECT_EQ(reopened.hasKey("gone"), !landed);
        if (!landed) {
            EXPECT_EQ(reopened.getInt("SessionCount"), 4);
        }
        EXPECT_EQ(page->items.count(WebPrefStore::kJournal), 0u);
        if (cut >= 1) {
            EXPECT_TRUE(landed) << "once its record is stored, a batch lands";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PrefStore, EveryStore, ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::Web),
                         backendName);

// --- the SQLite file ----------------------------------------------------------

class SqliteStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()) << "no temp folder"; }

    fs::path savePath() const { return dir_.path() / "save.sqlite"; }

    std::unique_ptr<SqlitePrefStore> openClean() { return openCleanStore(savePath()); }

    TempDir dir_;
};

struct ValueCase {
    const char* what;
    PrefEntry entry;
};

PrefEntry intEntry(std::string key, std::int32_t v) {
    PrefEntry e;
    e.key = std::move(key);
    e.type = PrefType::Int;
    e.int_value = v;
    return e;
}
PrefEntry floatEntry(std::string key, float v) {
    PrefEntry e;
    e.key = std::move(key);
    e.type = PrefType::Float;
    e.float_value = v;
    return e;
}
PrefEntry stringEntry(std::string key, std::string v) {
    PrefEntry e;
    e.key = std::move(key);
    e.type = PrefType::String;
    e.string_value = std::move(v);
    return e;
}

void writeEntry(PrefStore& store, const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int:
            store.setInt(e.key, e.int_value);
            break;
        case PrefType::Float:
            store.setFloat(e.key, e.float_value);
            break;
        case PrefType::String:
            store.setString(e.key, e.string_value);
            break;
    }
}

std::string describe(const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int:
            return fmt::format("{} = int {}", e.key, e.int_value);
        case PrefType::Float:
            return fmt::format("{} = float bits {:#010x}", e.key, bitsOf(e.float_value));
        case PrefType::String:
            return fmt::format("{} = string of {} bytes", e.key, e.string_value.size());
    }
    return e.key;
}

// Values SQLite itself would bend (NaN to NULL, -0.0 to 0, integral REALs
// to integers, text cut at a NUL) come back bit for bit.
TEST_F(SqliteStore, EveryValueSurvivesReopenExactly) {
    const std::vector<ValueCase> cases = {
        {"int min", intEntry("i_min", std::numeric_limits<std::int32_t>::min())},
        {"int max", intEntry("i_max", std::numeric_limits<std::int32_t>::max())},
        {"int -1", intEntry("i_neg", -1)},
        {"float -0.0", floatEntry("f_negzero", -0.0f)},
        {"float integral", floatEntry("f_three", 3.0f)},
        {"float 0.1", floatEntry("f_tenth", 0.1f)},
        {"float NaN", floatEntry("f_nan", std::numeric_limits<float>::quiet_NaN())},
        {"float NaN payload", floatEntry("f_nan_payload", floatFromBits(0xFFC01234u))},
        {"float +inf", floatEntry("f_inf", std::numeric_limits<float>::infinity())},
        {"float -inf", floatEntry("f_neginf", -std::numeric_limits<float>::infinity())},
        {"float denormal", floatEntry("f_denorm", std::numeric_limits<float>::denorm_min())},
        {"float max", floatEntry("f_max", std::numeric_limits<float>::max())},
        {"empty string", stringEntry("s_empty", "")},
        {"utf-8 string", stringEntry("s_utf8", "Équipe \xF0\x9F\x8F\x86 Zürich")},
        {"string with NUL", stringEntry("s_nul", std::string("a\0b", 3))},
        {"string like SQL", stringEntry("s_sql", "'); DROP TABLE prefs; --")},
        {"long string", stringEntry("s_long", std::string(100000, 'x'))},
        {"empty key", intEntry("", 1)},
        {"utf-8 key", intEntry("Clé\xE2\x82\xAC", 2)},
        {"key with NUL", intEntry(std::string("k\0z", 3), 3)},
    };
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        for (const ValueCase& c : cases) writeEntry(*store, c.entry);
        ASSERT_EQ(store->lastError(), "");
    }
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    std::vector<PrefEntry> expected;
    for (const ValueCase& c : cases) expected.push_back(c.entry);
    std::sort(expected.begin(), expected.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    const std::vector<PrefEntry> got = store->entries();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].key == expected[i].key && samePrefValue(got[i], expected[i]))
            << "expected " << describe(expected[i]) << ", read back " << describe(got[i]);
    }
}

TEST_F(SqliteStore, DeletesSurviveReopen) {
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        store->setInt("gone", 1);
        store->setInt("kept", 2);
        store->deleteKey("gone");
    }
    {
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->hasKey("gone"));
        EXPECT_EQ(store->getInt("kept"), 2);
        store->deleteAll();
    }
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->entries().empty());
}

// The memory store is the model: a long seeded mix of writes, deletes and
// reopens must leave the file holding what the model holds, at the same cost.
TEST_F(SqliteStore, BehavesLikeTheMemoryStoreAcrossReopens) {
    MemoryPrefStore model;
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    RandomSource random(20270101);
    const char* keys[] = {"Earnings", "gems", "tutIndex", "TeamName", "k4", "k5"};
    for (int op = 0; op < 600; ++op) {
        const std::string key = keys[random.range(0, 6)];
        const int what = random.range(0, 100);
        auto apply = [&](PrefStore& s) {
            if (what < 30) {
                s.setInt(key, random.range(0, 3));
            } else if (what < 60) {
                s.setFloat(key, static_cast<float>(random.range(0, 3)) * 0.5f);
            } else if (what < 85) {
                s.setString(key, std::string(static_cast<std::size_t>(random.range(0, 3)), 'x'));
            } else if (what < 98) {
                s.deleteKey(key);
            } else {
                s.deleteAll();
            }
        };
        // Both must see the same random value: replay the draw.
        RandomSource saved = random;
        const std::uint64_t model_before = model.durableWriteCount();
        const std::uint64_t store_before = store->durableWriteCount();
        apply(model);
        random = saved;
        apply(*store);
        ASSERT_EQ(store->durableWriteCount() - store_before, model.durableWriteCount() - model_before)
            << "op " << op << " on " << key;
        if (op % 50 == 49) {
            store.reset();
            store = openClean();
            ASSERT_NE(store, nullptr);
        }
        const auto want = model.entries();
        const auto got = store->entries();
        ASSERT_EQ(got.size(), want.size()) << "op " << op;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(got[i].key == want[i].key && samePrefValue(got[i], want[i]))
                << "op " << op << ": model has " << describe(want[i]) << ", file has " << describe(got[i]);
        }
    }
}

// The counter must tell the truth: an unchanged write leaves the files alone.
TEST_F(SqliteStore, UnchangedWritesLeaveTheFilesAlone) {
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    store->setInt("Earnings", 100);
    store->setString("TeamName", "Rockets");
    const std::string main_before = readBytes(savePath());
    const std::string wal_before = readBytes(savePath().string() + "-wal");
    for (int i = 0; i < 50; ++i) {
        store->setInt("Earnings", 100);
        store->setString("TeamName", "Rockets");
        store->deleteKey("never there");
    }
    EXPECT_EQ(readBytes(savePath()), main_before);
    EXPECT_EQ(readBytes(savePath().string() + "-wal"), wal_before);
}

// --- damaged files ---------------------------------------------------------------

std::string sqliteHeaderThenJunk() {
    std::string bytes("SQLite format 3\0", 16);
    return bytes + randomBytes(7, 4080);
}

std::string notASaveText() {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "this is not a saved game\n";
    return text;
}

// A broken file is kept byte for byte under the name the report gives, and a
// fresh save takes its place and keeps working.
TEST_F(SqliteStore, DamagedFileIsMovedAsideIntactAndAFreshSaveStarts) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"random bytes", randomBytes(1, 8192)},
        {"a text file", notASaveText()},
        {"a SQLite header on junk", sqliteHeaderThenJunk()},
        {"two bytes", "xy"},
    };
    const std::regex broken_name(R"(save\.sqlite\.broken-\d{8}T\d{6})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir.path() / "save.sqlite";
        writeBytes(path, c.bytes);

        std::string report;
        auto store = SqlitePrefStore::open(path.string(), &report);
        ASSERT_NE(store, nullptr) << report;
        const auto broken = namesStartingWith(dir.path(), "save.sqlite.broken-");
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_TRUE(std::regex_match(broken[0], broken_name)) << broken[0];
        const fs::path kept = dir.path() / broken[0];
        EXPECT_EQ(readBytes(kept), c.bytes);
        EXPECT_NE(report.find((dir.path() / broken[0]).string()), std::string::npos) << report;
        EXPECT_NE(report.find(path.string()), std::string::npos) << report;

        EXPECT_TRUE(store->entries().empty());
        store->setInt("Earnings", 42);
        EXPECT_EQ(store->lastError(), "");
        store.reset();
        store = SqlitePrefStore::open(path.string(), &report);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(report, "");
        EXPECT_EQ(store->getInt("Earnings"), 42);
        EXPECT_EQ(readBytes(kept), c.bytes);
    }
}

// SQLite files that are fine as databases but are not a save this build reads.
TEST_F(SqliteStore, ForeignOrNewerDatabaseIsMovedAside) {
    struct Case {
        const char* what;
        const char* sql;  // run on a new database, or on a fresh save when prepare_save is set
        bool prepare_save;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"another program's database", "CREATE TABLE scores(name TEXT, points INTEGER)", false,
         "does not hold a saved game"},
        {"a newer save", "UPDATE meta SET value = 3 WHERE name = 'format_version'", true, "newer version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir.path() / "save.sqlite";
        if (c.prepare_save) {
            std::string report;
            auto store = SqlitePrefStore::open(path.string(), &report);
            ASSERT_NE(store, nullptr);
            store->setInt("Earnings", 5);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        const std::string bytes = readBytes(path);

        std::string report;
        auto store = SqlitePrefStore::open(path.string(), &report);
        ASSERT_NE(store, nullptr) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        const auto broken = namesStartingWith(dir.path(), "save.sqlite.broken-");
        ASSERT_FALSE(broken.empty());
        EXPECT_EQ(readBytes(dir.path() / broken[0]), bytes);
        EXPECT_TRUE(store->entries().empty());
    }
}

// A second damaged file within the same second must not overwrite the first.
TEST_F(SqliteStore, SecondDamagedFileGetsItsOwnName) {
    const std::string first = randomBytes(11, 4096);
    const std::string second = randomBytes(12, 4096);
    for (const std::string* bytes : {&first, &second}) {
        writeBytes(savePath(), *bytes);
        std::string report;
        auto store = SqlitePrefStore::open(savePath().string(), &report);
        ASSERT_NE(store, nullptr) << report;
        store.reset();
        // Clear the place for the next damaged file.
        fs::remove(savePath());
        for (const char* side : {"-wal", "-shm"}) fs::remove(savePath().string() + side);
    }
    const auto broken = namesStartingWith(dir_.path(), "save.sqlite.broken-");
    ASSERT_EQ(broken.size(), 2u);
    std::vector<std::string> contents = {readBytes(dir_.path() / broken[0]), readBytes(dir_.path() / broken[1])};
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> written = {first, second};
    std::sort(written.begin(), written.end());
    EXPECT_EQ(contents, written);
}

// SQLite reports a file of exactly one byte as empty (a workaround of its own
// for old file systems), so without a size check of ours the store would take
// it for a never-written save and write over the byte.
TEST_F(SqliteStore, OneByteFileIsKeptAside) {
    writeBytes(savePath(), "x");
    std::string report;
    auto store = SqlitePrefStore::open(savePath().string(), &report);
    ASSERT_NE(store, nullptr) << report;
    const auto broken = namesStartingWith(dir_.path(), "save.sqlite.broken-");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(readBytes(dir_.path() / broken[0]), "x");
}

// A folder where the file should be cannot be opened even by root. It is not
// the game's to delete: it goes aside whole, like a damaged file.
TEST_F(SqliteStore, FolderInPlaceOfTheFileIsMovedAsideWithItsContents) {
    fs::create_directory(savePath());
    writeBytes(savePath() / "notes.txt", "keep me");
    std::string report;
    auto store = SqlitePrefStore::open(savePath().string(), &report);
    ASSERT_NE(store, nullptr) << report;
    const auto broken = namesStartingWith(dir_.path(), "save.sqlite.broken-");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(report.find((dir_.path() / broken[0]).string()), std::string::npos) << report;
    EXPECT_EQ(readBytes(dir_.path() / broken[0] / "notes.txt"), "keep me");
    store->setInt("Earnings", 1);
    EXPECT_EQ(store->lastError(), "");
    EXPECT_TRUE(fs::is_regular_file(savePath()));
}

// A side file the system will not open (a folder, a link that loops) says
// nothing about the save itself: the save is left exactly as it is, no
// store opens, and the report names the side file.
TEST_F(SqliteStore, AnUnopenableSideFileLeavesAGoodSaveUntouched) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a folder as the -wal", [](const fs::path& wal) { fs::create_directory(wal); }},
        {"a -wal link to itself", [](const fs::path& wal) { fs::create_symlink(wal.filename(), wal); }},
        {"a folder as the -shm", [](const fs::path& wal) {
             fs::create_directory(wal.string().substr(0, wal.string().size() - 4) + "-shm");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir.path() / "save.sqlite";
        {
            std::string report;
            auto store = SqlitePrefStore::open(path.string(), &report);
            ASSERT_NE(store, nullptr) << report;
            store->setInt("Gems", 10);
        }
        for (const char* side : {"-wal", "-shm"}) fs::remove(path.string() + side);
        const std::string bytes = readBytes(path);
        c.make(path.string() + "-wal");

        std::string report;
        Log::takeNew();
        auto store = SqlitePrefStore::open(path.string(), &report);
        EXPECT_EQ(store, nullptr);
        EXPECT_NE(report.find("left untouched"), std::string::npos) << report;
        EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report}) << "reported once";
        EXPECT_TRUE(namesStartingWith(dir.path(), "save.sqlite.broken-").empty()) << report;
        EXPECT_TRUE(readBytes(path) == bytes) << "the save changed";
    }
}

// Something that is no file where the save should be (a device, a FIFO, a
// socket, or a link to one, as a mistyped --save gives) is no save of
// ours: renamed, a device of the system would be gone from its place. It
// stays as it is, the report says what it is, and no store opens.
TEST_F(SqliteStore, ANonFileInPlaceOfTheSaveIsLeftUntouched) {
    const struct {
        const char* what;
        const char* named;  // how the report names it
        std::function<bool(const fs::path&)> make;  // false: this system cannot make one
    } cases[] = {
        {"a character device", "a character device",
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
        {"a FIFO", "a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a socket", "a socket",
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             if (fd >= 0) ::close(fd);
             return bound;
         }},
        {"a link to a FIFO", "a link to a FIFO",
         [](const fs::path& p) {
             const fs::path target = p.parent_path() / "fifo";
             return ::mkfifo(target.c_str(), 0600) == 0 && ::symlink(target.c_str(), p.c_str()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir.path() / "save.sqlite";
        if (!c.make(path)) {
            ADD_FAILURE() << "could not make " << c.what << ": " << std::strerror(errno);
            continue;
        }
        const fs::file_type type = fs::symlink_status(path).type();

        std::string report;
        Log::takeNew();
        auto store = SqlitePrefStore::open(path.string(), &report);
        EXPECT_EQ(store, nullptr);
        EXPECT_NE(report.find(path.string()), std::string::npos) << report;
        EXPECT_NE(report.find(c.named), std::string::npos) << report;
        EXPECT_NE(report.find("left untouched"), std::string::npos) << report;
        EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report}) << "reported once";
        EXPECT_EQ(fs::symlink_status(path).type(), type) << "it is still in its place";
        EXPECT_TRUE(namesStartingWith(dir.path(), "save.sqlite.").empty()) << "nothing was set aside";
        EXPECT_TRUE(namesStartingWith(dir.path(), "save.sqlite-").empty()) << "no side file was made";
    }
}

// Two copies of the game on one save would each write over the other's
// values from their own memory: the second finds it in use, leaves it alone
// and plays in memory, and the first goes on saving.
TEST_F(SqliteStore, ASaveInUseByAnotherCopyOfTheGameIsLeftAlone) {
    auto first = openClean();
    ASSERT_NE(first, nullptr);
    first->setInt("Gems", 10);

    std::string report;
    Log::takeNew();
    auto second = SqlitePrefStore::open(savePath().string(), &report);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(report.find("in use by another program"), std::string::npos) << report;
    EXPECT_NE(report.find("left untouched"), std::string::npos) << report;
    EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report}) << "reported once";

    first->setInt("Gems", 11);
    EXPECT_EQ(first->lastError(), "");
    first.reset();
    auto again = openClean();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getInt("Gems"), 11);
}

// A journal without its database would be replayed into the new save.
TEST_F(SqliteStore, OrphanJournalIsMovedAsideBeforeANewSaveStarts) {
    const std::string junk = randomBytes(5, 1000);
    writeBytes(savePath().string() + "-wal", junk);
    std::string report;
    auto store = SqlitePrefStore::open(savePath().string(), &report);
    ASSERT_NE(store, nullptr) << report;
    EXPECT_NE(report.find("journal"), std::string::npos) << report;
    const auto broken = namesStartingWith(dir_.path(), "save.sqlite.broken-");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].substr(broken[0].size() - 4), "-wal");
    EXPECT_EQ(readBytes(dir_.path() / broken[0]), junk);
    store->setInt("Earnings", 1);
    EXPECT_EQ(store->lastError(), "");
}

// An empty file is what a kill during the very first start leaves: it is a
// save that was never written, not a damaged one.
TEST_F(SqliteStore, EmptyFileBecomesTheSaveWithoutAReport) {
    writeBytes(savePath(), "");
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    store->setInt("Earnings", 3);
    EXPECT_TRUE(namesStartingWith(dir_.path(), "save.sqlite.broken-").empty());
}

// Root may write anywhere, so the unusable place is one no permission opens:
// a folder on the way to the save that is a plain file.
TEST_F(SqliteStore, FolderThatCannotBeMadeGivesNoStoreAndAReport) {
    const fs::path blocker = dir_.path() / "clutch-club";
    writeBytes(blocker, "a file where the folder should be");
    const fs::path path = blocker / "save.sqlite";
    std::string report;
    Log::takeNew();
    auto store = SqlitePrefStore::open(path.string(), &report);
    EXPECT_EQ(store, nullptr);
    EXPECT_NE(report.find(blocker.string()), std::string::npos) << report;
    const auto logged = Log::takeNew();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], report);
    EXPECT_EQ(readBytes(blocker), "a file where the folder should be");
}

TEST_F(SqliteStore, EmptyPathGivesNoStoreAndAReport) {
    std::string report;
    EXPECT_EQ(SqlitePrefStore::open("", &report), nullptr);
    EXPECT_NE(report, "");
}

// --- a writer killed mid-stream -------------------------------------------------

// Every write the writer saw return must be in the file after a SIGKILL at
// any moment, and the file must open as a clean save. Rounds run on the same
// file so later kills land on a save with history and a live WAL.
TEST_F(SqliteStore, EveryAcknowledgedWriteSurvivesAKill) {
    // Lines read before the kill; 0 kills right after the writer's open.
    const int kill_after_lines[] = {0, 1, 7, 60, 450, 2500};
    long next_index = 0;
    for (const int lines : kill_after_lines) {
        SCOPED_TRACE(fmt::format("kill after {} acknowledged writes, starting at k{}", lines, next_index));
        long acknowledged_end = next_index;  // one past the last acknowledged index
        {
            CrashWriter writer(savePath(), next_index);
            ASSERT_EQ(writer.error(), "");
            ASSERT_EQ(writer.readLine(), std::optional<std::string>("ready"));
            auto take = [&](const std::string& line) {
                ASSERT_EQ(line, std::to_string(acknowledged_end)) << "acknowledgements out of order";
                ++acknowledged_end;
            };
            for (int i = 0; i < lines; ++i) {
                auto line = writer.readLine();
                ASSERT_TRUE(line.has_value()) << "the writer stopped early";
                take(*line);
            }
            const int status = writer.killNow();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
            // Lines already in the pipe were acknowledged before the kill.
            while (auto line = writer.readLine()) take(*line);
        }

        auto store = openClean();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(namesStartingWith(dir_.path(), "save.sqlite.broken-").empty());
        for (long i = 0; i < acknowledged_end; ++i) {
            ASSERT_EQ(store->getInt(crashKey(i), -1), crashValue(i)) << "lost " << crashKey(i);
        }
        // At most the write in flight, committed but not yet acknowledged, is extra.
        const std::size_t count = store->entries().size();
        ASSERT_GE(count, static_cast<std::size_t>(acknowledged_end));
        ASSERT_LE(count, static_cast<std::size_t>(acknowledged_end) + 1);
        if (count > static_cast<std::size_t>(acknowledged_end)) {
            EXPECT_EQ(store->getInt(crashKey(acknowledged_end), -1), crashValue(acknowledged_end));
        }
        next_index = static_cast<long>(count);
    }
}

// Batches of 40 keys, killed at moments from the first batch on: the file
// holds whole batches only, every acknowledged one among them.
TEST_F(SqliteStore, AKillLeavesNoneOrAllOfABatch) {
    constexpr long kBatch = 40;
    long next_index = 0;
    for (const int batches : {0, 1, 5, 30}) {
        SCOPED_TRACE(fmt::format("kill after {} acknowledged batches", batches));
        long acknowledged_end = next_index;
        {
            CrashWriter writer(savePath(), next_index, kBatch);
            ASSERT_EQ(writer.error(), "");
            ASSERT_EQ(writer.readLine(), std::optional<std::string>("ready"));
            auto take = [&](const std::string& line) {
                ASSERT_EQ(line, std::to_string(acknowledged_end + kBatch - 1));
                acknowledged_end += kBatch;
            };
            for (int i = 0; i < batches; ++i) {
                auto line = writer.readLine();
                ASSERT_TRUE(line.has_value()) << "the writer stopped early";
                take(*line);
            }
            writer.killNow();
            while (auto line = writer.readLine()) take(*line);
        }
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        const long count = static_cast<long>(store->entries().size());
        EXPECT_EQ(count % kBatch, 0) << count << " keys: a batch was cut";
        ASSERT_GE(count, acknowledged_end);
        ASSERT_LE(count, acknowledged_end + kBatch);
        for (long i = 0; i < count; ++i) ASSERT_EQ(store->getInt(crashKey(i), -1), crashValue(i)) << crashKey(i);
        next_index = count;
    }
}

}  // namespace
}  // namespace clutch

namespace clutch {
namespace {

// A full disk, made with a file-size limit: the writes that fail keep their
// values in memory and say so, the save on disk stays whole, and the first
// write after room comes back puts everything on disk.
TEST_F(SqliteStore, AFullDiskKeepsTheValuesAndCatchesUpLater) {
    auto store = openClean();
    ASSERT_NE(store, nullptr);
    store->setInt("Gems", 10);
    const auto used = static_cast<rlim_t>(fs::file_size(savePath()) + fs::file_size(savePath().string() + "-wal"));

    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto* old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old_limit;
    tight.rlim_cur = used + 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const std::string big(64 * 1024, 'x');
    store->setString("TeamName", big);
    const std::string error = store->lastError();
    EXPECT_EQ(store->getString("TeamName"), big) << "the session goes on with the value";
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    signal(SIGXFSZ, old_handler);
    EXPECT_NE(error, "") << "a refused write says so";

    // Room again: the next write (even an unchanged one) flushes what waited.
    store->setInt("Gems", 10);
    EXPECT_EQ(store->lastError(), "");
    store.reset();
    auto reopened = openClean();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getString("TeamName"), big);
    EXPECT_EQ(reopened->getInt("Gems"), 10);
}

}  // namespace
}  // namespace clutch
