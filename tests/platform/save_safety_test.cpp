// What keeps a save safe beyond each write: the save code (export and
// import), the check on every saved value, rolling backups and the restore
// of a damaged save, and the move from the first file format.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/save_code.h"
#include "platform/sqlite_pref_store.h"
#include "tests/platform/store_fixtures.h"
#include "web/web_pref_store.h"

namespace clutch {
namespace {

using namespace store_test;

// Copies the bits instead of converting the number, so an exact pattern reaches the store.
// 0xFFC01234 is a NaN with its sign bit set and 0x1234 in its low bits; a save that kept merely
// "some NaN" would lose both.
float floatFromBits(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A save with every kind of value the game and a hand-edited file can hold.
std::vector<PrefEntry> sampleEntries() {
    // The values sit at the edges of each type: both ends of the int range, a zero whose sign ==
    // does not see, a NaN, the smallest float above zero, text outside ASCII, an empty string and
    // an empty key. The length 3 given for s_nul is needed, since a string built from the literal
    // alone would end at the zero byte and hold just "a".
    return {
        PrefEntry::ofInt("Gems", 10),
        PrefEntry::ofInt("i_min", std::numeric_limits<std::int32_t>::min()),
        PrefEntry::ofInt("i_max", std::numeric_limits<std::int32_t>::max()),
        PrefEntry::ofFloat("Earnings", 5000.0f),
        PrefEntry::ofFloat("f_negzero", -0.0f),
        PrefEntry::ofFloat("f_nan_payload", floatFromBits(0xFFC01234u)),
        PrefEntry::ofFloat("f_denorm", std::numeric_limits<float>::denorm_min()),
        PrefEntry::ofString("TeamName", "Équipe \xF0\x9F\x8F\x86"),
        PrefEntry::ofString("s_empty", ""),
        PrefEntry::ofString("s_nul", std::string("a\0b", 3)),
        PrefEntry::ofString("TimeAway", "2027-01-01T10:00:00"),
        PrefEntry::ofInt("", 1),
        PrefEntry::ofInt("3player_status", 2),
    };
}

// Goes through the typed setters of the common interface, so the same entries can be put into the
// memory, SQLite and browser stores and compared afterwards.
void fill(PrefStore& store, const std::vector<PrefEntry>& entries) {
    for (const PrefEntry& e : entries) {
        switch (e.type) {
            case PrefType::Int: store.setInt(e.key, e.int_value); break;
            case PrefType::Float: store.setFloat(e.key, e.float_value); break;
            case PrefType::String: store.setString(e.key, e.string_value); break;
        }
    }
}

// Same keys, types and values, bit for bit.
::testing::AssertionResult sameEntries(const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
    // Entries are compared by position, so both lists must come in the same order; the tests pass
    // the entries() of two stores, not the list they were filled from. The size test comes first
    // because the loop indexes b by the length of a. Values go through samePrefValue, since ==
    // would call -0.0 equal to 0.0 and a NaN unequal to itself.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " entries against " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || !samePrefValue(a[i], b[i]))
            return ::testing::AssertionFailure() << "entry " << i << " (" << a[i].key << ") differs";
    }
    return ::testing::AssertionSuccess();
}

// --- the save code ----------------------------------------------------------

TEST(SaveCode, ExportOnOneSaveImportIntoAnEmptyOneGivesEveryKeyBack) {
    MemoryPrefStore source;
    fill(source, sampleEntries());
    const std::string code = exportSave(source);
    // rfind with start 0 can match only at the very front, so this asks whether the code begins
    // with its head and version.
    EXPECT_EQ(code.rfind("clutch-save:1:", 0), 0u) << code;
    EXPECT_EQ(code.find_first_of(" \n+/="), std::string::npos) << "one line a chat or mail keeps whole";

    MemoryPrefStore target;
    const ImportResult result = importSave(target, code);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(sameEntries(target.entries(), source.entries()));
    // Pasted with line breaks and blanks it reads the same.
    std::string wrapped;
    // Cuts the code into pieces of 20 characters, each with a blank before it and a CRLF after it.
    // substr shortens the last piece by itself when fewer than 20 are left.
    for (std::size_t i = 0; i < code.size(); i += 20) wrapped += " " + code.substr(i, 20) + "\r\n";
    // A second empty store is used, because the first already holds the entries and would hide an
    // import that did nothing.
    MemoryPrefStore again;
    ASSERT_TRUE(importSave(again, wrapped).ok);
    EXPECT_TRUE(sameEntries(again.entries(), source.entries()));
}

// Every code that is not a whole, unchanged code of this version is refused
// with the message for its kind, and the save stays as it was.
TEST(SaveCode, RefusedCodesSayWhyAndChangeNothing) {
    MemoryPrefStore source;
    fill(source, sampleEntries());
    const std::string code = exportSave(source);
    const std::string newer = "clutch-save:2:" + code.substr(std::string("clutch-save:1:").size());
    const struct {
        const char* what;
        std::string text;
        SaveCodeStatus status;
        const char* message;
    } cases[] = {
        {"empty", "", SaveCodeStatus::NotASave, "not a Clutch Club save code"},
        {"some words", "my team is the best", SaveCodeStatus::NotASave, "not a Clutch Club save code"},
        {"a code of a newer version", newer, SaveCodeStatus::NewerVersion, "newer version"},
        {"cut short", code.substr(0, code.size() - 7), SaveCodeStatus::Truncated, "cut short"},
        {"only its head", code.substr(0, 15), SaveCodeStatus::Truncated, "cut short"},
        {"one letter changed", code.substr(0, 30) + (code[30] == 'A' ? 'B' : 'A') + code.substr(31),
         SaveCodeStatus::Damaged, "damaged"},
        {"a stray sign", code.substr(0, 40) + "*" + code.substr(40), SaveCodeStatus::Damaged, "damaged"},
        {"something appended", code + "AAAA", SaveCodeStatus::Damaged, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeSaveCode(c.text).status, c.status);
        MemoryPrefStore target;
        target.setInt("Gems", 77);
        const ImportResult result = importSave(target, c.text);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        ASSERT_EQ(target.entries().size(), 1u);
        EXPECT_EQ(target.getInt("Gems"), 77);
        EXPECT_TRUE(target.backups().empty());
        // The front-ends ask first, before they stop the game: the same answer.
        const auto refused = importRefusal(c.text);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message, result.message);
        EXPECT_EQ(refused->code_status, c.status);
        EXPECT_EQ(refused->outcome, ImportResult::Outcome::Refused);
    }
    EXPECT_FALSE(importRefusal(code).has_value());
}

// A change of any one character anywhere in the code is refused.
TEST(SaveCode, EveryOneCharacterChangeIsRefused) {
    MemoryPrefStore source;
    fill(source, sampleEntries());
    const std::string code = exportSave(source);
    for (std::size_t at = 0; at < code.size(); ++at) {
        // An upper-case letter, a lower-case one, a digit and a sign are tried at each position,
        // the head included. Which refusal results depends on the position, so the test asks only
        // that the status is not Ok.
        for (const char with : {'A', 'z', '0', '_'}) {
            // Writing the same character back would leave a valid code, which is rightly accepted.
            if (code[at] == with) continue;
            std::string changed = code;
            changed[at] = with;
            EXPECT_NE(decodeSaveCode(changed).status, SaveCodeStatus::Ok) << "position " << at << " as " << with;
        }
    }
}

TEST(SaveCode, AnAcceptedImportKeepsTheReplacedSave) {
    MemoryPrefStore source;
    fill(source, sampleEntries());
    MemoryPrefStore target;
    target.setInt("Gems", 3);
    target.setString("TeamName", "Old Team");
    const ImportResult result = importSave(target, exportSave(source));
    ASSERT_TRUE(result.ok) << result.message;
    // The message must contain the backup's name as given in the result, so the player can learn
    // where the old save went.
    EXPECT_NE(result.message.find(result.backup), std::string::npos) << result.message;
    ASSERT_EQ(target.backups().size(), 1u);
    // The old team name is looked up in the backup, while the live store must already hold the
    // imported 10 gems. Together they show that the copy was taken before the entries were
    // replaced.
    EXPECT_EQ(target.backups()[0].at("TeamName").string_value, "Old Team");
    EXPECT_FALSE(target.hasKey("never imported"));
    EXPECT_EQ(target.getInt("Gems"), 10);
}

// --- the SQLite save ------------------------------------------------------------

// The first column of the first row `sql` finds in a SQLite file, read
// behind the store's back; -1, and a failure, when there is none.
int firstInt(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int(s, 0);
    else
        ADD_FAILURE() << file << ": " << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

class SqliteSafety : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    fs::path savePath() const { return dir_.path() / "save.sqlite"; }
    SqlitePrefStore::Options options() {
        SqlitePrefStore::Options o;
        o.now = clock_.fn();
        return o;
    }
    std::unique_ptr<SqlitePrefStore> open(std::string* report) {
        return SqlitePrefStore::open(savePath().string(), report, options());
    }
    std::unique_ptr<SqlitePrefStore> openClean() { return openCleanStore(savePath(), options()); }
    // A save with the sample values, opened once more so that its launch
    // made a backup, and closed (the WAL folded into the file).
    void makeSaveWithBackup() {
        {
            auto store = openClean();
            ASSERT_NE(store, nullptr);
            fill(*store, sampleEntries());
        }
        clock_.now += 60;
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(namesStartingWith(dir_.path(), "save.sqlite.backup-").size(), 1u);
    }

    TempDir dir_;
    TestClock clock_;
};

// Changes to one byte of the file that SQLite itself accepts: what only the
// check of each value finds.
TEST_F(SqliteSafety, AFlippedByteInAKeyOrValueIsFoundAndTheBackupRestored) {
    // Each replacement is as long as the text it replaces, so nothing in the file moves and its
    // structure stays valid. Only the content of a stored key or value differs.
    const struct {
        const char* what;
        std::string find;
        std::string replace;
    } cases[] = {
        {"a key's name", "Earnings", "EWrnings"},
        {"a string value", "Old Team", "Old Tean"},
        {"a time", "2027-01-01T10:00:00", "2027-01-01T19:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each case keeps the backups and broken files of one case out of the
        // counts and restores of the next.
        TempDir dir;
        const fs::path path = dir.path() / "save.sqlite";
        auto entries = sampleEntries();
        // Adds a plain ASCII value that can be searched for in the raw bytes of the file.
        entries.push_back(PrefEntry::ofString("Motto", "Old Team"));
        {
            std::string report;
            auto store = SqlitePrefStore::open(path.string(), &report, options());
            fill(*store, entries);
        }
        // The launch that follows makes the backup at this time. The clock then stands still, so
        // clock_.now is also the time the report must name.
        clock_.now += 3600;
        { auto store = SqlitePrefStore::open(path.string(), nullptr, options()); }
        std::string bytes = readBytes(path);
        const std::size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, c.replace.size(), c.replace);
        writeBytes(path, bytes);

        std::string report;
        // Empties the log of earlier messages, so the comparison below sees only what the open of
        // the damaged file writes.
        Log::takeNew();
        auto store = SqlitePrefStore::open(path.string(), &report, options());
        ASSERT_NE(store, nullptr) << report;
        EXPECT_NE(report.find("fail"), std::string::npos) << report;
        EXPECT_NE(report.find("restored from the backup of " + localTimeText(clock_.now)), std::string::npos)
            << report;
        EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report}) << "one message";
        auto expected = MemoryPrefStore();
        fill(expected, entries);
        // The whole save is compared, not just the changed entry: a restore takes all values from
        // the backup and does not mix them with the damaged file.
        EXPECT_TRUE(sameEntries(store->entries(), expected.entries()));
        const auto broken = namesStartingWith(dir.path(), "save.sqlite.broken-");
        ASSERT_FALSE(broken.empty());  // with the side files its open made
        // The first name must be the database itself and not a side file. Comparing inside
        // EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(readBytes(dir.path() / broken[0]) == bytes) << "the damaged file is kept as it was";
    }
}

