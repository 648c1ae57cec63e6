#include "platform/sqlite_pref_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/memory_pref_store.h"

// File layout (format 1):
//   prefs(key TEXT PRIMARY KEY, type INTEGER, ivalue INTEGER, fvalue REAL, svalue TEXT)
//     type 0 int:    ivalue holds the value.
//     type 1 float:  ivalue holds the 32-bit pattern (0 .. 2^32-1) and is what
//                    is read back; fvalue is a readable copy. SQLite turns NaN
//                    into NULL and stores integral REALs as integers, which
//                    loses -0.0, so the REAL alone cannot give the bits back.
//     type 2 string: svalue holds the text.
//   meta(name TEXT PRIMARY KEY, value INTEGER): "format_version" = 1.
//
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

namespace clutch {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kTypeInt = 0;
constexpr std::int64_t kTypeFloat = 1;
constexpr std::int64_t kTypeString = 2;

constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kVersionName = "format_version";
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

int prepare(sqlite3* db, const char* sql, StmtPtr* out) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    out->reset(s);
    return rc;
}

// Runs a fixed statement whose rows, if any, are not needed.
int runFixed(sqlite3* db, const char* sql) {
    StmtPtr s;
    int rc = prepare(db, sql, &s);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* s, int col) {
    const unsigned char* text = sqlite3_column_text(s, col);
    const int bytes = sqlite3_column_bytes(s, col);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

// Failures that say nothing about the file itself: it must be left alone.
bool isTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

enum class Verdict { Ok, Damaged, Unavailable };

Verdict readFailure(sqlite3* db, int rc, std::string* reason) {
    const int primary = rc & 0xff;
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (isTransient(rc)) {
        *reason = fmt::format("is in use by another program or could not be read now ({})", msg);
        return Verdict::Unavailable;
    }
    if (primary == SQLITE_NOTADB) {
        *reason = "is not a SQLite database";
    } else if (primary == SQLITE_CORRUPT) {
        *reason = fmt::format("is damaged ({})", msg);
    } else {
        *reason = fmt::format("could not be read ({})", msg);
    }
    return Verdict::Damaged;
}

// What a failed write tells the player: SQLite's words, plus the system's
// when it has them ("disk I/O error (File too large)").
std::string describeFailure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    std::string text = primary == SQLITE_FULL ? "the disk is full" : sqlite3_errmsg(db);
    // SQLite only records errno for these; for anything else it may be stale.
    const int system_errno = sqlite3_system_errno(db);
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && system_errno != 0) {
        text += fmt::format(" ({})", std::strerror(system_errno));
    }
    return text;
}

bool pathExists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool anySideFileExists(const std::string& path) {
    for (const char* suffix : kSideSuffixes) {
        if (pathExists(path + suffix)) return true;
    }
    return false;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &local);
    return buf;
}

// Renames the file and its side files to a free `<path>.broken-<stamp>` name.
// Nothing is ever deleted or overwritten.
bool moveAside(const std::string& path, std::string* moved_to, std::string* error) {
    const std::string base = path + ".broken-" + timeStamp();
    std::string target = base;
    for (int n = 2; pathExists(target) || anySideFileExists(target); ++n) target = fmt::format("{}-{}", base, n);

    std::error_code ec;
    if (pathExists(path)) {
        fs::rename(path, target, ec);
        if (ec) {
            *error = fmt::format("renaming it to {} failed: {}", target, ec.message());
            return false;
        }
    }
    // A stale -wal next to a new file would be replayed into it, so a side
    // file that cannot be moved stops the new save from being created.
    for (const char* suffix : kSideSuffixes) {
        const std::string side = path + suffix;
        if (!pathExists(side)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec) {
            *error = fmt::format("renaming {} to {} failed: {}", side, target + suffix, ec.message());
            return false;
        }
    }
    *moved_to = target;
    return true;
}

// Journal and sync settings; see the note at the top of the file.
void configure(sqlite3* db, const std::string& path, SqlitePrefStore::Durability durability) {
    std::string mode;
    {
        StmtPtr s;
        if (prepare(db, "PRAGMA journal_mode=WAL", &s) == SQLITE_OK && sqlite3_step(s.get()) == SQLITE_ROW) {
            mode = columnText(s.get(), 0);
        }
    }
    const bool wal = mode == "wal";
    if (!wal && sqlite3_db_readonly(db, "main") != 1) {
        Log::write(fmt::format("Saved game {} could not use WAL mode (journal mode \"{}\"); every write is synced instead.",
                               path, mode));
    }
    const bool full = !wal || durability == SqlitePrefStore::Durability::PowerLoss;
    runFixed(db, full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
}

int createSchema(sqlite3* db) {
    int rc = runFixed(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = runFixed(db,
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                  "ivalue INTEGER, fvalue REAL, svalue TEXT)");
    if (rc == SQLITE_OK) rc = runFixed(db, "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    if (rc == SQLITE_OK) {
        StmtPtr s;
        rc = prepare(db, "INSERT INTO meta(name, value) VALUES(?1, ?2)", &s);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(s.get(), 1, kVersionName, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s.get(), 2, SqlitePrefStore::kFormatVersion);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s.get());
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) rc = runFixed(db, "COMMIT");
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) runFixed(db, "ROLLBACK");
    return rc;
}

