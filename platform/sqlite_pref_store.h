#pragma once
// The desktop PrefStore: one SQLite file holds the saved game.
//
// Every value is cached in memory, so reads never touch the disk. Each set or
// delete that changes something is one committed transaction before the call
// returns; writing the value a key already holds costs nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/pref_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace clutch {

// $XDG_DATA_HOME/clutch-club/save.sqlite, else
// $HOME/.local/share/clutch-club/save.sqlite, else clutch-club/save.sqlite
// under the working directory.
std::string defaultSavePath();

class SqlitePrefStore final : public PrefStore {
public:
    // The file format this build writes and reads.
    static constexpr std::int64_t kFormatVersion = 1;

    // What a returned write survives.
    enum class Durability {
        // A crash or kill of the game, or closing it at any moment. A power
        // cut or an OS crash may drop the last second or so of writes but
        // never damages the file. No fsync per write.
        ProcessCrash,
        // Also a power cut: every write waits for an fsync.
        PowerLoss,
    };

    // Opens the save at `path`, creating it (and its folders) if needed. A file
    // that cannot be read as a save of this format is never changed: it is
    // renamed to `<path>.broken-<YYYYMMDDTHHMMSS>` with its side files and a
    // new empty save takes its place. `*report` (may be null) receives one
    // line for the player's log when anything was wrong, else it is cleared.
    // Returns null, with the reason in `*report`, when no usable save can be
    // opened (the folder cannot be created, the file is in use by another
    // program, a damaged file cannot be moved aside...).
    static std::unique_ptr<SqlitePrefStore> open(const std::string& path, std::string* report,
                                                 Durability durability = Durability::ProcessCrash);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    std::int32_t getInt(const std::string& key, std::int32_t default_value = 0) const override;
    float getFloat(const std::string& key, float default_value = 0.0f) const override;
    std::string getString(const std::string& key, const std::string& default_value = "") const override;

    void setInt(const std::string& key, std::int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;

    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;

    std::vector<PrefEntry> entries() const override;

    // Committed transactions. Changes a failed write left behind are retried
    // by the next write and then counted once with it.
    std::uint64_t durableWriteCount() const override { return durable_writes_; }

    // Set while some change is held in memory only because writing it failed;
    // cleared once a later write has put everything on disk.
    std::string lastError() const override { return last_error_; }

    const std::string& path() const { return path_; }

    // Prepared statements; defined in the .cpp.
    struct Statements;

private:
    SqlitePrefStore(std::string path, sqlite3* db, std::unique_ptr<Statements> statements,
                    std::map<std::string, PrefEntry> values, bool disk_has_unread_rows);

    void put(PrefEntry entry);
    bool hasPending() const { return !pending_.empty() || pending_delete_all_; }
    void flush();
    void fail(const std::string& what);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::map<std::string, PrefEntry> values_;
    // Keys whose value on disk may differ from values_ (a key missing from
    // values_ is a pending delete).
    std::set<std::string> pending_;
    bool pending_delete_all_ = false;
    // Rows the file holds that could not be read: deleteAll must still clear them.
    bool disk_has_unread_rows_ = false;
    std::uint64_t durable_writes_ = 0;
    std::string last_error_;
    std::set<std::string> logged_errors_;
};

}  // namespace clutch