TEST_F(SqliteSafety, ATruncatedSaveIsRestoredFromTheBackup) {
    makeSaveWithBackup();
    const std::string bytes = readBytes(savePath());
    // Half the file is cut off while no store has it open, as makeSaveWithBackup closes its store
    // before returning.
    writeBytes(savePath(), bytes.substr(0, bytes.size() / 2));
    std::string report;
    auto store = open(&report);
    ASSERT_NE(store, nullptr) << report;
    EXPECT_NE(report.find("restored from the backup"), std::string::npos) << report;
    EXPECT_EQ(store->getInt("Gems"), 10);
    EXPECT_EQ(store->getString("TeamName"), "Équipe \xF0\x9F\x8F\x86");
}

// A file cut to nothing (a sync tool, a copy that failed) beside backups is
// a lost save, not a first launch: the newest backup that passes comes back,
// or, with none, the new game says why. The empty file is kept either way.
TEST_F(SqliteSafety, AnEmptyFileBesideBackupsIsALostSave) {
    makeSaveWithBackup();
    // Opens the emptied save: one report, naming it, logged; the empty file kept.
    auto openEmptied = [&](std::size_t kept_before) {
        writeBytes(savePath(), "");
        std::string report;
        Log::takeNew();
        auto store = open(&report);
        EXPECT_NE(store, nullptr) << report;
        EXPECT_NE(report.find(savePath().string() + " is empty"), std::string::npos) << report;
        const auto logged = Log::takeNew();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), report), 1) << "logged once";
        const auto kept = namesStartingWith(dir_.path(), "save.sqlite.broken-");
        EXPECT_EQ(kept.size(), kept_before + 1);
        for (const std::string& name : kept) EXPECT_EQ(fs::file_size(dir_.path() / name), 0u) << name;
        return std::make_pair(std::move(store), report);
    };

    auto [store, report] = openEmptied(0);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(report.find("restored from the backup of " + localTimeText(clock_.now)), std::string::npos) << report;
    EXPECT_EQ(store->getInt("Gems"), 10);
    store.reset();
    EXPECT_NE(openClean(), nullptr) << "said once";

    // With no backup that passes, the new game says why.
    for (const std::string& b : namesStartingWith(dir_.path(), "save.sqlite.backup-"))
        writeBytes(dir_.path() / b, std::string(4096, 'y'));
    std::tie(store, report) = openEmptied(1);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(report.find("new empty save"), std::string::npos) << report;
    EXPECT_TRUE(store->entries().empty());
}

