#pragma once
// Opening and vetting the SQLite save file, shared by the store and its
// tools: what is a save of this format, what is damage, what goes aside.
// Internal to the SQLite store; game code uses sqlite_pref_store.h.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/pref_store.h"
#include "platform/sqlite_pref_store.h"

namespace clutch::sqlite_save {

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

int prepare(sqlite3* db, const char* sql, StmtPtr* out);
// Runs a fixed statement whose rows, if any, are not needed.
int runFixed(sqlite3* db, const char* sql);
std::string columnText(sqlite3_stmt* s, int col);

// What a failed write tells the player: SQLite's words, plus the system's
// when it has them ("disk I/O error (File too large)").
std::string describeFailure(sqlite3* db, int rc);

// The stored type numbers of the prefs table.
constexpr std::int64_t kTypeInt = 0;
constexpr std::int64_t kTypeFloat = 1;
constexpr std::int64_t kTypeString = 2;

// The statements the store writes with.
struct Statements {
    StmtPtr begin;
    StmtPtr commit;
    StmtPtr rollback;
    StmtPtr upsert;
    StmtPtr remove;
    StmtPtr remove_all;
    StmtPtr mark;
    int prepareAll(sqlite3* db);
};

// What a session writes into the file itself, where a lost -wal cannot take
// it along (rows of the meta table): whether a session has the save open, and
// when the file alone last held every write, with the count and the sum of
// the checks of its rows at that moment. A file found without its -wal whose
// marks say a session was open, or whose rows no longer add up to the sum
// (the fold of the -wal into it was cut short), has lost what the -wal held.
struct SessionMarks {
    bool open = false;
    std::int64_t time = 0;  // universal seconds
    std::int64_t rows = 0;
    std::int64_t sum = 0;
    // `time` again, as a build that keeps the commit log beside the file
    // wrote it: a build without the log moves `time` alone, and the log then
    // no longer speaks for the file.
    std::optional<std::int64_t> commit_log_time;
};

// Writes the marks in one commit, then folds the -wal into the file with a
// checkpoint of `checkpoint_mode` (SQLITE_CHECKPOINT_PASSIVE, _TRUNCATE...).
// True once the file alone holds every write, marks included; otherwise
// *error says why.
bool markFile(sqlite3* db, Statements& statements, bool session_open, std::int64_t now, int checkpoint_mode,
              std::string* error);

// A save opened for the store, or the reason there is none.
struct OpenedSave {
    DbPtr db;  // null: no usable save, `report` says why
    std::unique_ptr<Statements> statements;
    std::map<std::string, PrefEntry> values;
    bool unread_rows = false;
    bool read_only = false;
    // One line for the player's log when anything was wrong, else empty.
    std::string report;
    // When the newest rolling backup was made (0: none).
    std::int64_t last_backup = 0;
    // The store keeps the session marks (see markFile) up: the file runs in
    // WAL mode and may be written.
    bool keeps_marks = false;
};

// See SqlitePrefStore::open.
OpenedSave openSaveFile(const std::string& path, const SqlitePrefStore::Options& options);

// The rolling backups beside a save, newest first.
struct BackupFile {
    std::string path;
    std::int64_t time = 0;  // universal time of the copy, in seconds
    int n = 1;              // several in one second: 2, 3...
};
std::vector<BackupFile> listBackups(const std::string& save_path);
// Reads a backup (or any save file) read-only with every check a save gets;
// false, with the reason, when it does not pass them.
bool readSaveCopy(const std::string& path, std::map<std::string, PrefEntry>* values, std::string* reason);

// A whole copy of the open database at `target`, written under a .tmp name
// and renamed when it is whole and on disk. The copy is one file with no
// session open: its marks, if it has any, say so.
bool copyDatabase(sqlite3* src, const std::string& target, std::string* error);
// A new rolling backup; the oldest beyond `kept` are dropped. *out: the
// copy's path, or why there is none.
bool writeRollingBackup(sqlite3* db, const std::string& save_path, std::int64_t now, int kept, std::string* out);
// The save as an import found it, never dropped.
bool writeImportBackup(sqlite3* db, const std::string& save_path, std::int64_t now, std::string* out);

}  // namespace clutch::sqlite_save
