#pragma once
// The commits a session's store acknowledged, kept beside the save in
// `<save>-commits`, where a -wal cut short or damaged cannot take them
// along: SQLite replays such a -wal up to its first bad frame and says
// nothing of the rest, so the next launch holds the state the file gives
// against the last state acknowledged. Internal to the SQLite store.
//
// Each commit n of a session is one slot: the state it makes (the count of
// rows and the sum of their checks, as in the session marks) and when,
// written just before the commit as about to land, then again once it has
// landed, before the write returns. A kill between the two leaves a commit
// that was never acknowledged: the state before it or the state it makes
// are then both whole. The slots form a ring of kSlots, so a loss within
// the last kSlots commits is told to the second.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pref_store.h"
#include "platform/sqlite_session_marks.h"

namespace clutch::sqlite_save {

constexpr const char* kCommitLogSuffix = "-commits";

// A save's rows in two figures: how many, and the sum of their checks.
struct Tally {
    std::int64_t rows = 0;
    std::int64_t sum = 0;
    bool operator==(const Tally& other) const { return rows == other.rows && sum == other.sum; }
};
Tally tallyOf(const std::map<std::string, PrefEntry>& values);

class CommitLog {
public:
    static constexpr std::size_t kSlots = 1024;

    // A new log for a session on `values`, the state the file holds now,
    // in place of the last session's. Null, with *error, when it cannot be
    // written.
    static std::unique_ptr<CommitLog> start(const std::string& save_path, const std::map<std::string, PrefEntry>& values,
                                            std::int64_t now, std::string* error);
    ~CommitLog();
    CommitLog(const CommitLog&) = delete;
    CommitLog& operator=(const CommitLog&) = delete;

    // The changes of the write under way, with the checks of what is put.
    void put(const std::string& key, std::uint32_t check);
    void erase(const std::string& key);
    void clear();
    // Just before the commit: the state the write makes, as about to land.
    // Just after it: acknowledged. False, with *error, when the slot could
    // not be written; the log is then removed, so that it never speaks for
    // a state it did not see, and should be dropped.
    bool aboutToCommit(std::int64_t now, std::string* error);
    bool committed(std::string* error);
    // A write that did not commit: its changes are forgotten.
    void dropWrite();
    // A clean close: the file alone holds everything, and the log goes.
    void end();

private:
    CommitLog(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    bool writeSlot(std::int64_t now, bool acknowledged, std::string* error);
    void fail(std::string* error, const char* what);

    int fd_ = -1;
    std::string path_;
    // The checks of the rows stored, and their tally.
    std::unordered_map<std::string, std::uint32_t> checks_;
    Tally stored_;
    // The write under way: each key's new check (none: erased), and
    // whether it clears everything first.
    std::vector<std::pair<std::string, std::optional<std::uint32_t>>> changes_;
    bool clears_ = false;
    Tally landing_;
    std::int64_t landing_time_ = 0;
    std::uint64_t next_ = 1;  // commit 0 is the state at the start
};

// What the log beside the save says of `values`, the state the file gives
// now, and its `marks`: nothing when it is the state last acknowledged (or
// the one of the commit about to land at a kill), when there is no log, or
// when the marks show another build wrote the file since; else a lost
// journal (`how` Damaged) since the last state known to be kept: the one
// the file holds, when the log has it, else the marks' checkpoint (`since`
// is then only a bound).
std::optional<LostJournal> findLostCommits(const std::string& save_path, const std::map<std::string, PrefEntry>& values,
                                           const std::optional<SessionMarks>& marks);

}  // namespace clutch::sqlite_save
