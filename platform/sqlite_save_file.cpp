// Opening the save: the file found is vetted (sqlite_save_format.h), a
// damaged one goes aside and the newest backup that passes takes its place,
// a lost -wal is told by the session marks (sqlite_session_marks.h), and
// whatever was wrong becomes one line of report.
#include "platform/sqlite_save_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/save_code.h"
#include "platform/sqlite_commit_log.h"
#include "platform/sqlite_save_format.h"
#include "platform/sqlite_session_marks.h"

namespace clutch::sqlite_save {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal", kCommitLogSuffix};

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

// --- set aside and back -------------------------------------------------------

// A free `<path>.<tag>-<stamp>` name for the file and its side files.
std::string asideName(const std::string& path, const char* tag) {
    const std::string base = fmt::format("{}.{}-{}", path, tag, timeStamp());
    std::string target = base;
    for (int n = 2; pathExists(target) || anySideFileExists(target); ++n) target = fmt::format("{}-{}", base, n);
    return target;
}

// Renames the file and its side files to a free `<path>.<tag>-<stamp>` name
// ("broken" for damage). Nothing is ever deleted or overwritten.
bool moveAside(const std::string& path, std::string* moved_to, std::string* error, const char* tag = "broken") {
    const std::string target = asideName(path, tag);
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

// --- opening one file -----------------------------------------------------------

// Journal and sync settings; see the note at the top of sqlite_pref_store.cpp.
// True when the file runs in WAL mode.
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
    // One game holds its save for the session: the locks are taken once, not
    // at every write, and a second copy of the game on the same save finds
    // it in use instead of writing over the first one's values.
    if (wal) runFixed(db, "PRAGMA locking_mode=EXCLUSIVE");
    return wal;
}

struct Opened {
    DbPtr db;
    std::unique_ptr<Statements> statements;
    std::map<std::string, PrefEntry> values;
    int unread = 0;
    std::int64_t version_found = 0;
    bool wal = false;
};

// What a thing that is neither a file nor a folder is, for the report.
const char* kindOfNonFile(fs::file_type type) {
    switch (type) {
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        default: return nullptr;
    }
}

// A device, a FIFO or a socket (or a link to one) where the save should be
// is no save: opening it could block, and moving it aside would take a
// device of the system from its place. It is not ours to touch.
bool isNonFile(const std::string& path, std::string* reason) {
    std::error_code ec;
    const fs::file_type type = fs::status(path, ec).type();
    const char* kind = ec ? nullptr : kindOfNonFile(type);
    if (kind == nullptr) return false;
    const bool link = fs::is_symlink(fs::symlink_status(path, ec));
    *reason = link ? fmt::format("is a link to {} ({}), not a save file", kind, fs::read_symlink(path, ec).string())
                   : fmt::format("is {}, not a save file", kind);
    return true;
}

// What can be told of the file before SQLite opens it.
Verdict checkBeforeOpening(const std::string& path, std::string* reason) {
    if (isNonFile(path, reason)) return Verdict::Unavailable;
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
        // Empty, it is a first launch cut short before anything was written,
        // unless backups show a save was there: then it was lost.
        if (!size_ec && size == 0 && !listBackups(path).empty()) {
            *reason = "is empty (0 bytes) though backups of it are there";
            return Verdict::Damaged;
        }
    }
    return Verdict::Ok;
}

Verdict openDatabase(const std::string& path, DbPtr* out, std::string* reason) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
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
    *out = std::move(db);
    return Verdict::Ok;
}

// The file as an older version left it stays beside the save, then it is
// brought to this build's format.
Verdict bringToThisFormat(sqlite3* db, const std::string& path, std::int64_t version,
                          const std::map<std::string, PrefEntry>& values, std::string* reason) {
    std::string copy_error;
    const std::string kept = fmt::format("{}.format-{}", path, version);
    if (!pathExists(kept) && !copyDatabase(db, kept, &copy_error)) {
        *reason = fmt::format("could not be copied to {} before its move to format {} ({})", kept,
                              SqlitePrefStore::kFormatVersion, copy_error);
        return Verdict::Unavailable;
    }
    if (migrateToChecks(db, values) != SQLITE_OK) {
        *reason = fmt::format("could not be brought to format {} ({})", SqlitePrefStore::kFormatVersion,
                              sqlite3_errmsg(db));
        return Verdict::Unavailable;
    }
    return Verdict::Ok;
}

