// Rolling backups of the SQLite save: whole copies beside it, made with
// SQLite's online backup so a copy is always of one committed state.
//
//   <save>.backup-YYYYMMDDTHHMMSSZ[-n]     rolling, the oldest dropped
//   <save>.before-import-YYYYMMDDTHHMMSSZ  the save an import replaced, kept
//
// A copy is written under a .tmp name and renamed when whole, so a kill
// during it leaves no half copy under a backup's name.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/sqlite_save_file.h"

namespace clutch::sqlite_save {
namespace fs = std::filesystem;

namespace {

constexpr const char* kRollingTag = ".backup-";

std::string utcStamp(std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm utc{};
    gmtime_r(&tt, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// "YYYYMMDDTHHMMSSZ" with an optional "-n": the time and the n (1 without).
bool parseStamp(const std::string& text, std::int64_t* time, int* n) {
    if (text.size() < 16 || text[8] != 'T' || text[15] != 'Z') return false;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        if (text[i] < '0' || text[i] > '9') return false;
    auto num = [&](int at, int len) { return std::stoi(text.substr(at, len)); };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(4, 2) - 1;
    tm.tm_mday = num(6, 2);
    tm.tm_hour = num(9, 2);
    tm.tm_min = num(11, 2);
    tm.tm_sec = num(13, 2);
    *time = static_cast<std::int64_t>(timegm(&tm));
    *n = 1;
    if (text.size() == 16) return true;
    if (text[16] != '-' || text.size() > 22) return false;
    const std::string rest = text.substr(17);
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return false;
    *n = std::stoi(rest);
    return true;
}

bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::vector<BackupFile> listBackups(const std::string& save_path) {
    std::vector<BackupFile> out;
    const fs::path save(save_path);
    const fs::path dir = save.has_parent_path() ? save.parent_path() : fs::path(".");
    const std::string prefix = save.filename().string() + kRollingTag;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        BackupFile b;
        if (!parseStamp(name.substr(prefix.size()), &b.time, &b.n)) continue;
        b.path = (dir / name).string();
        out.push_back(b);
    }
    std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.time != b.time ? a.time > b.time : a.n > b.n;
    });
    return out;
}

bool copyDatabase(sqlite3* src, const std::string& target, std::string* error) {
    const std::string tmp = target + ".tmp";
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr dest(raw);
    if (rc != SQLITE_OK) {
        *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", src, "main");
    if (backup == nullptr) {
        *error = sqlite3_errmsg(dest.get());
        dest.reset();
        fs::remove(tmp, ec);
        return false;
    }
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    // A copy in one file: no -wal of its own to lose on the way.
    if (rc == SQLITE_DONE) rc = runFixed(dest.get(), "PRAGMA journal_mode=DELETE");
    // Nor a session that depends on one: put back by hand, it opens clean. A
    // save without marks (or without checks) has nothing to change here.
    if (rc == SQLITE_OK) {
        runFixed(dest.get(),
                 "UPDATE meta SET value = CASE name WHEN 'session_open' THEN 0 "
                 "WHEN 'checkpoint_rows' THEN (SELECT count(*) FROM prefs) "
                 "ELSE (SELECT coalesce(sum(crc), 0) FROM prefs) END "
                 "WHERE name IN ('session_open', 'checkpoint_rows', 'checkpoint_sum')");
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        *error = describeFailure(dest.get(), rc);
        dest.reset();
        fs::remove(tmp, ec);
        return false;
    }
    dest.reset();
    if (!syncFile(tmp)) {
        *error = "the copy could not be synced to disk";
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        *error = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

namespace {

// A copy of the save under `base`, or `base-2`, `base-3`... when taken:
// its path in `out`, or why it failed.
bool copyToNewName(sqlite3* db, const std::string& base, std::string* out) {
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
    std::string error;
    if (!copyDatabase(db, target, &error)) {
        *out = error;
        return false;
    }
    *out = target;
    return true;
}

}  // namespace

bool writeRollingBackup(sqlite3* db, const std::string& save_path, std::int64_t now, int kept, std::string* out) {
    if (!copyToNewName(db, save_path + kRollingTag + utcStamp(now), out)) return false;
    const std::string target = *out;
    std::error_code ec;
    const std::vector<BackupFile> all = listBackups(save_path);
    for (std::size_t i = static_cast<std::size_t>(std::max(kept, 1)); i < all.size(); ++i) fs::remove(all[i].path, ec);
    // Copies a kill cut short.
    const fs::path save(save_path);
    const fs::path dir = save.has_parent_path() ? save.parent_path() : fs::path(".");
    const std::string prefix = save.filename().string() + kRollingTag;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
            it->path().string() != target + ".tmp")
            fs::remove(it->path(), ec);
    }
    return true;
}

bool writeImportBackup(sqlite3* db, const std::string& save_path, std::int64_t now, std::string* out) {
    return copyToNewName(db, save_path + ".before-import-" + utcStamp(now), out);
}

}  // namespace clutch::sqlite_save
