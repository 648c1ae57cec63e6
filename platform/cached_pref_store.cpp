/*
 * Serves preferences from memory and writes changes through to storage. Reads look only at
 * values_; pending_ names the keys whose stored form may be behind, and pending_clear_ asks for a
 * full wipe first. Each change flushes at once unless a batch is open, in which case the end of
 * the outermost batch does it. A failed flush keeps its pending work, so a later change tries
 * again.
 */
#include "platform/cached_pref_store.h"

#include <cstring>

namespace clutch {

bool samePrefValue(const PrefEntry& a, const PrefEntry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PrefType::Int: return a.int_value == b.int_value;
        // Comparing bytes makes a NaN equal to the same NaN, so it is not rewritten each time, and
        // tells 0.0 from -0.0.
        case PrefType::Float: return std::memcmp(&a.float_value, &b.float_value, sizeof(float)) == 0;
        case PrefType::String: return a.string_value == b.string_value;
    }
    return false;
}

// A missing key, or one stored with another type, reads as the default.
std::int32_t CachedPrefStore::getInt(const std::string& key, std::int32_t default_value) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == PrefType::Int ? it->second.int_value : default_value;
}

float CachedPrefStore::getFloat(const std::string& key, float default_value) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == PrefType::Float ? it->second.float_value : default_value;
}

std::string CachedPrefStore::getString(const std::string& key, const std::string& default_value) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == PrefType::String ? it->second.string_value : default_value;
}

void CachedPrefStore::setInt(const std::string& key, std::int32_t value) { put(PrefEntry::ofInt(key, value)); }

void CachedPrefStore::setFloat(const std::string& key, float value) { put(PrefEntry::ofFloat(key, value)); }

void CachedPrefStore::setString(const std::string& key, const std::string& value) {
    put(PrefEntry::ofString(key, value));
}

bool CachedPrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void CachedPrefStore::put(PrefEntry entry) {
    auto it = values_.find(entry.key);
    // While a key is pending, an equal value in memory does not show that storage has it, so only
    // a key with no write waiting may be skipped.
    if (it != values_.end() && pending_.count(entry.key) == 0 && samePrefValue(it->second, entry)) {
        // Nothing new to write, but changes a failed write left behind should
        // not wait for the next changed value: the game may not make one soon.
        if (hasPending()) changed();
        return;
    }
    pending_.insert(entry.key);
    if (it != values_.end()) {
        it->second = std::move(entry);
    } else {
        // Copied out first because the entry that owns the key is moved in the same call.
        std::string key = entry.key;
        values_.emplace(std::move(key), std::move(entry));
    }
    changed();
}

void CachedPrefStore::deleteKey(const std::string& key) {
    // A key gone from memory may still wait to be erased from storage, so pending_ is checked too.
    if (values_.erase(key) == 0 && pending_.count(key) == 0) {
        if (hasPending()) changed();
        return;
    }
    pending_.insert(key);
    changed();
}

void CachedPrefStore::deleteAll() {
    // An empty map alone does not prove there is nothing to wipe: storage_has_unread_ also forces
    // the clear.
    if (values_.empty() && !hasPending() && !storage_has_unread_) return;
    values_.clear();
    // The wipe covers these keys; any set afterwards join pending_ anew and are written after it.
    pending_.clear();
    pending_clear_ = true;
    changed();
}

void CachedPrefStore::storeAgain(const std::set<std::string>& keys, bool clear_first) {
    // Only names are needed: flush writes those found in values_ and erases the rest.
    pending_.insert(keys.begin(), keys.end());
    if (clear_first) pending_clear_ = true;
    if (hasPending()) changed();
}

void CachedPrefStore::changed() {
    if (batch_depth_ == 0) flush();
}

void CachedPrefStore::endBatch() {
    // An unmatched call is ignored, so the depth cannot fall below zero. With two nested batches,
    // the first end leaves depth 1 and writes nothing; the second flushes.
    if (batch_depth_ == 0) return;
    if (--batch_depth_ == 0 && hasPending()) flush();
}

std::vector<PrefEntry> CachedPrefStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& kv : values_) out.push_back(kv.second);
    return out;
}

void CachedPrefStore::flush() {
    failure_.clear();
    bool ok = beginWrite();
    // The wipe must precede the keys, or it would remove values just written. deleteAll then
    // setInt in one batch clears, then puts the new value.
    if (ok && pending_clear_) ok = clearStored();
    for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
        auto it = values_.find(*key);
        // The value is looked up now, so several sets of one key in a batch become one write of
        // the last.
        ok = it == values_.end() ? eraseStored(*key) : putStored(it->second);
    }
    if (ok) ok = commitWrite();
    if (!ok) {
        // Also reached when beginWrite itself failed, so abandonWrite has to cope with a write
        // that never began. Memory keeps the new values meanwhile.
        abandonWrite();
        last_error_ = failureMessage(failure_.empty() ? std::string("unknown error") : failure_);
        return;
    }
    // Pending state is dropped only after the commit succeeded; dropping it sooner would lose the
    // retry.
    if (pending_clear_) storage_has_unread_ = false;
    pending_clear_ = false;
    pending_.clear();
    last_error_.clear();
    ++durable_writes_;
}

}  // namespace clutch
