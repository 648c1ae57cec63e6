#pragma once
// The browser's save: every key lives in the page's localStorage under
// "clutch-club:<key>", its value tagged by type and led by its check
// ("k1c291ca3:i:5": the CRC-32 of key, type and value in hex, then "i:5",
// "f:0.25" or "s:text"). All keys are read once at start; each changed
// value is written at once. A few snapshots of the whole save (save codes)
// are kept beside it and a damaged save is restored from the newest.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cached_pref_store.h"

namespace clutch {

// Where the text goes: localStorage in the page, a map in native checks.
class TextStorage {
public:
    virtual ~TextStorage() = default;
    // Every stored item whose name starts with the prefix, prefix included.
    virtual std::map<std::string, std::string> readAll(const std::string& prefix) = 0;
    // Empty on success, else why the browser refused (a full quota).
    virtual std::string write(const std::string& name, const std::string& value) = 0;
    virtual std::string remove(const std::string& name) = 0;
};

class WebPrefStore final : public CachedPrefStore {
public:
    static constexpr const char* kPrefix = "clutch-club:";
    // A write of several keys goes here first, whole, as one item: a tab
    // closed half-way through the keys finds it at the next start and
    // finishes the write, so a batch lands whole.
    static constexpr const char* kJournal = "clutch-club-journal";

    // Snapshots: "clutch-club-backup-<slot>" = "<utc seconds> <save code>";
    // the save an import replaced: "clutch-club-before-import"; a damaged
    // save kept aside: "clutch-club-damaged-<utc seconds>".
    static constexpr const char* kSnapshotPrefix = "clutch-club-backup-";
    static constexpr const char* kBeforeImport = "clutch-club-before-import";
    static constexpr const char* kDamagedPrefix = "clutch-club-damaged-";

    struct Options {
        int snapshots_kept = 3;
        std::int64_t snapshot_interval_s = 3600;
        // Universal time in seconds; the system's when empty.
        std::function<std::int64_t()> now;
    };

    // Reads every saved key now. Items that do not parse (an entry of the
    // first format edited by hand) are skipped and listed in *problems (may
    // be null), never overwritten until the game writes that key again (or
    // deletes every key). Entries of the first format, without checks, get
    // their checks. An entry that fails its check makes the save damaged:
    // it is kept aside and the newest good snapshot restored, with one line
    // in *problems.
    WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems, Options options);
    explicit WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems = nullptr);

    bool keepBackup(std::string* where) override;
    // For the player: a damaged save was found at start and what took its
    // place; empty when there was none. The page shows it once.
    const std::string& damageReport() const { return damage_report_; }

    // Called once for the first refused write, so the page can tell the player.
    void onFirstFailure(std::function<void(const std::string&)> fn) { on_failure_ = std::move(fn); }

    // The stored text of a value, and back. Public for checks.
    static std::string encode(const PrefEntry& entry);
    enum class Read { Ok, Unchecked, Unreadable, FailsCheck };
    static Read decode(const std::string& key, const std::string& text, PrefEntry* out);

protected:
    bool beginWrite() override;
    bool commitWrite() override;
    bool putStored(const PrefEntry& entry) override;
    bool eraseStored(const std::string& key) override;
    bool clearStored() override;
    std::string failureMessage(const std::string& what) override;

private:
    bool stored(const std::string& key, const std::string& error);
    // Finishes a write a closed tab left half done.
    enum class JournalReplay { Done, Refused, Unreadable };
    JournalReplay replayJournal(const std::string& text);

    std::int64_t now() const;
    void snapshotWhenDue();
    // Newest first: time and save code of each snapshot that reads.
    std::vector<std::pair<std::int64_t, std::string>> snapshots();

    std::unique_ptr<TextStorage> storage_;
    Options options_;
    bool journaled_ = false;  // the write under way has a journal item
    std::int64_t last_snapshot_ = 0;
    std::string damage_report_;
    bool reported_ = false;
    std::function<void(const std::string&)> on_failure_;
};

}  // namespace clutch
