// A SQLite save whose -wal is gone after a kill (a cleaner app, a copy of the
// main file alone, a sync tool): what the -wal held is lost, and the next
// launch must say so, and from when, never open the older file in silence.
// A clean close, a kill that leaves the -wal, and a first run say nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/save_code.h"
#include "platform/sqlite_commit_log.h"
#include "platform/sqlite_pref_store.h"
#include "platform/sqlite_save_file.h"
#include "tests/platform/crash_writer.h"
#include "tests/platform/store_fixtures.h"

namespace clutch {
namespace {

using namespace store_test;

// Runs one SQL statement on the file behind the store's back.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Public: the cases of a table set the save up through it.
class SqliteJournal : public ::testing::Test {
public:
    void SetUp() override {
        freshFolder();
        Log::takeNew();
    }
    // Each case of a table plays in a folder of its own.
    void freshFolder() {
        temp_ = std::make_unique<TempDir>();
        dir_ = temp_->path();
        ASSERT_FALSE(dir_.empty());
    }
    fs::path savePath() const { return dir_ / "save.sqlite"; }
    fs::path walPath() const { return dir_ / "save.sqlite-wal"; }
    SqlitePrefStore::Options options() {
        SqlitePrefStore::Options o;
        o.now = clock_.fn();
        o.backup_interval_s = backup_interval_s_;
        return o;
    }
    std::unique_ptr<SqlitePrefStore> open(std::string* report) {
        return SqlitePrefStore::open(savePath().string(), report, options());
    }
    std::unique_ptr<SqlitePrefStore> openClean() { return openCleanStore(savePath(), options()); }
    // A save that has been played and closed twice, so that a launch backup
    // of it lies beside it (older than anything played next).
    void playedSave() {
        {
            auto store = openClean();
            ASSERT_NE(store, nullptr);
            store->setInt("Gems", 10);
            store->setString("TeamName", "Old Team");
        }
        clock_.now += 60;
        { auto store = openClean(); }
        ASSERT_EQ(namesStartingWith(dir_, "save.sqlite.backup-").size(), 1u);
        clock_.now += 60;
    }
    // A played save, then a session that writes Gems 11 and is killed.
    void playedThenKilled() {
        playedSave();
        playThenKill([](SqlitePrefStore& store, TestClock&) { store.setInt("Gems", 11); });
    }
    // Plays `body` on the save in a child process that is then SIGKILLed:
    // nothing of the store closes, and the -wal stays as the kill left it.
    void playThenKill(const std::function<void(SqlitePrefStore&, TestClock&)>& body) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::setEcho(false);
            std::string report;
            auto store = open(&report);
            if (!store || !report.empty()) std::_Exit(2);
            body(*store, clock_);
            if (!store->lastError().empty()) std::_Exit(3);
            raise(SIGKILL);
            std::_Exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        ASSERT_TRUE(fs::exists(walPath())) << "a kill leaves the -wal";
    }
    // Runs `sql` on the save in a child process that is then SIGKILLed, as a
    // build without the commit log would play on it and be killed.
    void olderBuildPlaysThenIsKilled(const std::string& sql) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(savePath().string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                std::_Exit(2);
            raise(SIGKILL);
            std::_Exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        ASSERT_TRUE(fs::exists(walPath()));
    }
    // What a cleaner app does after the kill.
    void loseJournal() {
        fs::remove(walPath());
        fs::remove(dir_ / "save.sqlite-shm");
    }
    // The launch after the loss: one report, logged once, naming the -wal.
    std::unique_ptr<SqlitePrefStore> openAfterLoss(std::string* report) {
        Log::takeNew();
        auto store = open(report);
        EXPECT_NE(store, nullptr) << *report;
        EXPECT_NE(report->find(walPath().string()), std::string::npos) << *report;
        EXPECT_NE(report->find("is lost"), std::string::npos) << *report;
        const auto logged = Log::takeNew();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), *report), 1) << "one message";
        return store;
    }

    std::unique_ptr<TempDir> temp_;
    fs::path dir_;
    TestClock clock_;
    std::int64_t backup_interval_s_ = 3600;
};

