/*
 * Keeps the saved values as items of a text storage, one per key, each written with a check value
 * that is compared on reading. At construction an unfinished write is replayed from its journal
 * first, then the items are read; if one fails its check, the whole save is set aside and replaced
 * by the newest backup that decodes. Later writes of several keys go between beginWrite(), which
 * records them in the journal, and commitWrite(), which removes that record. Backups rotate
 * through numbered slots, one at most per interval while the clock runs forward.
 */
#include "web/web_pref_store.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "platform/save_code.h"

namespace clutch {
namespace {

// The length counts bytes, so a field may itself hold colons or digits: "ab:c" becomes "4:ab:c".
void appendField(std::string& out, const std::string& field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Reads "<length>:<bytes>" at *at.
std::optional<std::string> readField(const std::string& text, std::size_t* at) {
    const std::size_t colon = text.find(':', *at);
    // At most nine digits are taken, which keeps the length below 1,000,000,000 and within a
    // 32-bit size_t. An empty length is refused too.
    if (colon == std::string::npos || colon == *at || colon - *at > 9) return std::nullopt;
    std::size_t length = 0;
    for (std::size_t i = *at; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    // Compared with the bytes that remain, so no sum can overflow: in "5:abc" three bytes follow
    // the colon, 5 > 3, and the field is refused. The position moves on success alone.
    if (length > text.size() - colon - 1) return std::nullopt;
    *at = colon + 1 + length;
    return text.substr(colon + 1, length);
}

}  // namespace

WebPrefStore::WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems)
    : WebPrefStore(std::move(storage), problems, Options()) {}

WebPrefStore::WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems,
                           Options options)
    : storage_(std::move(storage)), options_(std::move(options)) {
    auto tell = [problems](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    // This has to come before the items are read, because the replay changes them.
    for (const auto& [name, text] : storage_->readAll(kJournal)) {
        if (name != kJournal) continue;
        const JournalReplay replay = replayJournal(text);
        if (replay == JournalReplay::Refused) {
            // Kept for the next start; this session sees what did land.
            tell("the browser refused to finish an unfinished write; it is tried again next time");
            continue;
        }
        if (replay == JournalReplay::Unreadable) tell("the record of an unfinished write could not be read; it was dropped");
        // Removed after a finished replay as well as after an unreadable record; left in place, it
        // would put its old values over newer ones at a later start.
        storage_->remove(kJournal);
    }
    const std::string prefix = kPrefix;
    std::map<std::string, PrefEntry> values;
    // Keys whose text carried no check; they are handed to storeAgain() below so that encode() can
    // add one.
    std::set<std::string> unchecked;
    bool unread = false;
    int failed = 0;
    std::string first_failed;
    const std::map<std::string, std::string> items = storage_->readAll(prefix);
    for (const auto& [name, text] : items) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string key = name.substr(prefix.size());
        PrefEntry entry;
        switch (decode(key, text, &entry)) {
            case Read::Ok: values[key] = std::move(entry); break;
            case Read::Unchecked:
                unchecked.insert(key);
                values[key] = std::move(entry);
                break;
            case Read::FailsCheck:
                // One failed check condemns the whole save further down; the first key is
                // remembered for the message.
                if (failed++ == 0) first_failed = key;
                break;
            case Read::Unreadable:
                // Unlike a failed check, this does not start a restore: the other values load, and
                // the flag tells the base class that storage holds something it could not read.
                unread = true;
                tell(fmt::format("saved key \"{}\" holds \"{}\", which is not i:, f: or s: text; it reads as missing",
                                 key, text.substr(0, 40)));
                break;
        }
    }
    const auto kept_snapshots = snapshots();
    if (!kept_snapshots.empty()) last_snapshot_ = kept_snapshots.front().first;
    if (failed > 0) {
        // Kept aside whole, as found, before anything is written over it.
        std::string kept;
        // Names and texts alternate as length-prefixed fields, so the copy can be split again
        // whatever bytes the damaged items hold.
        for (const auto& [name, text] : items) {
            appendField(kept, name);
            appendField(kept, text);
        }
        const std::string aside = kDamagedPrefix + std::to_string(now());
        const std::string kept_error = storage_->write(aside, kept);
        std::string line = fmt::format("The saved game in this browser has {} value{} that fail{} {} check (the first: "
                                       "\"{}\"); {}",
                                       failed, failed == 1 ? "" : "s", failed == 1 ? "s" : "",
                                       failed == 1 ? "its" : "their", first_failed.substr(0, 40),
                                       kept_error.empty() ? "it was kept as " + aside
                                                          : "it could not be kept aside (" + kept_error + ")");
        // Values that passed their check go as well; otherwise keys the backup lacks would stay
        // and mix two different states of the game.
        values.clear();
        unchecked.clear();
        std::int64_t restored_time = -1;
        // The list runs from newest to oldest, so the first code that decodes is the latest usable
        // backup. With none, values stays empty and restored_time stays -1.
        for (const auto& [time, code] : kept_snapshots) {
            DecodedSaveCode decoded = decodeSaveCode(code);
            if (decoded.status != SaveCodeStatus::Ok) continue;
            for (PrefEntry& e : decoded.entries) {
                // Each restored key is listed, so storeAgain() gets the complete backup and not
                // just the keys that were damaged.
                unchecked.insert(e.key);
                std::string key = e.key;
                values[key] = std::move(e);
            }
            restored_time = time;
            break;
        }
        line += restored_time >= 0
                    ? fmt::format(", and the game was restored from the backup of {}.", localTimeText(restored_time))
                    : std::string(" and a new game starts (no backup passed its checks).");
        // The page's words for the player; the log keeps the details.
        damage_report_ =
            restored_time >= 0
                ? fmt::format("Your saved game was damaged, so it was restored from its backup of {}. The damaged "
                              "copy is kept in this browser.",
                              localTimeText(restored_time))
                : std::string("Your saved game was damaged and no backup of it could be read, so a new game "
                              "starts. The damaged copy is kept in this browser.");
        tell(line);
        loadValues(std::move(values));
        setStorageHasUnreadEntries(false);
        storeAgain(unchecked, true);
        // The restored save is the newest snapshot already.
        if (restored_time >= 0) last_snapshot_ = now();
    } else {
        loadValues(std::move(values));
        setStorageHasUnreadEntries(unread);
        // Entries of the first format get their checks, all in one write.
        storeAgain(unchecked, false);
    }
    snapshotWhenDue();
}

std::int64_t WebPrefStore::now() const {
    if (options_.now) return options_.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<std::pair<std::int64_t, std::string>> WebPrefStore::snapshots() {
    std::vector<std::pair<std::int64_t, std::string>> out;
    for (const auto& [name, text] : storage_->readAll(kSnapshotPrefix)) {
        const std::size_t space = text.find(' ');
        // Eighteen digits always fit in 64 bits, so together with the digits-only test below
        // std::stoll cannot throw. Items of another form are skipped.
        if (space == std::string::npos || space == 0 || space > 18) continue;
        const std::string stamp = text.substr(0, space);
        if (stamp.find_first_not_of("0123456789") != std::string::npos) continue;
        out.emplace_back(std::stoll(stamp), text.substr(space + 1));
    }
    // Newest first; the constructor relies on this order for last_snapshot_ and for choosing a
    // backup.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return out;
}

// One snapshot when the newest is an hour old, in the slot of the oldest.
void WebPrefStore::snapshotWhenDue() {
    const std::int64_t t = now();
    // An empty save takes no slot, so it cannot push out a backup that holds a game.
    if (values().empty()) return;
    // Zero means no snapshot is known. With an interval of 3600 and the last one at 10000, 12000
    // is too early and 13600 is due; 9000 is due as well, so a clock set back does not block
    // snapshots until it catches up.
    if (last_snapshot_ != 0 && t - last_snapshot_ < options_.snapshot_interval_s && t >= last_snapshot_) return;
    // Set before the write, so a refused snapshot waits a full interval instead of being tried
    // again at every commit.
    last_snapshot_ = t;
    const std::map<std::string, std::string> slots = storage_->readAll(kSnapshotPrefix);
    std::string target;
    std::int64_t oldest = INT64_MAX;
    for (int slot = 0; slot < std::max(options_.snapshots_kept, 1); ++slot) {
        const std::string name = kSnapshotPrefix + std::to_string(slot);
        auto it = slots.find(name);
        // A free slot is used before any backup is overwritten.
        if (it == slots.end()) {
            target = name;
            break;
        }
        // Parsing stops at the space after the time. Text without a leading number gives 0 and so
        // is replaced first; times 500, 200 and 900 select slot 1.
        const std::int64_t time = std::strtoll(it->second.c_str(), nullptr, 10);
        if (time < oldest) {
            oldest = time;
            target = name;
        }
    }
    // A full quota keeps the older snapshots; the game goes on.
    storage_->write(target, std::to_string(t) + " " + encodeSaveCode(entries()));
}

bool WebPrefStore::keepBackup(std::string* where) {
    // This is a single item outside the rotating slots, so each call replaces the backup of the
    // one before.
    const std::string error = storage_->write(kBeforeImport, std::to_string(now()) + " " + encodeSaveCode(entries()));
    *where = error.empty() ? std::string(kBeforeImport) + " in this browser's storage" : error;
    return error.empty();
}

std::string WebPrefStore::encode(const PrefEntry& e) {
    std::string plain;
    switch (e.type) {
        case PrefType::Int: plain = fmt::format("i:{}", e.int_value); break;
        case PrefType::Float: {
            // A NaN or an infinity has no text that reads back bit for bit.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &e.float_value, sizeof bits);
            // fmt prints the shortest decimal that reads back as the same float. Positive infinity
            // takes the other branch and becomes "b:7f800000".
            plain = std::isfinite(e.float_value) ? fmt::format("f:{}", e.float_value) : fmt::format("b:{:08x}", bits);
            break;
        }
        case PrefType::String: plain = "s:" + e.string_value; break;
    }
    // Zero padding keeps the check at eight digits, so the second colon is at index 9, where
    // decode() expects it.
    return fmt::format("k{:08x}:{}", prefEntryCheck(e), plain);
}

namespace {

// The first format: "i:5", "f:0.25", "s:text".
bool decodePlain(const std::string& key, const std::string& text, PrefEntry* out) {
    if (text.size() < 2 || text[1] != ':') return false;
    PrefEntry e;
    e.key = key;
    const std::string body = text.substr(2);
    switch (text[0]) {
        case 'i': {
            // strtoll would stop at an embedded NUL and the bytes behind it would go unnoticed.
            if (body.empty() || body.find('\0') != std::string::npos) return false;
            char* end = nullptr;
            errno = 0;
            const long long v = std::strtoll(body.c_str(), &end, 10);
            // errno catches values too big for long long, the end pointer catches leftovers as in
            // "12x", and the range test catches what does not fit in 32 bits.
            if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
            e.type = PrefType::Int;
            e.int_value = static_cast<std::int32_t>(v);
            break;
        }
        case 'f': {
            if (body.empty() || body.find('\0') != std::string::npos) return false;
            char* end = nullptr;
            const float v = std::strtof(body.c_str(), &end);
            // A number too large for a float comes back from strtof as infinity and is refused
            // here; real infinities are stored under 'b'.
            if (*end != '\0' || !std::isfinite(v)) return false;
            e.type = PrefType::Float;
            e.float_value = v;
            break;
        }
        case 's':
            e.type = PrefType::String;
            e.string_value = body;
            break;
        case 'b': {
            if (body.size() != 8 || body.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
            const auto bits = static_cast<std::uint32_t>(std::strtoul(body.c_str(), nullptr, 16));
            e.type = PrefType::Float;
            std::memcpy(&e.float_value, &bits, sizeof bits);
            break;
        }
        default: return false;
    }
    *out = std::move(e);
    return true;
}

}  // namespace

WebPrefStore::Read WebPrefStore::decode(const std::string& key, const std::string& text, PrefEntry* out) {
    // The shape alone decides: in "k0012abcd:i:5" the check fills indexes 1 to 8 and the plain
    // text starts at 10. Text of any other shape is tried as the first format.
    const bool checked = text.size() >= 10 && text[0] == 'k' && text[9] == ':';
    if (!checked) return decodePlain(key, text, out) ? Read::Unchecked : Read::Unreadable;
    std::uint32_t check = 0;
    for (int i = 1; i < 9; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) return Read::FailsCheck;
        // Each digit moves the earlier ones up by four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        check = check << 4 | static_cast<std::uint32_t>(v);
    }
    // The check is computed from the decoded entry, so decoding must succeed first. After a
    // mismatch the output is already filled, and the caller has to ignore it.
    if (!decodePlain(key, text.substr(10), out) || prefEntryCheck(*out) != check) return Read::FailsCheck;
    return Read::Ok;
}

// Journal text: "J1" then per change "c" (clear), "p" key text (put) or
// "e" key (erase), each field as "<length>:<bytes>".
bool WebPrefStore::beginWrite() {
    // A single change touches one item and needs no record; a pending clear counts as one change.
    journaled_ = pendingKeys().size() + (pendingClear() ? 1 : 0) > 1;
    if (!journaled_) return true;
    std::string journal = "J1";
    if (pendingClear()) journal += 'c';
    for (const std::string& key : pendingKeys()) {
        auto it = values().find(key);
        // A pending key that is no longer in values() was erased. Putting 5 under "a" and erasing
        // "b" gives "J1p1:a13:k", eight check digits, ":i:5" and "e1:b".
        journal += it == values().end() ? 'e' : 'p';
        appendField(journal, key);
        if (it != values().end()) appendField(journal, encode(it->second));
    }
    // The record must be stored before the first item changes, or an interrupted write could not
    // be finished at the next start.
    return stored("the record of a write of several keys", storage_->write(kJournal, journal));
}

bool WebPrefStore::commitWrite() {
    if (journaled_) {
        journaled_ = false;
        // The record may go now that the items are written; if its removal is refused, the commit
        // reports failure and takes no snapshot.
        if (!stored("the record of a write of several keys", storage_->remove(kJournal))) return false;
    }
    snapshotWhenDue();
    return true;
}

WebPrefStore::JournalReplay WebPrefStore::replayJournal(const std::string& text) {
    if (text.compare(0, 2, "J1") != 0) return JournalReplay::Unreadable;
    struct Change {
        char op;
        std::string key;
        std::string text;
    };
    std::vector<Change> changes;
    for (std::size_t at = 2; at < text.size();) {
        const char op = text[at++];
        if (op == 'c') {
            changes.push_back({op, {}, {}});
            continue;
        }
        if (op != 'p' && op != 'e') return JournalReplay::Unreadable;
        auto key = readField(text, &at);
        if (!key) return JournalReplay::Unreadable;
        std::string value;
        if (op == 'p') {
            auto field = readField(text, &at);
            if (!field) return JournalReplay::Unreadable;
            value = std::move(*field);
        }
        changes.push_back({op, std::move(*key), std::move(value)});
    }
    // Read whole before anything is applied: a damaged record changes nothing.
    std::string error;
    // Changes are applied in recorded order, the clear first. They set or remove whole items, so
    // replaying them again after a refusal ends in the same state. After the first error the
    // remaining changes are skipped.
    for (const Change& c : changes) {
        if (c.op == 'c') {
            for (const auto& [name, value] : storage_->readAll(kPrefix)) {
                if (error.empty()) error = storage_->remove(name);
            }
        } else if (c.op == 'p') {
            if (error.empty()) error = storage_->write(kPrefix + c.key, c.text);
        } else {
            if (error.empty()) error = storage_->remove(kPrefix + c.key);
        }
    }
    return error.empty() ? JournalReplay::Done : JournalReplay::Refused;
}

// Each write is one item of its own: localStorage has no transactions, and
// a refused item stays pending in the cache for the next write to retry.
bool WebPrefStore::stored(const std::string& key, const std::string& error) {
    if (error.empty()) return true;
    noteFailure(fmt::format("the browser refused to save \"{}\": {}", key, error));
    return false;
}

bool WebPrefStore::putStored(const PrefEntry& entry) {
    return stored(entry.key, storage_->write(kPrefix + entry.key, encode(entry)));
}

bool WebPrefStore::eraseStored(const std::string& key) { return stored(key, storage_->remove(kPrefix + key)); }

// Every item of the save goes, those the cache could not read included.
bool WebPrefStore::clearStored() {
    for (const auto& [name, text] : storage_->readAll(kPrefix)) {
        const std::string error = storage_->remove(name);
        // Stops at the first refusal; items already removed stay removed.
        if (!error.empty()) {
            noteFailure(fmt::format("the browser refused to delete \"{}\": {}", name, error));
            return false;
        }
    }
    return true;
}

std::string WebPrefStore::failureMessage(const std::string& what) {
    // The handler hears of the first failure alone, while the text is returned each time. The flag
    // is set before the call, so a failure inside the handler does not call it again; without a
    // handler it stays unset.
    if (!reported_ && on_failure_) {
        reported_ = true;
        on_failure_(what);
    }
    return what;
}

}  // namespace clutch
