#pragma once
// A PrefStore that lives only in memory: for tests, tools and as the model
// the on-disk stores must behave like.
#include "platform/cached_pref_store.h"

namespace clutch {

class MemoryPrefStore final : public CachedPrefStore {
protected:
    // Nothing under the cache can fail: every change counts as one write, as
    // a disk store would count the writes it had to make.
    bool putStored(const PrefEntry&) override { return true; }
    bool eraseStored(const std::string&) override { return true; }
    bool clearStored() override { return true; }
};

}  // namespace clutch