// The file goes on as the kill left it (its older backup is no better), and
// the report names the time of the last state it holds: the child's launch.
TEST_F(SqliteJournal, ALostJournalIsReportedAndTheFileGoesOnFromItsLastState) {
    playedSave();
    const std::int64_t launched = clock_.now;
    playThenKill([](SqlitePrefStore& store, TestClock& clock) {
        clock.now += 600;
        store.setInt("Gems", 11);
        store.setString("TeamName", "New Team");
        store.setInt("SessionCount", 3);
    });
    loseJournal();
    clock_.now += 3 * 3600;

    std::string report;
    auto store = openAfterLoss(&report);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(report.find("what was saved after " + localTimeText(launched) + " is lost"), std::string::npos) << report;
    EXPECT_EQ(store->getInt("Gems"), 10);
    EXPECT_EQ(store->getString("TeamName"), "Old Team");
    EXPECT_FALSE(store->hasKey("SessionCount"));
    EXPECT_TRUE(namesStartingWith(dir_, "save.sqlite.no-journal-").empty()) << "the file stays the save";
    store->setInt("Gems", 12);
    store.reset();
    // Said once: the next launch is clean and keeps what was played since.
    store = openClean();
    EXPECT_EQ(store->getInt("Gems"), 12);
}

// Checkpoints during play bring the file up to date, and each says when: the
// file holds a prefix of the writes, and the report names the time of its
// last one. One write a minute, so every write has a time of its own.
TEST_F(SqliteJournal, TheReportNamesTheLastCheckpointTheFileHolds) {
    backup_interval_s_ = std::int64_t{1} << 40;  // no backup to prefer to the file
    const std::int64_t start = clock_.now;
    constexpr long kWrites = 3000;
    playThenKill([](SqlitePrefStore& store, TestClock& clock) {
        for (long i = 0; i < kWrites; ++i) {
            clock.now += 60;
            store.setInt(crashKey(i), crashValue(i));
        }
    });
    loseJournal();

    std::string report;
    auto store = openAfterLoss(&report);
    ASSERT_NE(store, nullptr);
    long held = 0;
    while (store->hasKey(crashKey(held))) ++held;
    EXPECT_GT(held, 0) << "no checkpoint in 3,000 writes";
    EXPECT_LT(held, kWrites) << "the -wal held the last writes";
    EXPECT_EQ(store->entries().size(), static_cast<std::size_t>(held)) << "the file holds a prefix of the writes";
    for (long i = 0; i < held; ++i) ASSERT_EQ(store->getInt(crashKey(i), -1), crashValue(i)) << crashKey(i);
    const std::string since = localTimeText(start + 60 * held);
    EXPECT_NE(report.find("what was saved after " + since + " is lost"), std::string::npos) << report;
}

// A backup made in the lost session is newer than the file: it takes the
// file's place, and the file is kept beside it, as it was.
TEST_F(SqliteJournal, ABackupNewerThanTheFileTakesItsPlace) {
    playedSave();
    const std::int64_t backup_time = clock_.now + 3600;
    playThenKill([](SqlitePrefStore& store, TestClock& clock) {
        store.setInt("Gems", 11);
        clock.now += 3600;
        store.setInt("Gems", 12);  // the hourly backup follows this write
        clock.now += 60;
        store.setInt("Gems", 13);
    });
    loseJournal();
    const std::string file_bytes = readBytes(savePath());
    clock_.now += 7200;

    std::string report;
    auto store = openAfterLoss(&report);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(report.find("restored from the backup of " + localTimeText(backup_time)), std::string::npos) << report;
    EXPECT_NE(report.find("what was saved after " + localTimeText(backup_time) + " is lost"), std::string::npos)
        << report;
    EXPECT_EQ(store->getInt("Gems"), 12);
    const auto kept = withoutSideFiles(namesStartingWith(dir_, "save.sqlite.no-journal-"));
    ASSERT_EQ(kept.size(), 1u) << "the file is kept";
    EXPECT_NE(report.find(kept[0]), std::string::npos) << report;
    EXPECT_TRUE(readBytes(dir_ / kept[0]) == file_bytes) << "kept byte for byte";
    store.reset();
    EXPECT_NE(openClean(), nullptr);
}