// Checks that an existing database is a save this build can read. Returns Ok
// with *empty set when the database holds no tables at all (a file created
// but never written, for instance after a kill during the first start).
Verdict checkSchema(sqlite3* db, bool* empty, std::string* reason) {
    *empty = false;
    bool has_prefs = false;
    bool has_meta = false;
    bool has_other = false;
    {
        StmtPtr s;
        int rc = prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &s);
        if (rc != SQLITE_OK) return readFailure(db, rc, reason);
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const std::string name = columnText(s.get(), 0);
            if (name == "prefs") {
                has_prefs = true;
            } else if (name == "meta") {
                has_meta = true;
            } else if (name.rfind("sqlite_", 0) != 0) {
                has_other = true;
            }
        }
        if (rc != SQLITE_DONE) return readFailure(db, rc, reason);
    }
    if (!has_prefs && !has_meta && !has_other) {
        *empty = true;
        return Verdict::Ok;
    }
    if (!has_meta || !has_prefs) {
        *reason = fmt::format("does not hold a saved game (no {} table)", has_meta ? "prefs" : "meta");
        return Verdict::Damaged;
    }

    {
        StmtPtr s;
        int rc = prepare(db, "SELECT value FROM meta WHERE name = ?1", &s);
        if (rc != SQLITE_OK) {
            *reason = fmt::format("has a meta table of an unknown layout ({})", sqlite3_errmsg(db));
            return Verdict::Damaged;
        }
        sqlite3_bind_text(s.get(), 1, kVersionName, -1, SQLITE_STATIC);
        rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE) {
            *reason = "has no format version";
            return Verdict::Damaged;
        }
        if (rc != SQLITE_ROW) return readFailure(db, rc, reason);
        if (sqlite3_column_type(s.get(), 0) != SQLITE_INTEGER) {
            *reason = fmt::format("has an unreadable format version \"{}\"", columnText(s.get(), 0));
            return Verdict::Damaged;
        }
        const std::int64_t version = sqlite3_column_int64(s.get(), 0);
        if (version > SqlitePrefStore::kFormatVersion) {
            *reason = fmt::format("was written by a newer version of the game (format {}; this version reads format {})",
                                  version, SqlitePrefStore::kFormatVersion);
            return Verdict::Damaged;
        }
        if (version < SqlitePrefStore::kFormatVersion) {
            *reason = fmt::format("has an unknown format version {}", version);
            return Verdict::Damaged;
        }
    }

    {
        StmtPtr s;
        int rc = prepare(db, "PRAGMA table_info(prefs)", &s);
        if (rc != SQLITE_OK) return readFailure(db, rc, reason);
        std::set<std::string> columns;
        bool key_is_primary = false;
        int primary_columns = 0;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const std::string name = columnText(s.get(), 1);
            const int pk = sqlite3_column_int(s.get(), 5);
            columns.insert(name);
            if (pk > 0) ++primary_columns;
            if (name == "key" && pk == 1) key_is_primary = true;
        }
        if (rc != SQLITE_DONE) return readFailure(db, rc, reason);
        for (const char* needed : {"key", "type", "ivalue", "fvalue", "svalue"}) {
            if (columns.count(needed) == 0) {
                *reason = fmt::format("has a prefs table without the column \"{}\"", needed);
                return Verdict::Damaged;
            }
        }
        if (!key_is_primary || primary_columns != 1) {
            *reason = "has a prefs table whose key is not its primary key";
            return Verdict::Damaged;
        }
    }
    return Verdict::Ok;
}

