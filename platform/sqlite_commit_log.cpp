#include "platform/sqlite_commit_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/crc32.h"
#include "platform/save_code.h"

// File layout: kSlots slots of kSlotBytes, commit n in slot n % kSlots; all
// numbers little-endian.
//   0  n       u64  the commit's number in its session (0: the state at the start)
//   8  time    i64  universal seconds, just before the commit
//  16  sum     i64  the sum of the checks of the rows it leaves
//  24  rows    u64  how many rows it leaves
//  32  state   u32  1 about to land, 2 acknowledged
//  36  check   u32  CRC-32 of bytes 0 to 35
// A slot whose check fails (a write cut by a power cut) is no slot.

namespace clutch::sqlite_save {

namespace {

constexpr std::size_t kSlotBytes = 40;
constexpr std::uint32_t kAboutToLand = 1;
constexpr std::uint32_t kAcknowledged = 2;

struct Slot {
    std::uint64_t n = 0;
    std::int64_t time = 0;
    Tally tally;
    std::uint32_t state = 0;
};

void putU64(unsigned char* at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void putU32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint64_t getU64(const unsigned char* at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
    return v;
}
std::uint32_t getU32(const unsigned char* at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
    return v;
}

std::uint32_t slotCheck(const unsigned char* bytes) {
    return crc32(std::string_view(reinterpret_cast<const char*>(bytes), 36));
}

void encode(const Slot& slot, unsigned char* out) {
    putU64(out, slot.n);
    putU64(out + 8, static_cast<std::uint64_t>(slot.time));
    putU64(out + 16, static_cast<std::uint64_t>(slot.tally.sum));
    putU64(out + 24, static_cast<std::uint64_t>(slot.tally.rows));
    putU32(out + 32, slot.state);
    putU32(out + 36, slotCheck(out));
}

std::optional<Slot> decode(const unsigned char* bytes) {
    if (getU32(bytes + 36) != slotCheck(bytes)) return std::nullopt;
    Slot slot;
    slot.n = getU64(bytes);
    slot.time = static_cast<std::int64_t>(getU64(bytes + 8));
    slot.tally.sum = static_cast<std::int64_t>(getU64(bytes + 16));
    slot.tally.rows = static_cast<std::int64_t>(getU64(bytes + 24));
    slot.state = getU32(bytes + 32);
    if (slot.state != kAboutToLand && slot.state != kAcknowledged) return std::nullopt;
    return slot;
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Every slot of the log at `path` that passes its check, by commit number.
// The log is never more than kSlots slots; anything past them is not read.
std::map<std::uint64_t, Slot> readSlots(const std::string& path) {
    std::map<std::uint64_t, Slot> slots;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return slots;
    std::vector<unsigned char> bytes(CommitLog::kSlots * kSlotBytes);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + size, bytes.size() - size, static_cast<off_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    for (std::size_t at = 0; at + kSlotBytes <= size; at += kSlotBytes) {
        if (const std::optional<Slot> slot = decode(bytes.data() + at); slot && slot->n % CommitLog::kSlots == at / kSlotBytes)
            slots[slot->n] = *slot;
    }
    return slots;
}

}  // namespace

Tally tallyOf(const std::map<std::string, PrefEntry>& values) {
    Tally t;
    for (const auto& [key, entry] : values) {
        t.rows += 1;
        t.sum += prefEntryCheck(entry);
    }
    return t;
}

std::unique_ptr<CommitLog> CommitLog::start(const std::string& save_path, const std::map<std::string, PrefEntry>& values,
                                            std::int64_t now, std::string* error) {
    const std::string path = save_path + kCommitLogSuffix;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = fmt::format("{} cannot be written ({})", path, std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<CommitLog> log(new CommitLog(fd, path));
    for (const auto& [key, entry] : values) log->checks_[key] = prefEntryCheck(entry);
    log->stored_ = tallyOf(values);
    Slot first;
    first.time = now;
    first.tally = log->stored_;
    first.state = kAcknowledged;
    unsigned char bytes[kSlotBytes];
    encode(first, bytes);
    if (!writeAll(fd, bytes, sizeof bytes, 0)) {
        *error = fmt::format("{} cannot be written ({})", path, std::strerror(errno));
        return nullptr;
    }
    return log;
}

CommitLog::~CommitLog() {
    if (fd_ >= 0) ::close(fd_);
}

void CommitLog::put(const std::string& key, std::uint32_t check) { changes_.emplace_back(key, check); }

void CommitLog::erase(const std::string& key) { changes_.emplace_back(key, std::nullopt); }

void CommitLog::clear() {
    clears_ = true;
    changes_.clear();
}

bool CommitLog::aboutToCommit(std::int64_t now, std::string* error) {
    Tally t = clears_ ? Tally{} : stored_;
    for (const auto& [key, check] : changes_) {
        const auto it = clears_ ? checks_.end() : checks_.find(key);
        if (it != checks_.end()) {
            t.rows -= 1;
            t.sum -= it->second;
        }
        if (check) {
            t.rows += 1;
            t.sum += *check;
        }
    }
    landing_ = t;
    landing_time_ = now;
    return writeSlot(now, false, error);
}

bool CommitLog::committed(std::string* error) {
    if (clears_) checks_.clear();
    for (const auto& [key, check] : changes_) {
        if (check) {
            checks_[key] = *check;
        } else {
            checks_.erase(key);
        }
    }
    stored_ = landing_;
    changes_.clear();
    clears_ = false;
    const bool written = writeSlot(landing_time_, true, error);
    ++next_;
    return written;
}

void CommitLog::dropWrite() {
    changes_.clear();
    clears_ = false;
}

void CommitLog::end() {
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
}

bool CommitLog::writeSlot(std::int64_t now, bool acknowledged, std::string* error) {
    Slot slot;
    slot.n = next_;
    slot.time = now;
    slot.tally = landing_;
    slot.state = acknowledged ? kAcknowledged : kAboutToLand;
    unsigned char bytes[kSlotBytes];
    encode(slot, bytes);
    if (writeAll(fd_, bytes, sizeof bytes, static_cast<off_t>((next_ % kSlots) * kSlotBytes))) return true;
    fail(error, "written");
    return false;
}

void CommitLog::fail(std::string* error, const char* what) {
    *error = fmt::format("{} could not be {} ({})", path_, what, std::strerror(errno));
    // Stale slots would speak for states the log did not see: it goes, or
    // failing that it is emptied.
    const bool gone = ::unlink(path_.c_str()) == 0 || ::ftruncate(fd_, 0) == 0;
    if (!gone) *error += "; it could not be removed either";
}

std::optional<LostJournal> findLostCommits(const std::string& save_path, const std::map<std::string, PrefEntry>& values,
                                           const std::optional<SessionMarks>& marks) {
    // A build without the log that played on the file since left the log
    // behind: it speaks for another state.
    if (!marks || marks->commit_log_time != marks->time) return std::nullopt;
    std::int64_t checkpoint_time = marks->time;
    const std::map<std::uint64_t, Slot> slots = readSlots(save_path + kCommitLogSuffix);
    if (slots.empty()) return std::nullopt;
    // The last slot is acknowledged, or about to land with the one before acknowledged.
    const Slot& last = slots.rbegin()->second;
    const Slot* acknowledged = &last;
    if (last.state != kAcknowledged) {
        const auto before = slots.find(last.n - 1);
        if (last.n == 0 || before == slots.end() || before->second.state != kAcknowledged) return std::nullopt;
        acknowledged = &before->second;
    }
    const Tally found = tallyOf(values);
    if (found == acknowledged->tally || found == last.tally) return std::nullopt;

    LostJournal lost;
    lost.how = LostJournal::How::Damaged;
    // The file holds at least the state of the last checkpoint, and the
    // one the session started on.
    if (const auto first = slots.find(0); first != slots.end()) checkpoint_time = std::max(checkpoint_time, first->second.time);
    lost.since = checkpoint_time;
    lost.since_is_bound = true;
    // The newest state of the log that is the one the file holds: what came
    // after it is what was lost.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        if (it->second.tally == found && it->second.n < acknowledged->n) {
            lost.since = std::max(it->second.time, checkpoint_time);
            lost.since_is_bound = false;
            break;
        }
    }
    return lost;
}

}  // namespace clutch::sqlite_save