// A file whose rows no longer add up to its marks was caught in the middle
// of a checkpoint: without its -wal it holds no state the game ever had. The
// newest backup takes its place, whatever its time; with none that passes,
// the game goes on from the file as it is, and says so.
TEST_F(SqliteJournal, AFileCaughtMidCheckpointIsRestoredFromTheNewestBackup) {
    for (const bool with_backup : {true, false}) {
        SCOPED_TRACE(with_backup ? "with a backup" : "with no backup that passes");
        freshFolder();
        playedSave();
        if (!with_backup) {
            for (const std::string& name : namesStartingWith(dir_, "save.sqlite.backup-"))
                writeBytes(dir_ / name, std::string(4096, 'x'));
        }
        {
            auto store = openClean();
            store->setInt("Gems", 20);
        }
        // One row of a later state, its check right: what a cut checkpoint leaves.
        const PrefEntry later = PrefEntry::ofInt("Gems", 21);
        runSql(savePath(),
               fmt::format("UPDATE prefs SET ivalue = 21, crc = {} WHERE key = 'Gems'", prefEntryCheck(later)));
        ASSERT_FALSE(fs::exists(walPath()));

        std::string report;
        auto store = openAfterLoss(&report);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(report.find("needed to finish an update"), std::string::npos) << report;
        const auto kept = namesStartingWith(dir_, "save.sqlite.no-journal-");
        if (with_backup) {
            EXPECT_NE(report.find("restored from the backup of"), std::string::npos) << report;
            EXPECT_EQ(store->getInt("Gems"), 10);
            EXPECT_EQ(kept.size(), 1u);
        } else {
            EXPECT_NE(report.find("goes on from it as it is"), std::string::npos) << report;
            EXPECT_EQ(store->getInt("Gems"), 21);
            EXPECT_TRUE(kept.empty());
        }
        EXPECT_EQ(store->getString("TeamName"), "Old Team");
        store.reset();
        EXPECT_NE(openClean(), nullptr);
    }
}

// Only a session that needed its -wal speaks: each of these opens without a
// word and with every value.
TEST_F(SqliteJournal, NoMessageWhenNothingWasLost) {
    const struct {
        const char* what;
        std::function<void(SqliteJournal&)> setup;
        std::int32_t gems;  // what the save holds then (0: nothing)
    } cases[] = {
        {"a first run", [](SqliteJournal&) {}, 0},
        {"a clean close (which removes the -wal)",
         [](SqliteJournal& t) {
             auto store = t.openClean();
             store->setInt("Gems", 11);
             store.reset();
             EXPECT_FALSE(fs::exists(t.walPath()));
         },
         11},
        {"a kill that leaves the -wal",
         [](SqliteJournal& t) {
             t.playedThenKilled();
         },
         11},
        {"a kill that leaves the -wal but not its index",
         [](SqliteJournal& t) {
             t.playedThenKilled();
             fs::remove(t.dir_ / "save.sqlite-shm");
         },
         11},
        {"a save of a build that kept no marks",
         [](SqliteJournal& t) {
             t.playedSave();
             runSql(t.savePath(), "DELETE FROM meta WHERE name <> 'format_version'");
         },
         10},
        {"a kill that leaves bytes of an unfinished frame after the last commit",
         [](SqliteJournal& t) {
             t.playedThenKilled();
             std::ofstream(t.walPath(), std::ios::binary | std::ios::app) << std::string(1000, '\x5a');
         },
         11},
        {"a kill that leaves the -wal but not the log of its commits",
         [](SqliteJournal& t) {
             t.playedThenKilled();
             fs::remove(t.dir_ / "save.sqlite-commits");
         },
         11},
        {"a build without the commit log that played on after a kill",
         [](SqliteJournal& t) {
             t.playedThenKilled();
             t.olderBuildPlaysThenIsKilled(fmt::format(
                 "UPDATE meta SET value = value + 60 WHERE name = 'checkpoint_time'; "
                 "UPDATE prefs SET ivalue = 12, crc = {} WHERE key = 'Gems'",
                 prefEntryCheck(PrefEntry::ofInt("Gems", 12))));
         },
         12},
        {"a backup put in place of the save by hand",
         [](SqliteJournal& t) {
             t.playedSave();
             const auto backups = namesStartingWith(t.dir_, "save.sqlite.backup-");
             fs::copy_file(t.dir_ / backups.back(), t.savePath(), fs::copy_options::overwrite_existing);
         },
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder();
        c.setup(*this);
        if (::testing::Test::HasFatalFailure()) return;
        Log::takeNew();
        auto store = openClean();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("Gems"), c.gems);
        EXPECT_TRUE(Log::takeNew().empty());
        EXPECT_TRUE(namesStartingWith(dir_, "save.sqlite.no-journal-").empty());
        store.reset();
    }
}