// Reads every row into `values`; rows that do not make sense are counted in
// *unread and left on disk untouched.
Verdict loadRows(sqlite3* db, std::map<std::string, PrefEntry>* values, int* unread, std::string* reason) {
    StmtPtr s;
    int rc = prepare(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", &s);
    if (rc != SQLITE_OK) return readFailure(db, rc, reason);
    *unread = 0;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            ++*unread;
            continue;
        }
        PrefEntry e;
        e.key = columnText(row, 0);
        const std::int64_t type = sqlite3_column_int64(row, 1);
        const bool int_column = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
        const std::int64_t ivalue = sqlite3_column_int64(row, 2);
        bool ok = false;
        if (type == kTypeInt) {
            e.type = PrefType::Int;
            ok = int_column && ivalue >= std::numeric_limits<std::int32_t>::min() &&
                 ivalue <= std::numeric_limits<std::int32_t>::max();
            e.int_value = static_cast<std::int32_t>(ivalue);
        } else if (type == kTypeFloat) {
            e.type = PrefType::Float;
            if (int_column && ivalue >= 0 && ivalue <= 0xFFFFFFFFLL) {
                const auto bits = static_cast<std::uint32_t>(ivalue);
                std::memcpy(&e.float_value, &bits, sizeof bits);
                ok = true;
            } else if (sqlite3_column_type(row, 2) == SQLITE_NULL) {
                // No bit pattern (an edited file): the readable copy is all there is.
                const int ftype = sqlite3_column_type(row, 3);
                ok = ftype == SQLITE_FLOAT || ftype == SQLITE_INTEGER;
                e.float_value = static_cast<float>(sqlite3_column_double(row, 3));
            }
        } else if (type == kTypeString) {
            e.type = PrefType::String;
            ok = sqlite3_column_type(row, 4) == SQLITE_TEXT;
            e.string_value = columnText(row, 4);
        }
        if (!ok) {
            ++*unread;
            continue;
        }
        std::string key = e.key;
        (*values)[key] = std::move(e);
    }
    if (rc != SQLITE_DONE) return readFailure(db, rc, reason);
    return Verdict::Ok;
}

}  // namespace

struct SqlitePrefStore::Statements {
    StmtPtr begin;
    StmtPtr commit;
    StmtPtr rollback;
    StmtPtr upsert;
    StmtPtr remove;
    StmtPtr remove_all;

    int prepareAll(sqlite3* db) {
        int rc = prepare(db, "BEGIN IMMEDIATE", &begin);
        if (rc == SQLITE_OK) rc = prepare(db, "COMMIT", &commit);
        if (rc == SQLITE_OK) rc = prepare(db, "ROLLBACK", &rollback);
        if (rc == SQLITE_OK) {
            rc = prepare(db, "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)",
                         &upsert);
        }
        if (rc == SQLITE_OK) rc = prepare(db, "DELETE FROM prefs WHERE key = ?1", &remove);
        if (rc == SQLITE_OK) rc = prepare(db, "DELETE FROM prefs", &remove_all);
        return rc;
    }
};

namespace {

struct Opened {
    DbPtr db;
    std::unique_ptr<SqlitePrefStore::Statements> statements;
    std::map<std::string, PrefEntry> values;
    int unread = 0;
};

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

SqlitePrefStore::SqlitePrefStore(std::string path, sqlite3* db, std::unique_ptr<Statements> statements,
                                 std::map<std::string, PrefEntry> values, bool disk_has_unread_rows)
    : path_(std::move(path)),
      db_(db),
      statements_(std::move(statements)),
      values_(std::move(values)),
      disk_has_unread_rows_(disk_has_unread_rows) {}

SqlitePrefStore::~SqlitePrefStore() {
    // Last chance for changes a full disk held back.
    if (hasPending()) flush();
    statements_.reset();
    sqlite3_close_v2(db_);
}

namespace {

// Opens an existing file and decides whether it is a usable save.
Verdict openExisting(const std::string& path, SqlitePrefStore::Durability durability, Opened* out,
                     std::string* reason) {
    // A file we may not read or write is someone's save all the same: leave
    // it alone rather than call it damaged and start over.
    if (::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        *reason = fmt::format("cannot be opened ({})", std::strerror(errno));
        return Verdict::Unavailable;
    }
    // SQLite reads a file shorter than its header as an empty database and
    // would write a new save over it; no real save is under one page.
    std::error_code size_ec;
    if (fs::is_regular_file(path, size_ec)) {
        const auto size = fs::file_size(path, size_ec);
        if (!size_ec && size > 0 && size < 512) {
            *reason = fmt::format("is too short to be a save ({} bytes)", size);
            return Verdict::Damaged;
        }
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        const std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        const int sys = raw ? sqlite3_system_errno(raw) : 0;
        if (isTransient(rc) || sys == EACCES || sys == EPERM) {
            *reason = fmt::format("could not be opened now ({})", msg);
            return Verdict::Unavailable;
        }
        *reason = fmt::format("could not be opened ({})", msg);
        return Verdict::Damaged;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its WAL into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        StmtPtr s;
        rc = prepare(db.get(), "PRAGMA quick_check", &s);
        if (rc != SQLITE_OK) return readFailure(db.get(), rc, reason);
        std::string first;
        int rows = 0;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            if (rows++ == 0) first = columnText(s.get(), 0);
        }
        if (rc != SQLITE_DONE) return readFailure(db.get(), rc, reason);
        if (rows != 1 || first != "ok") {
            *reason = fmt::format("failed its integrity check ({})", first);
            return Verdict::Damaged;
        }
    }

