#include "platform/sqlite_pref_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/save_code.h"
#include "platform/sqlite_commit_log.h"
#include "platform/sqlite_save_file.h"

// Durability: the file runs in WAL mode with synchronous=NORMAL by default.
// A WAL commit is appended to the -wal file with write() before the commit
// returns, so once the call returns the bytes belong to the OS and a crash or
// kill of the game cannot lose them: the next open replays the WAL. NORMAL only
// skips the fsync per commit, which matters for power cuts and OS crashes; those
// can roll back the last commits but cannot damage the file, since the WAL is
// synced before every checkpoint. The game rewrites several keys every second,
// and an fsync for each would stall frames on slow disks for no gain against
// the failures a game meets. Durability::PowerLoss (synchronous=FULL) exists
// for callers that want the fsync anyway.
//
// A -wal deleted after a kill (a cleaner, a copy of the main file alone) takes
// the commits it held with it, and SQLite would open the older file without
// a word. So the file itself says when a session depends on its -wal: the
// marks (sqlite_save_file.h) are folded into it at open, with every
// checkpoint, and cleared at a clean close; the next open sees them and says
// what was lost. The checkpoints are ours, at SQLite's usual size, so each
// one carries fresh marks at no cost per write.
//
// A -wal cut short or with a changed byte is replayed up to its first bad
// frame, again without a word. So each commit is also noted in a small log
// beside the file (sqlite_commit_log.h), just before and just after it
// lands: the next open holds what the file gives against the last state
// acknowledged.

namespace clutch {
namespace fs = std::filesystem;
using namespace sqlite_save;

namespace {
// Pages of -wal between two checkpoints: SQLite's default.
constexpr int kFoldPages = 1000;
}  // namespace

std::string defaultSavePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "clutch-club" / "save.sqlite").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / "clutch-club" / "save.sqlite").string();
    }
    return (fs::path("clutch-club") / "save.sqlite").string();
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& path, std::string* report,
                                                       Durability durability) {
    Options options;
    options.durability = durability;
    return open(path, report, options);
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& path, std::string* report,
                                                       const Options& options) {
    OpenedSave opened = openSaveFile(path, options);
    if (!opened.report.empty()) Log::write(opened.report);
    if (report != nullptr) *report = opened.report;
    if (!opened.db) return nullptr;

    std::unique_ptr<SqlitePrefStore> store(
        new SqlitePrefStore(path, opened.db.release(), std::move(opened.statements), options));
    store->last_backup_ = opened.last_backup;
    if (opened.keeps_marks) {
        store->keeps_marks_ = true;
        store->next_fold_at_ = kFoldPages;
        sqlite3_wal_hook(store->db_, &SqlitePrefStore::onWalCommit, store.get());
        std::string why;
        store->commits_ = CommitLog::start(path, opened.values, store->now(), &why);
        if (!store->commits_) store->dropCommitLogIfFailed(false, why);
    }
    store->loadValues(std::move(opened.values));
    store->setStorageHasUnreadEntries(opened.unread_rows);
    if (opened.read_only) {
        store->setLastError(fmt::format("Could not save to {}: the file is read-only", path));
        store->logged_errors_.insert(store->lastError());
    }
    return store;
}

SqlitePrefStore::SqlitePrefStore(std::string path, sqlite3* db, std::unique_ptr<Statements> statements,
                                 Options options)
    : path_(std::move(path)), db_(db), statements_(std::move(statements)), options_(std::move(options)) {}

std::int64_t SqlitePrefStore::now() const {
    return options_.now ? options_.now() : static_cast<std::int64_t>(std::time(nullptr));
}

void SqlitePrefStore::backUpWhenDue() {
    const std::int64_t t = now();
    // A clock set back makes the newest look recent for ever: that counts as due.
    if (t - last_backup_ < options_.backup_interval_s && t >= last_backup_) return;
    if (values().empty()) return;
    std::string where;
    last_backup_ = t;  // a failing disk is not asked again at every write
    if (!writeRollingBackup(db_, path_, t, options_.backups_kept, &where)) {
        Log::write(fmt::format("Saved game {}: the hourly backup could not be made ({}).", path_, where));
    }
}

bool SqlitePrefStore::keepBackup(std::string* where) {
    return writeImportBackup(db_, path_, now(), where);
}

int SqlitePrefStore::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<SqlitePrefStore*>(self)->wal_pages_ = pages;
    return SQLITE_OK;
}