// A -wal cut short or with one changed byte is replayed by SQLite up to its
// first bad frame, without a word: the writes after it are lost. The launch
// says so, with the time of the last write the file still holds (one write
// a minute, so each has a time of its own), and keeps the -wal as found.
TEST_F(SqliteJournal, ADamagedJournalIsReportedWithTheLastWriteItKept) {
    backup_interval_s_ = std::int64_t{1} << 40;  // no backup to prefer to the file
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut short", [](std::string& wal) { wal.resize(wal.size() / 2); }},
        {"one changed byte in a frame", [](std::string& wal) { wal[wal.size() / 2] ^= 0x10; }},
        {"one changed byte in its header", [](std::string& wal) { wal[12] ^= 0x01; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder();
        const std::int64_t start = clock_.now;
        constexpr long kWrites = 200;
        playThenKill([](SqlitePrefStore& store, TestClock& clock) {
            for (long i = 0; i < kWrites; ++i) {
                clock.now += 60;
                store.setInt(crashKey(i), crashValue(i));
            }
        });
        std::string wal = readBytes(walPath());
        c.damage(wal);
        writeBytes(walPath(), wal);
        clock_.now += 3600;

        std::string report;
        Log::takeNew();
        auto store = open(&report);
        ASSERT_NE(store, nullptr) << report;
        EXPECT_NE(report.find(walPath().string() + " cut short or damaged"), std::string::npos) << report;
        EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report}) << "one message";
        long held = 0;
        while (store->hasKey(crashKey(held))) ++held;
        EXPECT_LT(held, kWrites) << "the damage cost writes";
        EXPECT_EQ(store->entries().size(), static_cast<std::size_t>(held)) << "the file holds a prefix of the writes";
        for (long i = 0; i < held; ++i) ASSERT_EQ(store->getInt(crashKey(i), -1), crashValue(i)) << crashKey(i);
        const std::string since = localTimeText(start + 60 * held);
        EXPECT_NE(report.find("what was saved after " + since + " is lost"), std::string::npos) << report;
        const auto copies = namesStartingWith(dir_, "save.sqlite.bad-journal-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(report.find((dir_ / copies[0]).string()), std::string::npos) << report;
        EXPECT_TRUE(readBytes(dir_ / copies[0]) == wal) << "the -wal is kept as it was found";
        store->setInt("Gems", 12);
        store.reset();
        store = openClean();
        EXPECT_EQ(store->getInt("Gems"), 12) << "said once, and the game goes on";
    }
}

// A backup made after the last write the file holds holds more: it takes
// the file's place, and the file goes aside with its damaged -wal.
TEST_F(SqliteJournal, ABackupNewerThanTheLastWriteKeptTakesThePlaceOfADamagedJournal) {
    playedSave();
    const std::int64_t launched = clock_.now;
    const std::int64_t backup_time = launched + 3600;
    playThenKill([](SqlitePrefStore& store, TestClock& clock) {
        store.setInt("Gems", 11);
        clock.now += 3600;
        store.setInt("Gems", 12);  // the hourly backup follows this write
        clock.now += 60;
        store.setInt("Gems", 13);
    });
    // Its header changed, the whole -wal is passed over: the file holds the
    // state of the child's launch.
    std::string wal = readBytes(walPath());
    wal[20] ^= 0x01;
    writeBytes(walPath(), wal);
    const std::string file_bytes = readBytes(savePath());
    clock_.now += 7200;

    std::string report;
    Log::takeNew();
    auto store = open(&report);
    ASSERT_NE(store, nullptr) << report;
    EXPECT_NE(report.find("cut short or damaged"), std::string::npos) << report;
    EXPECT_NE(report.find("restored from the backup of " + localTimeText(backup_time)), std::string::npos) << report;
    EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report}) << "one message";
    EXPECT_EQ(store->getInt("Gems"), 12);
    const auto kept = withoutSideFiles(namesStartingWith(dir_, "save.sqlite.bad-journal-"));
    ASSERT_EQ(kept.size(), 1u) << "the file is kept";
    EXPECT_NE(report.find((dir_ / kept[0]).string()), std::string::npos) << report;
    EXPECT_TRUE(readBytes(dir_ / kept[0]) == file_bytes) << "kept byte for byte";
    EXPECT_TRUE(readBytes(dir_ / (kept[0] + "-wal")) == wal) << "with its -wal";
    store.reset();
    EXPECT_NE(openClean(), nullptr);
}