// Opens an existing file and decides whether it is a usable save.
Verdict openExisting(const std::string& path, SqlitePrefStore::Durability durability, Opened* out,
                     std::string* reason) {
    Verdict v = checkBeforeOpening(path, reason);
    if (v != Verdict::Ok) return v;
    DbPtr db;
    v = openDatabase(path, &db, reason);
    if (v != Verdict::Ok) return v;
    // Until the file is known to be ours, closing must not fold its WAL into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool empty = false;
    std::int64_t version = 0;
    v = readSave(db.get(), &empty, &version, &out->values, &out->unread, reason);
    if (v != Verdict::Ok) return v;

    out->wal = configure(db.get(), path, durability);
    if (empty) {
        const int rc = createSchema(db.get());
        if (rc != SQLITE_OK) {
            *reason = fmt::format("holds no save and one could not be started in it ({})", sqlite3_errmsg(db.get()));
            return isTransient(rc) || sqlite3_db_readonly(db.get(), "main") == 1 ? Verdict::Unavailable
                                                                                 : Verdict::Damaged;
        }
    }
    out->version_found = version;
    if (version < SqlitePrefStore::kFormatVersion) {
        v = bringToThisFormat(db.get(), path, version, out->values, reason);
        if (v != Verdict::Ok) return v;
    }

    auto statements = std::make_unique<Statements>();
    const int rc = statements->prepareAll(db.get());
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

// --- restoring a backup ----------------------------------------------------------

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

// --- what the opener found ---------------------------------------------------------

// The file found at the save's place, and what was done about it.
struct Found {
    Opened opened;  // no database: a new save is started in the file's place
    std::string kept;  // what was wrong with the file found and where it went
    std::string lost_note;  // the whole report of a lost -wal
    std::optional<BackupFile> restored_from;
};

std::string lostJournalHead(const std::string& path, const LostJournal& lost) {
    if (lost.how == LostJournal::How::Damaged) {
        return fmt::format(
            "Saved game {} was found with its journal file {}-wal cut short or damaged after the game last stopped "
            "without closing",
            path, path);
    }
    return fmt::format("Saved game {} was found without its journal file {}-wal{}", path, path,
                       lost.whole ? " after the game last stopped without closing"
                                  : ", which it needed to finish an update");
}

// The report of a lost -wal: what is lost, since when, and what the game goes
// on from; `journal_copy`: where a damaged -wal was kept as it was found.
std::string lostJournalReport(const std::string& path, const LostJournal& lost, const std::string& aside,
                              const std::optional<BackupFile>& restored_from, const std::string& journal_copy) {
    std::string head = lostJournalHead(path, lost);
    if (restored_from) {
        const std::string from = localTimeText(restored_from->time);
        return fmt::format(
            "{}; it was kept as {}, and the game was restored from the backup of {}: what "
            "was saved after {} is lost.",
            head, aside, from, from);
    }
    if (!journal_copy.empty()) head += fmt::format("; the journal file was kept as {}", journal_copy);
    const std::string since = localTimeText(lost.since);
    if (lost.since_is_bound) {
        return fmt::format("{}: some of what was saved after {} is lost, and the game goes on from what the file holds.",
                           head, since);
    }
    if (lost.whole) {
        return fmt::format("{}: what was saved after {} is lost, and the game goes on from the save of {}.", head, since,
                           since);
    }
    return fmt::format(
        "{}, and no backup passes its checks: the game goes on from it as it is, what "
        "was saved after {} is lost and some values may be older than others.",
        head, since);
}

// A damaged -wal the game goes on without is kept as it was found: the
// store's first checkpoint would write over it. The copy's name, or empty.
std::string keepJournalCopy(const std::string& path) {
    const std::string copy = asideName(path, "bad-journal") + "-wal";
    std::error_code ec;
    fs::copy_file(path + "-wal", copy, ec);
    if (!ec) return copy;
    Log::write(fmt::format("Saved game {}: its journal file could not be kept as {} ({}).", path, copy, ec.message()));
    return {};
}

// When no backup took the place of a file whose -wal was lost, the file is
// the save after all: back from aside if it went, and opened again.
bool goOnFromTheFile(const std::string& path, SqlitePrefStore::Durability durability, const LostJournal& lost,
                     const std::string& aside, const std::string& aside_error, Found* found, std::string* stop) {
    if (!aside.empty() && !moveBack(aside, path)) {
        *stop = fmt::format(
            "{} and was moved to {}, but no backup could take its place and it could not be moved back; no save is "
            "open.",
            lostJournalHead(path, lost), aside);
        return false;
    }
    if (!aside_error.empty()) Log::write(fmt::format("Saved game {} could not be moved aside: {}.", path, aside_error));
    std::string why;
    if (openExisting(path, durability, &found->opened, &why) != Verdict::Ok) {
        *stop = fmt::format("{} and could not be opened again ({}); no save is open.", lostJournalHead(path, lost), why);
        return false;
    }
    return true;
}

// The newest backup takes the place of a file whose -wal was lost when it is
// newer than what the file holds, or whenever the file is caught mid-fold;
// the file is kept beside it either way. Else the game goes on from the file.
bool recoverLostJournal(const std::string& path, SqlitePrefStore::Durability durability, const LostJournal& lost,
                        Found* found, std::string* stop) {
    const bool damaged = lost.how == LostJournal::How::Damaged;
    std::string aside;
    std::string aside_error;
    // With only a bound on what the file holds, no backup is known to hold more.
    if (sqlite3_db_readonly(found->opened.db.get(), "main") != 1 && !lost.since_is_bound) {
        auto make_room = [&] {
            // A damaged -wal goes aside as it is, not folded into the file.
            if (damaged) sqlite3_db_config(found->opened.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            found->opened = Opened();
            if (moveAside(path, &aside, &aside_error, damaged ? "bad-journal" : "no-journal")) return true;
            aside.clear();
            return false;
        };
        restoreNewestBackup(path, durability, lost.whole ? std::optional<std::int64_t>(lost.since) : std::nullopt,
                            make_room, &found->opened, &found->restored_from);
    }
    if (!found->opened.db && !goOnFromTheFile(path, durability, lost, aside, aside_error, found, stop)) return false;
    const std::string journal_copy = damaged && !found->restored_from ? keepJournalCopy(path) : std::string();
    found->lost_note = lostJournalReport(path, lost, aside, found->restored_from, journal_copy);
    return true;
}

// A damaged file goes aside whole; the newest backup that passes every check
// takes its place, else a new save does.
bool setDamagedAside(const std::string& path, const std::string& reason, SqlitePrefStore::Durability durability,
                     Found* found, std::string* stop) {
    found->opened = Opened();
    std::string moved_to;
    std::string move_error;
    if (!moveAside(path, &moved_to, &move_error)) {
        *stop = fmt::format("Saved game {} {}, and it could not be moved aside ({}); no save is open.", path, reason,
                            move_error);
        return false;
    }
    found->kept = fmt::format("Saved game {} {}; it was kept as {}", path, reason, moved_to);
    const auto already_aside = [] { return true; };
    restoreNewestBackup(path, durability, std::nullopt, already_aside, &found->opened, &found->restored_from);
    return true;
}

// Opens the file at `path`, or sets it aside. False, with the report in
// *stop, when no save may be opened.
bool openFound(const std::string& path, SqlitePrefStore::Durability durability, Found* found, std::string* stop) {
    // Opening the file makes a new -wal, so whether the last session's is
    // still there is seen first.
    const bool journal_missing = !pathExists(path + "-wal");
    std::string reason;
    const Verdict verdict = openExisting(path, durability, &found->opened, &reason);
    if (verdict == Verdict::Unavailable) {
        *stop = fmt::format("Saved game {} {}; it was left untouched and nothing of this session will be saved.", path,
                            reason);
        return false;
    }
    if (verdict == Verdict::Damaged) return setDamagedAside(path, reason, durability, found, stop);
    sqlite3* db = found->opened.db.get();
    std::optional<LostJournal> lost;
    if (journal_missing) {
        lost = findLostJournal(db);
    } else {
        lost = findLostCommits(path, found->opened.values, readMarks(db));
    }
    return !lost || recoverLostJournal(path, durability, *lost, found, stop);
}

// Journal files without their database would be replayed into the new one.
bool setOrphanJournalAside(const std::string& path, Found* found, std::string* stop) {
    std::string moved_to;
    std::string move_error;
    if (!moveAside(path, &moved_to, &move_error)) {
        *stop = fmt::format(
            "Saved game {} is missing but its journal files are there, and they could not be moved aside ({}); no "
            "save is open.",
            path, move_error);
        return false;
    }
    found->kept = fmt::format("Saved game {} is missing but its journal files were there; they were kept under the name {}",
                              path, moved_to);
    return true;
}

// The folders on the way to the save.
bool makeFolders(const std::string& path, std::string* stop) {
    if (path.empty()) {
        *stop = "No path was given for the saved game, so nothing can be saved.";
        return false;
    }
    const fs::path file(path);
    if (!file.has_parent_path()) return true;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        *stop = fmt::format("Could not create the folder {} for the saved game: {}.", file.parent_path().string(),
                            ec.message());
        return false;
    }
    return true;
}

// A new empty save where none is left to open.
bool startNewSave(const std::string& path, SqlitePrefStore::Durability durability, Found* found, std::string* stop) {
    std::string error;
    if (createFresh(path, durability, &found->opened, &error)) return true;
    *stop = found->kept.empty() ? fmt::format("Could not create the saved game {}: {}.", path, error)
                                : fmt::format("{}, but a new save could not be created: {}.", found->kept, error);
    return false;
}

// The one line for the player's log, or nothing when all was well.
std::string openReport(const std::string& path, const Found& found, bool read_only) {
    // A lost -wal's says everything, the backup that took the file's place included.
    if (!found.lost_note.empty()) return found.lost_note;
    if (found.restored_from) {
        return fmt::format("{}, and the game was restored from the backup of {}.", found.kept,
                           localTimeText(found.restored_from->time));
    }
    if (!found.kept.empty()) return found.kept + " and a new empty save was started.";
    if (read_only) return fmt::format("Saved game {} is read-only; changes made now will not be kept.", path);
    if (found.opened.unread > 0) {
        return fmt::format("Saved game {}: {} entries could not be read and were left out.", path, found.opened.unread);
    }
    return {};
}

// From here on the session depends on its -wal: the file itself says so
// before the game writes anything.
void markSession(const std::string& path, Opened& opened, bool keeps_marks, bool read_only, std::int64_t now) {
    if (keeps_marks) {
        std::string why;
        if (!markFile(opened.db.get(), *opened.statements, true, now, SQLITE_CHECKPOINT_TRUNCATE, &why)) {
            Log::write(
                fmt::format("Saved game {}: this session could not be marked in the file ({}); if its journal "
                            "file is lost before the game closes, the loss may go unreported.",
                            path, why));
        }
    } else if (!read_only) {
        dropMarks(opened.db.get());
    }
}

// One backup at each launch, unless the newest is recent (a launch loop must
// not rotate the good copies away). Returns the time of the newest backup.
std::int64_t backUpAtLaunch(const std::string& path, const SqlitePrefStore::Options& options, std::int64_t now,
                            const Found& found, bool read_only) {
    // A new game's first backup comes with its next launch or an hour of play.
    if (found.opened.values.empty()) return now;
    const std::vector<BackupFile> backups = listBackups(path);
    const std::int64_t newest = backups.empty() ? 0 : backups.front().time;
    if (read_only || found.restored_from ||
        !(backups.empty() || now - newest >= options.backup_interval_s || now < newest)) {
        return newest;
    }
    std::string where;
    if (writeRollingBackup(found.opened.db.get(), path, now, options.backups_kept, &where)) return now;
    Log::write(fmt::format("Saved game {}: no backup could be made this launch ({}).", path, where));
    return newest;
}

}  // namespace

