#include "platform/sqlite_save_format.h"

#include <cstring>
#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>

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
//     "checkpoint_sum" (the count and the sum of prefs.crc then), and
//     "commit_log_time", the checkpoint time as a build that keeps the
//     commit log (sqlite_commit_log.h) wrote it. A file without them
//     (older builds) is read as before and gets them at open.
// Format 1 was the same without crc; it is migrated when opened.

namespace clutch::sqlite_save {

namespace {
constexpr const char* kVersionName = "format_version";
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

bool isTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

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

namespace {

// The tables a save has: prefs and meta, or none at all (*empty).
Verdict checkTables(sqlite3* db, bool* empty, std::string* reason) {
    bool has_prefs = false;
    bool has_meta = false;
    bool has_other = false;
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
    *empty = !has_prefs && !has_meta && !has_other;
    if (!*empty && (!has_meta || !has_prefs)) {
        *reason = fmt::format("does not hold a saved game (no {} table)", has_meta ? "prefs" : "meta");
        return Verdict::Damaged;
    }
    return Verdict::Ok;
}

// The format version in meta: one this build reads.
Verdict checkVersion(sqlite3* db, std::int64_t* version_out, std::string* reason) {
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
    return Verdict::Ok;
}

// The columns of prefs that the format of `version` has, keyed by key.
Verdict checkPrefsColumns(sqlite3* db, std::int64_t version, std::string* reason) {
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
        if (version < 2 && std::string(needed) == "crc") continue;
        if (columns.count(needed) == 0) {
            *reason = fmt::format("has a prefs table without the column \"{}\"", needed);
            return Verdict::Damaged;
        }
    }
    if (!key_is_primary || primary_columns != 1) {
        *reason = "has a prefs table whose key is not its primary key";
        return Verdict::Damaged;
    }
    return Verdict::Ok;
}

// Checks that an existing database is a save this build can read. Returns Ok
// with *empty set when the database holds no tables at all.
Verdict checkSchema(sqlite3* db, bool* empty, std::int64_t* version_out, std::string* reason) {
    *empty = false;
    *version_out = 0;
    Verdict v = checkTables(db, empty, reason);
    if (v != Verdict::Ok || *empty) return v;
    v = checkVersion(db, version_out, reason);
    if (v != Verdict::Ok) return v;
    return checkPrefsColumns(db, *version_out, reason);
}

// One row of prefs as an entry; false when it does not make sense.
bool readRow(sqlite3_stmt* row, PrefEntry* e) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
    e->key = columnText(row, 0);
    const std::int64_t type = sqlite3_column_int64(row, 1);
    const bool int_column = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
    const std::int64_t ivalue = sqlite3_column_int64(row, 2);
    if (type == kTypeInt) {
        e->type = PrefType::Int;
        e->int_value = static_cast<std::int32_t>(ivalue);
        return int_column && ivalue >= std::numeric_limits<std::int32_t>::min() &&
               ivalue <= std::numeric_limits<std::int32_t>::max();
    }
    if (type == kTypeFloat) {
        e->type = PrefType::Float;
        if (int_column && ivalue >= 0 && ivalue <= 0xFFFFFFFFLL) {
            const auto bits = static_cast<std::uint32_t>(ivalue);
            std::memcpy(&e->float_value, &bits, sizeof bits);
            return true;
        }
        if (sqlite3_column_type(row, 2) != SQLITE_NULL) return false;
        // No bit pattern (an edited file): the readable copy is all there is.
        const int ftype = sqlite3_column_type(row, 3);
        e->float_value = static_cast<float>(sqlite3_column_double(row, 3));
        return ftype == SQLITE_FLOAT || ftype == SQLITE_INTEGER;
    }
    if (type == kTypeString) {
        e->type = PrefType::String;
        e->string_value = columnText(row, 4);
        return sqlite3_column_type(row, 4) == SQLITE_TEXT;
    }
    return false;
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
        PrefEntry e;
        const bool readable = readRow(row, &e);
        if (!readable && !(version >= 2 && has_check)) {
            ++*unread;
            continue;
        }
        if (!readable || (version >= 2 && (!has_check || check != static_cast<std::int64_t>(prefEntryCheck(e))))) {
            if (failed++ == 0) first_failed = readable ? e.key : columnText(row, 0);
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

}  // namespace

Verdict readSave(sqlite3* db, bool* empty, std::int64_t* version, std::map<std::string, PrefEntry>* values,
                 int* unread, std::string* reason) {
    *unread = 0;
    const Verdict checked = integrityCheck(db, reason);
    if (checked != Verdict::Ok) return checked;
    const Verdict schema = checkSchema(db, empty, version, reason);
    if (schema != Verdict::Ok) return schema;
    if (*empty) {
        *version = SqlitePrefStore::kFormatVersion;
        return Verdict::Ok;
    }
    return loadRows(db, *version, values, unread, reason);
}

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
                     "UNION ALL SELECT 'checkpoint_rows', n FROM sums UNION ALL SELECT 'checkpoint_sum', s FROM sums "
                     "UNION ALL SELECT 'commit_log_time', ?2",
                     &mark);
    }
    return rc;
}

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

bool readSaveCopy(const std::string& path, std::map<std::string, PrefEntry>* values, std::string* reason) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        *reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    bool empty = false;
    std::int64_t version = 0;
    int unread = 0;
    if (readSave(db.get(), &empty, &version, values, &unread, reason) != Verdict::Ok) return false;
    if (empty) {
        *reason = "holds no save";
        return false;
    }
    return true;
}

}  // namespace clutch::sqlite_save
