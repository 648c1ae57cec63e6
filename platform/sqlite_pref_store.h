#pragma once
// The desktop PrefStore: one SQLite file holds the saved game.
//
// Every value is cached in memory, so reads never touch the disk. Each set or
// delete that changes something is one committed transaction before the call
// returns; writing the value a key already holds costs nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/cached_pref_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace clutch {

namespace sqlite_save {
struct Statements;
class CommitLog;
}

// $XDG_DATA_HOME/clutch-club/save.sqlite, else
// $HOME/.local/share/clutch-club/save.sqlite, else clutch-club/save.sqlite
// under the working directory.
std::string defaultSavePath();

class SqlitePrefStore final : public CachedPrefStore {
public:
    // The file format this build writes and reads.
    static constexpr std::int64_t kFormatVersion = 2;

    // What a returned write survives.
    enum class Durability {
        // A crash or kill of the game, or closing it at any moment. A power
        // cut or an OS crash may drop the last second or so of writes but
        // never damages the file. No fsync per write.
        ProcessCrash,
        // Also a power cut: every write waits for an fsync.
        PowerLoss,
    };

    struct Options {
        Durability durability = Durability::ProcessCrash;
        // Rolling backups beside the save: how many are kept, and the least
        // time between two (a launch makes one when the newest is older).
        int backups_kept = 5;
        std::int64_t backup_interval_s = 3600;
        // Universal time in seconds for the backups; the system's when empty.
        std::function<std::int64_t()> now;
    };

    // Opens the save at `path`, creating it (and its folders) if needed. A file
    // that cannot be read as a save of this format is never changed: it is
    // renamed to `<path>.broken-<YYYYMMDDTHHMMSS>` with its side files; the
    // save is restored from the newest backup that passes every check, or,
    // when none does, a new empty save takes its place. `*report` (may be null) receives one
    // line for the player's log when anything was wrong, else it is cleared;
    // the line is also written to the log, once.
    // Returns null, with the reason in `*report`, when no usable save can be
    // opened (the folder cannot be created, the file is in use by another
    // program, a damaged file cannot be moved aside...).
    static std::unique_ptr<SqlitePrefStore> open(const std::string& path, std::string* report,
                                                 Durability durability = Durability::ProcessCrash);
    static std::unique_ptr<SqlitePrefStore> open(const std::string& path, std::string* report, const Options& options);

    // A copy beside the save, never dropped by the rolling backups.
    bool keepBackup(std::string* where) override;

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    const std::string& path() const { return path_; }

protected:
    bool beginWrite() override;
    bool putStored(const PrefEntry& entry) override;
    bool eraseStored(const std::string& key) override;
    bool clearStored() override;
    bool commitWrite() override;
    void abandonWrite() override;
    std::string failureMessage(const std::string& what) override;

private:
    SqlitePrefStore(std::string path, sqlite3* db, std::unique_ptr<sqlite_save::Statements> statements,
                    Options options);
    std::int64_t now() const;
    // A rolling backup once the newest is older than the interval.
    void backUpWhenDue();

    // Steps a statement that returns no rows; false, with the reason noted, on failure.
    bool step(sqlite3_stmt* s);
    bool bound(int rc);

    // Folds the -wal into the file with fresh session marks once it has grown
    // to a checkpoint's worth (SQLite's own checkpoints are off).
    void foldWhenDue();
    // A commit log that could not be written says so once and is dropped.
    void dropCommitLogIfFailed(bool written, const std::string& why);
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite_save::Statements> statements_;
    // The commits acknowledged, beside the file (sqlite_commit_log.h); null
    // where the marks are not kept, or once it could not be written.
    std::unique_ptr<sqlite_save::CommitLog> commits_;
    std::set<std::string> logged_errors_;
    Options options_;
    std::int64_t last_backup_ = 0;
    bool keeps_marks_ = false;
    int wal_pages_ = 0;
    int next_fold_at_ = 0;
};

}  // namespace clutch