    bool empty = false;
    const Verdict schema = checkSchema(db.get(), &empty, reason);
    if (schema != Verdict::Ok) return schema;

    configure(db.get(), path, durability);
    if (empty) {
        rc = createSchema(db.get());
        if (rc != SQLITE_OK) {
            *reason = fmt::format("holds no save and one could not be started in it ({})", sqlite3_errmsg(db.get()));
            return isTransient(rc) || sqlite3_db_readonly(db.get(), "main") == 1 ? Verdict::Unavailable
                                                                                 : Verdict::Damaged;
        }
    }

    auto statements = std::make_unique<SqlitePrefStore::Statements>();
    rc = statements->prepareAll(db.get());
    if (rc != SQLITE_OK) {
        *reason = fmt::format("has a prefs table of an unknown layout ({})", sqlite3_errmsg(db.get()));
        return isTransient(rc) ? Verdict::Unavailable : Verdict::Damaged;
    }
    const Verdict rows = loadRows(db.get(), &out->values, &out->unread, reason);
    if (rows != Verdict::Ok) return rows;

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out->db = std::move(db);
    out->statements = std::move(statements);
    return Verdict::Ok;
}

bool createFresh(const std::string& path, SqlitePrefStore::Durability durability, Opened* out, std::string* error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    configure(db.get(), path, durability);
    rc = createSchema(db.get());
    auto statements = std::make_unique<SqlitePrefStore::Statements>();
    if (rc == SQLITE_OK) rc = statements->prepareAll(db.get());
    if (rc != SQLITE_OK) {
        *error = sqlite3_errmsg(db.get());
        return false;
    }
    out->db = std::move(db);
    out->statements = std::move(statements);
    return true;
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& path, std::string* report,
                                                       Durability durability) {
    std::string scratch;
    std::string& out = report != nullptr ? *report : scratch;
    out.clear();
    auto give_up = [&out](const std::string& line) {
        Log::write(line);
        out = line;
        return std::unique_ptr<SqlitePrefStore>();
    };

    if (path.empty()) return give_up("No path was given for the saved game, so nothing can be saved.");
    const fs::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            return give_up(fmt::format("Could not create the folder {} for the saved game: {}.",
                                       file.parent_path().string(), ec.message()));
        }
    }

    Opened opened;
    std::string kept;  // what was wrong with the file found at `path` and where it went
    if (pathExists(path)) {
        std::string reason;
        const Verdict verdict = openExisting(path, durability, &opened, &reason);
        if (verdict == Verdict::Unavailable) {
            return give_up(fmt::format("Saved game {} {}; it was left untouched and no save is open.", path, reason));
        }
        if (verdict == Verdict::Damaged) {
            opened = Opened();
            std::string moved_to;
            std::string move_error;
            if (!moveAside(path, &moved_to, &move_error)) {
                return give_up(fmt::format("Saved game {} {}, and it could not be moved aside ({}); no save is open.",
                                           path, reason, move_error));
            }
            kept = fmt::format("Saved game {} {}; it was kept as {}", path, reason, moved_to);
        }
    } else if (anySideFileExists(path)) {
        // Journal files without their database would be replayed into the new one.
        std::string moved_to;
        std::string move_error;
        if (!moveAside(path, &moved_to, &move_error)) {
            return give_up(fmt::format("Saved game {} is missing but its journal files are there, and they could not "
                                       "be moved aside ({}); no save is open.",
                                       path, move_error));
        }
        kept = fmt::format("Saved game {} is missing but its journal files were there; they were kept under the name {}",
                           path, moved_to);
    }

    if (!opened.db) {
        std::string error;
        if (!createFresh(path, durability, &opened, &error)) {
            if (kept.empty()) return give_up(fmt::format("Could not create the saved game {}: {}.", path, error));
            return give_up(fmt::format("{}, but a new save could not be created: {}.", kept, error));
        }
    }
    std::string note = kept.empty() ? std::string() : kept + " and a new empty save was started.";

    const bool read_only = sqlite3_db_readonly(opened.db.get(), "main") == 1;
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, opened.db.release(),
                                                               std::move(opened.statements),
                                                               std::move(opened.values), opened.unread > 0));
    if (read_only) {
        store->last_error_ = fmt::format("Could not save to {}: the file is read-only", path);
        store->logged_errors_.insert(store->last_error_);
        if (note.empty()) note = fmt::format("Saved game {} is read-only; changes made now will not be kept.", path);
    }
    if (opened.unread > 0 && note.empty()) {
        note = fmt::format("Saved game {}: {} entries could not be read and were left out.", path, opened.unread);
    }
    if (!note.empty()) {
        Log::write(note);
        out = note;
    }
    return store;
}

