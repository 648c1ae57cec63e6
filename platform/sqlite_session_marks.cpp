/*
 * Writes marks of a session into the meta table and later uses them to judge a file that was
 * opened without its journal. markFile stores the marks first and then folds the journal into the
 * main file, so the marks get there along with the data they speak for. findLostJournal takes them
 * from readMarks and compares them with the prefs rows as they now stand.
 */
#include "platform/sqlite_session_marks.h"

#include <string>

#include <fmt/format.h>

namespace clutch::sqlite_save {

namespace {
// The meta rows of the session marks.
constexpr const char* kMarkNames =
    "('session_open', 'checkpoint_time', 'checkpoint_rows', 'checkpoint_sum', 'commit_log_time')";
}  // namespace

bool markFile(sqlite3* db, Statements& statements, bool session_open, std::int64_t now, int checkpoint_mode,
              std::string* error) {
    sqlite3_stmt* s = statements.mark.get();
    sqlite3_bind_int64(s, 1, session_open ? 1 : 0);
    sqlite3_bind_int64(s, 2, now);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) *error = describeFailure(db, rc);
    // Reset comes before the return on both paths, so the statement can be bound again at the next
    // call.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return false;
    int log = 0;
    int folded = 0;
    rc = sqlite3_wal_checkpoint_v2(db, "main", checkpoint_mode, &log, &folded);
    if (rc != SQLITE_OK) {
        *error = describeFailure(db, rc);
        return false;
    }
    // A checkpoint may return SQLITE_OK with pages left over, for instance while a reader still
    // needs them: 9 folded of 12 fails here.
    if (folded < log) {
        *error = fmt::format("{} of the {} pages of its journal could be written into it", folded, log);
        return false;
    }
    return true;
}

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
        if (name == "commit_log_time") {
            marks.commit_log_time = value;
            continue;
        }
        ++found;
        if (name == "session_open") marks.open = value != 0;
        if (name == "checkpoint_time") marks.time = value;
        if (name == "checkpoint_rows") marks.rows = value;
        if (name == "checkpoint_sum") marks.sum = value;
    }
    // A file without commit_log_time still has its marks, as that row is not counted; without one
    // of the other four it has none.
    if (found != 4) return std::nullopt;
    return marks;
}

void dropMarks(sqlite3* db) {
    const std::string sql = fmt::format("DELETE FROM meta WHERE name IN {}", kMarkNames);
    runFixed(db, sql.c_str());
}

std::optional<LostJournal> findLostJournal(sqlite3* db) {
    const std::optional<SessionMarks> marks = readMarks(db);
    if (!marks) return std::nullopt;  // a file of an older build: nothing to go by
    StmtPtr s;
    if (prepare(db, "SELECT count(*), coalesce(sum(crc), 0) FROM prefs", &s) != SQLITE_OK ||
        sqlite3_step(s.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    LostJournal lost;
    // With 40 rows marked, a file holding 41 is not whole, even if marked closed. A file marked
    // open that matches is whole but is still reported.
    lost.whole = sqlite3_column_int64(s.get(), 0) == marks->rows && sqlite3_column_int64(s.get(), 1) == marks->sum;
    lost.since = marks->time;
    if (!marks->open && lost.whole) return std::nullopt;  // closed cleanly: it needed no -wal
    return lost;
}

}  // namespace clutch::sqlite_save
