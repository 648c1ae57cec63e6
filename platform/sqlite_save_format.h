#pragma once
// The save file's format: its tables, the check of every row, the move from
// an older format, and what a failed read says about the file. Internal to
// the SQLite store; see sqlite_save_file.h.
#include <cstdint>
#include <map>
#include <string>

#include <sqlite3.h>

#include "platform/pref_store.h"
#include "platform/sqlite_save_file.h"

namespace clutch::sqlite_save {

// What a look at a file found: a save to use, damage (the file goes aside),
// or a file the game may not use now (it is left alone).
enum class Verdict { Ok, Damaged, Unavailable };

// Failures that say nothing about the file itself: it must be left alone.
bool isTransient(int rc);
// A failed read as a verdict, with the reason in the report's words.
Verdict readFailure(sqlite3* db, int rc, std::string* reason);

// The full check: it also finds an index that no longer matches its table,
// which would let a write add a second row for a key.
Verdict integrityCheck(sqlite3* db, std::string* reason);

// The tables of a new save, in one transaction.
int createSchema(sqlite3* db);

// Reads and checks the whole file (integrity, tables, every row) before
// anything is written to it. *empty: the database holds no tables at all (a
// file created but never written, for instance after a kill during the first
// start); *version is then this build's format. Rows that do not make sense
// in a file without checks are counted in *unread.
Verdict readSave(sqlite3* db, bool* empty, std::int64_t* version, std::map<std::string, PrefEntry>* values,
                 int* unread, std::string* reason);

// Format 1 to 2: every readable row gets its check, in one transaction with
// the new version number, so a kill leaves the old format or the new one.
int migrateToChecks(sqlite3* db, const std::map<std::string, PrefEntry>& values);

}  // namespace clutch::sqlite_save