// Damaged backups are passed over for older good ones; with none good, a new
// game starts and every damaged file is still there.
TEST_F(SqliteSafety, OnlyABackupThatPassesItsChecksIsUsed) {
    makeSaveWithBackup();
    clock_.now += 7200;
    {
        auto store = openClean();  // a second, newer backup
        ASSERT_NE(store, nullptr);
    }
    auto backups = namesStartingWith(dir_.path(), "save.sqlite.backup-");
    ASSERT_EQ(backups.size(), 2u);
    // The list runs from oldest to newest, so index 1 is the backup just made. Spoiling that one
    // forces the restore to go on to the older copy.
    writeBytes(dir_.path() / backups[1], "not a database at all, and long enough to be taken for one" +
                                             std::string(600, '.'));
    writeBytes(savePath(), std::string(4096, 'x'));
    std::string report;
    auto store = open(&report);
    ASSERT_NE(store, nullptr);
    // The good backup was made before the clock moved by 7200 seconds, so the report must name
    // that earlier time and not the newest backup's.
    EXPECT_NE(report.find("restored from the backup of " + localTimeText(clock_.now - 7200)), std::string::npos)
        << report;
    EXPECT_EQ(store->getInt("Gems"), 10);
    // The store has to let go of the file before the test overwrites it and its backups for the
    // second round.
    store.reset();

    // The names are read again, so a backup made since the first listing is spoiled as well.
    for (const std::string& b : namesStartingWith(dir_.path(), "save.sqlite.backup-"))
        writeBytes(dir_.path() / b, std::string(4096, 'y'));
    writeBytes(savePath(), std::string(4096, 'z'));
    store = open(&report);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(report.find("new empty save"), std::string::npos) << report;
    EXPECT_TRUE(store->entries().empty());
    // Counts the databases only, leaving out their -wal and -shm side files. Two rounds of damage
    // must leave two of them, although the clock did not move in between, so the second must not
    // overwrite the first.
    int damaged_files = 0;
    for (const std::string& name : namesStartingWith(dir_.path(), "save.sqlite.broken-"))
        damaged_files += name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos;
    EXPECT_EQ(damaged_files, 2);
}