std::int32_t SqlitePrefStore::getInt(const std::string& key, std::int32_t default_value) const {
    return readIntEntry(values_, key, default_value);
}

float SqlitePrefStore::getFloat(const std::string& key, float default_value) const {
    return readFloatEntry(values_, key, default_value);
}

std::string SqlitePrefStore::getString(const std::string& key, const std::string& default_value) const {
    return readStringEntry(values_, key, default_value);
}

void SqlitePrefStore::setInt(const std::string& key, std::int32_t value) {
    put(PrefEntry::ofInt(key, value));
}

void SqlitePrefStore::setFloat(const std::string& key, float value) {
    put(PrefEntry::ofFloat(key, value));
}

void SqlitePrefStore::setString(const std::string& key, const std::string& value) {
    put(PrefEntry::ofString(key, value));
}

bool SqlitePrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SqlitePrefStore::put(PrefEntry entry) {
    auto it = values_.find(entry.key);
    const bool on_disk = pending_.count(entry.key) == 0;
    if (it != values_.end() && on_disk && samePrefValue(it->second, entry)) {
        // Nothing new to write, but changes a failed write left behind should
        // not wait for the next changed value: the game may not make one soon.
        if (hasPending()) flush();
        return;
    }
    pending_.insert(entry.key);
    PrefEntry& slot = values_[entry.key];
    slot = std::move(entry);
    flush();
}

void SqlitePrefStore::deleteKey(const std::string& key) {
    const bool had = values_.erase(key) != 0;
    if (!had && pending_.count(key) == 0) {
        if (hasPending()) flush();
        return;
    }
    pending_.insert(key);
    flush();
}

void SqlitePrefStore::deleteAll() {
    if (values_.empty() && pending_.empty() && !pending_delete_all_ && !disk_has_unread_rows_) return;
    values_.clear();
    pending_.clear();
    pending_delete_all_ = true;
    flush();
}

std::vector<PrefEntry> SqlitePrefStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& kv : values_) out.push_back(kv.second);
    return out;
}

// Writes every pending change in one transaction. On failure nothing is
// committed and the changes stay pending for the next write to retry.
void SqlitePrefStore::flush() {
    Statements& st = *statements_;
    std::string error;
    auto note = [&](int rc) {
        if (!error.empty()) return;
        error = describeFailure(db_, rc);
    };
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) note(rc);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    };
    auto bound = [&](int rc) {
        if (rc != SQLITE_OK) note(rc);
        return rc == SQLITE_OK;
    };

    if (!step(st.begin.get())) {
        fail(error);
        return;
    }
    bool ok = !pending_delete_all_ || step(st.remove_all.get());
    for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
        auto it = values_.find(*key);
        if (it == values_.end()) {
            sqlite3_stmt* s = st.remove.get();
            ok = bound(sqlite3_bind_text64(s, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8)) && step(s);
            continue;
        }
        const PrefEntry& e = it->second;
        sqlite3_stmt* s = st.upsert.get();
        ok = bound(sqlite3_bind_text64(s, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8));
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
        if (ok) {
            ok = step(s);
        } else {
            sqlite3_clear_bindings(s);
        }
    }
    if (ok) ok = step(st.commit.get());
    if (!ok) {
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_step(st.rollback.get());
            sqlite3_reset(st.rollback.get());
        }
        fail(error);
        return;
    }
    if (pending_delete_all_) disk_has_unread_rows_ = false;
    pending_delete_all_ = false;
    pending_.clear();
    last_error_.clear();
    ++durable_writes_;
}

void SqlitePrefStore::fail(const std::string& what) {
    last_error_ = fmt::format("Could not save to {}: {}", path_, what.empty() ? "unknown error" : what);
    if (logged_errors_.insert(last_error_).second) {
        Log::write(last_error_ + " (the change is kept in memory and retried with the next write)");
    }
}

}  // namespace clutch
