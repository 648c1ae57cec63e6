#pragma once
// The part every save store shares: the values live in memory, reads never
// touch storage, and each change is handed to the storage under it before
// the call returns. A store only says how to put, erase and clear entries
// in its storage; what is pending, what costs a write and how a failed
// write is retried are decided here, once.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/pref_store.h"

namespace clutch {

class CachedPrefStore : public PrefStore {
public:
    std::int32_t getInt(const std::string& key, std::int32_t default_value = 0) const final;
    float getFloat(const std::string& key, float default_value = 0.0f) const final;
    std::string getString(const std::string& key, const std::string& default_value = "") const final;

    void setInt(const std::string& key, std::int32_t value) final;
    void setFloat(const std::string& key, float value) final;
    void setString(const std::string& key, const std::string& value) final;

    bool hasKey(const std::string& key) const final;
    void deleteKey(const std::string& key) final;
    void deleteAll() final;

    // A batch holds its changes in the cache and writes them as one when it
    // ends, in one transaction where the storage has them.
    void beginBatch() final { ++batch_depth_; }
    void endBatch() final;

    std::vector<PrefEntry> entries() const final;

    // One per change that reached storage; changes a failed write left behind
    // are counted once, with the write that finally stores them.
    std::uint64_t durableWriteCount() const final { return durable_writes_; }
    // Set while some change is held in memory only; cleared once a later
    // write has put everything in storage.
    std::string lastError() const final { return last_error_; }

protected:
    CachedPrefStore() = default;

    // The storage under the cache. A write of the pending changes calls
    // beginWrite, then clearStored (after a deleteAll), then putStored or
    // eraseStored per changed key, then commitWrite; the first false stops
    // it, abandonWrite is called and the changes stay pending. A store whose
    // storage has transactions makes the whole write one of them.
    virtual bool beginWrite() { return true; }
    virtual bool putStored(const PrefEntry& entry) = 0;
    virtual bool eraseStored(const std::string& key) = 0;
    virtual bool clearStored() = 0;
    virtual bool commitWrite() { return true; }
    virtual void abandonWrite() {}
    // The text lastError() shows for a failed write; `what` is the reason the
    // store gave through noteFailure. The store may also log or tell the page.
    virtual std::string failureMessage(const std::string& what) { return what; }

    // The first reason a write failed, for the message.
    void noteFailure(const std::string& what) {
        if (failure_.empty()) failure_ = what;
    }

    // What storage held when the store opened.
    void loadValues(std::map<std::string, PrefEntry> values) { values_ = std::move(values); }
    const std::map<std::string, PrefEntry>& values() const { return values_; }
    // Storage holds entries the cache could not read: a deleteAll must still
    // clear them.
    void setStorageHasUnreadEntries(bool unread) { storage_has_unread_ = unread; }
    // For a store that starts up read-only and wants to say so.
    void setLastError(std::string error) { last_error_ = std::move(error); }

    // Writes these keys again as they are in the cache (a migration, a
    // restore), after clearing storage when asked, as one write.
    void storeAgain(const std::set<std::string>& keys, bool clear_first);

    bool hasPending() const { return !pending_.empty() || pending_clear_; }
    // What the next write carries: keys to put or erase, and whether
    // everything is cleared first.
    const std::set<std::string>& pendingKeys() const { return pending_; }
    bool pendingClear() const { return pending_clear_; }
    bool inBatch() const { return batch_depth_ > 0; }
    // Writes what is pending now; the destructor of a store calls it when
    // hasPending(), as the last chance for changes a full disk held back.
    void flush();

private:
    void put(PrefEntry entry);
    // Writes now, unless a batch is open.
    void changed();

    std::map<std::string, PrefEntry> values_;
    // Keys whose stored value may differ from values_ (a key missing from
    // values_ is a pending erase).
    std::set<std::string> pending_;
    bool pending_clear_ = false;
    bool storage_has_unread_ = false;
    int batch_depth_ = 0;
    std::uint64_t durable_writes_ = 0;
    std::string last_error_;
    std::string failure_;
};

}  // namespace clutch