// The log's view of a kill around a commit, without SQLite: a commit about
// to land when the game died may have landed or not, and neither is a loss;
// once acknowledged, the state before it is one.
TEST(SqliteCommitLog, OnlyAStateBeforeTheLastAcknowledgedIsALoss) {
    TempDir dir;
    const std::string save = (dir.path() / "save.sqlite").string();
    std::map<std::string, PrefEntry> before{{"Gems", PrefEntry::ofInt("Gems", 10)}};
    std::map<std::string, PrefEntry> after{{"Gems", PrefEntry::ofInt("Gems", 11)}};
    std::map<std::string, PrefEntry> other{{"Gems", PrefEntry::ofInt("Gems", 9)}};
    std::string error;
    auto log = sqlite_save::CommitLog::start(save, before, 1000, &error);
    ASSERT_NE(log, nullptr) << error;
    sqlite_save::SessionMarks marks;
    marks.commit_log_time = 0;
    EXPECT_FALSE(sqlite_save::findLostCommits(save, before, marks).has_value());

    log->put("Gems", prefEntryCheck(after.at("Gems")));
    ASSERT_TRUE(log->aboutToCommit(1060, &error)) << error;
    EXPECT_FALSE(sqlite_save::findLostCommits(save, before, marks).has_value()) << "it did not land";
    EXPECT_FALSE(sqlite_save::findLostCommits(save, after, marks).has_value()) << "it landed, unacknowledged";

    ASSERT_TRUE(log->committed(&error)) << error;
    EXPECT_FALSE(sqlite_save::findLostCommits(save, after, marks).has_value());
    const auto lost = sqlite_save::findLostCommits(save, before, marks);
    ASSERT_TRUE(lost.has_value()) << "an acknowledged write is gone";
    EXPECT_EQ(lost->since, 1000);
    EXPECT_FALSE(lost->since_is_bound);
    // A state the log never saw: only the last checkpoint is known kept.
    marks.time = 1030;
    marks.commit_log_time = 1030;
    const auto unknown = sqlite_save::findLostCommits(save, other, marks);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->since, 1030);
    EXPECT_TRUE(unknown->since_is_bound);

    // A build without the log moved the checkpoint: the log is not the file's.
    marks.time = 1090;
    EXPECT_FALSE(sqlite_save::findLostCommits(save, other, marks).has_value());

    log->end();
    EXPECT_FALSE(fs::exists(save + "-commits")) << "a clean close leaves no log";
    EXPECT_FALSE(sqlite_save::findLostCommits(save, before, marks).has_value());
}

// The writer is killed at moments from its launch on and its -wal deleted
// each time: every launch after says so, and what the file holds is a state
// the game had, no older than the writer's launch (each launch brings the
// file up to date first). Between the rounds the save is reopened cleanly.
TEST_F(SqliteJournal, EveryLossUnderARandomKillIsReportedAndLeavesAStateTheGameHad) {
    long next_index = 0;
    for (const int lines : {0, 7, 450, 2500}) {
        SCOPED_TRACE(fmt::format("kill after {} acknowledged writes, from k{}", lines, next_index));
        long acknowledged_end = next_index;
        {
            CrashWriter writer(savePath(), next_index);
            ASSERT_EQ(writer.error(), "");
            ASSERT_EQ(writer.readLine(), std::optional<std::string>("ready"));
            for (int i = 0; i < lines; ++i) {
                auto line = writer.readLine();
                ASSERT_TRUE(line.has_value()) << "the writer stopped early";
                ASSERT_EQ(*line, std::to_string(acknowledged_end));
                ++acknowledged_end;
            }
            const int status = writer.killNow();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
            while (auto line = writer.readLine()) ++acknowledged_end;
        }
        ASSERT_TRUE(fs::exists(walPath()));
        loseJournal();

        std::string report;
        Log::takeNew();
        auto store = SqlitePrefStore::open(savePath().string(), &report);
        ASSERT_NE(store, nullptr) << report;
        EXPECT_NE(report.find("is lost"), std::string::npos) << report;
        EXPECT_EQ(Log::takeNew(), std::vector<std::string>{report});
        const long count = static_cast<long>(store->entries().size());
        ASSERT_GE(count, next_index) << "older than the writer's launch";
        ASSERT_LE(count, acknowledged_end + 1);
        for (long i = 0; i < count; ++i) ASSERT_EQ(store->getInt(crashKey(i), -1), crashValue(i)) << crashKey(i);
        store.reset();
        std::string again;
        store = SqlitePrefStore::open(savePath().string(), &again);
        EXPECT_EQ(again, "");
        next_index = count;
    }
}

}  // namespace
}  // namespace clutch
