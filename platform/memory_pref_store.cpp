#include "platform/memory_pref_store.h"

#include <cstring>

namespace clutch {

bool samePrefValue(const PrefEntry& a, const PrefEntry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PrefType::Int:
            return a.int_value == b.int_value;
        case PrefType::Float:
            return std::memcmp(&a.float_value, &b.float_value, sizeof(float)) == 0;
        case PrefType::String:
            return a.string_value == b.string_value;
    }
    return false;
}

std::int32_t MemoryPrefStore::getInt(const std::string& key, std::int32_t default_value) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != PrefType::Int) return default_value;
    return it->second.int_value;
}

float MemoryPrefStore::getFloat(const std::string& key, float default_value) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != PrefType::Float) return default_value;
    return it->second.float_value;
}

std::string MemoryPrefStore::getString(const std::string& key, const std::string& default_value) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != PrefType::String) return default_value;
    return it->second.string_value;
}

void MemoryPrefStore::put(PrefEntry entry) {
    auto it = values_.find(entry.key);
    if (it != values_.end() && samePrefValue(it->second, entry)) return;
    values_[entry.key] = std::move(entry);
    ++durable_writes_;
}

void MemoryPrefStore::setInt(const std::string& key, std::int32_t value) {
    PrefEntry e;
    e.key = key;
    e.type = PrefType::Int;
    e.int_value = value;
    put(std::move(e));
}

void MemoryPrefStore::setFloat(const std::string& key, float value) {
    PrefEntry e;
    e.key = key;
    e.type = PrefType::Float;
    e.float_value = value;
    put(std::move(e));
}

void MemoryPrefStore::setString(const std::string& key, const std::string& value) {
    PrefEntry e;
    e.key = key;
    e.type = PrefType::String;
    e.string_value = value;
    put(std::move(e));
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
