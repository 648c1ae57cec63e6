#include "web/web_pref_store.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace clutch {

WebPrefStore::WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems)
    : storage_(std::move(storage)) {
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