OpenedSave openSaveFile(const std::string& path, const SqlitePrefStore::Options& options) {
    const SqlitePrefStore::Durability durability = options.durability;
    const std::int64_t now = options.now ? options.now() : static_cast<std::int64_t>(std::time(nullptr));
    OpenedSave result;
    Found found;
    std::string stop;
    bool ok = makeFolders(path, &stop);
    if (ok && pathExists(path)) {
        ok = openFound(path, durability, &found, &stop);
    } else if (ok && anySideFileExists(path)) {
        ok = setOrphanJournalAside(path, &found, &stop);
    }
    if (ok && !found.opened.db) ok = startNewSave(path, durability, &found, &stop);
    if (!ok) {
        result.report = std::move(stop);
        return result;
    }

    result.read_only = sqlite3_db_readonly(found.opened.db.get(), "main") == 1;
    result.report = openReport(path, found, result.read_only);
    result.keeps_marks = found.opened.wal && !result.read_only;
    markSession(path, found.opened, result.keeps_marks, result.read_only, now);
    result.last_backup = backUpAtLaunch(path, options, now, found, result.read_only);
    result.db = std::move(found.opened.db);
    result.statements = std::move(found.opened.statements);
    result.values = std::move(found.opened.values);
    result.unread_rows = found.opened.unread > 0;
    return result;
}

}  // namespace clutch::sqlite_save
