#include "platform/sqlite_save_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/save_code.h"

// File layout (format 2):
//   prefs(key TEXT PRIMARY KEY, type INTEGER, ivalue INTEGER, fvalue REAL, svalue TEXT, crc INTEGER)
//     type 0 int:    ivalue holds the value.
//     type 1 float:  ivalue holds the 32-bit pattern (0 .. 2^32-1) and is what
//                    is read back; fvalue is a readable copy. SQLite turns NaN
//                    into NULL and stores integral REALs as integers, which
//                    loses -0.0, so the REAL alone cannot give the bits back.
//     type 2 string: svalue holds the text.
//     crc: prefEntryCheck of the row's key, type and value (save_code.h).
//   meta(name TEXT PRIMARY KEY, value INTEGER): "format_version" = 2, and
//     the session marks (see SessionMarks): "session_open" (0 or 1),
//     "checkpoint_time" (universal seconds), "checkpoint_rows" and
//     "checkpoint_sum" (the count and the sum of prefs.crc then). A file
//     without them (older builds) is read as before and gets them at open.
// Format 1 was the same without crc; it is migrated when opened.

namespace clutch::sqlite_save {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kVersionName = "format_version";
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};
// The meta rows of the session marks.
constexpr const char* kMarkNames = "('session_open', 'checkpoint_time', 'checkpoint_rows', 'checkpoint_sum')";

}  // namespace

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

namespace {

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
    } else if (primary == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ) {
        // A short read is a file cut before its end.
        *reason = fmt::format("is damaged ({})", msg);
    } else {
        // The system would not open or read it (a side file that is a folder,
        // a failing disk): nothing says the save itself is bad.
        *reason = fmt::format("could not be read ({})", msg);
        return Verdict::Unavailable;
    }
    return Verdict::Damaged;
}

}  // namespace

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