void SqlitePrefStore::foldWhenDue() {
    if (!keeps_marks_ || wal_pages_ < next_fold_at_) return;
    std::string why;
    if (markFile(db_, *statements_, true, now(), SQLITE_CHECKPOINT_PASSIVE, &why)) {
        next_fold_at_ = kFoldPages;
        return;
    }
    // Asked again a checkpoint's worth later, not at every write.
    next_fold_at_ = wal_pages_ + kFoldPages;
    const std::string line = fmt::format("Saved game {}: its journal could not be written into it ({}).", path_, why);
    if (logged_errors_.insert(line).second) Log::write(line);
}

void SqlitePrefStore::dropCommitLogIfFailed(bool written, const std::string& why) {
    if (written) return;
    commits_.reset();
    Log::write(fmt::format("Saved game {}: {}; if its journal file is damaged before the game closes, the loss may go "
                           "unreported.",
                           path_, why));
}

SqlitePrefStore::~SqlitePrefStore() {
    // Last chance for changes a full disk held back; a batch left open is
    // dropped whole, as a kill would drop it.
    if (hasPending() && !inBatch()) flush();
    if (keeps_marks_) {
        // A clean close: the file alone will hold everything. Should the mark
        // not go in, the -wal stays, and the next open reads it as after a kill.
        std::string why;
        if (!markFile(db_, *statements_, false, now(), SQLITE_CHECKPOINT_PASSIVE, &why)) {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        } else if (commits_) {
            commits_->end();
        }
    }
    statements_.reset();
    sqlite3_close_v2(db_);
}

bool SqlitePrefStore::step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) noteFailure(describeFailure(db_, rc));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

bool SqlitePrefStore::bound(int rc) {
    if (rc != SQLITE_OK) noteFailure(describeFailure(db_, rc));
    return rc == SQLITE_OK;
}

// Every pending change goes in one transaction: on failure nothing is
// committed and the changes stay pending for the next write to retry.
bool SqlitePrefStore::beginWrite() { return step(statements_->begin.get()); }

bool SqlitePrefStore::commitWrite() {
    std::string why;
    if (commits_) dropCommitLogIfFailed(commits_->aboutToCommit(now(), &why), why);
    if (!step(statements_->commit.get())) return false;
    if (commits_) dropCommitLogIfFailed(commits_->committed(&why), why);
    foldWhenDue();
    backUpWhenDue();
    return true;
}

void SqlitePrefStore::abandonWrite() {
    if (commits_) commits_->dropWrite();
    if (sqlite3_get_autocommit(db_) != 0) return;
    sqlite3_step(statements_->rollback.get());
    sqlite3_reset(statements_->rollback.get());
}

bool SqlitePrefStore::clearStored() {
    if (!step(statements_->remove_all.get())) return false;
    if (commits_) commits_->clear();
    return true;
}

bool SqlitePrefStore::eraseStored(const std::string& key) {
    sqlite3_stmt* s = statements_->remove.get();
    if (!bound(sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8))) {
        sqlite3_clear_bindings(s);
        return false;
    }
    if (!step(s)) return false;
    if (commits_) commits_->erase(key);
    return true;
}

bool SqlitePrefStore::putStored(const PrefEntry& e) {
    sqlite3_stmt* s = statements_->upsert.get();
    bool ok = bound(sqlite3_bind_text64(s, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8));
    switch (e.type) {
        case PrefType::Int:
            ok = ok && bound(sqlite3_bind_int64(s, 2, kTypeInt)) && bound(sqlite3_bind_int64(s, 3, e.int_value));
            break;
        case PrefType::Float: {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &e.float_value, sizeof bits);
            ok = ok && bound(sqlite3_bind_int64(s, 2, kTypeFloat)) && bound(sqlite3_bind_int64(s, 3, bits)) &&
                 bound(sqlite3_bind_double(s, 4, static_cast<double>(e.float_value)));
            break;
        }
        case PrefType::String:
            ok = ok && bound(sqlite3_bind_int64(s, 2, kTypeString)) &&
                 bound(sqlite3_bind_text64(s, 5, e.string_value.data(), e.string_value.size(), SQLITE_STATIC,
                                           SQLITE_UTF8));
            break;
    }
    const std::uint32_t check = prefEntryCheck(e);
    ok = ok && bound(sqlite3_bind_int64(s, 6, check));
    if (!ok) {
        sqlite3_clear_bindings(s);
        return false;
    }
    if (!step(s)) return false;
    if (commits_) commits_->put(e.key, check);
    return true;
}

std::string SqlitePrefStore::failureMessage(const std::string& what) {
    std::string message = fmt::format("Could not save to {}: {}", path_, what);
    if (logged_errors_.insert(message).second) {
        Log::write(message + " (the change is kept in memory and retried with the next write)");
    }
    return message;
}

}  // namespace clutch