// One backup at a launch, none more within the hour, one an hour into play;
// only the newest few are kept.
TEST_F(SqliteSafety, BackupsRollAtMostOneAnHour) {
    {
        auto store = openClean();
        store->setInt("Gems", 1);
    }
    EXPECT_TRUE(namesStartingWith(dir_.path(), "save.sqlite.backup-").empty()) << "a new game has nothing to keep";
    auto store = openClean();
    EXPECT_EQ(namesStartingWith(dir_.path(), "save.sqlite.backup-").size(), 1u) << "one at launch";
    store.reset();
    clock_.now += 600;
    store = openClean();
    EXPECT_EQ(namesStartingWith(dir_.path(), "save.sqlite.backup-").size(), 1u) << "a launch loop adds none";
    for (int hour = 1; hour <= 8; ++hour) {
        clock_.now += 1800;
        store->setInt("Gems", 2 * hour);
        clock_.now += 1800;
        store->setInt("Gems", 2 * hour + 1);
    }
    const auto backups = namesStartingWith(dir_.path(), "save.sqlite.backup-");
    ASSERT_EQ(backups.size(), 5u);
    // The newest holds the state of its hour.
    EXPECT_EQ(firstInt(dir_.path() / backups.back(), "SELECT ivalue FROM prefs WHERE key = 'Gems'"), 17);
}

