#pragma once
// What the session marks (sqlite_save_file.h) tell of the last session at
// the next open. Internal to the SQLite store.
#include <cstdint>
#include <optional>

#include <sqlite3.h>

#include "platform/sqlite_save_file.h"

namespace clutch::sqlite_save {

// The marks the file holds, if it holds all of them.
std::optional<SessionMarks> readMarks(sqlite3* db);

// A file whose marks cannot be kept up (no WAL mode) carries none, so that
// stale ones never speak for it.
void dropMarks(sqlite3* db);

// What the last session lost with the -wal it left behind.
struct LostJournal {
    // Deleted (or never copied with the file), or there but cut short or
    // damaged (SQLite then replays it up to its first bad frame).
    enum class How { Missing, Damaged } how = How::Missing;
    // The file holds every write up to `since` (else a fold was cut short and
    // it holds some of the newer ones besides).
    bool whole = true;
    std::int64_t since = 0;
    // `since` is only the last time known to be kept: the file may also
    // hold some writes after it.
    bool since_is_bound = false;
};

// Called for a file opened without a -wal beside it.
std::optional<LostJournal> findLostJournal(sqlite3* db);

}  // namespace clutch::sqlite_save
