#include "web/web_pref_store.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace clutch {

WebPrefStore::WebPrefStore(std::unique_ptr<TextStorage> storage, std::vector<std::string>* problems)
    : storage_(std::move(storage)) {
    const std::string prefix = kPrefix;
    for (const auto& [name, text] : storage_->readAll(prefix)) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string key = name.substr(prefix.size());
        if (auto entry = decode(key, text)) {
            values_[key] = std::move(*entry);
        } else if (problems) {
            problems->push_back(fmt::format("saved key \"{}\" holds \"{}\", which is not i:, f: or s: text; "
                                            "it reads as missing",
                                            key, text.substr(0, 40)));
        }
    }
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

std::int32_t WebPrefStore::getInt(const std::string& key, std::int32_t default_value) const {
    return readIntEntry(values_, key, default_value);
}

float WebPrefStore::getFloat(const std::string& key, float default_value) const {
    return readFloatEntry(values_, key, default_value);
}

std::string WebPrefStore::getString(const std::string& key, const std::string& default_value) const {
    return readStringEntry(values_, key, default_value);
}

void WebPrefStore::setInt(const std::string& key, std::int32_t value) {
    put(PrefEntry::ofInt(key, value));
}

void WebPrefStore::setFloat(const std::string& key, float value) {
    put(PrefEntry::ofFloat(key, value));
}

void WebPrefStore::setString(const std::string& key, const std::string& value) {
    put(PrefEntry::ofString(key, value));
}

void WebPrefStore::put(PrefEntry entry) {
    auto it = values_.find(entry.key);
    // An unchanged value costs nothing, unless it never reached the storage.
    if (it != values_.end() && encode(it->second) == encode(entry) && unsaved_.count(entry.key) == 0) return;
    const std::string key = entry.key;
    values_[key] = std::move(entry);
    if (store(key)) retryUnsaved();
}

// Writes (or, for a deleted key, removes) one key; false when refused.
bool WebPrefStore::store(const std::string& key) {
    auto it = values_.find(key);
    const std::string error =
        it != values_.end() ? storage_->write(kPrefix + key, encode(it->second)) : storage_->remove(kPrefix + key);
    if (!error.empty()) {
        unsaved_.insert(key);
        report(key, error);
        return false;
    }
    ++writes_;
    unsaved_.erase(key);
    if (unsaved_.empty()) last_error_.clear();
    return true;
}

// Keys whose write was refused go again with the next write that succeeds.
void WebPrefStore::retryUnsaved() {
    const std::set<std::string> pending = unsaved_;
    for (const std::string& key : pending)
        if (!store(key)) return;
}

void WebPrefStore::report(const std::string& key, const std::string& error) {
    last_error_ = fmt::format("the browser refused to save \"{}\": {}", key, error);
    if (!reported_ && on_failure_) {
        reported_ = true;
        on_failure_(last_error_);
    }
}

bool WebPrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void WebPrefStore::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0 && unsaved_.count(key) == 0) return;
    if (store(key)) retryUnsaved();
}

void WebPrefStore::deleteAll() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    for (const std::string& key : keys) deleteKey(key);
}

std::vector<PrefEntry> WebPrefStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(value);
    return out;
}

}  // namespace clutch