// A save written by the first format (no checks) opens with every value,
// is moved to the current format in place, and is checked from then on.
TEST_F(SqliteSafety, ASaveOfTheFirstFormatOpensAndGetsItsChecks) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(savePath().string().c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
        "svalue TEXT);"
        "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
        "INSERT INTO meta VALUES('format_version', 1);"
        "INSERT INTO prefs VALUES('SessionCount', 0, 4, NULL, NULL);"
        "INSERT INTO prefs VALUES('Earnings', 1, 1167867904, 5000.0, NULL);"  // the bits of 5000.0f
        "INSERT INTO prefs VALUES('TeamName', 2, NULL, NULL, 'Rockets');"
        "INSERT INTO prefs VALUES('odd', 7, 1, NULL, NULL);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    std::string report;
    {
        auto store = open(&report);
        ASSERT_NE(store, nullptr) << report;
        EXPECT_NE(report.find("1 entries could not be read"), std::string::npos) << report;
        EXPECT_EQ(store->getInt("SessionCount"), 4);
        EXPECT_EQ(store->getFloat("Earnings"), 5000.0f);
        EXPECT_EQ(store->getString("TeamName"), "Rockets");
    }
    // The file as the first format left it is kept, still of that format.
    ASSERT_TRUE(fs::exists(savePath().string() + ".format-1"));
    EXPECT_EQ(firstInt(savePath().string() + ".format-1", "SELECT value FROM meta"), 1);
    EXPECT_EQ(firstInt(savePath(), "SELECT value FROM meta WHERE name = 'format_version'"),
              SqlitePrefStore::kFormatVersion);
    ASSERT_EQ(sqlite3_open(savePath().string().c_str(), &db), SQLITE_OK);
    // An edit now is damage: the value no longer matches its check.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET ivalue = 99 WHERE key = 'SessionCount'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = open(&report);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(report.find("\"SessionCount\""), std::string::npos) << report;
    EXPECT_NE(report.find("restored from the backup"), std::string::npos) << report;
    EXPECT_EQ(store->getInt("SessionCount"), 4) << "the launch's backup of the migrated save";
}

TEST_F(SqliteSafety, AnImportKeepsTheReplacedSaveBesideIt) {
    makeSaveWithBackup();
    auto store = openClean();
    MemoryPrefStore other;
    other.setInt("Gems", 500);
    const ImportResult result = importSave(*store, exportSave(other));
    ASSERT_TRUE(result.ok) << result.message;
    // Closing and opening again shows that the import reached the disk and that the file passes
    // its checks, not just that the open store answers correctly.
    store.reset();
    store = openClean();
    EXPECT_EQ(store->getInt("Gems"), 500);
    // The imported save has no TeamName, so its absence shows that an import replaces the old
    // entries and does not merge into them.
    EXPECT_FALSE(store->hasKey("TeamName"));
    const auto kept = namesStartingWith(dir_.path(), "save.sqlite.before-import-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(result.backup, (dir_.path() / kept[0]).string());
    // The kept file is opened as a save in its own right, which shows that it is complete and can
    // be used by the store.
    auto before = SqlitePrefStore::open((dir_.path() / kept[0]).string(), nullptr, options());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getInt("Gems"), 10);
}

// --- the browser's save --------------------------------------------------------

class WebSafety : public ::testing::Test {
protected:
    // Every store opened here works on the same page items, so a new store over them acts like a
    // reload of the page. The items are shared with the fixture and outlive each store.
    std::unique_ptr<WebPrefStore> open(std::vector<std::string>* problems) {
        WebPrefStore::Options o;
        o.now = clock_.fn();
        return std::make_unique<WebPrefStore>(std::make_unique<MapStorage>(page_), problems, o);
    }

    std::shared_ptr<PageItems> page_ = std::make_shared<PageItems>();
    TestClock clock_;
};

