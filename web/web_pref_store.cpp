#include "web/web_pref_store.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace clutch {
namespace {

void appendField(std::string& out, const std::string& field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Reads "<length>:<bytes>" at *at.
std::optional<std::string> readField(const std::string& text, std::size_t* at) {
    const std::size_t colon = text.find(':', *at);
    if (colon == std::string::npos || colon == *at || colon - *at > 9) return std::nullopt;
    std::size_t length = 0;
    for (std::size_t i = *at; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    if (length > text.size() - colon - 1) return std::nullopt;
    *at = colon + 1 + length;
    return text.substr(colon + 1, length);
}

}  // namespace

WebPrefStore::WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems)
    : storage_(std::move(storage)) {
    for (const auto& [name, text] : storage_->readAll(kJournal)) {
        if (name != kJournal) continue;
        const JournalReplay replay = replayJournal(text);
        if (replay == JournalReplay::Refused) {
            // Kept for the next start; this session sees what did land.
            if (problems) problems->push_back("the browser refused to finish an unfinished write; it is tried again next time");
            continue;
        }
        if (replay == JournalReplay::Unreadable && problems) {
            problems->push_back("the record of an unfinished write could not be read; it was dropped");
        }
        storage_->remove(kJournal);
    }
    const std::string prefix = kPrefix;
    std::map<std::string, PrefEntry> values;
    bool unread = false;
    for (const auto& [name, text] : storage_->readAll(prefix)) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string key = name.substr(prefix.size());
        if (auto entry = decode(key, text)) {
            values[key] = std::move(*entry);
            continue;
        }
        unread = true;
        if (problems) {
            problems->push_back(fmt::format("saved key \"{}\" holds \"{}\", which is not i:, f: or s: text; "
                                            "it reads as missing",
                                            key, text.substr(0, 40)));
        }
    }
    loadValues(std::move(values));
    setStorageHasUnreadEntries(unread);
}

std::string WebPrefStore::encode(const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: return fmt::format("i:{}", e.int_value);
        case PrefType::Float: return fmt::format("f:{}", e.float_value);
        case PrefType::String: return "s:" + e.string_value;
    }
    return {};
}

std::optional<PrefEntry> WebPrefStore::decode(const std::string& key, const std::string& text) {
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    PrefEntry e;
    e.key = key;
    const std::string body = text.substr(2);
    switch (text[0]) {
        case 'i': {
            if (body.empty()) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const long long v = std::strtoll(body.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            e.type = PrefType::Int;
            e.int_value = static_cast<std::int32_t>(v);
            return e;
        }
        case 'f': {
            if (body.empty()) return std::nullopt;
            char* end = nullptr;
            const float v = std::strtof(body.c_str(), &end);
            if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
            e.type = PrefType::Float;
            e.float_value = v;
            return e;
        }
        case 's':
            e.type = PrefType::String;
            e.string_value = body;
            return e;
        default: return std::nullopt;
    }
}

// Journal text: "J1" then per change "c" (clear), "p" key text (put) or
// "e" key (erase), each field as "<length>:<bytes>".
bool WebPrefStore::beginWrite() {
    journaled_ = pendingKeys().size() + (pendingClear() ? 1 : 0) > 1;
    if (!journaled_) return true;
    std::string journal = "J1";
    if (pendingClear()) journal += 'c';
    for (const std::string& key : pendingKeys()) {
        auto it = values().find(key);
        journal += it == values().end() ? 'e' : 'p';
        appendField(journal, key);
        if (it != values().end()) appendField(journal, encode(it->second));
    }
    return stored("the record of a write of several keys", storage_->write(kJournal, journal));
}

bool WebPrefStore::commitWrite() {
    if (!journaled_) return true;
    journaled_ = false;
    return stored("the record of a write of several keys", storage_->remove(kJournal));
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
        if (!error.empty()) {
            noteFailure(fmt::format("the browser refused to delete \"{}\": {}", name, error));
            return false;
        }
    }
    return true;
}

std::string WebPrefStore::failureMessage(const std::string& what) {
    if (!reported_ && on_failure_) {
        reported_ = true;
        on_failure_(what);
    }
    return what;
}

}  // namespace clutch
