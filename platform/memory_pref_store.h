#pragma once
// A PrefStore that lives only in memory: for tests, tools and as the model
// the on-disk stores must behave like.
#include <map>
#include <string>
#include <vector>

#include "platform/cached_pref_store.h"

namespace clutch {

class MemoryPrefStore final : public CachedPrefStore {
public:
    // The copy lives in memory, as long as the store.
    bool keepBackup(std::string* where) override {
        backups_.push_back(values());
        *where = "backup " + std::to_string(backups_.size()) + " in memory";
        return true;
    }
    const std::vector<std::map<std::string, PrefEntry>>& backups() const { return backups_; }

protected:
    // Nothing under the cache can fail: every change counts as one write, as
    // a disk store would count the writes it had to make.
    bool putStored(const PrefEntry&) override { return true; }
    bool eraseStored(const std::string&) override { return true; }
    bool clearStored() override { return true; }

private:
    std::vector<std::map<std::string, PrefEntry>> backups_;
};

}  // namespace clutch