TEST_F(WebSafety, AChangedEntryIsFoundAndTheNewestSnapshotRestored) {
    {
        auto store = open(nullptr);
        fill(*store, sampleEntries());
    }
    clock_.now += 3600;
    { auto store = open(nullptr); }  // the launch's snapshot
    std::string& gems = page_->items.at("clutch-club:Gems");
    // Makes sure the text ends as expected before its last character is changed. "i:10" becomes
    // "i:19", still a well-formed int, so only the check can tell that it is wrong.
    ASSERT_EQ(gems.substr(gems.size() - 4), "i:10");
    gems.back() = '9';
    // A copy, taken after the change and before the open, because the restore rewrites the live
    // items.
    const std::map<std::string, std::string> damaged = page_->items;

    std::vector<std::string> problems;
    auto store = open(&problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"Gems\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("restored from the backup of " + localTimeText(clock_.now)), std::string::npos)
        << problems[0];
    // The store keeps its own report of the damage as well, worded a little differently from the
    // problem handed to the caller.
    EXPECT_NE(store->damageReport().find("restored from its backup of " + localTimeText(clock_.now)),
              std::string::npos)
        << store->damageReport();
    MemoryPrefStore expected;
    fill(expected, sampleEntries());
    EXPECT_TRUE(sameEntries(store->entries(), expected.entries()));
    // The damaged save is kept aside, as found.
    int kept = 0;
    // Looks for the one item that holds the damaged save. Each old item under kPrefix must appear
    // in it letter for letter, the changed Gems included.
    for (const auto& [name, value] : page_->items) {
        if (name.rfind(WebPrefStore::kDamagedPrefix, 0) != 0) continue;
        ++kept;
        for (const auto& [item, text] : damaged) {
            if (item.rfind(WebPrefStore::kPrefix, 0) != 0) continue;
            EXPECT_NE(value.find(text), std::string::npos) << item << " was not kept";
        }
    }
    EXPECT_EQ(kept, 1);
    store.reset();
    std::vector<std::string> later;
    store = open(&later);
    // later[0] is evaluated only when the expectation fails, and then the list has at least one
    // element. An empty list shows that the restored entries were written back with matching
    // checks.
    EXPECT_TRUE(later.empty()) << later[0];
    EXPECT_TRUE(sameEntries(store->entries(), expected.entries()));
}

// Entries of the first format (no check) read as they are and get checks.
TEST_F(WebSafety, EntriesOfTheFirstFormatGetTheirChecks) {
    // Written straight into the page items as a type letter, a colon and the value, with nothing
    // in front to check them by.
    page_->items = {{"clutch-club:Gems", "i:12"}, {"clutch-club:Earnings", "f:0.25"}, {"clutch-club:TeamName", "s:Rockets"}};
    std::vector<std::string> problems;
    auto store = open(&problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(store->getInt("Gems"), 12);
    EXPECT_EQ(store->getFloat("Earnings"), 0.25f);
    EXPECT_EQ(store->getString("TeamName"), "Rockets");
    // Opening alone must have rewritten the item: it now equals what encode gives for the same
    // entry, though no setter was called.
    EXPECT_EQ(page_->items.at("clutch-club:Gems"), WebPrefStore::encode(PrefEntry::ofInt("Gems", 12)));
    // Nine characters now stand in front of a colon and the old text, which is itself unchanged.
    EXPECT_EQ(page_->items.at("clutch-club:TeamName").substr(9), ":s:Rockets");
}

TEST_F(WebSafety, SnapshotsRollAndTheOldestGoes) {
    auto store = open(nullptr);
    // Each write comes an hour after the one before, so each is due a snapshot, and older ones
    // have to give way as new ones arrive.
    for (int hour = 0; hour < 6; ++hour) {
        clock_.now += 3600;
        store->setInt("Gems", hour);
    }
    int snapshots = 0;
    std::int64_t oldest = INT64_MAX;
    for (const auto& [name, value] : page_->items) {
        if (name.rfind(WebPrefStore::kSnapshotPrefix, 0) != 0) continue;
        ++snapshots;
        // A snapshot's text begins with its time in seconds; stoll reads those digits and stops at
        // the first character that is not part of the number.
        oldest = std::min<std::int64_t>(oldest, std::stoll(value));
    }
    EXPECT_EQ(snapshots, 3);
    // With three kept, they are from now, one hour ago and two hours ago. An older minimum would
    // mean that the wrong snapshot had been dropped.
    EXPECT_EQ(oldest, clock_.now - 2 * 3600);
}

}  // namespace
}  // namespace clutch