namespace {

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

// Renames the file and its side files to a free `<path>.<tag>-<stamp>` name
// ("broken" for damage). Nothing is ever deleted or overwritten.
bool moveAside(const std::string& path, std::string* moved_to, std::string* error, const char* tag = "broken") {
    const std::string base = fmt::format("{}.{}-{}", path, tag, timeStamp());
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

// Journal and sync settings; see the note at the top of the file. True when
// the file runs in WAL mode.
bool configure(sqlite3* db, const std::string& path, SqlitePrefStore::Durability durability) {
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
    return wal;
}

int createSchema(sqlite3* db) {
    int rc = runFixed(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = runFixed(db,
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                  "ivalue INTEGER, fvalue REAL, svalue TEXT, crc INTEGER)");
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
Verdict checkSchema(sqlite3* db, bool* empty, std::int64_t* version_out, std::string* reason) {
    *empty = false;
    *version_out = 0;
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
        if (version < 1) {
            *reason = fmt::format("has an unknown format version {}", version);
            return Verdict::Damaged;
        }
        *version_out = version;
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
        for (const char* needed : {"key", "type", "ivalue", "fvalue", "svalue", "crc"}) {
            // Format 1 had no checks; they come with its migration.
            if (*version_out < 2 && std::string(needed) == "crc") continue;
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

// Reads every row into `values`. Rows that do not make sense (a hand-edited
// format 1 file) are counted in *unread and left on disk untouched. From
// format 2 on every row carries the check of its key, type and value: a row
// that fails it, or an unreadable row that had one, is damage.
Verdict loadRows(sqlite3* db, std::int64_t version, std::map<std::string, PrefEntry>* values, int* unread,
                 std::string* reason) {
    StmtPtr s;
    int rc = prepare(db,
                     version >= 2 ? "SELECT key, type, ivalue, fvalue, svalue, crc FROM prefs"
                                  : "SELECT key, type, ivalue, fvalue, svalue, NULL FROM prefs",
                     &s);
    if (rc != SQLITE_OK) return readFailure(db, rc, reason);
    *unread = 0;
    int failed = 0;
    std::string first_failed;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        const bool has_check = sqlite3_column_type(row, 5) == SQLITE_INTEGER;
        const std::int64_t check = sqlite3_column_int64(row, 5);
        auto reject = [&](const std::string& key) {
            if (version >= 2 && has_check) {
                if (failed++ == 0) first_failed = key;
            } else {
                ++*unread;
            }
        };
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            reject(columnText(row, 0));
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
            reject(e.key);
            continue;
        }
        if (version >= 2 && (!has_check || check != static_cast<std::int64_t>(prefEntryCheck(e)))) {
            if (failed++ == 0) first_failed = e.key;
            continue;
        }
        std::string key = e.key;
        (*values)[key] = std::move(e);
    }
    if (rc != SQLITE_DONE) return readFailure(db, rc, reason);
    if (failed > 0) {
        *reason = fmt::format("has {} saved value{} that fail{} {} check (the first: \"{}\")", failed,
                              failed == 1 ? "" : "s", failed == 1 ? "s" : "", failed == 1 ? "its" : "their",
                              first_failed.substr(0, 40));
        return Verdict::Damaged;
    }
    return Verdict::Ok;
}

// Format 1 to 2: every readable row gets its check, in one transaction with
// the new version number, so a kill leaves the old format or the new one.
int migrateToChecks(sqlite3* db, const std::map<std::string, PrefEntry>& values) {
    int rc = runFixed(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = runFixed(db, "ALTER TABLE prefs ADD COLUMN crc INTEGER");
    StmtPtr update;
    if (rc == SQLITE_OK) rc = prepare(db, "UPDATE prefs SET crc = ?1 WHERE key = ?2", &update);
    for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
        sqlite3_bind_int64(update.get(), 1, prefEntryCheck(it->second));
        sqlite3_bind_text64(update.get(), 2, it->first.data(), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
        rc = sqlite3_step(update.get());
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(update.get());
    }
    if (rc == SQLITE_OK) {
        const std::string sql = fmt::format("UPDATE meta SET value = {} WHERE name = '{}'",
                                            SqlitePrefStore::kFormatVersion, kVersionName);
        rc = runFixed(db, sql.c_str());
    }
    if (rc == SQLITE_OK) rc = runFixed(db, "COMMIT");
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) runFixed(db, "ROLLBACK");
    return rc;
}

}  // namespace

int Statements::prepareAll(sqlite3* db) {
    int rc = prepare(db, "BEGIN IMMEDIATE", &begin);
    if (rc == SQLITE_OK) rc = prepare(db, "COMMIT", &commit);
    if (rc == SQLITE_OK) rc = prepare(db, "ROLLBACK", &rollback);
    if (rc == SQLITE_OK) {
        rc = prepare(db,
                     "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue, crc) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                     &upsert);
    }
    if (rc == SQLITE_OK) rc = prepare(db, "DELETE FROM prefs WHERE key = ?1", &remove);
    if (rc == SQLITE_OK) rc = prepare(db, "DELETE FROM prefs", &remove_all);
    if (rc == SQLITE_OK) {
        rc = prepare(db,
                     "WITH sums(n, s) AS (SELECT count(*), coalesce(sum(crc), 0) FROM prefs) "
                     "INSERT OR REPLACE INTO meta(name, value) "
                     "SELECT 'session_open', ?1 UNION ALL SELECT 'checkpoint_time', ?2 "
                     "UNION ALL SELECT 'checkpoint_rows', n FROM sums UNION ALL SELECT 'checkpoint_sum', s FROM sums",
                     &mark);
    }
    return rc;
}

bool markFile(sqlite3* db, Statements& statements, bool session_open, std::int64_t now, int checkpoint_mode,
              std::string* error) {
    sqlite3_stmt* s = statements.mark.get();
    sqlite3_bind_int64(s, 1, session_open ? 1 : 0);
    sqlite3_bind_int64(s, 2, now);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) *error = describeFailure(db, rc);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return false;
    int log = 0;
    int folded = 0;
    rc = sqlite3_wal_checkpoint_v2(db, "main", checkpoint_mode, &log, &folded);
    if (rc != SQLITE_OK) {
        *error = describeFailure(db, rc);
        return false;
    }
    if (folded < log) {
        *error = fmt::format("{} of the {} pages of its journal could be written into it", folded, log);
        return false;
    }
    return true;
}

namespace {

struct Opened {
    DbPtr db;
    std::unique_ptr<Statements> statements;
    std::map<std::string, PrefEntry> values;
    int unread = 0;
    std::int64_t version_found = 0;
    bool wal = false;
};

// The marks the file holds, if it holds all of them.
std::optional<SessionMarks> readMarks(sqlite3* db) {
    StmtPtr s;
    const std::string sql = fmt::format("SELECT name, value FROM meta WHERE name IN {}", kMarkNames);
    if (prepare(db, sql.c_str(), &s) != SQLITE_OK) return std::nullopt;
    SessionMarks marks;
    int found = 0;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        if (sqlite3_column_type(s.get(), 1) != SQLITE_INTEGER) return std::nullopt;
        const std::string name = columnText(s.get(), 0);
        const std::int64_t value = sqlite3_column_int64(s.get(), 1);
        ++found;
        if (name == "session_open") marks.open = value != 0;
        if (name == "checkpoint_time") marks.time = value;
        if (name == "checkpoint_rows") marks.rows = value;
        if (name == "checkpoint_sum") marks.sum = value;
    }
    if (found != 4) return std::nullopt;
    return marks;
}

// A file whose marks cannot be kept up (no WAL mode) carries none, so that
// stale ones never speak for it.
void dropMarks(sqlite3* db) {
    const std::string sql = fmt::format("DELETE FROM meta WHERE name IN {}", kMarkNames);
    runFixed(db, sql.c_str());
}

// What the last session lost with the -wal it left behind.
struct LostJournal {
    // The file holds every write up to `since` (else a fold was cut short and
    // it holds some of the newer ones besides).
    bool whole = true;
    std::int64_t since = 0;
};

// Called for a file opened without a -wal beside it.
std::optional<LostJournal> findLostJournal(sqlite3* db) {
    const std::optional<SessionMarks> marks = readMarks(db);
    if (!marks) return std::nullopt;  // a file of an older build: nothing to go by
    StmtPtr s;
    if (prepare(db, "SELECT count(*), coalesce(sum(crc), 0) FROM prefs", &s) != SQLITE_OK ||
        sqlite3_step(s.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    LostJournal lost;
    lost.whole = sqlite3_column_int64(s.get(), 0) == marks->rows && sqlite3_column_int64(s.get(), 1) == marks->sum;
    lost.since = marks->time;
    if (!marks->open && lost.whole) return std::nullopt;  // closed cleanly: it needed no -wal
    return lost;
}

// The full check: it also finds an index that no longer matches its table,
// which would let a write add a second row for a key.
Verdict integrityCheck(sqlite3* db, std::string* reason) {
    StmtPtr s;
    int rc = prepare(db, "PRAGMA integrity_check", &s);
    if (rc != SQLITE_OK) return readFailure(db, rc, reason);
    std::string first;
    int rows = 0;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (rows++ == 0) first = columnText(s.get(), 0);
    }
    if (rc != SQLITE_DONE) return readFailure(db, rc, reason);
    if (rows != 1 || first != "ok") {
        *reason = fmt::format("failed its integrity check ({})", first);
        return Verdict::Damaged;
    }
    return Verdict::Ok;
}

}  // namespace

bool readSaveCopy(const std::string& path, std::map<std::string, PrefEntry>* values, std::string* reason) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        *reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    if (integrityCheck(db.get(), reason) != Verdict::Ok) return false;
    bool empty = false;
    std::int64_t version = 0;
    if (checkSchema(db.get(), &empty, &version, reason) != Verdict::Ok) return false;
    if (empty) {
        *reason = "holds no save";
        return false;
    }
    int unread = 0;
    return loadRows(db.get(), version, values, &unread, reason) == Verdict::Ok;
}

namespace {

// A backup passes when it opens read-only and every check a save gets passes.
bool vetBackup(const std::string& path, std::string* reason) {
    std::map<std::string, PrefEntry> values;
    return readSaveCopy(path, &values, reason);
}

// Puts a copy of the backup at `path`: written beside it, then renamed.
bool restoreCopy(const std::string& backup, const std::string& path, std::string* error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(backup.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    return copyDatabase(db.get(), path, error);
}

// Opens an existing file and decides whether it is a usable save.
Verdict openExisting(const std::string& path, SqlitePrefStore::Durability durability, Opened* out,
                     std::string* reason) {
    // A file we may not read or write is someone's save all the same: leave
    // it alone rather than call it damaged and start over.
    if (::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        *reason = fmt::format("cannot be opened ({})", std::strerror(errno));
        return Verdict::Unavailable;
    }
    // A folder where the file should be is no save: it goes aside whole.
    std::error_code type_ec;
    if (fs::is_directory(path, type_ec)) {
        *reason = "is a folder, not a file";
        return Verdict::Damaged;
    }
    // SQLite would report a side file it cannot open as a file it cannot
    // read; the save itself may be fine, so it is left alone.
    for (const char* suffix : kSideSuffixes) {
        const std::string side = path + suffix;
        if (!pathExists(side)) continue;
        std::error_code ec;
        if (!fs::is_regular_file(side, ec)) {
            *reason = fmt::format("has a side file {} that is not a file", side);
            return Verdict::Unavailable;
        }
        const int fd = ::open(side.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            *reason = fmt::format("has a side file {} that cannot be opened ({})", side, std::strerror(errno));
            return Verdict::Unavailable;
        }
        ::close(fd);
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
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
            *reason = fmt::format("could not be opened ({})", msg);
            return Verdict::Damaged;
        }
        *reason = fmt::format("could not be opened now ({}{})", msg, sys != 0 ? std::string(", ") + std::strerror(sys) : "");
        return Verdict::Unavailable;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its WAL into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const Verdict checked = integrityCheck(db.get(), reason);
    if (checked != Verdict::Ok) return checked;

    bool empty = false;
    std::int64_t version = 0;
    const Verdict schema = checkSchema(db.get(), &empty, &version, reason);
    if (schema != Verdict::Ok) return schema;
    if (empty) version = SqlitePrefStore::kFormatVersion;
    // Read and check every row before anything is written to the file.
    if (!empty) {
        const Verdict rows = loadRows(db.get(), version, &out->values, &out->unread, reason);
        if (rows != Verdict::Ok) return rows;
    }

    out->wal = configure(db.get(), path, durability);
    if (empty) {
        rc = createSchema(db.get());
        if (rc != SQLITE_OK) {
            *reason = fmt::format("holds no save and one could not be started in it ({})", sqlite3_errmsg(db.get()));
            return isTransient(rc) || sqlite3_db_readonly(db.get(), "main") == 1 ? Verdict::Unavailable
                                                                                 : Verdict::Damaged;
        }
    }

    out->version_found = version;
    if (version < SqlitePrefStore::kFormatVersion) {
        // The file as the older version left it stays beside the save.
        std::string copy_error;
        const std::string kept = fmt::format("{}.format-{}", path, version);
        if (!pathExists(kept) && !copyDatabase(db.get(), kept, &copy_error)) {
            *reason = fmt::format("could not be copied to {} before its move to format {} ({})", kept,
                                  SqlitePrefStore::kFormatVersion, copy_error);
            return Verdict::Unavailable;
        }
        rc = migrateToChecks(db.get(), out->values);
        if (rc != SQLITE_OK) {
            *reason = fmt::format("could not be brought to format {} ({})", SqlitePrefStore::kFormatVersion,
                                  sqlite3_errmsg(db.get()));
            return Verdict::Unavailable;
        }
    }

    auto statements = std::make_unique<Statements>();
    rc = statements->prepareAll(db.get());
    if (rc != SQLITE_OK) {
        *reason = fmt::format("has a prefs table of an unknown layout ({})", sqlite3_errmsg(db.get()));
        return isTransient(rc) ? Verdict::Unavailable : Verdict::Damaged;
    }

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
    out->wal = configure(db.get(), path, durability);
    rc = createSchema(db.get());
    auto statements = std::make_unique<Statements>();
    if (rc == SQLITE_OK) rc = statements->prepareAll(db.get());
    if (rc != SQLITE_OK) {
        *error = sqlite3_errmsg(db.get());
        return false;
    }
    out->db = std::move(db);
    out->statements = std::move(statements);
    return true;
}

// Copies the newest backup that passes every check into `path` and opens it;
// with `newer_than`, only a backup made after that time will do. `make_room`
// runs once, before the first copy, to clear `path`. False when no backup
// took its place.
bool restoreNewestBackup(const std::string& path, SqlitePrefStore::Durability durability,
                         std::optional<std::int64_t> newer_than, const std::function<bool()>& make_room, Opened* out,
                         std::optional<BackupFile>* from) {
    bool room = false;
    for (const BackupFile& backup : listBackups(path)) {
        if (newer_than && backup.time <= *newer_than) break;  // newest first
        std::string why;
        if (!vetBackup(backup.path, &why)) {
            Log::write(fmt::format("Backup {} was not used: it {}.", backup.path, why));
            continue;
        }
        if (!room && !(room = make_room())) return false;
        if (!restoreCopy(backup.path, path, &why)) {
            Log::write(fmt::format("Backup {} could not be copied into place: {}.", backup.path, why));
            continue;
        }
        Opened restored;
        if (openExisting(path, durability, &restored, &why) == Verdict::Ok) {
            *out = std::move(restored);
            *from = backup;
            return true;
        }
        restored = Opened();
        std::string moved_to_again;
        std::string ignored;
        moveAside(path, &moved_to_again, &ignored);
    }
    return false;
}

// Undoes moveAside: the file and its side files go back to `path`.
bool moveBack(const std::string& moved_to, const std::string& path) {
    std::error_code ec;
    fs::rename(moved_to, path, ec);
    if (ec) return false;
    for (const char* suffix : kSideSuffixes) {
        if (pathExists(moved_to + suffix)) fs::rename(moved_to + suffix, path + suffix, ec);
    }
    return true;
}

}  // namespace

OpenedSave openSaveFile(const std::string& path, const SqlitePrefStore::Options& options) {
    const SqlitePrefStore::Durability durability = options.durability;
    const std::int64_t now = options.now ? options.now() : static_cast<std::int64_t>(std::time(nullptr));
    OpenedSave result;
    auto give_up = [&result](std::string line) {
        result.report = std::move(line);
        return std::move(result);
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
    std::string lost_note;  // what a lost -wal took with it
    std::optional<BackupFile> restored_from;
    if (pathExists(path)) {
        // Opening the file makes a new -wal, so whether the last session's is
        // still there is seen first.
        const std::string wal = path + "-wal";
        const bool journal_missing = !pathExists(wal);
        std::string reason;
        const Verdict verdict = openExisting(path, durability, &opened, &reason);
        if (verdict == Verdict::Unavailable) {
            return give_up(fmt::format("Saved game {} {}; it was left untouched and nothing of this session will be saved.",
                                       path, reason));
        }
        std::optional<LostJournal> lost;
        if (verdict == Verdict::Ok && journal_missing) lost = findLostJournal(opened.db.get());
        if (lost) {
            // The newest backup takes the file's place when it is newer than
            // what the file holds, or whenever the file is caught mid-fold;
            // the file is kept beside it either way.
            std::string aside;
            std::string aside_error;
            bool moved = false;
            if (sqlite3_db_readonly(opened.db.get(), "main") != 1) {
                auto make_room = [&] {
                    opened = Opened();
                    moved = moveAside(path, &aside, &aside_error, "no-journal");
                    return moved;
                };
                restoreNewestBackup(path, durability,
                                    lost->whole ? std::optional<std::int64_t>(lost->since) : std::nullopt, make_room,
                                    &opened, &restored_from);
            }
            if (!opened.db) {
                // No backup could take its place after all: the game goes on from the file.
                if (moved && !moveBack(aside, path)) {
                    return give_up(
                        fmt::format("Saved game {} was found without its journal file {} and was moved to {}, "
                                    "but no backup could take its place and it could not be moved back; no "
                                    "save is open.",
                                    path, wal, aside));
                }
                std::string why;
                if (!aside_error.empty())
                    Log::write(fmt::format("Saved game {} could not be moved aside: {}.", path, aside_error));
                if (openExisting(path, durability, &opened, &why) != Verdict::Ok) {
                    return give_up(
                        fmt::format("Saved game {} was found without its journal file {} and could not be "
                                    "opened again ({}); no save is open.",
                                    path, wal, why));
                }
            }
            std::string head = fmt::format("Saved game {} was found without its journal file {}", path, wal);
            head +=
                lost->whole ? " after the game last stopped without closing" : ", which it needed to finish an update";
            if (restored_from) {
                const std::string from = localTimeText(restored_from->time);
                lost_note = fmt::format(
                    "{}; it was kept as {}, and the game was restored from the backup of {}: what "
                    "was saved after {} is lost.",
                    head, aside, from, from);
            } else if (lost->whole) {
                const std::string since = localTimeText(lost->since);
                lost_note =
                    fmt::format("{}: what was saved after {} is lost, and the game goes on from the save of {}.", head,
                                since, since);
            } else {
                lost_note = fmt::format(
                    "{}, and no backup passes its checks: the game goes on from it as it is, what "
                    "was saved after {} is lost and some values may be older than others.",
                    head, localTimeText(lost->since));
            }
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
            // The newest backup that passes every check takes its place.
            const auto already_aside = [] { return true; };
            restoreNewestBackup(path, durability, std::nullopt, already_aside, &opened, &restored_from);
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
    std::string note = lost_note;
    if (!lost_note.empty()) {
        // Said above, with the backup that took the file's place, if any.
    } else if (restored_from) {
        note = fmt::format("{}, and the game was restored from the backup of {}.", kept,
                           localTimeText(restored_from->time));
    } else if (!kept.empty()) {
        note = kept + " and a new empty save was started.";
    }

    result.read_only = sqlite3_db_readonly(opened.db.get(), "main") == 1;
    if (result.read_only && note.empty()) {
        note = fmt::format("Saved game {} is read-only; changes made now will not be kept.", path);
    }
    if (opened.unread > 0 && note.empty()) {
        note = fmt::format("Saved game {}: {} entries could not be read and were left out.", path, opened.unread);
    }
    // From here on the session depends on its -wal: the file itself says so
    // before the game writes anything.
    result.keeps_marks = opened.wal && !result.read_only;
    if (result.keeps_marks) {
        std::string why;
        if (!markFile(opened.db.get(), *opened.statements, true, now, SQLITE_CHECKPOINT_TRUNCATE, &why)) {
            Log::write(
                fmt::format("Saved game {}: this session could not be marked in the file ({}); if its journal "
                            "file is lost before the game closes, the loss may go unreported.",
                            path, why));
        }
    } else if (!result.read_only) {
        dropMarks(opened.db.get());
    }
    // One backup at each launch, unless the newest is recent (a launch
    // loop must not rotate the good copies away).
    const std::vector<BackupFile> backups = listBackups(path);
    result.last_backup = backups.empty() ? 0 : backups.front().time;
    if (!opened.values.empty() && !result.read_only && !restored_from &&
        (backups.empty() || now - result.last_backup >= options.backup_interval_s || now < result.last_backup)) {
        std::string where;
        if (writeRollingBackup(opened.db.get(), path, now, options.backups_kept, &where)) {
            result.last_backup = now;
        } else {
            Log::write(fmt::format("Saved game {}: no backup could be made this launch ({}).", path, where));
        }
    }
    // A new game's first backup comes with its next launch or an hour of play.
    if (opened.values.empty()) result.last_backup = now;
    result.db = std::move(opened.db);
    result.statements = std::move(opened.statements);
    result.values = std::move(opened.values);
    result.unread_rows = opened.unread > 0;
    result.report = std::move(note);
    return result;
}

}  // namespace clutch::sqlite_save
