/*
 * Keeps typed preferences in a map and counts the changes a disk store would have to write. The
 * setters build a PrefEntry and pass it to put(), which asks samePrefValue() whether anything
 * changed; the getters hand the map and the caller's default to shared read helpers. Clearing a
 * filled store counts as one write however many keys it held.
 */
#include "platform/memory_pref_store.h"

#include <cstring>

namespace clutch {

bool samePrefValue(const PrefEntry& a, const PrefEntry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PrefType::Int:
            return a.int_value == b.int_value;
        case PrefType::Float:
            // Compares bits, not numbers: a stored NaN matches the same NaN and is not written
            // again, while 0.0 and -0.0 count as different.
            return std::memcmp(&a.float_value, &b.float_value, sizeof(float)) == 0;
        case PrefType::String:
            return a.string_value == b.string_value;
    }
    return false;
}

std::int32_t MemoryPrefStore::getInt(const std::string& key, std::int32_t default_value) const {
    return readIntEntry(values_, key, default_value);
}

float MemoryPrefStore::getFloat(const std::string& key, float default_value) const {
    return readFloatEntry(values_, key, default_value);
}

std::string MemoryPrefStore::getString(const std::string& key, const std::string& default_value) const {
    return readStringEntry(values_, key, default_value);
}

void MemoryPrefStore::put(PrefEntry entry) {
    auto it = values_.find(entry.key);
    if (it != values_.end() && samePrefValue(it->second, entry)) return;
    // The key is looked up or copied into the map before the move assignment empties entry.
    // Setting a String under a key that held an Int replaces the type too.
    values_[entry.key] = std::move(entry);
    ++durable_writes_;
}

void MemoryPrefStore::setInt(const std::string& key, std::int32_t value) {
    put(PrefEntry::ofInt(key, value));
}

void MemoryPrefStore::setFloat(const std::string& key, float value) {
    put(PrefEntry::ofFloat(key, value));
}

void MemoryPrefStore::setString(const std::string& key, const std::string& value) {
    put(PrefEntry::ofString(key, value));
}

bool MemoryPrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void MemoryPrefStore::deleteKey(const std::string& key) {
    if (values_.erase(key) != 0) ++durable_writes_;
}

void MemoryPrefStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    ++durable_writes_;
}

std::vector<PrefEntry> MemoryPrefStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& kv : values_) out.push_back(kv.second);
    return out;
}

}  // namespace clutch
