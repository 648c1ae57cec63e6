#pragma once
// A PrefStore that lives only in memory: for tests, tools and as the model
// the on-disk stores must behave like.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/pref_store.h"

namespace clutch {

// True when both entries hold the same type and value. Floats compare by
// bit pattern, so -0.0 differs from 0.0 and a NaN equals the same NaN.
bool samePrefValue(const PrefEntry& a, const PrefEntry& b);

class MemoryPrefStore final : public PrefStore {
public:
    std::int32_t getInt(const std::string& key, std::int32_t default_value = 0) const override;
    float getFloat(const std::string& key, float default_value = 0.0f) const override;
    std::string getString(const std::string& key, const std::string& default_value = "") const override;

    void setInt(const std::string& key, std::int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;

    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;

    std::vector<PrefEntry> entries() const override;

    // Counts the writes that changed something, as a disk store would count
    // the writes it had to make.
    std::uint64_t durableWriteCount() const override { return durable_writes_; }
    std::string lastError() const override { return {}; }

private:
    void put(PrefEntry entry);

    std::map<std::string, PrefEntry> values_;
    std::uint64_t durable_writes_ = 0;
};

}  // namespace clutch
